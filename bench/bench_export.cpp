// Excel export speed and memory: 8 columns of mixed text and numbers
// written through the constant-memory writer, with and without the
// progress window. Peak memory (VmHWM) is reported per run; compare
// 50,000 against 200,000 rows in separate processes, e.g.
//   bench_export --benchmark_filter='Export/50000$'
//   bench_export --benchmark_filter='Export/200000$'
#include "common/excel/excelexport.h"
#include "common/ui/workingfrm.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel;

namespace {

double peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    return 0;
}

ExcelExport layout()
{
    ExcelExport e;
    e.title = QStringLiteral("典藏统计表");
    e.columns = {{QStringLiteral("索书号"), 10.63}, {QStringLiteral("正题名"), 25.25},
                 {QStringLiteral("著者"), 10.13}, {QStringLiteral("出版社"), 21.5},
                 {QStringLiteral("价格"), 7.5, QStringLiteral("#,##0.00")}, {QStringLiteral("藏址"), 9.75},
                 {QStringLiteral("条形码"), 14.5, QStringLiteral("@")}, {QStringLiteral("册数"), 6}};
    return e;
}

void row(qint64 i, QVariantList *r)
{
    *r << QStringLiteral("I247.5/%1").arg(i % 9000) << QStringLiteral("中国古代文学作品选读第%1卷").arg(i)
       << QStringLiteral("王小明") << QStringLiteral("人民文学出版社") << 12.5 + double(i % 100)
       << QStringLiteral("第一书库") << QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')) << int(i % 7);
}

void run(benchmark::State &state, bool window)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    const qint64 rows = state.range(0);
    for (auto _ : state) {
        FunctionRowSource src(rows, row);
        std::unique_ptr<WorkingFrm> frm;
        if (window) {
            frm = std::make_unique<WorkingFrm>();
            frm->start();
        }
        const ExportResult r = ExcelWriter::write(layout(), src, path, frm.get());
        if (r.outcome != ExportOutcome::Written)
            state.SkipWithError(r.error.toUtf8().constData());
        if (frm)
            frm->finish();
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_rss_kb"] = peakRssKb();
    state.counters["file_kb"] = double(QFile(path).size()) / 1024.0;
}

void Export(benchmark::State &state) { run(state, false); }
void ExportWithProgressWindow(benchmark::State &state) { run(state, true); }

} // namespace

BENCHMARK(Export)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ExportWithProgressWindow)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
