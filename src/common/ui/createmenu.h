#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;

namespace korvel {

// A context menu at the mouse pointer, typically on a right click in a grid.
class CreateMenu {
public:
    // The caption (trimmed of blanks) of the item chosen by the last Popup;
    // "" when none was chosen.
    QString SelMenuString;

    // Shows items as a menu at the pointer (or at pos when given) and returns
    // the 1-based number of the chosen item, 0 when the menu was closed
    // without a choice. An item that reads "-" once blanks are trimmed is a
    // separator and still uses up its number.
    int Popup(const QStringList &items, QWidget *parent = nullptr,
              const QPoint &pos = QPoint(-1, -1));
};

} // namespace korvel
