#include "checkin.h"

#include "counters.h"
#include "numbertext.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QSqlQuery>

namespace korvel::periodicals {

namespace {
QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// A location as stored: an empty text, never NULL.
QString placeText(const QString &location)
{
    return location.isNull() ? QStringLiteral("") : location;
}

QDate readWith(const QString &text, const QStringList &formats)
{
    for (const QString &f : formats) {
        const QDate d = QDate::fromString(text, f);
        if (d.isValid())
            return d;
    }
    return QDate();
}
} // namespace

TypedDate readTypedDate(const QString &text, QDate *date)
{
    const QDate yearFirst = readWith(text, {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")});
    if (yearFirst.isValid()) {
        if (date)
            *date = yearFirst;
        return TypedDate::Valid;
    }
    const QDate yearLast = readWith(text, {QStringLiteral("M-d-yyyy"), QStringLiteral("M/d/yyyy"),
                                           QStringLiteral("d-M-yyyy"), QStringLiteral("d/M/yyyy")});
    return yearLast.isValid() ? TypedDate::NoYearInFront : TypedDate::Invalid;
}

QString typedDateMessage(TypedDate kind)
{
    switch (kind) {
    case TypedDate::Valid:
        return QString();
    case TypedDate::NoYearInFront:
        return QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)");
    case TypedDate::Invalid:
        break;
    }
    return QStringLiteral("请输入正确的日期格式(例如:2003-01-01)");
}

std::optional<QString> wholeCopies(const QString &text)
{
    const std::optional<Decimal> d = parseDecimal(text);
    if (!d)
        return std::nullopt;
    qint64 div = 1;
    for (int i = 0; i < d->scale; ++i)
        div *= 10;
    qint64 whole = d->mantissa / div;
    if (d->mantissa < 0 && d->mantissa % div != 0)
        --whole; // rounded down
    if (whole > std::numeric_limits<qint32>::max() || whole < std::numeric_limits<qint32>::min())
        return std::nullopt;
    return QString::number(whole);
}

std::optional<SubscriptionFound> CheckInStore::lookup(LookupBy by, const QString &text, const QString &year,
                                                      bool *found)
{
    *found = false;
    const char *column = by == LookupBy::OrderNumber ? "zdcode" : by == LookupBy::Issn ? "issn" : "name";
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT qkid, zdcode, issn, name, \"count\" FROM qk WHERE %1 = ? AND dates = ? "
                                    "ORDER BY qkid")
                         .arg(QLatin1String(column)),
                     {text, year}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    SubscriptionFound s;
    if (!q.next())
        return s;
    *found = true;
    s.qkid = q.value(0).toLongLong();
    s.zdcode = q.value(1).isNull() ? QString() : q.value(1).toString();
    s.issn = q.value(2).isNull() ? QString() : q.value(2).toString();
    s.name = q.value(3).isNull() ? QString() : q.value(3).toString();
    s.count = q.value(4);
    return s;
}

std::optional<int> CheckInStore::status(qint64 qkid)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT status FROM qk WHERE qkid = ?"), {qkid}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

std::optional<qint64> CheckInStore::findIssue(qint64 qkid, const QString &label)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT fkid FROM qkfk WHERE qkid = ? AND fks = ? ORDER BY fkid"), {qkid, label},
                     &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 CheckInStore::addIssue(qint64 qkid, const IssueEntry &entry, const QString &operatorName)
{
    m_error.clear();
    m_taken = false;
    const qint64 id = nextPeriodicalId(m_conn, Counter::Issue, &m_error);
    if (id == 0)
        return 0;
    QString columns = QStringLiteral("fkid, qkid, fks, fkcounts, ysdate, ysname, bookplace");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?");
    QVariantList values = {id, qkid, entry.label, entry.copies, entry.date, operatorName, placeText(entry.location)};
    if (!entry.memo.isEmpty()) {
        columns += QStringLiteral(", memo");
        marks += QStringLiteral(", ?");
        values << entry.memo;
    }
    Transaction tx(m_conn);
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("INSERT INTO qkfk (%1) VALUES (%2)").arg(columns, marks), values, &q)) {
        // (qkid, fks) is unique: the label was checked in at another desk.
        m_taken = isUniqueViolation(q.lastError());
        m_error = m_taken ? QString() : m_conn.errorText();
        return 0;
    }
    if (q.numRowsAffected() != 1) {
        m_error.clear();
        return 0;
    }
    if (!tx.commit()) {
        m_error = m_conn.errorText();
        return 0;
    }
    return id;
}

bool CheckInStore::mergeIssue(qint64 fkid, int copies)
{
    m_error.clear();
    Transaction tx(m_conn);
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE qkfk SET fkcounts = fkcounts + ? WHERE fkid = ?"), {copies, fkid}, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    if (q.numRowsAffected() != 1)
        return false;
    if (!tx.commit()) {
        m_error = m_conn.errorText();
        return false;
    }
    return true;
}

bool CheckInStore::updateIssue(qint64 fkid, const IssueEntry &entry, bool *taken)
{
    m_error.clear();
    *taken = false;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT COUNT(*) FROM qkfk o INNER JOIN qkfk e ON o.qkid = e.qkid "
                                    "WHERE e.fkid = ? AND o.fkid <> e.fkid AND o.fks = ?"),
                     {fkid, entry.label}, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    if (q.next() && q.value(0).toInt() > 0) {
        *taken = true;
        return false;
    }
    if (!m_conn.exec(QStringLiteral("UPDATE qkfk SET ysdate = ?, fks = ?, fkcounts = ?, bookplace = ?, memo = ? "
                                    "WHERE fkid = ?"),
                     {entry.date, entry.label, entry.copies, placeText(entry.location), nullIfEmpty(entry.memo),
                      fkid},
                     &q)) {
        // Another desk gave an issue of the subscription the label meanwhile.
        *taken = isUniqueViolation(q.lastError());
        m_error = *taken ? QString() : m_conn.errorText();
        return false;
    }
    return q.numRowsAffected() == 1;
}

std::optional<IssueEntry> CheckInStore::loadIssue(qint64 fkid)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT zdcode, issn, name, ysdate, fks, fkcounts, qkfk.memo, bookplace "
                                    "FROM qkfk INNER JOIN qk ON qk.qkid = qkfk.qkid WHERE fkid = ?"),
                     {fkid}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    IssueEntry e;
    e.zdcode = q.value(0).toString();
    e.issn = q.value(1).toString();
    e.name = q.value(2).toString();
    e.date = toDate(q.value(3));
    e.label = q.value(4).toString();
    e.copies = q.value(5).toInt();
    e.memo = q.value(6).toString();
    e.location = q.value(7).toString();
    return e;
}

QString CheckInStore::titlePickStatement(const Connection &conn, const QString &typed, const QString &year,
                                         QVariantList *values)
{
    QString sql = QStringLiteral("SELECT DISTINCT name FROM qk WHERE status = 1 AND dates = ?");
    *values = {year};
    if (!typed.isEmpty() && typed != QStringLiteral("%")) {
        sql += QStringLiteral(" AND ") + conn.dialect().ilikeEscaped(QStringLiteral("name"), QStringLiteral("?"));
        *values << QLatin1Char('%') + Dialect::likeEscaped(typed, true) + QLatin1Char('%');
    }
    return sql;
}

} // namespace korvel::periodicals
