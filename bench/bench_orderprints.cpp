// BuyDesk's order lines on a generated order table, on SQLite or
// PostgreSQL (see README: Benchmarks): the order list of 10,000 lines from
// the find form's OK to laid-out pages (fill under a run id, read back,
// layout with wrapped titles), and the order browser loading every line
// into a shown grid scrolled to its end.
//
//   bench_orderprints [--db sqlite|postgres] [--size N] [--generate] [google-benchmark flags]
//
// --size N: N order lines (the browser loads them all; the order list
// takes the first 10,000). Counters: lines, pages, rows.
#include "support/benchdb.h"
#include "support/benchmain.h"

#include "acquisitions/orderprints.h"
#include "acquisitions/ui/caigoufindfrm.h"
#include "common/database.h"
#include "common/report/reportlayout.h"
#include "common/ui/report/reportprinter.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace korvel;
using namespace korvel::bench;

namespace {

BenchConfig g_cfg;
QString g_setting;

bool fillOrders(FillContext &ctx, QString *)
{
    if (!ctx.sink.beginTable(QStringLiteral("cgk"), {"cgkid", "bookfrom", "bookname", "author", "publisher", "pubdate",
                                                     "price", "bookcount", "status", "yddate", "zdcode", "cgff"}))
        return false;
    for (qint64 j = 1; j <= ctx.titles; ++j) {
        const quint64 h = mix(ctx.seed, quint64(j), 29);
        // Every fifth title is long enough to take two lines of its box.
        const QString title = h % 5 == 0 ? QStringLiteral("计算机程序设计艺术与数据结构算法分析第%1卷综合教程").arg(j)
                                         : QStringLiteral("图书%1").arg(j);
        if (!ctx.sink.row({j, QStringLiteral("书店%1").arg(h % 50), title, QStringLiteral("作者%1").arg(h % 900),
                           QStringLiteral("出版社%1").arg((h >> 8) % 300), QStringLiteral("2024.%1").arg(1 + (h >> 12) % 12),
                           QStringLiteral("%1.%2").arg(10 + (h >> 16) % 90).arg((h >> 20) % 100, 2, 10, QLatin1Char('0')),
                           int(1 + (h >> 24) % 5), int((h >> 40) % 3),
                           QDate(2020, 1, 1).addDays(qint64((h >> 28) % 1500)).toString(Qt::ISODate),
                           QStringLiteral("Z%1").arg(j), QStringLiteral("订购")}))
            return false;
    }
    return ctx.sink.endTable();
}

void orderList(benchmark::State &state)
{
    const qint64 lines = std::min<qint64>(10000, g_cfg.titles);
    const SqlWhere where{QStringLiteral(" Where cgkid <= ?"), {lines}};
    int pages = 0;
    for (auto _ : state) {
        Connection c;
        acquisitions::OrderPrints prints(c);
        std::optional<acquisitions::PrintRun> run;
        std::optional<ReportData> data;
        if (!c.open(g_setting) || !(run = prints.fillOrderList(where, QStringLiteral(" Order By status ASC,yddate")))
            || !(data = prints.readBack(*run))) {
            state.SkipWithError(qPrintable(c.isOpen() ? prints.errorText() : c.errorText()));
            return;
        }
        const Report r = acquisitions::orderListReport(acquisitions::orderListTitle(run->lines));
        pages = ReportLayout::build(r, *data, PageFrame::of(r.paper), QDateTime::currentDateTime(), reportTextHeight)
                    .pageCount();
    }
    state.counters["lines"] = double(lines);
    state.counters["pages"] = pages;
}

void browserLoad(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        acquisitions::CaiGoufindfrm browser;
        browser.resize(1200, 800);
        browser.show();
        if (!browser.loadGridData({}, QStringLiteral(" Order By status ASC,yddate"))) {
            state.SkipWithError("the browser's list failed");
            return;
        }
        // Shown and scrollable: painted at the top, then at the last line.
        QCoreApplication::processEvents();
        browser.grid()->scrollToBottom();
        QCoreApplication::processEvents();
        rows = browser.grid()->rowCount();
    }
    state.counters["rows"] = rows;
}

} // namespace

int main(int argc, char **argv)
{
    g_cfg = BenchConfig::fromEnvironment(&argc, argv);
    const BenchHome home;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_setting = openGenerated("bench_orderprints", g_cfg, {TableFiller{QStringLiteral("order_lines"), &fillOrders}});
    if (g_setting.isEmpty())
        return 1;
    if (g_cfg.generateOnly)
        return 0;
    benchmark::RegisterBenchmark("order_list_10000_lines", orderList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("order_browser_load", browserLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    return runBenchmarks(&argc, argv, g_cfg);
}
