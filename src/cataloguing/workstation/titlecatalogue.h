#pragma once
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace korvel {

class Connection;

// One copy as the copy grid shows it (grid columns 1 to 7).
struct CopyRow {
    QString barcode;
    QString volume;
    QString price;     // two decimals; empty for a Null price
    QString location;
    QString lendable;  // "是" / "否"
    QString status;
    QString copyId;    // sck.sckid; empty for a copy not stored
};

// The stored titles and copies as the title-and-copies form reads, moves
// over and deletes them. Works on the caller's open connection; every method
// reports a database failure through its result and errorText(). Copies
// that are lost ("丢失") or written off ("注销") are never shown.
class TitleCatalogue {
public:
    explicit TitleCatalogue(Connection &conn) : m_conn(conn) {}

    // The load requests of the form's navigation.
    enum Request { First = 0, Previous = 1, Next = 2, Last = 3, Find = 4, Newest = 5 };

    // The title id a load request leads to: the lowest id (First), the next
    // lower or higher than nowId (Previous, Next), the highest (Last,
    // Newest), or findId when it is stored (Find). Nothing when there is no
    // such title or the read failed (then *ok is false).
    std::optional<int> idFor(Request request, int nowId, int findId, bool *ok);

    // The column names of a title load, in the order the form fills its
    // fields: zskid … measure, price, fzqfh (24 values).
    static QStringList titleColumns();

    // Reads the title with one price of its shown copies (Null without one)
    // into *values in titleColumns() order. False when it is not stored or
    // the read failed (then errorText() is not empty).
    bool readTitle(int id, QVariantList *values);

    // The title's shown copies, ordered by barcode.
    bool readCopies(int id, QList<CopyRow> *copies);

    // The copy ids of the stored copies with these barcodes (trimmed), by
    // barcode, in one read; a barcode not stored has no entry. False when
    // the read failed.
    bool copyIdsOf(const QStringList &barcodes, QHash<QString, QString> *copyIds);

    // What a delete did.
    enum class Deleted { Yes, Busy, Failed };

    // Deletes the title and all its copies in one transaction. Refused (Busy,
    // *busy set) when one of its copies is on loan or held for a reservation;
    // Failed rolls everything back.
    Deleted deleteTitle(int id, QStringList *busy);

    // Deletes the stored copies with these ids of the title `titleId` in one
    // transaction, refused as deleteTitle() is.
    Deleted deleteCopies(int titleId, const QList<int> &copyIds, QStringList *busy);

    // Positions *query on the first card row of the title: the title joined
    // with each of its shown copies, under the column names that the card
    // record is built from. False when there is none (or on failure).
    bool readCardRow(int id, QSqlQuery *query);
    // The card rows' statement for a condition on zsk and sck (its "?"
    // placeholders are the statement's only ones): the title joined with
    // each shown copy, ordered by title and barcode.
    static QString cardStatement(const QString &condition);

    QString errorText() const { return m_error; }

private:
    // Locks the title row of `titleId`, then deletes the copies that `where`
    // (on sck, with `values`) selects and, withTitle, the title, in one
    // transaction; refused when one of those copies is on loan or held.
    Deleted deleteUnlessBusy(const QString &where, const QVariantList &values, int titleId, bool withTitle,
                             QStringList *busy);

    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
