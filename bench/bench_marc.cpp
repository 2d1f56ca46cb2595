// ISO 2709 reader and writer throughput.
//
//   bench_marc                               Google Benchmark runs
//   bench_marc --make-file <path> <n> [first] writes n CNMARC records (GBK,
//                                            CR LF after each) made by our writer
//   bench_marc --read-file <path>            reads every record of a file with
//                                            our reader; prints records and records/s
#include "common/marc/iso2709.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>

using namespace korvel::marc;

namespace {

Field field(const char *tag, std::initializer_list<std::pair<char, QString>> subfields, const char *ind = "  ")
{
    Field f;
    f.tag = tag;
    f.indicators = ind;
    for (const auto &[code, value] : subfields)
        f.subfields.append({code, toGbk(value)});
    return f;
}

// A catalogue record of a usual size (about 700 bytes), varied by i.
QByteArray makeRecord(int i)
{
    static const QString titles[] = {QStringLiteral("中国通史"), QStringLiteral("计算机程序设计艺术"),
                                     QStringLiteral("红楼梦"), QStringLiteral("数据库系统概论")};
    static const QString authors[] = {QStringLiteral("范文澜著"), QStringLiteral("高德纳著"),
                                      QStringLiteral("曹雪芹著"), QStringLiteral("王珊，萨师煊编著")};
    Record r;
    r.leader = "     nam  22        450 ";
    r.addControlField("001", QByteArray("QV2003050614") + QByteArray::number(100000 + i));
    const int k = i % 4;
    r.fields << field("010", {{'a', QStringLiteral("7-5000-%1-1").arg(i % 10000, 4, 10, QLatin1Char('0'))},
                              {'d', QStringLiteral("CNY%1.50").arg(10 + i % 90)}})
             << field("100", {{'a', QStringLiteral("20030506d2003    em y0chiy0121    ea")}})
             << field("101", {{'a', QStringLiteral("chi")}}, "0 ")
             << field("200", {{'a', titles[k] + QString::number(i)}, {'b', QStringLiteral("专著")},
                              {'f', authors[k]}}, "1 ")
             << field("205", {{'a', QStringLiteral("第%1版").arg(1 + i % 3)}})
             << field("210", {{'a', QStringLiteral("北京")}, {'c', QStringLiteral("中华书局")},
                              {'d', QString::number(1990 + i % 30)}})
             << field("215", {{'a', QString::number(100 + i % 900)}, {'c', QStringLiteral("图")},
                              {'d', QStringLiteral("21cm")}})
             << field("225", {{'a', QStringLiteral("大学教材丛书")}}, "2 ")
             << field("300", {{'a', QStringLiteral("据原书第%1版译出").arg(1 + i % 5)}})
             << field("330", {{'a', QStringLiteral("本书系统地介绍了有关的基本概念、基本原理和方法，内容丰富，"
                                                  "叙述清楚，可作为高等学校有关专业的教材或参考书。")}})
             << field("606", {{'a', QStringLiteral("历史")}, {'y', QStringLiteral("中国")}}, "0 ")
             << field("606", {{'a', QStringLiteral("通史")}}, "0 ")
             << field("690", {{'a', QStringLiteral("K20")}, {'v', QStringLiteral("4")}})
             << field("701", {{'a', authors[k].left(3)}, {'4', QStringLiteral("著")}}, " 0")
             << field("801", {{'a', QStringLiteral("CN")}, {'b', QStringLiteral("青萝软件")},
                              {'c', QStringLiteral("20030506")}}, " 0")
             << field("905", {{'d', QStringLiteral("K20")}, {'e', QString::number(i % 50)}});
    return writeRecord(r);
}

QByteArray makeFile(int n, int first = 0)
{
    QByteArray file;
    for (int i = first; i < first + n; ++i) {
        file += makeRecord(i);
        file += "\r\n";
    }
    return file;
}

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
