#include "common/ui/createmenu.h"
#include "common/globals.h"
#include "common/ui/uiseam.h"

#include <QCursor>

namespace korvel {

int CreateMenu::Popup(const QStringList &items, QWidget *parent, const QPoint &pos)
{
    QStringList shown;
    shown.reserve(items.size());
    for (const QString &item : items)
        shown << (trimBlanks(item) == QLatin1String("-") ? QStringLiteral("-") : item);
    const QPoint at = pos == QPoint(-1, -1) ? QCursor::pos() : pos;
    int chosen = ui().popupMenu(parent, shown, at);
    if (chosen < 1 || chosen > items.size() || shown[chosen - 1] == QLatin1String("-"))
        chosen = 0;
    SelMenuString = chosen ? trimBlanks(items[chosen - 1]) : QString();
    return chosen;
}

} // namespace korvel
