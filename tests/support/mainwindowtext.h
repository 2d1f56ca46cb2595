#pragma once
// Main windows as text, for comparing their menus, toolbars and status bars.
#include "common/dialect.h"

#include <QString>
#include <QStringList>

class QMenuBar;
class QToolBar;

namespace korvel::test {

// Each menu of the bar as "title|item|item…": an item is its text and its
// shortcut apart by a blank ("-" for a separator); withNames appends
// "=objectName" to each item.
QStringList menuBarLines(const QMenuBar *bar, bool withNames = false);

// The toolbar's positions joined by blanks: "gap", "-" or "text=objectName".
QString toolbarLine(const QToolBar *bar);

// The third status panel as it names the test database on a backend.
QString databasePanelText(Backend backend);

} // namespace korvel::test
