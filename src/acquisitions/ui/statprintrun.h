#pragma once
#include "acquisitions/statprints.h"

class QWidget;

namespace korvel {
class ReportPreviewFrm;
}

namespace korvel::acquisitions {

// The prints of received lines and the statistics. Each fills its work
// table under a run of its own, asks for the paper, reads its rows back and
// shows them in the report's one preview window (not modal; a second run
// replaces its content), or says "没有符合条件的记录！" when nothing comes
// back (also when the read-back fails). A failure before the paper prompt
// says "出现意外错误！…" with the reason. Messages belong to parent.

// The acceptance voucher "验收传票" (A4 portrait; under the busy pointer)
// and the batch detail "验收明细" (A4 landscape) of the where in force.
void printAcceptanceVoucher(QWidget *parent, const SqlWhere &where);
void printBatchDetail(QWidget *parent, const SqlWhere &where);
// The class statistics (the find form's "totaltotal").
void printClassStatistics(QWidget *parent, const SqlWhere &iiWhere);
// A fund statistic (the find form's "tclasscode" … "tjine").
void printFundStatistic(QWidget *parent, FundStatistic which, const SqlWhere &iiWhere);

// The find form's report routines of the statistics: "totaltotal" and the
// seven codes of the money statistics chooser.
void registerStatReports();

// The open preview of a designer ("printYStotal", "printYSmx",
// "printLeibie", "printJinECB" …); null when none is open.
ReportPreviewFrm *statPreview(const QString &designer);

} // namespace korvel::acquisitions
