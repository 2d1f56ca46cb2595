#include "support/mainwindowtext.h"
#include "common/globals.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace korvel::test {

QStringList menuBarLines(const QMenuBar *bar, bool withNames)
{
    QStringList menus;
    for (QAction *top : bar->actions()) {
        QStringList line{top->text()};
        if (top->menu()) {
            for (QAction *a : top->menu()->actions()) {
                if (a->isSeparator()) {
                    line << QStringLiteral("-");
                    continue;
                }
                const QString key = a->shortcut().toString();
                QString item = key.isEmpty() ? a->text() : a->text() + QLatin1Char(' ') + key;
                if (withNames)
                    item += QLatin1Char('=') + a->objectName();
                line << item;
            }
        }
        menus << line.join(QLatin1Char('|'));
    }
    return menus;
}

QString toolbarLine(const QToolBar *bar)
{
    QStringList buttons;
    for (QAction *a : bar->actions())
        buttons << (a->isSeparator() ? QStringLiteral("-")
                    : a->objectName().isEmpty() ? QStringLiteral("gap")
                                                : a->text() + QLatin1Char('=') + a->objectName());
    return buttons.join(QLatin1Char(' '));
}

QString databasePanelText(Backend backend)
{
    return QStringLiteral("当前数据库：") + (backend == Backend::SQLite ? QString() : gServerName + QStringLiteral("上的"))
           + QStringLiteral("【") + gDatabaseName + QStringLiteral("】");
}

} // namespace korvel::test
