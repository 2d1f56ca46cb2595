#pragma once
#include "common/excel/excelexport.h"
#include "common/querybuilder.h"
#include "common/report/report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace korvel {

class Connection;
class Dialect;

namespace circulation {

// One statement over the overdue loans (view JhskCqV) with its bound values;
// the prints and the export run it again.
struct OverdueStatement {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The criteria of the overdue statistics dialog; a criterion takes part
// when its box is ticked, whatever its text.
struct OverdueCriteria {
    bool byReader = false;  // the name or the card number contains the text
    QString reader;
    bool byUnit = false;    // the reader's unit contains the text
    QString unit;
    bool byClass = false;   // the reader's type contains the text
    QString readerClass;
};

// The notice styles of the overdue notices (CQListFrm.GroupKey).
inline const QString kPersonalNotices = QStringLiteral("readercode");
inline const QString kCollectiveNotices = QStringLiteral("readunit");

// The overdue loans: the statements of the statistics result window and of
// the overdue manager, their reports and their export.
class OverdueLoans {
public:
    // The filter of the statistics dialog: one term per ticked criterion,
    // joined with " And ", then " And " and the filter handed in (in
    // parentheses) when there is one. The typed texts are bound as typed:
    // blanks stay, "%" and "_" keep their LIKE meaning, an apostrophe is an
    // apostrophe; letter case is ignored. An empty text matches every row
    // whose column is not null.
    static SqlWhere criteriaFilter(const Dialect &d, const OverdueCriteria &c, const SqlWhere &extra = {});

    // "select <columns> from <view>", then " where " + where and
    // " order by " + orderby when each is not empty.
    static OverdueStatement statement(const QString &select, const SqlWhere &where, const QString &orderby);

    // The statistics result window's list: readercode, name, readunit,
    // bookname, author, barcode, orderdate, yhdate, cqday.
    static OverdueStatement resultList(const SqlWhere &where, const QString &orderby);
    // The overdue manager's list (listSql): barcode, bookname, readunit,
    // readercode, name, orderdate, yhdate, cqday.
    static QString managerListSql();
    static OverdueStatement managerList(const SqlWhere &where, const QString &orderby);

    // The export's rows: readercode, readunit, bookname, barcode, the loan
    // and due dates as yyyy-mm-dd, cqday.
    static OverdueStatement exportRows(const Dialect &d, const SqlWhere &where, const QString &orderby);

    // The overdue notices as one statement ordered by its groups:
    // personal notices (any key but kCollectiveNotices) by card number and
    // heading, collective notices by heading; then by orderby. Columns
    // GroupKey (the reader's name or unit followed by " 超期图书如下："),
    // itital (the unit on personal notices, the name on collective ones),
    // readercode, name, readunit, barcode, bookname, orderdate, yhdate.
    static OverdueStatement notices(const Dialect &d, const QString &groupKey, const SqlWhere &where,
                                    const QString &orderby);

    // Runs a statement into rows of text, dates as yyyy-MM-dd in the given
    // columns and nulls as empty texts. False with *error when it fails.
    static bool rows(Connection &conn, const OverdueStatement &s, const QList<int> &dateColumns,
                     QList<QStringList> *rows, QString *error);

    // The printed overdue list "借书超期统计表" (JHSKcqReport).
    static Report listReport();
    // The overdue notices "催还单" (JHSKCQRpt), grouped by reader or by unit
    // as the key says; the second column's caption is "读者单位" on
    // personal notices and "读者姓名" on collective ones.
    static Report noticeReport(const QString &groupKey);
    // The export "借书超期统计表".
    static ExcelExport exportLayout();

    // The reader units (dzdw) and reader types (dzlx) in the database's
    // order, nulls left out.
    static QStringList units(Connection &conn, QString *error);
    static QStringList readerClasses(Connection &conn, QString *error);
};

} // namespace circulation
} // namespace korvel
