// The issue browser of one subscription: 4,000 subscriptions with 25 issues
// each (100,000 issues) and 10 articles an issue (1,000,000 articles). The
// list counts the articles of each listed issue only. Target: under 32 ms
// (median) on both backends.
//   bench_serialbrowse --db sqlite|postgres
#include "common/database.h"
#include "common/globals.h"
#include "periodicals/browsers.h"
#include "support/benchdb.h"
#include "support/benchmain.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>

using namespace korvel;
using namespace korvel::bench;

namespace {

constexpr qint64 kSubscriptions = 4000;
constexpr qint64 kIssuesEach = 25;
constexpr qint64 kArticlesEach = 10;
const QDate kDay(2026, 3, 1);

TableFiller subscriptionFiller()
{
    return {QStringLiteral("periodicals"), [](FillContext &ctx, QString *) {
                if (!ctx.sink.beginTable(QStringLiteral("qk"), {"qkid", "issn", "name", "price", "count", "jine",
                                                                "dates", "status"}))
                    return false;
                for (qint64 q = 1; q <= kSubscriptions; ++q)
                    if (!ctx.sink.row({q, QStringLiteral("%1-%2").arg(1000 + q % 9000).arg(q % 10000, 4, 10, QLatin1Char('0')),
                                       QStringLiteral("期刊%1").arg(q), QStringLiteral("12.50"), 2,
                                       QStringLiteral("25.00"), QString::number(2020 + q % 7), 1}))
                        return false;
                if (!ctx.sink.endTable())
                    return false;
                if (!ctx.sink.beginTable(QStringLiteral("qkfk"), {"fkid", "qkid", "fks", "fkcounts", "ysdate", "ysname"}))
                    return false;
                for (qint64 f = 0; f < kSubscriptions * kIssuesEach; ++f)
                    if (!ctx.sink.row({f + 1, 1 + f / kIssuesEach, QStringLiteral("第%1期").arg(1 + f % kIssuesEach),
                                       2, kDay.addDays(f % 300), QStringLiteral("system")}))
                        return false;
                if (!ctx.sink.endTable())
                    return false;
                if (!ctx.sink.beginTable(QStringLiteral("qkcontent"), {"wzid", "fkid", "wztype", "subject", "author"}))
                    return false;
                const qint64 issues = kSubscriptions * kIssuesEach;
                for (qint64 w = 0; w < issues * kArticlesEach; ++w) {
                    // Every tenth issue has no articles, so the empty cell is measured too.
                    qint64 fkid = 1 + w / kArticlesEach;
                    if (fkid % 10 == 0)
                        fkid = fkid - 1;
                    if (!ctx.sink.row({w + 1, fkid, QStringLiteral("栏目%1").arg(w % 12),
                                       QStringLiteral("文章%1").arg(w), QStringLiteral("作者%1").arg(w % 5000)}))
                        return false;
                }
                return ctx.sink.endTable();
            }};
}

void IssuesOfOneSubscription(benchmark::State &state)
{
    qint64 q = 0;
    qint64 listed = 0;
    for (auto _ : state) {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            state.SkipWithError(qPrintable(conn.errorText()));
            return;
        }
        periodicals::SerialBrowseStore store(conn);
        q = q % kSubscriptions + 97;
        const auto rows = store.issuesOf(1 + q % kSubscriptions);
        if (!rows) {
            state.SkipWithError("issue list failed");
            return;
        }
        listed = rows->rows.size();
    }
    state.counters["listed"] = double(listed);
}

} // namespace

int main(int argc, char **argv)
{
    BenchConfig cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    if (openGenerated("bench_serialbrowse", cfg, QList<TableFiller>{subscriptionFiller()}).isEmpty())
        return 1;
    if (cfg.generateOnly)
        return 0;
    benchmark::RegisterBenchmark("IssuesOfOneSubscription", IssuesOfOneSubscription)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return runBenchmarks(&argc, argv, cfg);
}
