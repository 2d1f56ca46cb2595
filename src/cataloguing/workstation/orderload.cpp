#include "cataloguing/workstation/orderload.h"

#include "cataloguing/workstation/titleentry.h"
#include "common/copystates.h"
#include "common/database.h"

namespace korvel {

QStringList OrderLoad::orderColumns()
{
    return {QStringLiteral("bookname"),  QStringLiteral("author"),   QStringLiteral("isbn"),
            QStringLiteral("pubplace"),  QStringLiteral("publisher"), QStringLiteral("pubdate"),
            QStringLiteral("edition"),   QStringLiteral("pages"),    QStringLiteral("lagclass"),
            QStringLiteral("classcode"), QStringLiteral("measure"),  QStringLiteral("docclass"),
            QStringLiteral("price"),     QStringLiteral("bookcount")};
}

bool OrderLoad::read(Connection &conn, int orderId, Loaded *out)
{
    m_error.clear();
    *out = Loaded();
    const QStringList cols = orderColumns();
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT %1 FROM cgk WHERE cgkid = ?").arg(cols.join(QLatin1Char(','))), {orderId},
                   &q)) {
        m_error = conn.errorText();
        return false;
    }
    if (!q.next())
        return true;
    out->found = true;
    for (int i = 0; i < cols.size(); ++i)
        out->order << q.value(i);

    const QVariant name = out->order.at(0);
    const QVariant isbn = out->order.at(2);
    if (name.isNull())
        return true;
    QStringList titleCols = TitleCatalogue::titleColumns();
    for (QString &c : titleCols)
        c = (c == QLatin1String("price") ? QStringLiteral("sck.") : QStringLiteral("zsk.")) + c;
    QString sql = QStringLiteral("SELECT %1 FROM zsk JOIN sck ON zsk.zskid = sck.zskid WHERE %2 AND zsk.bookname = ?")
                      .arg(titleCols.join(QLatin1Char(',')), copystate::heldCondition(QStringLiteral("sck.bookstatus")));
    QVariantList values{name.toString()};
    if (!isbn.isNull()) {
        sql += QStringLiteral(" AND zsk.isbn = ?");
        values << isbn.toString();
    }
    sql += QStringLiteral(" ORDER BY zsk.zskid, sck.barcode");
    if (!conn.exec(conn.dialect().limit(sql, 1), values, &q)) {
        m_error = conn.errorText();
        return false;
    }
    if (!q.next())
        return true;
    out->titleId = q.value(0).toInt();
    for (int i = 0; i < titleCols.size(); ++i)
        out->title << q.value(i);
    return true;
}

QList<CopyRow> OrderLoad::orderedCopies(const Loaded &order)
{
    const QVariant count = order.order.value(int(orderColumns().indexOf(QLatin1String("bookcount"))));
    const QVariant price = order.order.value(int(orderColumns().indexOf(QLatin1String("price"))));
    const std::optional<double> money = numbertext::money(price.toString().trimmed());
    QList<CopyRow> rows;
    const int n = qMax(0, int(qRound(count.toDouble())));
    for (int i = 0; i < n; ++i) {
        CopyRow c;
        c.price = numbertext::moneyText(money.value_or(0));
        c.lendable = QStringLiteral("是");
        c.status = QStringLiteral("库本");
        rows << c;
    }
    return rows;
}

} // namespace korvel
