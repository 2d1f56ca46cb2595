// ISO 2709 to MARCXML over 100,000 CNMARC records (GBK), side by side with
// yaz-marcdump on the same file:
//
//   BM_MarcXml               priMARCRecord loads every record: checks it and
//                            writes its MARCXML text (well-formedness
//                            checked), as yaz-marcdump does
//   BM_MarcXmlDocument       the same, and each record's text parsed into its
//                            libxml2 document (done on first read)
//   BM_YazMarcdump           the process "yaz-marcdump -f GBK -t UTF-8
//                            -o marcxml <file>" (the same conversion to UTF-8)
//   BM_YazMarcdumpPlain      the process "yaz-marcdump -o marcxml <file>"
//                            (bytes copied as they are)
//
// Each reads the file from disk; yaz-marcdump writes to /dev/null. The
// records/s counters of the three rows compare directly.
#include "cataloguing/copycat/zoom/marcrecord.h"
#include "common/marc/iso2709.h"
#include "support/marcrecords.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int kRecords = 100000;

// The benchmark file, written once: the records back to back.
const QString &recordFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("records.iso"));
        QFile out(p);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        for (int i = 0; i < kRecords; ++i)
            out.write(korvel::bench::makeRecord(i));
        return p;
    }();
    return path;
}

void loadAll(benchmark::State &state, bool document)
{
    const QString path = recordFile();
    korvel::priMARCRecord record;
    qint64 fields = 0;
    for (auto _ : state) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the record file");
            return;
        }
        const QByteArray file = in.readAll();
        qsizetype pos = 0;
        int n = 0;
        for (QByteArrayView v = korvel::marc::nextRecord(file, &pos); !v.isEmpty();
             v = korvel::marc::nextRecord(file, &pos)) {
            record.setMarc(v.toByteArray());
            fields += document ? record.getNumberOfFields() : record.marc().size();
            ++n;
        }
        if (n != kRecords) {
            state.SkipWithError("not every record was read");
            return;
        }
    }
    benchmark::DoNotOptimize(fields);
    state.counters["records/s"] = benchmark::Counter(double(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_MarcXml(benchmark::State &state) { loadAll(state, false); }
BENCHMARK(BM_MarcXml)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MarcXmlDocument(benchmark::State &state) { loadAll(state, true); }
BENCHMARK(BM_MarcXmlDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void runYaz(benchmark::State &state, const QStringList &options)
{
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    if (yaz.isEmpty()) {
        state.SkipWithError("yaz-marcdump (package yaz) is not installed");
        return;
    }
    const QString path = recordFile();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(yaz, options + QStringList{QStringLiteral("-o"), QStringLiteral("marcxml"), path});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("yaz-marcdump failed");
            return;
        }
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
    }
    state.counters["records/s"] = benchmark::Counter(double(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_YazMarcdump(benchmark::State &state)
{
    runYaz(state, {QStringLiteral("-f"), QStringLiteral("GBK"), QStringLiteral("-t"), QStringLiteral("UTF-8")});
}
BENCHMARK(BM_YazMarcdump)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_YazMarcdumpPlain(benchmark::State &state) { runYaz(state, {}); }
BENCHMARK(BM_YazMarcdumpPlain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
