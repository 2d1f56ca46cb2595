#pragma once
#include "common/idcounter.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace korvel {

class Connection;

namespace acquisitions {

// The states of an order line (cgk.status): ordered, received, catalogued.
enum OrderStatus { Ordered = 0, Received = 1, Catalogued = 2 };

// The ordering columns of cgk in the order of the order form's boxes 0 to 17
// (来源, 书名, 著者, 征订号, ISBN, 出版者, 出版地, 出版日期, 版本版次, 页码, 开本,
// 预分类, 文献类型, 作品语种, 估价, 采购方式, 预定日期, 预定册数).
const QStringList &orderColumns();
// The box numbers of the number, amount and date columns.
inline constexpr int kPagesBox = 9;
inline constexpr int kPriceBox = 14;
inline constexpr int kOrderDateBox = 16;
inline constexpr int kCopiesBox = 17;

// The counter row 'cgkid' of global, handing out ids above the highest
// stored cgkid.
IdCounter orderIdCounter();

// Draws the next order id inside the connection's open transaction (or one
// of its own): never one id twice across desks, and a rollback gives it
// back. 0 with *error set on failure.
qint64 nextOrderId(Connection &conn, QString *error);

// The names of the order states as cgkStatus holds them (status → name).
// nullopt with *error set when the table cannot be read.
std::optional<QMap<int, QString>> readOrderStatusNames(Connection &conn, QString *error);

// One order line's ordering values, one per box of orderColumns(): a null
// QVariant for an empty box, QString for text, qint64 for pages and
// copies, Money for the price and QDate for the order date.
using OrderValues = QVariantList;

// The value bound for one ordering value on this connection's backend.
QVariant orderParam(Connection &conn, const QVariant &value);

// Stores a new order line: the id is drawn from 'cgkid' in the insert's own
// transaction, so a failed insert spends no id. The insert names bookfrom,
// the non-null values of boxes 1 to 17, cgkid and cgname (the operator);
// status takes its default 0. Returns the new id, or 0 with *error set
// (nothing is stored then).
qint64 insertOrder(Connection &conn, const OrderValues &values, const QString &operatorName, QString *error);

} // namespace acquisitions
} // namespace korvel
