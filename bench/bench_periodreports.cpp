// The monthly and annual circulation reports on a generated library, on
// SQLite or PostgreSQL at a chosen size (see README: Benchmarks): the
// annual loans by class, the annual workload with its counts and the
// annual loans per reader, each on a connection of its own, for the year
// before the generated "today"; and the per-reader window's 检索 for that
// year, from the click to the rows shown and scrolled to the last.
//
//   bench_periodreports [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// The data is the circulation statistics' loan history (support/loanhistory.h):
// at --size 300000, 300,000 titles, 900,000 copies, 500,000 readers and
// 5,000,000 returned loans from 2022 on. Counter median_ms: the median of
// one call.
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"
#include "support/circulation.h"
#include "support/loanhistory.h"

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
// found, or fails with the reason. Counter median_ms: the median call.
void measured(benchmark::State &state, const std::function<bool(qint64 *, QString *)> &run)
{
    std::vector<double> ms;
    qint64 rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QString error;
        if (!run(&rows, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["rows"] = double(rows);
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

void YearByClass(benchmark::State &state)
{
    timed(state, [](PeriodReports &r, qint64 *n) {
        QList<QVariantList> rows;
        const bool ok = r.loansByClass(year(), &rows);
        *n = rows.isEmpty() ? 0 : rows.last().last().toLongLong();
        return ok;
    });
}

void YearWorkload(benchmark::State &state)
{
    timed(state, [](PeriodReports &r, qint64 *n) {
        QList<QVariantList> rows;
        PeriodReports::Counts counts;
        const bool ok = r.workload(year(), &rows, &counts);
        *n = counts.L;
        return ok;
    });
}

void YearPerReader(benchmark::State &state)
{
    timed(state, [](PeriodReports &r, qint64 *n) {
        QList<QVariantList> rows;
        const bool ok = r.loansPerReader(year(), QStringLiteral("全部"), QStringLiteral("全部"), &rows);
        *n = rows.size();
        return ok;
    });
}

void YearPerReaderWindow(benchmark::State &state)
{
    measured(state, [](qint64 *rows, QString *error) {
        NdzjytjFrm window;
        window.show();
        window.Text1()->setText(QString::number(year().year));
        window.search();
        QCoreApplication::processEvents();
        window.resultGrid()->scrollToBottom();
        QCoreApplication::processEvents();
        *rows = window.dataRowCount();
        *error = QStringLiteral("the window found no reader");
        return *rows > 0;
    });
}

} // namespace

BENCHMARK(YearByClass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(YearWorkload)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(YearPerReader)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(YearPerReaderWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
