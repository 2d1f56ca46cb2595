#pragma once
#include "common/report/report.h"
#include "common/report/reportdata.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

class Connection;

namespace circulation {

// What placing a reservation came to.
enum class PlaceOutcome {
    Placed,
    NoReader,     // no reader has the card number
    NoRight,      // ordercount missing or 0
    QuotaReached, // ordercount <= yordercshu, also when another desk took the last place
    Duplicate,    // the reader has reserved the title already
    CopyOnShelf,  // a listed copy is 库本
    Failed,       // connection or statement; errorText()
};

// The reservations of the circulation desk: placing one (with its checks),
// a reader's list, the notices of held copies and the clearing of lapsed
// holds, and the statement of the recommended-books print. Card numbers
// are bound as given (callers trim them).
class Reservations {
public:
    explicit Reservations(Connection &conn) : m_conn(conn) {}

    // The checks before the question, in their order: reader, right, quota,
    // an earlier reservation of the title, a copy on the shelf (by the
    // states the copy list shows). Placed when they pass.
    PlaceOutcome checkReservation(const QString &readerCode, qint64 titleId, const QStringList &copyStates);
    // Writes the waiting reservation (ordertime today, orderstatus 0) and
    // raises the reader's yordercshu, in one transaction. The count rises
    // only while it is below ordercount, and the reader's key on
    // (readercode, zskid) refuses a second row, so two desks reserving at
    // once cannot go past the quota or write the title twice.
    PlaceOutcome placeReservation(const QString &readerCode, qint64 titleId, const QDate &today);

    // The message of a refusal ("" for Placed and Failed).
    static QString refusalText(PlaceOutcome outcome);

    // The name of a card number's reader into *name; *found false (and
    // *name untouched) when no reader has the number.
    bool readerName(const QString &readerCode, QString *name, bool *found);
    // The title's tooltip: sixteen "label:value" lines joined by CR LF, a
    // missing value as nothing; "" when no title has the id.
    bool titleTip(qint64 titleId, QString *tip);

    // A reader's reservations (every reader's for ""): title id, call
    // number without mark, title, ISBN, held barcode, reservation date,
    // hold end (yyyy-MM-dd, "" when none), 到书/没到.
    bool listReservations(const QString &readerCode, QList<QStringList> *rows);

    // The notices: each held reservation whose hold ends today or later and
    // not before the held copy's latest return (from jhslsk, looked up per
    // held copy), with its title and reader.
    bool holdNotices(const QDate &today, ReportData *data);
    static Report noticeReport();

    // Deletes the held reservations whose hold ended before today and
    // lowers their readers' yordercshu by as many, in one transaction.
    // Waiting reservations (also one sent back with its old end) stay.
    bool clearLapsedHolds(const QDate &today, int *cleared = nullptr);

    // The recommended-books print rows (call number with its mark, title,
    // author, publisher, place, date, ISBN) of any number of titles.
    bool goodBookRows(const QList<qint64> &titleIds, ReportData *data);
    static Report goodBookReport();

    QString errorText() const { return m_error; }

private:
    bool fail();

    Connection &m_conn;
    QString m_error;
};

} // namespace circulation
} // namespace korvel
