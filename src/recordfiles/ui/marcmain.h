#pragma once
#include "common/ui/workmainwindow.h"

#include <QDialog>
#include <QList>
#include <QPair>

namespace korvel::recordfiles {

// The record-file program's main window "Korvel图书馆管理系统-----------marc处理工具":
// the start-up picture behind its child windows, the menus and toolbar of
// the import, export, store, split and merge commands, the help page and
// the question before closing. It has no status bar.
class marcMain : public WorkMainWindow {
    Q_OBJECT
public:
    explicit marcMain(QWidget *parent = nullptr);

    // The menu item or toolbar button of an objectName ("mnuDaoru", "daoru" …).
    QAction *action(const QString &objectName) const;
    // Enables each entry whose form is registered; run by the constructor.
    void updateEntries();

    // Entries.
    void showSelectFile();
    void LoadQuery();
    void LoadQuerydel();
    void showRegistered(const QString &form);

private:
    void buildMenus();
    void buildToolbar();

    QList<QPair<QAction *, QString>> m_entries;
};

// The help page "【青萝软件】关于CNMARC工具".
class frmHelp : public QDialog {
    Q_OBJECT
public:
    explicit frmHelp(QWidget *parent = nullptr);
};

} // namespace korvel::recordfiles
