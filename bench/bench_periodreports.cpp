// The monthly and annual circulation reports on a generated library, on
// SQLite or PostgreSQL at a chosen size (see README: Benchmarks): the
// annual loans by class, the annual workload with its counts and the
// annual loans per reader, each on a connection of its own, for the year
// before the generated "today", the monthly ones for its June; and the
// per-reader window's 检索 for that year, from the click to its first
// screen, to its last row and on through far jumps. Each routine is set against its bare
// statements (see measured()).
//
//   bench_periodreports [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// The data is the circulation statistics' loan history (support/loanhistory.h):
// at --size 300000, 300,000 titles, 900,000 copies, 500,000 readers and
// 5,000,000 returned loans from 2022 on.
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"
#include "support/circulation.h"
#include "support/loanhistory.h"
#include "support/measure.h"

#include "circulation/statistics/periodreports.h"
#include "circulation/statistics/ui/ndzjytjfrm.h"
#include "common/database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

using namespace korvel;
using namespace korvel::bench;
using korvel::circulation::PeriodReports;
using korvel::circulation::ReportPeriod;

namespace {

BenchConfig g_cfg;
QString g_setting;

ReportPeriod year() { return ReportPeriod{loans::today().year() - 1, 0}; }

// One call per iteration, timed from its start; run tells the rows it
// found, or fails with the reason. Counters: median_ms and p95_ms of the
// calls, target_ms (2 s), and with bare (the statements of one call, as
// recorded) bare_ms, the median of those statements run directly through
// QSqlQuery for as many calls, every row fetched and every column read,
// with its limit target_ratio (1.5); anon_mb, the peak of the program's own
// memory.
void measured(benchmark::State &state, const std::function<bool(qint64 *, QString *)> &run, bool bare = true)
{
    QList<Statement> log;
    qint64 rows = 0;
    QString error;
    if (bare) {
        bool ok = false;
        log = recordStatements([&](QString *why) { return run(&rows, why); }, &ok, &error);
        if (!ok) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    Laps laps;
    double anon = 0;
    {
        const AnonPeak peak;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            if (!run(&rows, &error)) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            laps.addNs(t.nsecsElapsed());
        }
        anon = peak.megabytes();
    }
    laps.report(state);
    setTarget(state, 2000);
    state.counters["rows"] = double(rows);
    state.counters["anon_mb"] = anon;
    if (!bare)
        return;
    Connection c;
    if (!c.open(g_setting)) {
        state.SkipWithError(qPrintable(c.errorText()));
        return;
    }
    Laps direct;
    for (size_t i = 0; i < laps.count(); ++i) {
        QElapsedTimer t;
        t.start();
        if (!replayStatements(c.database(), log, false, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        direct.addNs(t.nsecsElapsed());
    }
    state.counters["bare_ms"] = direct.median();
    state.counters["target_ratio"] = 1.5;
}

// A report routine on a connection opened for the call, as a window does.
void timed(benchmark::State &state, const std::function<bool(PeriodReports &, qint64 *)> &routine)
{
    measured(state, [&](qint64 *rows, QString *error) {
        Connection c;
        if (!c.open(g_setting)) {
            *error = c.errorText();
            return false;
        }
        PeriodReports reports(c);
        if (!routine(reports, rows)) {
            *error = reports.errorText();
            return false;
        }
        return true;
    });
}

ReportPeriod month() { return ReportPeriod{loans::today().year() - 1, 6}; }

void byClass(benchmark::State &state, const ReportPeriod &period)
{
    timed(state, [&period](PeriodReports &r, qint64 *n) {
        QList<QVariantList> rows;
        const bool ok = r.loansByClass(period, &rows);
        *n = rows.isEmpty() ? 0 : rows.last().last().toLongLong();
        return ok;
    });
}

void workload(benchmark::State &state, const ReportPeriod &period)
{
    timed(state, [&period](PeriodReports &r, qint64 *n) {
        QList<QVariantList> rows;
        PeriodReports::Counts counts;
        const bool ok = r.workload(period, &rows, &counts);
        *n = counts.L;
        return ok;
    });
}

void YearByClass(benchmark::State &state) { byClass(state, year()); }
void MonthByClass(benchmark::State &state) { byClass(state, month()); }
void YearWorkload(benchmark::State &state) { workload(state, year()); }
void MonthWorkload(benchmark::State &state) { workload(state, month()); }

void YearPerReader(benchmark::State &state)
{
    timed(state, [](PeriodReports &r, qint64 *n) {
        QList<QVariantList> rows;
        const bool ok = r.loansPerReader(year(), QStringLiteral("全部"), QStringLiteral("全部"), &rows);
        *n = rows.size();
        return ok;
    });
}

// The per-reader window's 检索, from the click to its first screen shown;
// with `whole`, on to its last row shown (the grid scrolled to its end: the
// rows counted and the last page read); with `jumps`, then on to the
// middle, a quarter and back to the top. anon_mb: the program's own memory
// at its peak; the window holds only the pages near the rows shown.
void perReaderWindow(benchmark::State &state, bool whole, bool jumps = false)
{
    measured(
        state,
        [whole, jumps](qint64 *rows, QString *error) {
            NdzjytjFrm window;
            window.show();
            window.Text1()->setText(QString::number(year().year));
            window.search();
            QCoreApplication::processEvents();
            QTableView *grid = window.resultGrid();
            if (whole) {
                grid->scrollToBottom();
                while (grid->model()->canFetchMore(QModelIndex())) {
                    grid->model()->fetchMore(QModelIndex());
                    grid->scrollToBottom();
                }
                QCoreApplication::processEvents();
            }
            if (jumps)
                for (int part : {2, 4, 0}) {
                    const int n = grid->model()->rowCount();
                    grid->scrollTo(grid->model()->index(part ? n / part : 0, 1), QAbstractItemView::PositionAtTop);
                    QCoreApplication::processEvents();
                }
            *rows = window.dataRowCount();
            *error = QStringLiteral("the window found no reader");
            return *rows > 0;
        },
        false);
    // A jump to the end within 1 s; under 100 MB at any position. A far
    // jump into the middle passes over the readers between it and the
    // nearer end or held page: no time target.
    if (whole)
        state.counters["target_mb"] = 100;
    if (whole && !jumps)
        state.counters["target_ms"] = 1000;
    else if (jumps)
        state.counters.erase("target_ms");
}

void YearPerReaderWindowFirstScreen(benchmark::State &state) { perReaderWindow(state, false); }
void YearPerReaderWindowToLastRow(benchmark::State &state) { perReaderWindow(state, true); }
void YearPerReaderWindowJumps(benchmark::State &state) { perReaderWindow(state, true, true); }

} // namespace

BENCHMARK(YearByClass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MonthByClass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(YearWorkload)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MonthWorkload)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(YearPerReader)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(YearPerReaderWindowFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(YearPerReaderWindowToLastRow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(YearPerReaderWindowJumps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_setting = openGenerated("bench_periodreports", g_cfg, catalogue::fillers() + history::fillers());
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    return runBenchmarks(&argc, argv, g_cfg);
}
