// Holdings by main class (图书馆馆藏分类统计) on a generated catalogue, on
// SQLite or PostgreSQL at a chosen size (see README: Benchmarks): one
// statistics run as the window makes it, a connection opened for the action,
// the class rows and then the three figures.
//
//   bench_catstatistics [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// At --size 340000: 340,000 titles and about 1,020,000 copies. Counters
// median_ms: the median of one run, open_ms: of its connection's opening.
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"

#include "cataloguing/printing/classstatistics.h"
#include "common/database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace korvel;
using namespace korvel::bench;

namespace {

BenchConfig g_cfg;
QString g_setting;

void ClassStatistics(benchmark::State &state, bool withFigures)
{
    std::vector<double> ms, openMs;
    qint64 copies = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Connection c;
        QString error;
        if (!c.open(g_setting)) {
            state.SkipWithError(qPrintable(c.errorText()));
            break;
        }
        openMs.push_back(t.nsecsElapsed() / 1e6);
        const auto rows = zskFenLeiTJ(c, &error);
        if (!rows || (withFigures && !holdingsFigures(c, &error))) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
        copies = rows->last().copies;
    }
    std::sort(ms.begin(), ms.end());
    std::sort(openMs.begin(), openMs.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["open_ms"] = openMs[openMs.size() / 2];
    }
    state.counters["copies"] = double(copies);
}

} // namespace

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    g_setting = openGenerated("bench_catstatistics", g_cfg, catalogue::fillers());
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    benchmark::RegisterBenchmark("zskFenLeiTJ", [](benchmark::State &s) { ClassStatistics(s, false); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    benchmark::RegisterBenchmark("statistics_run_with_figures", [](benchmark::State &s) { ClassStatistics(s, true); })
        ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    return runBenchmarks(&argc, argv, g_cfg);
}
