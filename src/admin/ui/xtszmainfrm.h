#pragma once
#include "common/ui/workmainwindow.h"

#include <QPointer>

class QAction;
class QMdiSubWindow;

namespace korvel {

class SystemZLfrm;

// The administration program's main window ("…系统设置子系统"): the
// basic-data lists, users and rights, data initialisation, printer and
// regional settings, About, with the start-up picture behind its children.
class XtszMainFrm : public WorkMainWindow {
    Q_OBJECT
public:
    explicit XtszMainFrm(QWidget *parent = nullptr);

    // Opens the basic-data list of a kind ("馆藏地址" …), replacing an open one.
    SystemZLfrm *showBasicData(const QString &kind);
    // The open basic-data list, or null.
    SystemZLfrm *basicDataList() const;

    // User authorisation: the user list, for the operator "system" only.
    void userAuthorisation();
    // Data initialisation with its three questions.
    void DataInit_Click();
    // Empties the working data in one transaction: 0 done, -1 no connection,
    // otherwise the failing statement's error number (everything rolled back).
    int DataInitA();

    // The toolbar's button n (1 to 14); separators have no action.
    QAction *toolbarButton(int n) const;

signals:
    // The close was confirmed: the program ends with every window.
    void quitConfirmed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();

    QPointer<QMdiSubWindow> m_listWindow;
    QAction *m_buttons[15] = {};
};

} // namespace korvel
