#pragma once
#include "common/querybuilder.h"

#include <QDate>

class QWidget;

namespace korvel {
class ReportPreviewFrm;
}

namespace korvel::acquisitions {

// The order-line prints of BuyDesk. Each fills its work table under a run
// of its own (OrderPrints) under the busy pointer, asks for the paper
// ("请将打印机设置为A4横向打印！"), reads its rows back and shows them in the
// report's one preview window (not modal; a second run replaces its
// content), or says "没有符合条件的记录！" when nothing comes back. Messages
// belong to parent.

// The order list of a find condition (the find form's "print", the order
// browser's 打印). A failed fill shows "出现意外错误！…"; a failed read-back
// counts as no rows.
void printOrderList(QWidget *parent, const SqlWhere &iiWhere, const QString &iiOrderby);
// The receiving detail of a find condition ("totalmx"): received lines only.
void printReceivingDetail(QWidget *parent, const SqlWhere &iiWhere, const QString &iiOrderby);
// The order list of one supplier; any failure shows "出现意外错误！…".
void printOrderListBySupplier(QWidget *parent, const QString &supplier);
// The order list of an order-date range; any failure shows
// "操作过程出现错误，错误原因如下：" and the reason.
void printOrderListByDates(QWidget *parent, const QDate &from, const QDate &to);

// The open preview of the order list (caption "采购打印报表") and of the
// receiving detail ("图书采购明细统计"); null when closed.
ReportPreviewFrm *orderListWindow();
ReportPreviewFrm *receivingDetailWindow();

} // namespace korvel::acquisitions
