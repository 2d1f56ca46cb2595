#include "acquisitions/ui/orderprintrun.h"
#include "acquisitions/orderprints.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QPointer>
#include <functional>

namespace korvel::acquisitions {

namespace {

const QString kPrompt = QStringLiteral("操作提示");

QPointer<ReportPreviewFrm> g_orderList;
QPointer<ReportPreviewFrm> g_receivingDetail;

// How a print tells a failure: the find form's prints say an unexpected
// error before the paper prompt and "no rows" after it; the supplier
// print says an unexpected error throughout; the date print gives its own
// message with the reason throughout.
enum class Failures { FindReport, Unexpected, Operation };

void tellFailure(Failures style, const QString &reason, QWidget *parent)
{
    if (style == Failures::Operation)
        msgBox(QStringLiteral("操作过程出现错误，错误原因如下：\r\n") + reason, MsgButtons::Ok, MsgIcon::Information,
               kPrompt, parent);
    else
        unexpectedError(reason, parent);
}

void showPreview(QPointer<ReportPreviewFrm> &window, const Report &report, const ReportData &data,
                 const QString &caption)
{
    QRect geometry;
    if (window) {
        geometry = window->geometry();
        delete window;
    }
    window = new ReportPreviewFrm(report, data, nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::NonModal);
    window->setWindowTitle(caption);
    if (geometry.isValid())
        window->setGeometry(geometry);
    window->show();
}

void runPrint(QWidget *parent, Failures style, bool receiving,
              const std::function<std::optional<PrintRun>(OrderPrints &)> &fill)
{
    WaitCursor busy;
    std::optional<PrintRun> filled;
    {
        Connection conn;
        QString error;
        if (!conn.open(gConnectionString)) {
            error = conn.errorText();
        } else {
            OrderPrints prints(conn);
            filled = fill(prints);
            if (!filled)
                error = prints.errorText();
        }
        if (!filled) {
            busy.release();
            tellFailure(style == Failures::FindReport ? Failures::Unexpected : style, error, parent);
            return;
        }
    }
    busy.release();
    msgBox(QStringLiteral("请将打印机设置为A4横向打印！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, parent);

    WaitCursor reading;
    std::optional<ReportData> data;
    QString error;
    {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            error = conn.errorText();
        } else {
            OrderPrints prints(conn);
            data = prints.readBack(*filled);
            if (!data)
                error = prints.errorText();
        }
    }
    reading.release();
    if (!data && style != Failures::FindReport) {
        tellFailure(style, error, parent);
        return;
    }
    if (!data || data->rowCount() == 0) {
        msgBox(QStringLiteral("没有符合条件的记录！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, parent);
        return;
    }
    if (receiving)
        showPreview(g_receivingDetail, receivingDetailReport(), *data, QStringLiteral("图书采购明细统计"));
    else
        showPreview(g_orderList, orderListReport(orderListTitle(filled->lines)), *data, QStringLiteral("采购打印报表"));
}

} // namespace

void printOrderList(QWidget *parent, const SqlWhere &iiWhere, const QString &iiOrderby)
{
    runPrint(parent, Failures::FindReport, false,
             [&](OrderPrints &p) { return p.fillOrderList(iiWhere, iiOrderby); });
}

void printReceivingDetail(QWidget *parent, const SqlWhere &iiWhere, const QString &iiOrderby)
{
    runPrint(parent, Failures::FindReport, true,
             [&](OrderPrints &p) { return p.fillReceivingDetail(iiWhere, iiOrderby); });
}

void printOrderListBySupplier(QWidget *parent, const QString &supplier)
{
    runPrint(parent, Failures::Unexpected, false,
             [&](OrderPrints &p) { return p.fillOrderListBySupplier(supplier); });
}

void printOrderListByDates(QWidget *parent, const QDate &from, const QDate &to)
{
    runPrint(parent, Failures::Operation, false,
             [&](OrderPrints &p) { return p.fillOrderListByDates(from, to); });
}

ReportPreviewFrm *orderListWindow()
{
    return g_orderList;
}

ReportPreviewFrm *receivingDetailWindow()
{
    return g_receivingDetail;
}

} // namespace korvel::acquisitions
