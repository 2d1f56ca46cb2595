// ISO 2709 reader and writer throughput.
//
//   bench_marc                               Google Benchmark runs
//   bench_marc --make-file <path> <n> [first] writes n CNMARC records (GBK)
//                                            made by our writer, back to back as
//                                            yaz-marcdump reads them without
//                                            complaint
//   bench_marc --read-file <path>...         reads every record of each file with
//                                            the record-file reader and takes each
//                                            apart (scripts/bench-marc.sh); prints
//                                            records, seconds and records/s
#include "common/marc/iso2709.h"
#include "common/marc/marcfilereader.h"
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

// Takes one record apart as yaz-marcdump does when it only checks its input
// (-n): every directory entry at its byte offsets and, in each data field,
// its indicators and every subfield. Gives the number of subfields.
qint64 takeApart(QByteArrayView record)
{
    qint64 subfields = 0;
    forEachField(record, [&subfields](const FieldBytes &field) {
        if (field.tag[0] == '0' && field.tag[1] == '0')
            return true; // a control field: data only
        const char *p = field.data.data();
        const char *const end = p + field.data.size();
        while (p < end && (p = static_cast<const char *>(std::memchr(p, kSubfieldDelimiter, size_t(end - p))))) {
            ++subfields;
            ++p;
        }
        return true;
    });
    return subfields;
}

// Reads every record of an open file with the record-file reader and takes
// it apart; gives the number of records.
qint64 readFile(QIODevice *file)
{
    MarcFileReader reader(file);
    qint64 n = 0, subfields = 0;
    QByteArrayView r;
    while (reader.next(&r) == MarcFileReader::Cut::Record) {
        subfields += takeApart(r);
        ++n;
    }
    benchmark::DoNotOptimize(subfields);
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
        for (int i = first; i < first + n; ++i)
            out.write(makeRecord(i));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--read-file") == 0) {
        QElapsedTimer t;
        t.start();
        qint64 n = 0;
        for (int i = 2; i < argc; ++i) {
            QFile in(QString::fromLocal8Bit(argv[i]));
            if (!in.open(QIODevice::ReadOnly))
                return 2;
            n += readFile(&in);
        }
        const double s = t.nsecsElapsed() / 1e9;
        std::printf("%lld %.6f %.0f\n", static_cast<long long>(n), s, n / s);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
