#pragma once
#include "circulation/statistics/statdates.h"
#include "common/excel/excelexport.h"
#include "common/excel/sqlrowsource.h"
#include "common/report/report.h"
#include "common/report/reportdata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::circulation {

// A statement with the values bound to its "?" placeholders, in order.
struct StatSql {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The four kinds of the statistics window, by their stored names
// "JHSLSK" (loan history), "JHSK" (current loans), "FKK" (fines) and
// "Lost" (lost books).
enum class StatKind { History, Current, Fines, Lost };

// The three comma lists handed to the condition dialog.
struct ConditionFields {
    QString fields;
    QString captions;
    QString types;
};

// The statements, grid rows, reports and exports of the statistics window
// LttjFrm and of the fine statistics FkTjFrm. Every date range is whole
// days, bound; the user's condition is bracketed, so an OR in it never
// escapes the range or the lost-books cause.
class CirculationStats {
public:
    static QString kindName(StatKind kind);
    static ConditionFields conditionFields(StatKind kind);
    // The grid header of a kind as a format string; designHeader() is the
    // window's before the first change of kind or search.
    static QString gridHeader(StatKind kind);
    static QString designHeader();
    // The rows a grid of n result rows has: the header row and at least 11.
    static int gridRowCount(int n) { return qMax(12, n + 1); }

    // The window's search statement: the kind's base statement, the range
    // on its date column first, then the bracketed condition, then the order.
    static StatSql statement(const Dialect &d, StatKind kind, const std::optional<DayRange> &range,
                             const SqlWhere &where, const QString &orderby);

    // The grid cells of a statement's rows, as text: dates yyyy-mm-dd,
    // amounts 0.00, the overdue days of current loans whole days from the
    // due date to today (never below 0). False with *error when the
    // statement fails.
    static bool gridRows(Connection &c, StatKind kind, const StatSql &s, const QDate &today,
                         QList<QStringList> *rows, QString *error);

    // The report of a kind, and its rows (amounts as Money).
    static Report report(StatKind kind);
    static bool reportData(Connection &c, const StatSql &s, ReportData *data, QString *error);

    // The export of a kind: title and columns; its rows from the statement.
    static ExcelExport exportLayout(StatKind kind);

    // The fine statistics' statement: fines of FkkV, the condition
    // bracketed, then the range; ordered by fine date and cause unless an
    // order is given.
    static StatSql fineStatement(const Dialect &d, const std::optional<DayRange> &range, const SqlWhere &where,
                                 const QString &orderby);
    static ConditionFields fineConditionFields();
    // "罚款统计一览表": report window caption "罚款统计表".
    static Report fineReport();
};

// The rows of an export of the statistics window: the kind's columns read
// by name from the statement, trimmed text, dates as yyyy-mm-dd, amounts
// as 0.00 (a number cell under that format). Counted, then streamed.
class StatRowSource : public SqlRowSource {
public:
    StatRowSource(const QString &connectionString, StatKind kind, const StatSql &s);
    bool next(QVariantList *row) override;

private:
    StatKind m_kind;
    QVariantList m_raw;
};

} // namespace korvel::circulation
