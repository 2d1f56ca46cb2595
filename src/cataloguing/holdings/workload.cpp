#include "cataloguing/holdings/workload.h"
#include "common/copystates.h"
#include "common/database.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace korvel {

std::optional<QDate> Workload::parseDate(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{4}|\\d{2})([-/])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(1).toInt();
    if (m.capturedLength(1) == 2)
        year += year < 30 ? 2000 : 1900;
    const QDate d(year, m.captured(3).toInt(), m.captured(4).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

bool Workload::hasFullYear(const QString &text)
{
    bool ok = false;
    text.left(4).toInt(&ok);
    return ok && text.size() >= 4;
}

std::optional<Workload::Figures> Workload::count(Connection &conn, const QDate &from, const QDate &to,
                                                 const std::optional<QString> &operatorName, QString *error)
{
    // Per title first, then over the titles: the condition is on the copy
    // columns, so only titles with a counted copy remain.
    QString sql = QStringLiteral("SELECT COUNT(j1), SUM(j2), SUM(j3) FROM (SELECT zsk.zskid AS j1, "
                                 "COUNT(sck.sckid) AS j2, SUM(%1) AS j3 FROM zsk LEFT JOIN sck ON zsk.zskid = sck.zskid "
                                 "AND %2 WHERE sck.opertime >= ? AND sck.opertime < ?")
                      .arg(conn.dialect().fen(QStringLiteral("sck.price")),
                           copystate::heldCondition(QStringLiteral("sck.bookstatus")));
    QVariantList values{conn.dialect().dateParam(from), conn.dialect().dateParam(to.addDays(1))};
    if (operatorName) {
        sql += QStringLiteral(" AND sck.operator = ?");
        values << *operatorName;
    }
    sql += QStringLiteral(" GROUP BY zsk.zskid) T");
    QSqlQuery q;
    if (!conn.exec(sql, values, &q) || !q.next()) {
        if (error)
            *error = conn.errorText();
        return std::nullopt;
    }
    Figures f;
    f.titles = q.value(0).toLongLong();
    f.copies = q.value(1).toLongLong();
    f.money = Money::fromFenVariant(q.value(2)).value_or(Money());
    return f;
}

} // namespace korvel
