// The acquisitions statistics on generated order lines, on SQLite or
// PostgreSQL (see README: Benchmarks): the fund statistics by order number
// and by class, and the class statistics, each filled into its work table
// and read back as the find form runs them, on a connection of their own.
//
//   bench_fundstats [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// At --size 200000: 200,000 order lines with 50,000 order numbers, 22
// classes, 40 suppliers and 500 batches; three lines in four received.
// Counter: rows (rows read back).
#include "support/benchdb.h"
#include "support/benchmain.h"

#include "acquisitions/statprints.h"
#include "common/database.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace korvel;
using namespace korvel::bench;
using namespace korvel::acquisitions;

namespace {

BenchConfig g_cfg;
QString g_setting;

bool fillOrders(FillContext &ctx, QString *)
{
    if (!ctx.sink.beginTable(QStringLiteral("cgk"), {"cgkid", "bookfrom", "bookname", "zdcode", "classcode", "price",
                                                     "bookcount", "status", "batch", "yscount", "ysprice", "ysjine"}))
        return false;
    static const char kClasses[] = "ABCDEFGHIJKNOPQRSTUVXZ";
    const qint64 lines = ctx.titles;
    const qint64 numbers = std::max<qint64>(1, lines / 4);
    for (qint64 j = 1; j <= lines; ++j) {
        const quint64 h = mix(ctx.seed, quint64(j), 17);
        const int status = (h >> 40) % 4 == 0 ? 0 : 1;
        const QString price = QStringLiteral("%1.50").arg(10 + (h >> 16) % 90);
        const int copies = int(1 + (h >> 24) % 5);
        if (!ctx.sink.row({j, QStringLiteral("书店%1").arg(h % 40), QStringLiteral("书名%1").arg((h >> 8) % (lines / 2 + 1)),
                           QStringLiteral("ZD%1").arg(j % numbers),
                           QString(QLatin1Char(kClasses[(h >> 32) % 22])) + QString::number((h >> 4) % 900),
                           price, copies, status, status ? QVariant(QString::number(j % 500)) : QVariant(),
                           status ? QVariant(copies) : QVariant(), status ? QVariant(price) : QVariant(),
                           status ? QVariant(QStringLiteral("5000.00")) : QVariant()}))
            return false;
    }
    return ctx.sink.endTable();
}

void statistic(benchmark::State &state, const std::function<std::optional<StatRun>(StatPrints &)> &fill)
{
    qint64 rows = 0;
    auto once = [&] {
        Connection c;
        StatPrints p(c);
        std::optional<StatRun> run;
        std::optional<ReportData> data;
        if (!c.open(g_setting) || !(run = fill(p)) || !(data = p.readBack(*run))) {
            state.SkipWithError(qPrintable(c.isOpen() ? p.errorText() : c.errorText()));
            return false;
        }
        rows = data->rowCount();
        return true;
    };
    if (!once())
        return;
    for (auto _ : state)
        if (!once())
            return;
    state.counters["rows"] = double(rows);
}

} // namespace

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    g_setting = openGenerated("bench_fundstats", g_cfg, {TableFiller{QStringLiteral("fundstats_orders"), &fillOrders}});
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    benchmark::RegisterBenchmark("fund_by_order_number", [](benchmark::State &s) {
        statistic(s, [](StatPrints &p) { return p.fillFundStatistic(FundStatistic::ByOrderNumber, {}); });
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("fund_by_class", [](benchmark::State &s) {
        statistic(s, [](StatPrints &p) { return p.fillFundStatistic(FundStatistic::ByClass, {}); });
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("class_statistics", [](benchmark::State &s) {
        statistic(s, [](StatPrints &p) { return p.fillClassStatistics({}); });
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    return runBenchmarks(&argc, argv, g_cfg);
}
