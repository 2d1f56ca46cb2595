// DbKeeper's weekday backup and restore of a whole generated library, on
// SQLite or PostgreSQL (see README: Benchmarks): the catalogue and the
// circulation tables of bench_desk, so five loan-history rows a title
// (5,000,000 at --size 1000000).
//
//   bench_dbkeeper [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// Backup: backupDatabase into a fresh folder (pg_dump custom format, or
// VACUUM INTO), the file written aside and renamed. Restore: that file into
// a database of a new name (pg_restore into a temporary database and the
// rename swap, or the integrity-checked copy). Counters: history_rows,
// file_mb.
#include "support/benchdb.h"
#include "support/benchmain.h"
#include "support/catalogue.h"
#include "support/circulation.h"

#include "utilities/dbkeeper/dbtasks.h"
#include "common/database.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace korvel;
using namespace korvel::bench;
using namespace korvel::dbkeeper;

namespace {

BenchConfig g_cfg;
QString g_setting;
qint64 g_historyRows = 0;

bool embedded() { return g_cfg.backend == bench::Backend::SQLite; }

// The generated database's login as DbKeeper takes it, and its name.
ConnectionSpec sourceLogin()
{
    ConnectionSpec s = ConnectionSpec::parse(g_setting);
    if (!embedded())
        s.database = kMaintenanceDatabase;
    return s;
}
QString sourceName() { return ConnectionSpec::parse(g_setting).database; }

const QDate kWednesday(2026, 12, 16);

void dropDatabase(const QString &name)
{
    Connection c;
    if (c.open(sourceLogin().toString(), false))
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(name)));
}

void Backup(benchmark::State &state)
{
    QTemporaryDir dir;
    qint64 bytes = 0;
    for (auto _ : state) {
        const TaskResult r = backupDatabase(sourceLogin(), sourceName(), dir.path(), kWednesday);
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.error));
            break;
        }
        bytes = QFileInfo(r.file).size();
    }
    state.counters["history_rows"] = double(g_historyRows);
    state.counters["file_mb"] = double(bytes) / (1024 * 1024);
}

void Restore(benchmark::State &state)
{
    QTemporaryDir dir;
    const TaskResult b = backupDatabase(sourceLogin(), sourceName(), dir.path(), kWednesday);
    if (!b.ok) {
        state.SkipWithError(qPrintable(b.error));
        return;
    }
    const QString name = QStringLiteral("korvel_bench_restore_%1").arg(QCoreApplication::applicationPid());
    ConnectionSpec target = sourceLogin();
    if (embedded())
        target.database = dir.filePath(QStringLiteral("restored.db"));
    for (auto _ : state) {
        const TaskResult r = restoreDatabase(target, b.file, name);
        if (!r.ok) {
            state.SkipWithError(qPrintable(r.error));
            break;
        }
        state.PauseTiming();
        pool::clear();
        if (!embedded())
            dropDatabase(name);
        state.ResumeTiming();
    }
    state.counters["history_rows"] = double(g_historyRows);
    state.counters["file_mb"] = double(QFileInfo(b.file).size()) / (1024 * 1024);
}

} // namespace

BENCHMARK(Backup)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Restore)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    QCoreApplication app(argc, argv);
    g_setting = openGenerated("bench_dbkeeper", g_cfg, catalogue::fillers() + loans::fillers());
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    {
        Connection c;
        if (!c.open(g_setting, false)) {
            std::fprintf(stderr, "bench_dbkeeper: %s\n", qPrintable(c.errorText()));
            return 1;
        }
        g_historyRows = c.scalar(QStringLiteral("SELECT count(*) FROM jhslsk")).toLongLong();
    }
    pool::clear(); // the tools and the swap work on the database without our sessions
    return runBenchmarks(&argc, argv, g_cfg);
}
