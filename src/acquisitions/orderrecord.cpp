#include "acquisitions/orderrecord.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/money.h"

#include <QSqlQuery>

namespace korvel::acquisitions {

const QStringList &orderColumns()
{
    static const QStringList columns = {
        QStringLiteral("bookfrom"), QStringLiteral("bookname"),  QStringLiteral("author"),
        QStringLiteral("zdcode"),   QStringLiteral("isbn"),      QStringLiteral("publisher"),
        QStringLiteral("pubplace"), QStringLiteral("pubdate"),   QStringLiteral("edition"),
        QStringLiteral("pages"),    QStringLiteral("measure"),   QStringLiteral("classcode"),
        QStringLiteral("docclass"), QStringLiteral("lagclass"),  QStringLiteral("price"),
        QStringLiteral("cgff"),     QStringLiteral("yddate"),    QStringLiteral("bookcount"),
    };
    return columns;
}

IdCounter orderIdCounter()
{
    return {QStringLiteral("cgkid"), QStringLiteral("采购ID号"), QStringLiteral("cgk"), QStringLiteral("cgkid")};
}

qint64 nextOrderId(Connection &conn, QString *error)
{
    return nextGlobalId(conn, orderIdCounter(), error);
}

std::optional<QMap<int, QString>> readOrderStatusNames(Connection &conn, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT fieldsstatus, fieldsname FROM cgkStatus ORDER BY fieldsstatus"), {}, &q)) {
        *error = conn.errorText();
        return std::nullopt;
    }
    QMap<int, QString> names;
    while (q.next())
        names.insert(q.value(0).toInt(), q.value(1).toString());
    return names;
}

QVariant orderParam(Connection &conn, const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    if (value.canConvert<Money>() && value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().param();
    if (value.metaType().id() == QMetaType::QDate)
        return conn.dialect().dateParam(value.toDate());
    return value;
}

qint64 insertOrder(Connection &conn, const OrderValues &values, const QString &operatorName, QString *error)
{
    const QStringList &columns = orderColumns();
    if (values.size() != columns.size()) {
        *error = QStringLiteral("订单的字段数目不对。");
        return 0;
    }
    Transaction tx(conn);
    if (!tx.started()) {
        *error = conn.errorText();
        return 0;
    }
    const qint64 id = nextOrderId(conn, error);
    if (id == 0)
        return 0;
    QStringList names{columns.at(0)};
    QVariantList params{values.at(0).isNull() ? QVariant(QString()) : orderParam(conn, values.at(0))};
    for (int i = 1; i < columns.size(); ++i) {
        if (values.at(i).isNull() || !values.at(i).isValid())
            continue;
        names << columns.at(i);
        params << orderParam(conn, values.at(i));
    }
    names << QStringLiteral("cgkid") << QStringLiteral("cgname");
    params << id << operatorName;
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    if (!conn.exec(QStringLiteral("INSERT INTO cgk (%1) VALUES (%2)")
                       .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   params)
        || !tx.commit()) {
        *error = conn.errorText();
        return 0;
    }
    return id;
}

} // namespace korvel::acquisitions
