#include "circulation/losses/lostbooks.h"
#include "common/database.h"

#include <QSqlQuery>

namespace korvel::circulation {

LostBooks::Result LostBooks::failed()
{
    m_error = m_conn.errorText();
    return Result::Failed;
}

bool LostBooks::list(const SqlWhere &where, const QString &orderby, QList<QStringList> *rows)
{
    rows->clear();
    QString sql = QStringLiteral("Select barcode,bookname,readunit,readercode,name,%1,createdate From DiushiK")
                      .arg(m_conn.dialect().fen(QStringLiteral("yfjine")));
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where.text;
    if (!orderby.isEmpty())
        sql += QStringLiteral(" Order By ") + orderby;
    QSqlQuery q;
    if (!m_conn.exec(sql, where.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < 5; ++c)
            row << q.value(c).toString();
        const std::optional<Money> amount = Money::fromFenVariant(q.value(5));
        row << (amount ? amount->toString() : QString());
        const QDate date = toDate(q.value(6));
        row << (date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        rows->append(row);
    }
    return true;
}

LostBooks::Result LostBooks::exists(const LostKey &key, bool *found)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("Select barcode From DiuShiK Where readercode=? And barcode=?"),
                     {key.readercode, key.barcode}, &q))
        return failed();
    *found = q.next();
    return Result::Done;
}

LostBooks::Result LostBooks::add(LostRegistration *r)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("Select readunit From dzk Where readercode=?"), {r->readercode}, &q))
        return failed();
    r->readunit = q.next() ? q.value(0).toString() : QString();
    if (m_conn.exec(QStringLiteral("Insert into diushik (readercode, name, readunit, barcode, bookname, yfjine, "
                                   "createdate) Values (?, ?, ?, ?, ?, ?, ?)"),
                    {r->readercode, r->name, r->readunit, r->barcode, r->bookname, r->amount.param(),
                     m_conn.dialect().dateParam(r->createdate)},
                    &q))
        return Result::Done;
    if (isUniqueViolation(q.lastError()))
        return Result::Duplicate;
    return failed();
}

LostBooks::Result LostBooks::redate(const LostKey &key, const QDate &date)
{
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("Update diushik Set createdate=? Where barcode=? And readercode=?"),
                     {m_conn.dialect().dateParam(date), key.barcode, key.readercode}, &q))
        return failed();
    return q.numRowsAffected() == 1 ? Result::Done : Result::Gone;
}

std::optional<DeletedRows> LostBooks::remove(const QList<LostKey> &keys)
{
    m_error.clear();
    QVariantList values;
    for (const LostKey &k : keys)
        values << QVariant(QVariantList{k.readercode, k.barcode});
    return deleteRows(m_conn, {QStringLiteral("diushik"), QStringLiteral("readercode, barcode"), {}, {}, {}}, values,
                      &m_error);
}

} // namespace korvel::circulation
