#include "cataloguing/printing/classstatistics.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QHash>
#include <QSqlQuery>

namespace korvel {

namespace {

// n / d rounded half away from zero, for n ≥ 0 and d > 0.
qint64 roundedQuotient(qint64 n, qint64 d) { return (2 * n + d) / (2 * d); }

bool fail(Connection &conn, QString *error)
{
    if (error)
        *error = conn.errorText();
    return false;
}

} // namespace

QString mainClassLetters() { return QStringLiteral("ABCDEFGHIJKNOPQRSTUVXZ"); }

std::optional<QList<ClassHoldingsRow>> zskFenLeiTJ(Connection &conn, QString *error)
{
    const Dialect &d = conn.dialect();
    const QString price = d.fen(QStringLiteral("price"));
    // Copies are summed per title first, so the titles are counted once
    // each and the join stays one row per title.
    const QString sql =
        QStringLiteral("SELECT UPPER(SUBSTR(z.classcode, 1, 1)), COUNT(*), SUM(s.c), SUM(s.v), SUM(s.wc), SUM(s.wv), "
                       "SUM(s.sc), SUM(s.sv) FROM zsk z LEFT JOIN (SELECT zskid, COUNT(*) AS c, SUM(%1) AS v, "
                       "SUM(CASE WHEN bookstatus = '注销' THEN 1 ELSE 0 END) AS wc, "
                       "SUM(CASE WHEN bookstatus = '注销' THEN %1 ELSE 0 END) AS wv, "
                       "SUM(CASE WHEN bookstatus <> '注销' AND bookstatus <> '丢失' THEN 1 ELSE 0 END) AS sc, "
                       "SUM(CASE WHEN bookstatus <> '注销' AND bookstatus <> '丢失' THEN %1 ELSE 0 END) AS sv "
                       "FROM sck GROUP BY zskid) s ON s.zskid = z.zskid "
                       "GROUP BY UPPER(SUBSTR(z.classcode, 1, 1))")
            .arg(price);
    QSqlQuery q;
    if (!conn.execStreamed(sql, {}, &q)) {
        fail(conn, error);
        return std::nullopt;
    }
    const QString letters = mainClassLetters();
    QList<ClassHoldingsRow> rows;
    for (QChar c : letters)
        rows.append({QString(c)});
    rows.append({QStringLiteral("其它")});
    ClassHoldingsRow total{QStringLiteral("合计")};
    const auto money = [](const QVariant &v) { return Money::fromFenVariant(v).value_or(Money()); };
    while (q.next()) {
        const QString letter = q.value(0).toString();
        const int at = letter.size() == 1 ? letters.indexOf(letter) : -1;
        for (ClassHoldingsRow *r : {&rows[at < 0 ? letters.size() : at], &total}) {
            r->titles += q.value(1).toLongLong();
            r->copies += q.value(2).toLongLong();
            r->value = Money::fromFen(r->value.fen() + money(q.value(3)).fen());
            r->writtenOff += q.value(4).toLongLong();
            r->writtenOffValue = Money::fromFen(r->writtenOffValue.fen() + money(q.value(5)).fen());
            r->inStock += q.value(6).toLongLong();
            r->inStockValue = Money::fromFen(r->inStockValue.fen() + money(q.value(7)).fen());
        }
    }
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    rows.append(total);
    return rows;
}

QString HoldingsFigures::rateText() const
{
    if (readers <= 0)
        return QStringLiteral("—");
    return Money::fromFen(roundedQuotient(inStock * 10000, readers)).toString(true) + QLatin1Char('%');
}

std::optional<HoldingsFigures> holdingsFigures(Connection &conn, QString *error)
{
    HoldingsFigures f;
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT COUNT(sckid) FROM sck WHERE bookstatus <> '丢失' AND bookstatus <> '注销'"),
                   {}, &q)) {
        fail(conn, error);
        return std::nullopt;
    }
    if (q.next())
        f.inStock = q.value(0).toLongLong();
    if (!conn.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT readercode FROM dzk "
                                  "WHERE readstatus = '有效') TempTable"),
                   {}, &q)) {
        fail(conn, error);
        return std::nullopt;
    }
    if (q.next())
        f.readers = q.value(0).toLongLong();
    return f;
}

std::optional<QString> mainClassName(Connection &conn, const QString &letter, QString *error)
{
    QSqlQuery q;
    const QString sql = QStringLiteral("SELECT mingcheng FROM ztfdl WHERE %1 = ?")
                            .arg(conn.dialect().left(QStringLiteral("leibie"), 1));
    if (!conn.exec(sql, {letter.left(1)}, &q)) {
        fail(conn, error);
        return std::nullopt;
    }
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QString classShareText(qint64 copies, qint64 total)
{
    if (copies <= 0 || total == 0)
        return QStringLiteral("0.00%");
    return Money::fromFen(roundedQuotient(copies * 10000, total)).toString(false) + QLatin1Char('%');
}

} // namespace korvel
