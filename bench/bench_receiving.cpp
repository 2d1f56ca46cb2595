// Receiving at acquisitions, on SQLite or PostgreSQL (see README:
// Benchmarks): listing one supplier's open order lines among many, and one
// acceptance of 500 lines, each as the receiving window runs it (a
// connection opened for the action).
//
//   bench_receiving [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// At --size 100000: 200,000 order lines of 2,000 suppliers in all three
// states, and 500 open lines of one more supplier for the acceptance.
// Counters: median_ms (the median of one call), rows (open lines listed).
#include "support/benchdb.h"
#include "support/benchmain.h"

#include "acquisitions/receiving.h"
#include "common/database.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace korvel;
using namespace korvel::bench;

namespace {

BenchConfig g_cfg;
QString g_setting;

// Above the ids of the other benchmarks' order lines.
constexpr qint64 kFirstId = 50000000;
constexpr int kAccepted = 500;
const QString kAcceptSupplier = QStringLiteral("验收供应商");

void median(benchmark::State &state, std::vector<double> &ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}

qint64 lineRows(qint64 titles) { return titles * 2; }
qint64 suppliers(qint64 titles) { return qMax<qint64>(1, lineRows(titles) / 100); }
QString supplierName(qint64 n) { return QStringLiteral("供应商%1").arg(n); }

bool fillLines(FillContext &ctx, QString *)
{
    if (!ctx.sink.beginTable(QStringLiteral("cgk"), {"cgkid", "bookfrom", "bookname", "isbn", "edition", "price",
                                                     "bookcount", "yddate", "status"}))
        return false;
    const qint64 rows = lineRows(ctx.titles);
    const QDate first(2020, 1, 1);
    for (qint64 j = 1; j <= rows + kAccepted; ++j) {
        const quint64 h = mix(ctx.seed, quint64(j), 32);
        const bool accepted = j > rows;
        if (!ctx.sink.row({kFirstId + j, accepted ? kAcceptSupplier : supplierName(qint64(h % quint64(suppliers(ctx.titles)))),
                           QStringLiteral("书名%1").arg(j), QStringLiteral("7-5004-%1-X").arg(j % 10000, 4, 10, QLatin1Char('0')),
                           QStringLiteral("第1版"), QStringLiteral("%1.%2").arg(1 + (h >> 16) % 90).arg((h >> 8) % 100, 2, 10, QLatin1Char('0')),
                           int(1 + (h >> 24) % 5), first.addDays(qint64((h >> 32) % 1500)),
                           accepted ? 0 : int((h >> 40) % 3)}))
            return false;
    }
    return ctx.sink.endTable();
}

void openLines(benchmark::State &state, const QString &supplier)
{
    qint64 rows = 0;
    auto once = [&] {
        Connection c;
        acquisitions::Receiving receiving(c);
        std::optional<QList<acquisitions::OpenLine>> lines;
        if (!c.open(g_setting) || !(lines = receiving.openLines(supplier))) {
            state.SkipWithError(qPrintable(c.isOpen() ? receiving.errorText() : c.errorText()));
            return false;
        }
        rows = lines->size();
        return true;
    };
    if (!once())
        return;
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!once())
            return;
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    median(state, ms);
    state.counters["rows"] = double(rows);
}

// Accepts the 500 lines of the acceptance's supplier; they are opened again
// outside the timing.
void accept500(benchmark::State &state)
{
    QList<acquisitions::ReceivedLine> lines;
    for (qint64 j = lineRows(g_cfg.titles) + kAccepted; j > lineRows(g_cfg.titles); --j)
        lines << acquisitions::ReceivedLine{kFirstId + j, 2, Money::fromFen(1250)};
    const acquisitions::AcceptanceHeader header{QStringLiteral("B1"), Money::fromFen(1250000), QStringLiteral("F1"),
                                                QString(), QStringLiteral("bench"), QDate(2026, 12, 17)};
    auto reopen = [&] {
        Connection c;
        return c.open(g_setting)
               && c.exec(QStringLiteral("UPDATE cgk SET status = 0 WHERE bookfrom = ?"), {kAcceptSupplier});
    };
    if (!reopen()) {
        state.SkipWithError("the lines cannot be opened again");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Connection c;
        acquisitions::Receiving receiving(c);
        if (!c.open(g_setting) || !receiving.accept(lines, header)) {
            state.SkipWithError(qPrintable(c.isOpen() ? receiving.errorText() : c.errorText()));
            return;
        }
        c.close();
        ms.push_back(t.nsecsElapsed() / 1e6);
        state.PauseTiming();
        const bool ok = reopen();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the lines cannot be opened again");
            return;
        }
    }
    median(state, ms);
    state.counters["lines"] = double(lines.size());
}

} // namespace

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    g_setting = openGenerated("bench_receiving", g_cfg, {TableFiller{QStringLiteral("receiving_lines"), &fillLines}});
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    const QString supplier = supplierName(suppliers(g_cfg.titles) / 2);
    benchmark::RegisterBenchmark("receiving_open_lines", [=](benchmark::State &s) { openLines(s, supplier); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    benchmark::RegisterBenchmark("receiving_accept_500", &accept500)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    return runBenchmarks(&argc, argv, g_cfg);
}
