#pragma once
#include "circulation/reports/overdue.h"
#include "common/excel/excelexport.h"

class QWidget;

namespace korvel {

class ReportPreviewFrm;

// The prints and the export that the statistics result window and the
// overdue manager share. A failed connection is told by OpenConnection; a
// failed statement shows the unexpected-error message with its reason.
namespace overdue {

// The overdue list "借书超期统计表" of a statement, in a new preview window;
// null when nothing was shown.
ReportPreviewFrm *printList(QWidget *parent, const circulation::OverdueStatement &s);

// The overdue notices of the filter and order, personal or collective as
// groupKey says, in a new preview window; null when nothing was shown.
ReportPreviewFrm *printNotices(QWidget *parent, const QString &groupKey, const SqlWhere &where,
                               const QString &orderby);

// Exports the overdue loans of the filter and order to Excel (title
// "借书超期统计表"), through the common export run.
ExportResult exportList(QWidget *parent, const SqlWhere &where, const QString &orderby);

} // namespace overdue
} // namespace korvel
