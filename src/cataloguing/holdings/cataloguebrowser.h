#pragma once
#include <deque>
#include "cataloguing/holdings/holdingsquery.h"

namespace korvel {

// One row of the catalogue browser: a title with the number of its held
// copies at one price (0 copies and no price for a title without one).
struct BrowserRow {
    int zskid = 0;
    QString bookname;
    QString author;
    QString isbn;
    QString classcode;
    QString zch;
    qint64 copies = 0;
    std::optional<Money> price;
    std::optional<Money> amount;
};

// What one query of the browser gives: the rows, the three totals and the
// print statement (empty when the list holds no row).
struct BrowserResult {
    std::deque<BrowserRow> rows;
    qint64 titles = 0;
    qint64 copies = 0;
    Money money;
    BoundSql printSql;
};

// The catalogue browser (编目统计): the titles matching a condition of the
// query-condition dialog, one row per title and price of its held copies
// (neither lost nor written off), with the copies and the amount.
class CatalogueBrowser {
public:
    static QString fields();
    static QString captions();
    static QString types();

    // The list: columns zskid, bookname, author, isbn, classcode, zch,
    // copies, price and amount (whole fen; no price for a title without a
    // held copy).
    static QString listStatement(const Dialect &dialect, const QString &where, const QString &orderby);
    // The print statement: zskid, bookname, ssh, bookcount1, price, amount
    // (whole fen), in the list's order.
    static QString printStatement(const Dialect &dialect, const QString &where, const QString &orderby);

    // Runs the list and totals it: the matching titles (those without a
    // held copy too), their held copies and the money of those copies.
    static bool query(Connection &conn, const SqlWhere &where, const QString &orderby, BrowserResult *result,
                      QString *error = nullptr);

    // The print statement's rows for the report: price and amount as Money.
    static bool reportData(Connection &conn, const BoundSql &printSql, ReportData *data, QString *error = nullptr);
    // The report printTJ with the title ownerName + "编目统计表".
    static Report report(const QString &ownerName);

    // The workbook "编目统计表" and the print statement's rows in its columns.
    static ExcelExport excelLayout();
    static ListRowSource excelRows(const QString &connectionString, const BoundSql &printSql);
};

} // namespace korvel
