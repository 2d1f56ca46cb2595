#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::periodicals {

// How a typed check-in date reads: a valid date with its four-digit year in
// front ("2003-1-5", "2003/01/05"), a valid date without it ("5-1-2003"),
// or no date ("2003-13-45").
enum class TypedDate { Valid, NoYearInFront, Invalid };
TypedDate readTypedDate(const QString &text, QDate *date = nullptr);
// The message of a date that is not Valid (empty for Valid).
QString typedDateMessage(TypedDate kind);

// The copies box on leaving: the whole part of a number, rounded down
// ("2.9" → "2"); nothing when the text is no number.
std::optional<QString> wholeCopies(const QString &text);

// The subscription a check-in box found: the lowest qkid of the year that
// matches, so the order number and ISSN shown belong to the row written.
struct SubscriptionFound {
    qint64 qkid = 0;
    QString zdcode; // null columns stay null (the box keeps its text)
    QString issn;
    QString name;
    QVariant count;
};

// What a check-in box looks up by.
enum class LookupBy { OrderNumber, Issn, Title };

// One issue as the check-in window shows and saves it.
struct IssueEntry {
    QString zdcode, issn, name;
    QDate date;
    QString label; // fks
    int copies = 0;
    QString location;
    QString memo;
};

// The rules of the check-in window (qkfk): lookups among the subscriptions
// of a year, the merge of a second delivery, the insert and the update.
// Every call is one action on the caller's connection; a failed statement
// returns nothing (or false) with errorText() set, and leaves no
// transaction open.
class CheckInStore {
public:
    explicit CheckInStore(Connection &conn) : m_conn(conn) {}

    // The subscription of the year with the order number, ISSN (stored form)
    // or title; the lowest qkid when several match. found false when none.
    std::optional<SubscriptionFound> lookup(LookupBy by, const QString &text, const QString &year, bool *found);

    // The status of a subscription; nothing with errorText() empty when gone.
    std::optional<int> status(qint64 qkid);

    // The issue of a subscription with a label; 0 when there is none.
    std::optional<qint64> findIssue(qint64 qkid, const QString &label);

    // A new issue of the subscription: the id drawn first ('fkid'), then one
    // insert in a transaction of its own. 0 on failure; labelTaken() when
    // another desk recorded the label since findIssue (errorText() empty).
    qint64 addIssue(qint64 qkid, const IssueEntry &entry, const QString &operatorName);
    bool labelTaken() const { return m_taken; }
    // A second delivery: adds the copies to the issue in one transaction;
    // false when the statement failed or changed no row.
    bool mergeIssue(qint64 fkid, int copies);

    // An edited issue: label, copies, date, location and note (NULL when
    // empty). Refused (false, *taken set) when another issue of its
    // subscription has the label; false with errorText() empty when no row
    // changed.
    bool updateIssue(qint64 fkid, const IssueEntry &entry, bool *taken);

    // The issue to edit with its subscription's boxes; nothing with
    // errorText() empty when it is gone.
    std::optional<IssueEntry> loadIssue(qint64 fkid);

    // The title pick list: the titles in force of the year, narrowed to those
    // containing the typed text ("%" and "_" keep their meaning) unless it is
    // empty or "%".
    static QString titlePickStatement(const Connection &conn, const QString &typed, const QString &year,
                                      QVariantList *values);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
    bool m_taken = false;
};

} // namespace korvel::periodicals
