// The circulation statistics over 5,000,000 history rows, 300,000 titles
// and 500,000 readers (at --size 300000): a year's book ranking and reader
// ranking (target 2 s each), the unit traffic count of a year (3 s) and
// one reader's history (20 ms), on both backends. Each case runs five
// times and reports median_ms and p95_ms; the rankings also their bare
// statements (bare_ms) and their targets for the scale run. The first run
// of a process also reads the pages in.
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
#include "support/measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
// or says why not. Returns the rows of the last run. Counters: median_ms
// and p95_ms of the runs; with a target, target_ms and bare_ms, the median
// of the statements of one run (as recorded) sent directly through
// QSqlQuery for as many runs, every row fetched and every column read, with
// its limit target_ratio (1.5).
using Report = std::function<bool(Connection &conn, ReportData *rows, QString *error)>;
qint64 runReports(benchmark::State &state, const Report &report, qint64 *total = nullptr, double targetMs = 0)
{
    auto once = [&report](ReportData *rows, QString *error) {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            *error = conn.errorText();
            return false;
        }
        return report(conn, rows, error);
    };
    QList<Statement> log;
    if (targetMs > 0) {
        bool ok = false;
        QString error;
        log = recordStatements(
            [&](QString *why) {
                ReportData rows;
                return once(&rows, why);
            },
            &ok, &error);
        if (!ok) {
            state.SkipWithError(qPrintable(error));
            return 0;
        }
    }
    qint64 last = 0;
    Laps laps;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ReportData rows;
        QString error;
        if (!once(&rows, &error)) {
            state.SkipWithError(qPrintable(error));
            return last;
        }
        laps.addNs(t.nsecsElapsed());
        last = rows.rowCount();
        if (total)
            *total += last;
    }
    laps.report(state);
    if (targetMs <= 0)
        return last;
    Connection c;
    if (!openConnection(state, c))
        return last;
    Laps bare;
    for (size_t i = 0; i < laps.count(); ++i) {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!replayStatements(c.database(), log, false, &error)) {
            state.SkipWithError(qPrintable(error));
            return last;
        }
        bare.addNs(t.nsecsElapsed());
    }
    setTarget(state, targetMs);
    state.counters["bare_ms"] = bare.median();
    state.counters["target_ratio"] = 1.5;
    return last;
}

void BookRankingYear(benchmark::State &state)
{
    state.counters["listed"] = double(runReports(state, [](Connection &conn, ReportData *rows, QString *error) {
        return LoanRankings::procjhphb(conn, QString(), QStringLiteral("100"), kFirst, kLast, QString(), rows, error);
    }, nullptr, 2000));
}

void ReaderRankingYear(benchmark::State &state)
{
    state.counters["listed"] = double(runReports(state, [](Connection &conn, ReportData *rows, QString *error) {
        return LoanRankings::procdzjyphb(conn, QStringLiteral("全部"), QStringLiteral("100"), kFirst, kLast, rows, error);
    }, nullptr, 2000));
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
            ->Iterations(5);
    return runBenchmarks(&argc, argv, cfg);
}
