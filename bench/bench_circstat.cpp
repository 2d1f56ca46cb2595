// The circulation statistics over 5,000,000 history rows, 300,000 titles
// and 500,000 readers (at --size 300000): a year's book ranking and reader
// ranking (target 2 s each), the unit traffic count of a year (3 s) and
// one reader's history (20 ms), median, on both backends. Each case runs
// three times and reports mean, median and spread; the first run of a
// process also reads the pages in.
//   bench_circstat --db sqlite|postgres --size 300000
#include "circulation/statistics/rankings.h"
#include "circulation/statistics/traffic.h"
#include "common/database.h"
#include "common/globals.h"
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"
#include "support/circulation.h"
#include "support/loanhistory.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <functional>

using namespace korvel;
using namespace korvel::bench;
using namespace korvel::circulation;

namespace {

qint64 gTitles = 0;
const QDate kFirst(2025, 1, 1);
const QDate kLast(2025, 12, 31);

bool openConnection(benchmark::State &state, Connection &conn)
{
    if (conn.open(gConnectionString))
        return true;
    state.SkipWithError(qPrintable(conn.errorText()));
    return false;
}

// Runs one report per iteration on a connection of its own; fills the rows
// or says why not. Returns the rows of the last run.
using Report = std::function<bool(Connection &conn, ReportData *rows, QString *error)>;
qint64 runReports(benchmark::State &state, const Report &report, qint64 *total = nullptr)
{
    qint64 last = 0;
    for (auto _ : state) {
        Connection conn;
        if (!openConnection(state, conn))
            return last;
        ReportData rows;
        QString error;
        if (!report(conn, &rows, &error)) {
            state.SkipWithError(qPrintable(error));
            return last;
        }
        last = rows.rowCount();
        if (total)
            *total += last;
    }
    return last;
}

void BookRankingYear(benchmark::State &state)
{
    state.counters["listed"] = double(runReports(state, [](Connection &conn, ReportData *rows, QString *error) {
        return LoanRankings::procjhphb(conn, QString(), QStringLiteral("100"), kFirst, kLast, QString(), rows, error);
    }));
}

void ReaderRankingYear(benchmark::State &state)
{
    state.counters["listed"] = double(runReports(state, [](Connection &conn, ReportData *rows, QString *error) {
        return LoanRankings::procdzjyphb(conn, QStringLiteral("全部"), QStringLiteral("100"), kFirst, kLast, rows, error);
    }));
}

void UnitTrafficYear(benchmark::State &state)
{
    qint64 loans = 0;
    runReports(state, [&loans](Connection &conn, ReportData *rows, QString *error) {
        const StatSql s = TrafficCounts::statement(conn.dialect(), TrafficGrouping::Unit, DayRange{kFirst, kLast}, {});
        if (!CirculationStats::reportData(conn, s, rows, error))
            return false;
        loans = 0;
        for (int r = 0; r < rows->rowCount(); ++r)
            loans += rows->value(r, 1).toLongLong();
        return true;
    });
    state.counters["loans"] = double(loans);
}

void ReaderHistory(benchmark::State &state)
{
    qint64 i = 0;
    qint64 listed = 0;
    const qint64 readers = history::readers(gTitles);
    runReports(
        state,
        [&](Connection &conn, ReportData *rows, QString *error) {
            const QString code = loans::readerCode(1 + (i++ * 7919) % readers);
            return LoanHistory::procjylstj(conn, LoanHistory::Reader, code, code, rows, error);
        },
        &listed);
    state.counters["rows/run"] = benchmark::Counter(double(listed), benchmark::Counter::kAvgIterations);
}

} // namespace

int main(int argc, char **argv)
{
    BenchConfig cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    gTitles = cfg.titles;
    if (openGenerated("bench_circstat", cfg, catalogue::fillers() + history::fillers()).isEmpty())
        return 1;
    if (cfg.generateOnly)
        return 0;
    for (auto [name, fn] : {std::pair{"BookRankingYear", &BookRankingYear}, std::pair{"ReaderRankingYear", &ReaderRankingYear},
                            std::pair{"UnitTrafficYear", &UnitTrafficYear}, std::pair{"ReaderHistory", &ReaderHistory}})
        benchmark::RegisterBenchmark(name, fn)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    return runBenchmarks(&argc, argv, cfg);
}
