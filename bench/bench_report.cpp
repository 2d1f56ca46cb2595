// A grouped report of 10,000 rows (50 groups, group sums, page n of m)
// laid out and written as a PDF; the layout alone; and the preview window of
// a report of about 20,000 pages up to its first page drawn on screen.
#include "common/report/reportlayout.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/report/reportpreview.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvel;

namespace {

Report report()
{
    Report r;
    r.title = QStringLiteral("借书超期统计表");
    r.reportHeader.setHeight(570).label(QStringLiteral("借书超期统计表"), 3402, 0, 3200, 567);
    r.pageHeader.setHeight(300)
        .label(QStringLiteral("借阅证号"), 0, 0, 1250).label(QStringLiteral("读者单位"), 1300, 0, 1450)
        .label(QStringLiteral("书      名"), 2800, 0, 2550).label(QStringLiteral("条形码"), 5400, 0, 1550)
        .label(QStringLiteral("借书日期"), 7000, 0, 1050).label(QStringLiteral("价格"), 8100, 0, 1000)
        .line(45, 255, 9645);
    ReportGroup &g = r.addGroup(QStringLiteral("readunit"));
    g.header.setHeight(400).label(QStringLiteral("单位："), 0, 80, 800).field(QStringLiteral("readunit"), 800, 80, 3000);
    g.footer.setHeight(300).label(QStringLiteral("小计"), 0, 0, 800).count(800, 0, 800)
        .sum(QStringLiteral("price"), 8100, 0, 1000, 240, QStringLiteral("0.00"));
    r.detail.setHeight(300)
        .field(QStringLiteral("readercode"), 0, 0, 1250).field(QStringLiteral("readunit"), 1300, 0, 1450)
        .field(QStringLiteral("bookname"), 2800, 0, 2550).field(QStringLiteral("barcode"), 5400, 0, 1550)
        .field(QStringLiteral("orderdate"), 7000, 0, 1050, 240, QStringLiteral("yyyy-MM-dd"))
        .field(QStringLiteral("price"), 8100, 0, 1000, 240, QStringLiteral("0.00"), Qt::AlignRight | Qt::AlignVCenter);
    r.pageFooter.setHeight(360).line(30, 0, 9645).label(QStringLiteral("报表日期：%D"), 705, 60, 3000)
        .label(QStringLiteral("第%p页 共%P页"), 6360, 60, 2400);
    r.reportFooter.setHeight(300).label(QStringLiteral("合计："), 0, 0, 800).count(800, 0, 800)
        .sum(QStringLiteral("price"), 8100, 0, 1000, 240, QStringLiteral("#,##0.00"));
    return r;
}

ReportData data(int rows)
{
    ReportData d({QStringLiteral("readercode"), QStringLiteral("readunit"), QStringLiteral("bookname"),
                  QStringLiteral("barcode"), QStringLiteral("orderdate"), QStringLiteral("price")});
    for (int i = 0; i < rows; ++i)
        d.addRow({QStringLiteral("R%1").arg(i % 3000, 6, 10, QLatin1Char('0')),
                  QStringLiteral("计算机学院%1班").arg(i * 50 / rows), QStringLiteral("数据结构与算法分析第%1版").arg(i % 9),
                  QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("2024-03-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                  12.5 + i % 40});
    return d;
}

void ReportToPdf(benchmark::State &state)
{
    const Report r = report();
    const ReportData d = data(int(state.range(0)));
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QString error;
        if (!writeReportPdf(r, d, dir.filePath(QStringLiteral("r.pdf")), &error))
            state.SkipWithError(error.toUtf8().constData());
        pages = ReportLayout::build(r, d, PageFrame::of(r.paper)).pageCount();
    }
    state.counters["pages"] = pages;
}

void ReportLayoutOnly(benchmark::State &state)
{
    const Report r = report();
    const ReportData d = data(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportLayout::build(r, d, PageFrame::of(r.paper)).pageCount());
}

// Opening the preview: the data is copied in, laid out, and the first page
// drawn into the window's page view.
void PreviewFirstPage(benchmark::State &state)
{
    const Report r = report();
    const ReportData d = data(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        ReportPreviewFrm preview(r, d);
        QWidget *view = preview.findChild<QWidget *>(QStringLiteral("pageView"));
        benchmark::DoNotOptimize(view->grab());
        pages = preview.pageCount();
    }
    state.counters["pages"] = pages;
}

} // namespace

BENCHMARK(PreviewFirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReportToPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReportLayoutOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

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
