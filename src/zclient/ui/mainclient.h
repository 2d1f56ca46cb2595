#pragma once
#include "common/ui/workmainwindow.h"

class QLabel;

namespace korvel::zclient {

// RemoteDesk's main window "[Korvel图书馆管理集成系统]-------Z39.50客户端1.0":
// the menus and the toolbar of the client's commands, each opening its
// window as a modal dialog; three fixed status-bar panels; the clear
// command of the temporary store; the question before closing.
class mainClient : public WorkMainWindow {
    Q_OBJECT
public:
    explicit mainClient(QWidget *parent = nullptr);

    // The menu item or toolbar button of an objectName.
    QAction *action(const QString &objectName) const;
    // Status-bar panel n (1 to 3).
    QLabel *panel(int n) const;

    // The commands.
    void showServerList();
    void showSearch();
    void showStoreList();
    // 清空临时库数据: empties `book` after its question.
    void clearStore();
    void showMerge();
    void showSplit();
    void showAbout();

private:
    void buildMenus();
    void buildToolbar();
    // Opens a window inside the toolbar's error trap.
    void guarded(void (mainClient::*command)());

    QLabel *m_panels[3] = {};
};

} // namespace korvel::zclient
