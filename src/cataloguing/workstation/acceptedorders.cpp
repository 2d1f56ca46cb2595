#include "cataloguing/workstation/acceptedorders.h"
#include "common/database.h"

#include <QSqlQuery>

namespace korvel {

std::optional<bool> AcceptedOrders::anyWaiting(Connection &conn)
{
    QSqlQuery q;
    if (!conn.exec(conn.dialect().limit(QStringLiteral("SELECT cgkid FROM cgk WHERE status = 1"), 1), {}, &q))
        return std::nullopt;
    return q.next();
}

std::optional<QList<AcceptedOrders::Order>> AcceptedOrders::read(Connection &conn)
{
    QSqlQuery q;
    const QString sql = QStringLiteral("SELECT cgkid, batch, zdcode, isbn, bookname, bookcount, %1 AS Tdate "
                                       "FROM cgk WHERE status = 1 ORDER BY ysdate")
                            .arg(conn.dialect().dateSlashed(QStringLiteral("ysdate")));
    if (!conn.exec(sql, {}, &q))
        return std::nullopt;
    QList<Order> orders;
    while (q.next()) {
        Order o;
        o.cgkid = q.value(0).toInt();
        o.batch = q.value(1).toString();
        o.zdcode = q.value(2).toString();
        o.isbn = q.value(3).toString();
        o.bookname = q.value(4).toString();
        o.bookcount = q.value(5).isNull() ? QString() : q.value(5).toString();
        o.tdate = q.value(6).toString();
        orders.append(o);
    }
    return orders;
}

int AcceptedOrders::titleColumnWidth(int gridWidth, int gridHeight, int rowHeight, int rows)
{
    const bool fits = gridHeight > rowHeight * rows + 350;
    return gridWidth - 5040 - (fits ? 80 : 360);
}

} // namespace korvel
