#include "cataloguing/workstation/cataloguelookups.h"

#include "common/database.h"

namespace korvel {

std::optional<QString> CatalogueLookups::first(const QString &sql, const QVariantList &values)
{
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return q.value(0).isNull() ? QString() : q.value(0).toString();
}

QChar CatalogueLookups::initialDigit(QChar initial)
{
    switch (initial.toUpper().unicode()) {
    case 'A': case 'B': case 'C': case 'D': return QLatin1Char('1');
    case 'E': case 'F': case 'G': return QLatin1Char('2');
    case 'H': case 'I': case 'J': case 'K': return QLatin1Char('3');
    case 'L': case 'M': case 'N': return QLatin1Char('4');
    case 'O': case 'P': case 'Q': case 'R': return QLatin1Char('5');
    case 'S': case 'T': return QLatin1Char('6');
    case 'W': case 'X': return QLatin1Char('7');
    case 'Y': return QLatin1Char('8');
    case 'Z': return QLatin1Char('9');
    default: return QLatin1Char('0');
    }
}

QString CatalogueLookups::authorNumber(const QString &author)
{
    m_error.clear();
    const QString name = author.trimmed();
    if (name.isEmpty())
        return QString();
    QString surname = name.left(1);
    if (name.size() >= 2
        && first(QStringLiteral("SELECT zz FROM zzhAll WHERE hz = ? AND LB = 1"), {name.left(2)}))
        surname = name.left(2);

    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT zz, fw FROM zzhAll WHERE hz = ?"), {surname}, &q)) {
        m_error = m_conn.errorText();
        return QString();
    }
    if (!q.next())
        return QString();
    QString number = q.value(0).toString();
    int digitAt = int(surname.size());
    if (!q.value(1).isNull()) {
        // A surname with several numbers: the next character's initial picks one.
        const QString next = name.mid(surname.size(), 1);
        const std::optional<QString> py =
            next.isEmpty() ? std::nullopt : first(QStringLiteral("SELECT py FROM zzhAll WHERE hz = ?"), {next});
        if (!py)
            return number;
        const QString initial = py->trimmed().left(1).toUpper();
        const std::optional<QString> chosen =
            first(QStringLiteral("SELECT zz FROM zzhAll WHERE hz = ? AND fw LIKE ?"),
                  {surname, QStringLiteral("%") + initial + QStringLiteral("%")});
        if (!chosen || initial.isEmpty())
            return QString();
        number = *chosen;
        ++digitAt;
    }
    QChar digit = QLatin1Char('0');
    const QString d = name.mid(digitAt, 1);
    if (!d.isEmpty()) {
        const std::optional<QString> py = first(QStringLiteral("SELECT py FROM zzhAll WHERE hz = ?"), {d});
        if (py && !py->trimmed().isEmpty())
            digit = initialDigit(py->trimmed().at(0));
    }
    return number + digit;
}

QString CatalogueLookups::subjectText(const QString &ztword)
{
    QString w = ztword.trimmed();
    if (w.size() >= 2)
        w = w.mid(2);
    if (w.isEmpty())
        return QString();
    const QChar mark(0x1f);
    w.remove(QString(mark) + QLatin1Char('a'));
    w.replace(QString(mark) + QLatin1Char('x'), QStringLiteral("/"));
    return w;
}

QString CatalogueLookups::subjectWords(const QString &classCode)
{
    m_error.clear();
    if (classCode.isEmpty())
        return QString();
    QString pattern = classCode;
    pattern.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    const std::optional<QString> word = first(
        m_conn.dialect().limit(QStringLiteral("SELECT ztword FROM ztflfk WHERE flcode LIKE ? ESCAPE '!'"), 1),
        {pattern + QLatin1Char('%')});
    return word ? subjectText(*word) : QString();
}

std::optional<CatalogueLookups::Publisher> CatalogueLookups::publisherOf(const QString &isbn)
{
    m_error.clear();
    const int firstHyphen = int(isbn.indexOf(QLatin1Char('-')));
    if (firstHyphen < 0)
        return std::nullopt;
    const int second = int(isbn.indexOf(QLatin1Char('-'), firstHyphen + 1));
    if (second < 0)
        return std::nullopt;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT c_cbd, c_cbs FROM cbk WHERE c_sbn = ?"), {isbn.left(second)}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    Publisher p;
    if (!q.value(0).isNull())
        p.place = q.value(0).toString();
    if (!q.value(1).isNull())
        p.publisher = q.value(1).toString();
    return p;
}

} // namespace korvel
