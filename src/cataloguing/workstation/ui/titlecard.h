#pragma once
#include <QString>
#include <functional>

class QSqlQuery;
class QWidget;

namespace korvel {

class Connection;

// Shows a stored title as a catalogue card: reads the title with its first
// shown copy, builds the card record and opens the card view modally over
// parent. With no such row it shows noRowMessage; a record that cannot be
// built shows "生成marc数据失败!"; a database failure shows
// "出现错误！详细信息如下：" with the reason. Nothing is written.
void showTitleCard(QWidget *parent, int titleId, const QString &noRowMessage);

// The same for a card row that `read` positions *query on (false when
// there is none; a failure leaves its reason in *error).
using CardRowReader = std::function<bool(Connection &conn, QSqlQuery *query, QString *error)>;
void showCatalogueCard(QWidget *parent, const CardRowReader &read, const QString &noRowMessage);

} // namespace korvel
