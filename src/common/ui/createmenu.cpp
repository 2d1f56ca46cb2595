#include "common/ui/createmenu.h"
#include "common/ui/uiseam.h"

#include <QCursor>

namespace korvel {

namespace {
QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}
} // namespace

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
