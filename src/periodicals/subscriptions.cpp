#include "subscriptions.h"

#include "counters.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/money.h"

#include <QSqlQuery>

namespace korvel::periodicals {

namespace {
const char *const kColumns[kSubscriptionFields] = {"zdcode", "issn",  "name", "publisher", "price", "\"count\"",
                                                   "jine",   "memo",  "type", "lagclass",  "dates"};

std::optional<qint32> wholeCount(const QString &text)
{
    bool ok = false;
    const qint32 n = text.toInt(&ok);
    if (!ok || text.startsWith(QLatin1Char('+')))
        return std::nullopt;
    return n;
}
} // namespace

QString subscriptionColumn(int field)
{
    return QString::fromLatin1(kColumns[field]);
}

int invalidNumberField(const QStringList &fields)
{
    for (int f : {int(Price), int(Count), int(Amount)}) {
        const QString text = fields.value(f);
        if (text.isEmpty())
            continue;
        const bool ok = f == Count ? wholeCount(text).has_value() : Money::parse(text).has_value();
        if (!ok)
            return f;
    }
    return -1;
}

std::optional<QString> subscriptionYear(const QString &text)
{
    const QDate d = QDate::fromString(text + QStringLiteral("-01-01"), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

QVariant SubscriptionStore::value(int field, const QString &text) const
{
    if (text.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    switch (field) {
    case Price:
    case Amount:
        return Money::parse(text).value_or(Money()).param();
    case Count:
        return wholeCount(text).value_or(0);
    default:
        return text;
    }
}

std::optional<QList<qint64>> SubscriptionStore::ids(const SqlWhere &where, const QString &orderBy)
{
    QString sql = QStringLiteral("SELECT qkid FROM qk");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.text;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    QSqlQuery q;
    if (!m_conn.exec(sql, where.values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<qint64> ids;
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

std::optional<QStringList> SubscriptionStore::read(qint64 id)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT zdcode, issn, name, publisher, price, \"count\", jine, memo, type, "
                                    "lagclass, dates FROM qk WHERE qkid = ?"),
                     {id}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    QStringList fields;
    for (int i = 0; i < kSubscriptionFields; ++i) {
        const QVariant v = q.value(i);
        if (v.isNull())
            fields << QString();
        else if (i == Price || i == Amount)
            fields << Money::fromDecimalVariant(v).value_or(Money()).toString();
        else
            fields << v.toString();
    }
    return fields;
}

qint64 SubscriptionStore::insert(const QStringList &fields, const QString &operatorName, const QDate &date)
{
    QStringList columns = {QStringLiteral("yddate"), QStringLiteral("ydname")};
    QVariantList values = {date, operatorName};
    for (int i = 0; i < kSubscriptionFields; ++i) {
        if (fields.value(i).isEmpty())
            continue;
        columns << subscriptionColumn(i);
        values << value(i, fields.value(i));
    }
    const qint64 id = nextPeriodicalId(m_conn, Counter::Subscription, &m_error);
    if (id == 0)
        return 0;
    columns << QStringLiteral("qkid");
    values << id;
    const QString marks = QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QStringLiteral(", "));
    if (!m_conn.exec(QStringLiteral("INSERT INTO qk (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")), marks),
                     values)) {
        m_error = m_conn.errorText();
        return 0;
    }
    return id;
}

bool SubscriptionStore::update(qint64 id, const QStringList &fields, const QList<int> &changed)
{
    m_error.clear();
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < kSubscriptionFields; ++i) {
        if (!changed.contains(i))
            continue;
        sets << subscriptionColumn(i) + QStringLiteral(" = ?");
        values << value(i, fields.value(i));
    }
    if (sets.isEmpty())
        return true;
    values << id;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE qk SET %1 WHERE qkid = ?").arg(sets.join(QStringLiteral(", "))), values,
                     &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    return q.numRowsAffected() == 1;
}

std::optional<QList<SubscriptionHit>> SubscriptionStore::search(bool byTitle, const QString &text)
{
    QString sql = QStringLiteral("SELECT qkid, name, zdcode, issn, publisher, type, \"count\" FROM qk WHERE ");
    QVariantList values;
    if (byTitle) {
        sql += m_conn.dialect().ilikeEscaped(QStringLiteral("name"), QStringLiteral("?"));
        values << QLatin1Char('%') + Dialect::likeEscaped(text, false) + QLatin1Char('%');
    } else {
        sql += QStringLiteral("issn = ?");
        values << text;
    }
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<SubscriptionHit> hits;
    while (q.next()) {
        SubscriptionHit h;
        h.id = q.value(0).toLongLong();
        for (int c = 1; c < 7; ++c)
            h.cells << q.value(c).toString();
        hits.append(h);
    }
    return hits;
}

} // namespace korvel::periodicals
