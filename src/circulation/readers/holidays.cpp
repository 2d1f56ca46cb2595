#include "circulation/readers/holidays.h"
#include "circulation/readers/readerentry.h"
#include "common/database.h"
#include "common/rowdelete.h"

#include <QSqlQuery>

namespace korvel::circulation {

namespace {

const QString kHoliday = QStringLiteral("holiday");

QString dayText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<QDate> fixedDay(const QString &text)
{
    // Exactly yyyy-mm-dd: four, two and two digits.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!text.at(i).isDigit() || text.at(i).unicode() > '9')
            return std::nullopt;
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace

QString holidayCode(const QDate &first, const QDate &last) { return dayText(first) + QLatin1Char(' ') + dayText(last); }

std::optional<QPair<QDate, QDate>> holidayDays(const QString &code)
{
    if (code.size() < 21 || code.at(10) != QLatin1Char(' '))
        return std::nullopt;
    const std::optional<QDate> first = fixedDay(code.mid(0, 10));
    const std::optional<QDate> last = fixedDay(code.mid(11, 10));
    if (!first || !last)
        return std::nullopt;
    return QPair<QDate, QDate>(*first, *last);
}

std::optional<QList<QPair<QDate, QDate>>> holidayPeriods(Connection &conn, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT code FROM global WHERE type = ? ORDER BY code"), {kHoliday}, &q)) {
        if (error)
            *error = conn.errorText();
        return std::nullopt;
    }
    QList<QPair<QDate, QDate>> periods;
    while (q.next()) {
        const QString code = q.value(0).toString();
        const std::optional<QPair<QDate, QDate>> days = holidayDays(code);
        if (!days) {
            if (error)
                *error = QStringLiteral("假期期限“%1”不是有效的日期。").arg(code);
            return std::nullopt;
        }
        periods.append(*days);
    }
    return periods;
}

QString HolidayRow::periodText() const { return code.mid(0, 10) + QStringLiteral("  至  ") + code.mid(11, 10); }

HolidayChange HolidayStore::failed()
{
    m_error = m_conn.errorText();
    return {HolidayChange::Failed, m_error};
}

QList<HolidayRow> HolidayStore::list()
{
    m_error.clear();
    QList<HolidayRow> rows;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT memo, code FROM global WHERE type = ? ORDER BY code"), {kHoliday}, &q)) {
        m_error = m_conn.errorText();
        return rows;
    }
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

int HolidayStore::nameTaken(const QString &name)
{
    m_error.clear();
    const QVariant n =
        m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = ? AND memo = ?"), {kHoliday, name});
    if (!n.isValid()) {
        m_error = m_conn.errorText();
        return -1;
    }
    return n.toInt() > 0 ? 1 : 0;
}

HolidayChange HolidayStore::add(const QString &name, const QDate &first, const QDate &last)
{
    Transaction tx(m_conn);
    if (!tx.started())
        return failed();
    const int taken = nameTaken(name);
    if (taken < 0)
        return failed();
    if (taken > 0)
        return {HolidayChange::Duplicate};
    if (!m_conn.exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES (?, ?, ?)"),
                     {kHoliday, holidayCode(first, last), name})
        || !tx.commit())
        return failed();
    return {};
}

HolidayChange HolidayStore::update(const QString &oldName, const QString &name, const QDate &first,
                                   const QDate &last)
{
    Transaction tx(m_conn);
    if (!tx.started())
        return failed();
    if (name != oldName) {
        const int taken = nameTaken(name);
        if (taken < 0)
            return failed();
        if (taken > 0)
            return {HolidayChange::Duplicate};
    }
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE global SET code = ?, memo = ? WHERE type = ? AND memo = ?"),
                     {holidayCode(first, last), name, kHoliday, oldName}, &q))
        return failed();
    // Deleted or renamed at another desk since the list was read.
    if (q.numRowsAffected() == 0)
        return {HolidayChange::Failed, holidaymsg::gone(oldName)};
    if (!tx.commit())
        return failed();
    return {};
}

std::optional<DeletedRows> HolidayStore::remove(const QStringList &names)
{
    m_error.clear();
    QVariantList keys;
    for (const QString &name : names)
        keys << name;
    return deleteRows(m_conn, {QStringLiteral("global"), QStringLiteral("memo"), QStringLiteral("type = ?"), {kHoliday}, {}},
                      keys, &m_error);
}

HolidayCheck checkHoliday(const QString &name, const QString &firstText, const QString &lastText)
{
    HolidayCheck c;
    if (name.trimmed().isEmpty()) {
        c.message = holidaymsg::noName();
        c.exclamation = true;
        c.focus = HolidayFocus::Name;
        return c;
    }
    QDate days[2];
    const QString texts[2] = {firstText, lastText};
    for (int i = 0; i < 2; ++i) {
        const std::optional<QDate> d = readerDate(texts[i]);
        if (!d || !hasFullYear(texts[i])) {
            c.message = d ? holidaymsg::shortYear() : holidaymsg::badDate();
            c.focus = i == 0 ? HolidayFocus::First : HolidayFocus::Last;
            return c;
        }
        days[i] = *d;
    }
    if (days[0] > days[1]) {
        c.message = holidaymsg::reversed();
        c.exclamation = true;
        c.focus = HolidayFocus::First;
        return c;
    }
    c.first = days[0];
    c.last = days[1];
    return c;
}

} // namespace korvel::circulation
