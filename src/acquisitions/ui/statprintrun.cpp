#include "acquisitions/ui/statprintrun.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"
#include "common/ui/sublib.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <functional>

namespace korvel::acquisitions {

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kPortrait = QStringLiteral("请将打印机设置为A4纵向(窄行)打印！");
const QString kLandscape = QStringLiteral("请将打印机设置为A4横向打印！");

QHash<QString, QPointer<ReportPreviewFrm>> &previews()
{
    static QHash<QString, QPointer<ReportPreviewFrm>> windows;
    return windows;
}

struct Print {
    QString designer;  // keys the report's one window
    bool busy = true;
    QString paper;
    QString caption;  // the preview window's
    Report report;
    std::function<std::optional<StatRun>(StatPrints &)> fill;
};

void runPrint(QWidget *parent, const Print &p)
{
    std::optional<WaitCursor> busy;
    if (p.busy)
        busy.emplace();
    std::optional<StatRun> filled;
    QString error;
    {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            error = conn.errorText();
        } else {
            StatPrints prints(conn);
            filled = p.fill(prints);
            if (!filled)
                error = prints.errorText();
        }
    }
    busy.reset();
    if (!filled) {
        unexpectedError(error, parent);
        return;
    }
    msgBox(p.paper, MsgButtons::Ok, MsgIcon::Information, kPrompt, parent);

    std::optional<ReportData> data;
    {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            SubLib::ShowConnectionFailure(conn.errorText(), parent);
            return;
        }
        StatPrints prints(conn);
        data = prints.readBack(*filled);
        if (!data) {
            // A failed read-back is no empty print.
            unexpectedError(prints.errorText(), parent);
            return;
        }
    }
    if (data->rowCount() == 0) {
        msgBox(QStringLiteral("没有符合条件的记录！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, parent);
        return;
    }
    QPointer<ReportPreviewFrm> &window = previews()[p.designer];
    QRect geometry;
    if (window) {
        geometry = window->geometry();
        delete window;
    }
    window = new ReportPreviewFrm(p.report, *data, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::NonModal);
    window->setWindowTitle(p.caption);
    if (geometry.isValid())
        window->setGeometry(geometry);
    window->show();
}

} // namespace

void printAcceptanceVoucher(QWidget *parent, const SqlWhere &where)
{
    runPrint(parent, {QStringLiteral("printYStotal"), true, kPortrait, QStringLiteral("采购验收传票打印"),
                      acceptanceVoucherReport(),
                      [&](StatPrints &s) { return s.fillAcceptanceVoucher(where); }});
}

void printBatchDetail(QWidget *parent, const SqlWhere &where)
{
    // The batch detail is prepared without the busy pointer; its window
    // shares the voucher's caption but is a window of its own.
    runPrint(parent, {QStringLiteral("printYSmx"), false, kLandscape, QStringLiteral("采购验收传票打印"),
                      batchDetailReport(),
                      [&](StatPrints &s) { return s.fillBatchDetail(where); }});
}

void printClassStatistics(QWidget *parent, const SqlWhere &iiWhere)
{
    runPrint(parent, {QStringLiteral("printLeibie"), true, kPortrait, QStringLiteral("采购图书类别统计"),
                      classStatisticsReport(),
                      [&](StatPrints &s) { return s.fillClassStatistics(iiWhere); }});
}

void printFundStatistic(QWidget *parent, FundStatistic which, const SqlWhere &iiWhere)
{
    runPrint(parent, {fundStatisticDesigner(which), true, fundStatisticLandscape(which) ? kLandscape : kPortrait, fundStatisticCaption(which),
                      fundStatisticReport(which),
                      [&](StatPrints &s) { return s.fillFundStatistic(which, iiWhere); }});
}

void registerStatReports()
{
    BuyFindfrm::registerReport(QStringLiteral("totaltotal"), [](QWidget *parent, const SqlWhere &w, const QString &) {
        printClassStatistics(parent, w);
    });
    for (const char *code : {"tclasscode", "tbookfrom", "tzdcode", "tcgff", "tlagclass", "tyscount", "tjine"}) {
        const FundStatistic which = *fundStatisticOf(QString::fromLatin1(code));
        BuyFindfrm::registerReport(QString::fromLatin1(code),
                                   [which](QWidget *parent, const SqlWhere &w, const QString &) {
                                       printFundStatistic(parent, which, w);
                                   });
    }
}

ReportPreviewFrm *statPreview(const QString &designer)
{
    return previews().value(designer);
}

} // namespace korvel::acquisitions
