// ISO 2709 reader and writer throughput.
//
//   bench_marc                               Google Benchmark runs
//   bench_marc --make-file <path> <n> [first] writes n CNMARC records (GBK,
//                                            CR LF after each) made by our writer
//   bench_marc --read-file <path>            reads every record of a file with
//                                            our reader; prints records and records/s
#include "common/marc/iso2709.h"
#include "support/marcrecords.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>

using namespace korvel::marc;
using korvel::bench::makeFile;
using korvel::bench::makeRecord;

namespace {

// Reads every record of a file; returns the number read, -1 on a bad record.
qint64 readAll(const QByteArray &file)
{
    qint64 n = 0, fields = 0;
    qsizetype pos = 0;
    for (QByteArrayView v = nextRecord(file, &pos); !v.isEmpty(); v = nextRecord(file, &pos)) {
        const std::optional<Record> r = readRecord(v);
        if (!r)
            return -1;
        fields += r->fields.size();
        ++n;
    }
    benchmark::DoNotOptimize(fields);
    return n;
}

void BM_ReadRecords(benchmark::State &state)
{
    const QByteArray file = makeFile(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(readAll(file));
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

void BM_WriteRecord(benchmark::State &state)
{
    const std::optional<Record> r = readRecord(makeRecord(7));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeRecord(*r));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteRecord);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--make-file") == 0) {
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly))
            return 2;
        const int n = std::atoi(argv[3]);
        const int first = argc >= 5 ? std::atoi(argv[4]) : 0;
        for (int i = first; i < first + n; i += 1000)
            out.write(makeFile(qMin(1000, first + n - i), i));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--read-file") == 0) {
        QFile in(QString::fromLocal8Bit(argv[2]));
        if (!in.open(QIODevice::ReadOnly))
            return 2;
        QElapsedTimer t;
        t.start();
        const QByteArray file = in.readAll(); // reading the file counts, as it does for yaz
        const qint64 n = readAll(file);
        const double s = t.nsecsElapsed() / 1e9;
        if (n < 0)
            return 1;
        std::printf("%lld %.6f %.0f\n", static_cast<long long>(n), s, n / s);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
