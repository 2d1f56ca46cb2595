// The notices of held reserved copies: 500 holds over a loan history of
// 50 returns a title (5,000,000 rows at 100,000 titles), over the
// generated catalogue; the statement read to its last row. The latest
// return is looked up per held copy. Target: under 1 s on both backends.
//   bench_holdnotices --db sqlite|postgres [--size titles]
#include "circulation/reservations/reservations.h"
#include "common/connectionstring.h"
#include "common/database.h"
#include "common/globals.h"
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>

using namespace korvel;
using namespace korvel::bench;

namespace {

constexpr qint64 kHolds = 500;
constexpr qint64 kReturnsPerTitle = 50;
const QDate kToday(2026, 6, 15);

QString barcodeOf(qint64 n) { return QString::number(n).rightJustified(10, QLatin1Char('0')); }

// Readers R1..R500 hold one copy each (the copy of number 97·k, title k·7
// mod titles + 1) until today or up to six days later; the history spreads
// over the first 2·titles copies, with returns up to five days ahead, so a
// few holds end before their copy's latest return and are not listed.
TableFiller holds()
{
    return {QStringLiteral("hold_notices"), [](FillContext &ctx, QString *) {
                const qint64 copies = ctx.titles * 2;
                if (!ctx.sink.beginTable(QStringLiteral("dzk"), {"readercode", "name", "ordercount", "yordercshu"}))
                    return false;
                for (qint64 r = 1; r <= kHolds; ++r)
                    if (!ctx.sink.row({QStringLiteral("R%1").arg(r), QStringLiteral("读者%1").arg(r), 5, 1}))
                        return false;
                if (!ctx.sink.endTable())
                    return false;
                if (!ctx.sink.beginTable(QStringLiteral("yyk"), {"readercode", "zskid", "ordertime", "orderstatus",
                                                                 "barcode", "oldtime"}))
                    return false;
                for (qint64 r = 1; r <= kHolds; ++r)
                    if (!ctx.sink.row({QStringLiteral("R%1").arg(r), (r * 7) % ctx.titles + 1, kToday.addDays(-20), 1,
                                       barcodeOf(1 + (r * 97) % copies), kToday.addDays(r % 7)}))
                        return false;
                if (!ctx.sink.endTable())
                    return false;
                if (!ctx.sink.beginTable(QStringLiteral("jhslsk"),
                                         {"readercode", "barcode", "orderdate", "yhdate", "backdate", "operater"}))
                    return false;
                const qint64 rows = ctx.titles * kReturnsPerTitle;
                for (qint64 k = 0; k < rows; ++k) {
                    const quint64 h = mix(ctx.seed, quint64(k), 31);
                    const QDate back = kToday.addDays(-qint64(h % 1500) + 5);
                    if (!ctx.sink.row({QStringLiteral("R%1").arg(1 + (h >> 16) % kHolds),
                                       barcodeOf(1 + qint64((h >> 24) % quint64(copies))), back.addDays(-30),
                                       back.addDays(-1), back, QStringLiteral("system")}))
                        return false;
                }
                return ctx.sink.endTable();
            }};
}

void HoldNotices(benchmark::State &state)
{
    qint64 listed = 0;
    for (auto _ : state) {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            state.SkipWithError(qPrintable(conn.errorText()));
            return;
        }
        circulation::Reservations r(conn);
        ReportData data;
        if (!r.holdNotices(kToday, &data)) {
            state.SkipWithError(qPrintable(r.errorText()));
            return;
        }
        listed = data.rowCount();
    }
    state.counters["listed"] = double(listed);
}

} // namespace

int main(int argc, char **argv)
{
    BenchConfig cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    QList<TableFiller> fillers = catalogue::fillers();
    fillers << holds();
    if (openGenerated("bench_holdnotices", cfg, fillers).isEmpty())
        return 1;
    if (cfg.generateOnly)
        return 0;
    benchmark::RegisterBenchmark("HoldNotices", HoldNotices)->Unit(benchmark::kMillisecond)->UseRealTime();
    return runBenchmarks(&argc, argv, cfg);
}
