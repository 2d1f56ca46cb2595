// Record files as RecDesk reads and imports them.
//
//   bench_recordfiles                     Google Benchmark runs: reading
//                                         100,000 GBK records with their
//                                         titles; importing 5,000 records on
//                                         SQLite and (with KORVEL_TEST_PG) on
//                                         PostgreSQL
//   bench_recordfiles --read-file <path>  reads a file's records with their
//                                         titles; prints records and records/s
#include "recordfiles/recordlist.h"
#include "common/database.h"
#include "common/marc/marcfilereader.h"
#include "common/schema.h"
#include "support/marcrecords.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

using namespace korvel;
using namespace korvel::recordfiles;

namespace {

qint64 readWithTitles(QIODevice *device)
{
    marc::MarcFileReader reader(device);
    qint64 n = 0, chars = 0;
    QByteArrayView r;
    while (reader.next(&r) == marc::MarcFileReader::Cut::Record) {
        chars += marc::getMarcSubfield(r, u"200a").value.size();
        ++n;
    }
    benchmark::DoNotOptimize(chars);
    return n;
}

void BM_ReadWithTitles(benchmark::State &state)
{
    QByteArray file = bench::makeFile(int(state.range(0)));
    for (auto _ : state) {
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        if (readWithTitles(&buffer) != state.range(0))
            state.SkipWithError("wrong count");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadWithTitles)->Arg(100000)->Unit(benchmark::kMillisecond);

void importInto(benchmark::State &state, const QString &setting)
{
    const int n = int(state.range(0));
    RecordList list;
    list.ensureRows(n);
    for (int i = 0; i < n; ++i)
        list.row(i).record = bench::makeRecord(i);
    Connection conn;
    if (!conn.open(setting, true, true)) {
        state.SkipWithError(conn.errorText().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        conn.exec(QStringLiteral("DELETE FROM taoluTable"));
        ImportRun run(list, n, conn);
        while (!run.finished())
            run.step();
        if (run.stored() != n) {
            const QString why = run.failures().isEmpty() ? QString() : run.failures().first().reason;
            state.SkipWithError(("not every record stored: " + why.toStdString()).c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_ImportSQLite(benchmark::State &state)
{
    QTemporaryDir dir;
    importInto(state, QStringLiteral("PROVIDER=MSDASQL;Driver=SQLite;Database=%1;")
                          .arg(dir.filePath(QStringLiteral("bench.db"))));
}
BENCHMARK(BM_ImportSQLite)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ImportPostgreSQL(benchmark::State &state)
{
    const QString setting = qEnvironmentVariable("KORVEL_TEST_PG");
    if (setting.isEmpty()) {
        state.SkipWithError("KORVEL_TEST_PG not set");
        return;
    }
    importInto(state, setting);
}
BENCHMARK(BM_ImportPostgreSQL)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--read-file") == 0) {
        QFile in(QString::fromLocal8Bit(argv[2]));
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        QElapsedTimer t;
        t.start();
        const qint64 n = readWithTitles(&in);
        std::printf("%lld records, %.0f records/s\n", static_cast<long long>(n), n * 1000.0 / std::max<qint64>(1, t.elapsed()));
        return 0;
    }
    installSchema();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
