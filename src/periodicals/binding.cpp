#include "binding.h"

#include "counters.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QSqlQuery>

namespace korvel::periodicals {

namespace bindingbox {

namespace {
// The number in places [from, from + n) of a box (1-based); blanks only
// read 0; anything but digits and blanks reads nothing.
std::optional<int> digitsAt(const QString &display, int from, int n)
{
    const QString part = display.mid(from - 1, n).trimmed();
    if (part.isEmpty())
        return 0;
    int value = 0;
    for (QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

bool isEmpty(const QString &display)
{
    for (QChar c : display) {
        if (c.isDigit())
            return false;
    }
    return true;
}

QString yearText(int year)
{
    return QStringLiteral("    %1年").arg(year, 4, 10, QLatin1Char('0'));
}

std::optional<int> year(const QString &display)
{
    const QString digits = display.mid(4, 4);
    const QDate d = QDate::fromString(digits + QStringLiteral("-01-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d.year();
}

QString monthsText(int first, int last)
{
    return QStringLiteral("  ") + two(first) + QStringLiteral("月 至 ") + two(last) + QStringLiteral("月");
}

std::optional<std::pair<int, int>> months(const QString &display)
{
    const std::optional<int> first = digitsAt(display, 3, 2);
    const std::optional<int> last = digitsAt(display, 9, 2);
    if (!first || !last || *first < 1 || *first > 12 || *last < 1 || *last > 12)
        return std::nullopt;
    return std::pair{*first, *last};
}

QString storedMonths(int first, int last)
{
    return QStringLiteral("%1—%2月份").arg(first).arg(last);
}

std::optional<std::pair<int, int>> parseStoredMonths(const QString &stored)
{
    const int dash = stored.indexOf(QStringLiteral("—"));
    if (dash < 0)
        return std::nullopt;
    auto leading = [](const QString &s) -> std::optional<int> {
        int i = 0;
        int value = 0;
        while (i < s.size() && i < 9 && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9'))
            value = value * 10 + (s.at(i++).unicode() - '0');
        return i == 0 ? std::nullopt : std::optional<int>(value);
    };
    const std::optional<int> first = leading(stored.left(dash));
    const std::optional<int> last = leading(stored.mid(dash + 1));
    if (!first || !last)
        return std::nullopt;
    return std::pair{*first, *last};
}

std::optional<QString> countText(qint64 count)
{
    const QString digits = QString::number(count);
    if (count < 0 || digits.size() > 3)
        return std::nullopt;
    return QStringLiteral("    ") + digits.leftJustified(3, QLatin1Char(' ')) + QStringLiteral(" 本");
}

std::optional<int> count(const QString &display)
{
    QString digits = display.mid(4, 3);
    digits.remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return std::nullopt;
    int n = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

QDate date(const QString &display)
{
    const std::optional<int> y = digitsAt(display, 1, 4);
    const std::optional<int> m = digitsAt(display, 6, 2);
    const std::optional<int> d = digitsAt(display, 9, 2);
    if (!y || !m || !d || display.mid(0, 4).trimmed().size() != 4)
        return QDate();
    return QDate(*y, *m, *d);
}

} // namespace bindingbox

namespace {
QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}
} // namespace

std::optional<BindingProposal> BindingStore::propose(const QString &title, const QString &year, bool *found)
{
    *found = false;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT SUM(qkfk.fkcounts), MAX(qkfk.ysdate), MIN(qkfk.ysdate) "
                                    "FROM qk INNER JOIN qkfk ON qk.qkid = qkfk.qkid "
                                    "WHERE qk.name = ? AND qk.dates = ? GROUP BY qk.name"),
                     {title, year}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    BindingProposal p;
    if (!q.next())
        return p;
    *found = true;
    p.copies = q.value(0).toLongLong();
    p.last = toDate(q.value(1));
    p.first = toDate(q.value(2));
    return p;
}

qint64 BindingStore::insertBinding(const BindingEntry &entry, const QString &operatorName)
{
    m_error.clear();
    m_noSubscription = false;
    m_insertRefused = false;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT qkid FROM qk WHERE status = 1 AND dates = ? AND name = ? ORDER BY qkid"),
                     {entry.year, entry.title}, &q)) {
        m_error = m_conn.errorText();
        return 0;
    }
    if (!q.next()) {
        m_noSubscription = true;
        return 0;
    }
    const qint64 qkid = q.value(0).toLongLong();
    const qint64 id = nextPeriodicalId(m_conn, Counter::Binding, &m_error);
    if (id == 0)
        return 0;
    if (!m_conn.exec(QStringLiteral("INSERT INTO qkgq (qkid, zddate, zdname, months, gqcount, memo, bookplace, gqid) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {qkid, entry.date, operatorName, bindingbox::storedMonths(entry.firstMonth, entry.lastMonth), entry.count,
                      nullIfEmpty(entry.memo), entry.location, id},
                     &q)) {
        m_error = m_conn.errorText();
        m_insertRefused = true;
        return 0;
    }
    return id;
}

bool BindingStore::updateBinding(qint64 gqid, const BindingEntry &entry)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE qkgq SET months = ?, gqcount = ?, zddate = ?, bookplace = ?, memo = ? "
                                    "WHERE gqid = ?"),
                     {bindingbox::storedMonths(entry.firstMonth, entry.lastMonth), entry.count, entry.date, entry.location,
                      nullIfEmpty(entry.memo), gqid},
                     &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    return q.numRowsAffected() == 1;
}

std::optional<BindingEntry> BindingStore::loadBinding(qint64 gqid)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT dates, name, months, gqcount, zddate, bookplace, qkgq.memo "
                                    "FROM qkgq INNER JOIN qk ON qk.qkid = qkgq.qkid WHERE gqid = ?"),
                     {gqid}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    BindingEntry b;
    b.year = q.value(0).toString();
    b.title = q.value(1).toString();
    if (const auto m = bindingbox::parseStoredMonths(q.value(2).toString())) {
        b.firstMonth = m->first;
        b.lastMonth = m->second;
    }
    b.count = q.value(3).toInt();
    b.date = toDate(q.value(4));
    b.location = q.value(5).toString();
    b.memo = q.value(6).toString();
    return b;
}

QString BindingStore::titlePickStatement()
{
    return QStringLiteral("SELECT name FROM qk INNER JOIN qkfk ON qk.qkid = qkfk.qkid WHERE qk.dates = ? GROUP BY name");
}

} // namespace korvel::periodicals
