#pragma once
#include "common/querybuilder.h"
#include "common/rowdelete.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::acquisitions {

// The statements of the order browser "采购查询管理": order lines of every
// status with the name of their status (empty when cgkStatus has none),
// and deletes. A failure gives nothing (or false) with errorText() set.
class OrderBrowse {
public:
    explicit OrderBrowse(Connection &conn) : m_conn(conn) {}

    // The browser's 21 column headers, the key "cgkID" first.
    static QStringList headers();
    // The order the browser opens with.
    static QString initialOrder() { return QStringLiteral(" Order By status ASC,yddate"); }

    // The lines of a WHERE text (empty or " Where …", values bound in
    // order) in the order of orderBy, each as its 21 cells' texts: the
    // order date as yyyy/mm/dd, the price as "0.00", NULL as "".
    std::optional<QList<QStringList>> list(const SqlWhere &where, const QString &orderBy);
    // Deletes the lines of these ids in one transaction (deleteRows): all
    // or none; nothing on failure.
    std::optional<DeletedRows> deleteOrders(const QList<qint64> &ids);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel::acquisitions
