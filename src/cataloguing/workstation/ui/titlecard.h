#pragma once
#include <QString>

class QWidget;

namespace korvel {

// Shows a stored title as a catalogue card: reads the title with its first
// shown copy, builds the card record and opens the card view modally over
// parent. With no such row it shows noRowMessage; a record that cannot be
// built shows "生成marc数据失败!"; a database failure shows
// "出现错误！详细信息如下：" with the reason. Nothing is written.
void showTitleCard(QWidget *parent, int titleId, const QString &noRowMessage);

} // namespace korvel
