// RecDesk's outgoing side on a generated catalogue, on SQLite or
// PostgreSQL at a chosen size (see README: Benchmarks): the catalogue
// export of every title as the title list runs it (the list read once, then
// one record a title written to a new file), and the split of a record file
// of as many records into files of 1,000.
//
//   bench_marcexport [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// Counters: records (written by one run), items_per_second (records/s).
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"
#include "support/marcrecords.h"

#include "common/database.h"
#include "marcfiles/marcfilejobs.h"
#include "recordfiles/catalogueviews.h"
#include "recordfiles/zskexport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel;
using namespace korvel::bench;
using namespace korvel::recordfiles;

namespace {

BenchConfig g_cfg;
QString g_setting;

void exportAll(benchmark::State &state)
{
    qint64 written = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        Connection conn;
        // The ids of the list as the window's export reads them: the list's
        // statement to its end.
        QList<qint64> ids;
        {
            QSqlQuery q;
            if (!conn.open(g_setting) || !conn.execStreamed(ZskExportList::listStatement({}, QString()), {}, &q)) {
                state.SkipWithError(qPrintable(conn.errorText()));
                return;
            }
            while (q.next())
                ids.append(ZskExportList::readRow(q).zskid);
        }
        ZskExportRun run;
        if (!run.create(dir.filePath(QStringLiteral("out.iso")))) {
            state.SkipWithError(qPrintable(run.errorString()));
            return;
        }
        ZskTitleReader reader(conn);
        for (qint64 id : std::as_const(ids))
            if (!run.exportTitle(reader, id)) {
                state.SkipWithError(qPrintable(run.errorString()));
                return;
            }
        run.close();
        written = run.written();
        if (written != ids.size() || !run.skipped().isEmpty())
            state.SkipWithError("not every title written");
    }
    state.counters["records"] = double(written);
    state.SetItemsProcessed(state.iterations() * written);
}

void splitFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.iso"));
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly) || f.write(makeFile(int(g_cfg.titles))) < 0) {
            state.SkipWithError("cannot write the source");
            return;
        }
    }
    const auto target = marcfiles::SplitTarget::of(dir.filePath(QStringLiteral("part.iso")));
    for (auto _ : state) {
        marcfiles::SplitJob job(source, *target, 1000);
        if (!job.run() || job.total() != g_cfg.titles)
            state.SkipWithError(qPrintable(job.errorString()));
    }
    state.counters["records"] = double(g_cfg.titles);
    state.SetItemsProcessed(state.iterations() * g_cfg.titles);
}

} // namespace

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    g_setting = openGenerated("bench_marcexport", g_cfg, catalogue::fillers());
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    benchmark::RegisterBenchmark("export_all_titles", exportAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("split_file_by_1000", splitFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    return runBenchmarks(&argc, argv, g_cfg);
}
