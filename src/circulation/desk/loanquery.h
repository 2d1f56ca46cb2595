#pragma once
#include "common/report/report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QSqlQuery;

namespace korvel {

class Connection;
class Dialect;

namespace circulation {

// The conditions of the desk's query tab: each takes part when its box is
// ticked and its text is not blank.
struct LoanQueryConditions {
    bool byReader = false;  // the name contains the text, or the card number equals it
    QString reader;
    bool byUnit = false;    // the reader's unit equals the text
    QString unit;
    bool byClass = false;   // the reader's type equals the text
    QString readerClass;
    bool byBook = false;    // the title contains the text, or the barcode equals it
    QString book;
};

// One statement over the current loans (view JhskV) with its bound values;
// the print runs it again.
struct LoanQueryStatement {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The current loans that the query tab lists and prints.
class LoanQuery {
public:
    // The statement for the conditions (joined with AND), or nothing when no
    // condition takes part. Texts lose their surrounding blanks; they are
    // bound, and the contains-matches ignore letter case and take "%", "_"
    // and "'" as themselves. Columns: ReaderCode, Name, BarCode, BookName,
    // Price, orderdate, yhdate, operater, readunit.
    static std::optional<LoanQueryStatement> statement(const Dialect &dialect, const LoanQueryConditions &c);

    // Runs a statement into grid rows of eight texts (card number, name,
    // barcode, title, price as 0.00, loan and due date as yyyy-MM-dd,
    // operator). False with *error on failure.
    static bool rows(Connection &conn, const LoanQueryStatement &s, QList<QStringList> *rows, QString *error);

    // The printed loan list "借书记录统计表" (its fields are the statement's
    // columns).
    static Report report();

    // The distinct reader units and reader types, in the database's order.
    static QStringList units(Connection &conn, QString *error);
    static QStringList readerClasses(Connection &conn, QString *error);
};

} // namespace circulation
} // namespace korvel
