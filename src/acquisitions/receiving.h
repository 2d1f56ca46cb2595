#pragma once
#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace korvel {

class Connection;
class Dialect;

namespace acquisitions {

// A statement with its bound values.
struct BoundSql {
    QString text;
    QVariantList values;
};

// The pick list of a text box over one column of cgk: the distinct values of
// the rows that `where` names, and when typed is not empty only those that
// contain it (case-insensitive; %, _ and ! match themselves).
BoundSql pickListStatement(const Dialect &dialect, const QString &column, const QString &where, const QString &typed);

// The tick-grid editor's rule for the text it leaves in a cell: the number
// the text begins with, in its shortest form ("12.50" → "12.5", "007" → "7",
// "" and "." → "0", "1.2.3" → "1.2"). A count (decimals false) takes the
// digits before any point; a price keeps at most two decimals.
QString tickCellValue(const QString &text, bool decimals);

// One open order line of a supplier, as the receiving grid lists it.
struct OpenLine {
    qint64 cgkid = 0;
    QString orderDate;   // yddate as yyyy/mm/dd
    qint64 ordered = 0;  // bookcount (0 when none)
    QString bookname;
    QString isbn;
    QString edition;
    Money price;         // the order's price (0 when none)
};

// A ticked line as the acceptance writes it.
struct ReceivedLine {
    qint64 cgkid = 0;
    qint64 count = 0;
    Money price;
};

// What one acceptance writes into every line it accepts.
struct AcceptanceHeader {
    QString batch;
    Money amount;
    QString invoice;  // empty: NULL
    QString receipt;  // empty: NULL
    QString operatorName;
    QDate date;       // the server's date
};

// The receiving side of acquisitions on the caller's open connection: a
// supplier's open order lines (status 0) and the acceptance that makes them
// received (status 1) for cataloguing to take over.
class Receiving {
public:
    explicit Receiving(Connection &conn) : m_conn(conn) {}

    // The pick list of suppliers that have open lines.
    BoundSql supplierPickList(const QString &typed) const;

    // The supplier's open lines (exact name), oldest order date first;
    // nullopt when the statement failed.
    std::optional<QList<OpenLine>> openLines(const QString &supplier);

    // Accepts the lines in one transaction: each is stamped with its count
    // and price and the header's values and gets status 1. A line that is
    // no longer open (accepted or changed meanwhile on another desk) fails
    // the whole acceptance and nothing is written. False with errorText().
    bool accept(const QList<ReceivedLine> &lines, const AcceptanceHeader &header);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

// One short order line: received (status 1) with fewer copies than ordered.
struct ShortLine {
    qint64 cgkid = 0;
    QString isbn;
    QString bookname;
    QString author;
    QString edition;
    Money price;
    qint64 ordered = 0;  // bookcount
    qint64 missing = 0;  // bookcount - yscount
};

// A chosen short line and the copies ordered again.
struct ReorderLine {
    qint64 cgkid = 0;
    qint64 count = 0;
};

// The supplementary orders of short deliveries, on the caller's open
// connection.
class SupplementaryOrders {
public:
    explicit SupplementaryOrders(Connection &conn) : m_conn(conn) {}

    // The pick lists of the chooser: batches and suppliers of short lines.
    BoundSql batchPickList(const QString &typed) const;
    BoundSql supplierPickList(const QString &typed) const;

    // The short lines of a batch, a supplier or both (an empty value does
    // not narrow); nullopt when the statement failed.
    std::optional<QList<ShortLine>> shortLines(const QString &batch, const QString &supplier);

    struct Totals {
        qint64 titles = 0;
        qint64 copies = 0;
    };

    // In one transaction, for each line in the order given: closes the
    // short line (bookcount = yscount) and adds a new open order line made
    // from it with the next 'cgkid' id, `count` copies, cgff "补定", the
    // date as order date and the operator as orderer. A line that is no
    // longer short fails the whole run; a failed run writes nothing and
    // gives its ids back. False with errorText().
    bool make(const QList<ReorderLine> &lines, const QString &operatorName, const QDate &date, Totals *totals);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace acquisitions
} // namespace korvel
