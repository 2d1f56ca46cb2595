#pragma once
#include "common/excel/excelexport.h"
#include "common/excel/sqlrowsource.h"
#include "common/money.h"
#include "common/querybuilder.h"
#include "common/report/report.h"
#include "common/report/reportdata.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>
#include <deque>

class QSqlQuery;

namespace korvel {

class Connection;
class Dialect;

// A statement with the values bound to its "?" placeholders, in order.
struct BoundSql {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The rows of a list statement that a report or an export reads again:
// the statement's columns in the order `columns` names them, the columns
// listed in `fenColumns` (statement positions) read from whole fen into
// decimal amounts. Counted, then streamed (SqlRowSource).
class ListRowSource : public SqlRowSource {
public:
    ListRowSource(const QString &connectionString, const BoundSql &statement, QList<int> columns,
                  QList<int> fenColumns);
    bool next(QVariantList *row) override;

private:
    QList<int> m_columns;
    QList<int> m_fen;
    QVariantList m_raw;
};

// One row of the holdings list: a title with one of its listed copies, or
// a title without a listed copy (empty copy columns, no price).
struct HoldingsRow {
    int zskid = 0;
    QString isbn;
    QString bookname;
    QString classcode;
    QString zch;
    QString barcode;
    QString rollcode;
    std::optional<Money> price;
    QString bookplace;
};

// What one query of the holdings list gives: the rows, the listed copies
// and their price, and the copy list that printing, the change of location
// and the export read (empty when the list holds no row).
struct HoldingsResult {
    std::deque<HoldingsRow> rows;  // grows without moving the rows read
    qint64 copyCount = 0;
    Money total;
    BoundSql printSql;
};

// The listed copies of a condition: how many, and the sum of their prices.
struct HoldingsTotals {
    qint64 copyCount = 0;
    Money total;
};

// The holdings list (典藏管理): the titles matching a condition of the
// query-condition dialog with their listed copies — copies that are neither
// lost ("丢失") nor written off ("注销") — the copy list under it, and the
// change of location of exactly those copies.
class HoldingsList {
public:
    // The three comma lists of the query-condition dialog.
    static QString fields();
    static QString captions();
    static QString types();

    // The list statement: every matching title with each listed copy, or
    // once with empty copy columns; columns zskid, isbn, bookname,
    // classcode, zch, barcode, rollcode, price (whole fen), bookplace.
    // The whole catalogue (no where, no orderby) comes in the order of the
    // titles' ids.
    static QString listStatement(const Dialect &dialect, const QString &where, const QString &orderby);
    // The copy list: only listed copies; columns ssh (call number), timing
    // (title and volume), author, price (whole fen), publisher, bookplace,
    // barcode.
    static QString copyListStatement(const Dialect &dialect, const QString &where, const QString &orderby);

    // Runs the list for a condition and a sort list of the dialog (either
    // may be empty) and counts its copies and their price. False with
    // *error when the statement fails.
    static bool query(Connection &conn, const SqlWhere &where, const QString &orderby, HoldingsResult *result,
                      QString *error = nullptr);
    // One row of the list statement (the query's current row); the copies
    // of the title of `previous` share its texts.
    static HoldingsRow readRow(const QSqlQuery &query, const HoldingsRow *previous = nullptr);
    // The totals statement: the number of listed copies and the sum of
    // their prices in whole fen (NULL over no copy).
    static QString totalsStatement(const Dialect &dialect, const QString &where);
    // The list's copies and their price from a statement of their own, the
    // same figures query() counts from the rows. False with *error on failure.
    static bool totals(Connection &conn, const SqlWhere &where, HoldingsTotals *totals, QString *error = nullptr);

    // The number of listed copies that match where: the copies a change of
    // location moves. nullopt with *error on failure.
    static std::optional<qint64> copiesToMove(Connection &conn, const SqlWhere &where, QString *error = nullptr);
    // Moves the listed copies that match where (never a lost or written-off
    // one) to place, in one transaction; *moved is the number of copies.
    // False with *error (and nothing changed) when it fails.
    static bool changeBookPlace(Connection &conn, const SqlWhere &where, const QString &place, qint64 *moved,
                                QString *error = nullptr);

    // The locations of the code table czk, in the table's order.
    static bool bookPlaces(Connection &conn, QStringList *places, QString *error = nullptr);

    // Positions *query on the card row of the listed copy with this barcode
    // whose title has this ISBN (the columns the card record is built
    // from). False when there is none or on failure (then *error is set).
    static bool readCardRow(Connection &conn, const QString &isbn, const QString &barcode, QSqlQuery *query,
                            QString *error = nullptr);

    // Reads the copy list for the report: price as Money.
    static bool reportData(Connection &conn, const BoundSql &printSql, ReportData *data, QString *error = nullptr);
    // The report printCZ: the title ownerName + "典藏统计表", copyCount in
    // the report footer beside the sum of the prices.
    static Report report(const QString &ownerName, qint64 copyCount);

    // The workbook "典藏统计表" and the copy list's rows in its columns.
    static ExcelExport excelLayout();
    static ListRowSource excelRows(const QString &connectionString, const BoundSql &printSql);
};

} // namespace korvel
