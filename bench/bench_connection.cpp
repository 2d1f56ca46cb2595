// Open a connection, read the server date and release it, as every user
// action does: pooled against a fresh physical connection each time, on
// SQLite and on PostgreSQL (KORVEL_TEST_PG, as scripts/test.sh exports it).
#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/schema.h"
#include "common/ui/sublib.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel;

namespace {
QString g_sqlite;
QString g_postgres;

void openDateClose(benchmark::State &state, const QString *setting, bool pooled)
{
    if (setting->isEmpty()) {
        state.SkipWithError("no PostgreSQL server (set KORVEL_TEST_PG)");
        return;
    }
    writeConnectionSetting(*setting);
    pool::clear();
    pool::setEnabled(pooled);
    for (auto _ : state) {
        Connection conn;
        if (SubLib::OpenConnection(conn) != SubLib::kOpen) {
            state.SkipWithError("OpenConnection failed");
            break;
        }
        benchmark::DoNotOptimize(SubLib::GetServerDate());
        SubLib::CloseConnection(conn);
    }
    pool::setEnabled(true);
}
} // namespace

BENCHMARK_CAPTURE(openDateClose, sqlite_pooled, &g_sqlite, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openDateClose, sqlite_fresh, &g_sqlite, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openDateClose, postgres_pooled, &g_postgres, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(openDateClose, postgres_fresh, &g_postgres, false)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    installSchema();
    ConnectionSpec s;
    s.driver = kDriverSQLite;
    s.server = QStringLiteral("localhost");
    s.database = home.filePath(QStringLiteral("bench.db"));
    g_sqlite = s.toString();
    {
        Connection made; // the benchmark's database file is made once, here
        made.open(g_sqlite, true, true);
    }
    g_postgres = qEnvironmentVariable("KORVEL_TEST_PG");
    gConnectionString = g_sqlite;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
