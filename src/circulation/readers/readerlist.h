#pragma once
// The reader list: the readers a query selects, with their card states
// brought up to date, and the changes made from the list (delete, loss
// report, batch delete, batch change of unit) and its printed report.

#include "common/querybuilder.h"
#include "common/report/report.h"
#include "common/report/reportdata.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {
class Connection;
}

namespace korvel::circulation {

// One listed reader, in the list's column order.
struct ReaderListRow {
    QString readercode, name, sex, readerclass, readunit;
    QString bookcount, orderbook; // as the numbers read; empty when null
    QDate paperdate, term;        // invalid when null
    QString readstatus;
};

// The outcome of deleting one reader.
struct ReaderDeleteResult {
    enum Kind {
        Deleted,
        HasLoans,        // books on loan (jhsk): nothing deleted
        HasReservations, // reservations (yyk): nothing deleted
        Failed           // a statement failed: nothing deleted (error)
    } kind = Deleted;
    QString error;
};

// What a batch delete did.
struct BatchDeleteResult {
    int deleted = 0;
    int withLoans = 0;        // kept: books on loan
    int withReservations = 0; // kept: reservations
    int failed = 0;           // kept: a statement failed
};

class ReaderList {
public:
    explicit ReaderList(Connection &conn) : m_conn(conn) {}

    // The three comma lists for the query-condition dialog: columns,
    // captions and type words.
    static QString queryFields();
    static QString queryCaptions();
    static QString queryTypes();

    // The list's statement and the statement that printing and the export
    // read, for a condition (without "where") and a sort list (without
    // "order by"); either may be empty.
    static QString listStatement(const QString &where, const QString &orderby);
    static QString printStatement(const QString &where, const QString &orderby);

    // Reads the readers the condition selects, in the order of the sort
    // list, and switches each card between 有效 and 超期 for `today`
    // (cardStateOn), storing the change; a reader whose state changed at
    // another desk meanwhile keeps that state. False (rows empty) when the
    // query fails; a correction that fails is passed over.
    bool load(const SqlWhere &where, const QString &orderby, const QDate &today, QList<ReaderListRow> *rows);

    // Why a reader may not be deleted now: HasLoans, HasReservations,
    // Failed (error), or Deleted when nothing stands in the way. The list
    // asks before it deletes only when nothing does.
    ReaderDeleteResult checkRemove(const QString &readercode);

    // Deletes a reader (dzk and dzkx) unless books are on loan or
    // reservations stand for the card: the check and the delete in one
    // transaction under the reader's row lock. A reader that no longer
    // exists counts as deleted.
    ReaderDeleteResult remove(const QString &readercode);

    // remove() for each card number in turn; one that is refused or fails
    // is passed over.
    BatchDeleteResult removeAll(const QStringList &readercodes);

    // Sets the card state 挂失 whatever it was; false when the statement failed.
    // *found false when no reader has the card number (deleted or renumbered
    // at another desk since the list was read): nothing was changed.
    bool reportLoss(const QString &readercode, bool *found = nullptr);

    // Sets the unit of each reader in turn, as given (not trimmed). Stops at
    // the first failure (false, errorText()); the readers done keep the new unit.
    bool changeUnit(const QStringList &readercodes, const QString &unit);

    // The rows of the printed list (readercode, name, sex, readerclass,
    // readunit, paperdate, term; dates as dates on either backend); false
    // with errorText() when the query fails.
    bool printData(const SqlWhere &where, const QString &orderby, ReportData *data);

    // The report readerPrint: "读者资料一览表" on A4 portrait.
    static Report printReport();

    QString errorText() const { return m_error; }

private:
    bool fail();
    ReaderDeleteResult blocker(const QString &readercode);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel::circulation
