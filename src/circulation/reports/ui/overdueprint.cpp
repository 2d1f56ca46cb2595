#include "circulation/reports/ui/overdueprint.h"

#include "common/database.h"
#include "common/excel/sqlrowsource.h"
#include "common/globals.h"
#include "common/report/reportdata.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QSqlQuery>

namespace korvel::overdue {

using circulation::OverdueLoans;

namespace {

ReportPreviewFrm *show(QWidget *parent, Connection &conn, const circulation::OverdueStatement &s,
                       const Report &report)
{
    QSqlQuery q;
    if (!conn.exec(s.sql, s.values, &q)) {
        unexpectedError(conn.errorText(), parent);
        return nullptr;
    }
    return showReportPreview(parent, report, ReportData::fromQuery(q));
}

} // namespace

ReportPreviewFrm *printList(QWidget *parent, const circulation::OverdueStatement &s)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return nullptr;
    return show(parent, conn, s, OverdueLoans::listReport());
}

ReportPreviewFrm *printNotices(QWidget *parent, const QString &groupKey, const SqlWhere &where,
                               const QString &orderby)
{
    Connection conn;
    const int opened = SubLib::OpenShapeConnection(conn);
    if (opened != 0) {
        unexpectedError(conn.errorText(), parent);
        return nullptr;
    }
    return show(parent, conn, OverdueLoans::notices(conn.dialect(), groupKey, where, orderby),
                OverdueLoans::noticeReport(groupKey));
}

ExportResult exportList(QWidget *parent, const SqlWhere &where, const QString &orderby)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return {};
    const circulation::OverdueStatement s = OverdueLoans::exportRows(conn.dialect(), where, orderby);
    conn = Connection();
    SqlRowSource rows(gConnectionString, s.sql, s.values);
    return exportToExcel(parent, OverdueLoans::exportLayout(), rows);
}

} // namespace korvel::overdue
