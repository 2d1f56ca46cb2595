#pragma once
#include <QDate>
#include <QString>
#include <optional>
#include <utility>

namespace korvel {
class Connection;
}

namespace korvel::periodicals {

// The binding window's four masked boxes as text (their displayText(): the
// literals with a blank in every digit place not filled) and the values
// they hold. A box is empty when it holds only its literals and blanks.
namespace bindingbox {
inline const QString kYearMask = QStringLiteral("    0000年; ");
inline const QString kMonthsMask = QStringLiteral("  00月 至 00月; ");
inline const QString kCountMask = QStringLiteral("    000 本; ");
inline const QString kDateMask = QStringLiteral("0000年00月00日; ");

bool isEmpty(const QString &display);

// "    2024年"; the year of a year box whose text + "-01-01" is a date.
QString yearText(int year);
std::optional<int> year(const QString &display);

// "  03月 至 05月"; the two months (each 1 to 12, blanks count 0).
QString monthsText(int first, int last);
std::optional<std::pair<int, int>> months(const QString &display);
// The months as stored: "3—5月份". The first number of each part of a stored
// text ("3—5月份" → 3, 5).
QString storedMonths(int first, int last);
std::optional<std::pair<int, int>> parseStoredMonths(const QString &stored);

// "    5   本": the count at the left of its three places; nothing for a
// count of more than three digits. count() reads the digits of the places
// (blanks between them skipped).
std::optional<QString> countText(qint64 count);
std::optional<int> count(const QString &display);

// "2024年03月15日"; the date of a date box (explicit places, no guessing).
QString dateText(const QDate &date);
QDate date(const QString &display);
} // namespace bindingbox

// A binding (qkgq) as the window saves it.
struct BindingEntry {
    QString year;  // qk.dates
    QString title; // qk.name
    int firstMonth = 0;
    int lastMonth = 0;
    int count = 0;
    QDate date;
    QString location;
    QString memo;
};

// What the check-ins of a title and year propose.
struct BindingProposal {
    qint64 copies = 0;
    QDate first;
    QDate last;
};

// The rules of the binding window. Every call is one action on the caller's
// connection; a failed statement returns nothing (or 0 / false) with
// errorText() set.
class BindingStore {
public:
    explicit BindingStore(Connection &conn) : m_conn(conn) {}

    // Copies and first and last arrival over every subscription of the title
    // and year; found false when no issue was recorded.
    std::optional<BindingProposal> propose(const QString &title, const QString &year, bool *found);

    // Adds a binding to the lowest subscription in force of the title and
    // year, with the id drawn first ('zdid'). 0 on failure: noSubscription()
    // when there is none in force, insertRefused() when the insert failed.
    qint64 insertBinding(const BindingEntry &entry, const QString &operatorName);
    bool noSubscription() const { return m_noSubscription; }
    bool insertRefused() const { return m_insertRefused; }

    // Writes months, count, date, location and note; the subscription and
    // the operator stay. False with errorText() empty when no row changed.
    bool updateBinding(qint64 gqid, const BindingEntry &entry);
    // The binding to edit; nothing with errorText() empty when it is gone.
    std::optional<BindingEntry> loadBinding(qint64 gqid);

    // The title pick list: titles with a recorded issue in the year.
    static QString titlePickStatement();

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
    bool m_noSubscription = false;
    bool m_insertRefused = false;
};

} // namespace korvel::periodicals
