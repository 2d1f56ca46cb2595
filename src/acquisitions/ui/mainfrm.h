#pragma once
#include "common/ui/workmainwindow.h"

#include <QHash>
#include <QPointer>
#include <QStyle>

class QAction;
class QMenu;
class QSessionManager;
class QToolBar;
class QToolButton;

namespace korvel::acquisitions {

// The acquisitions program's main window "Korvel图书馆管理集成系统V4.1-------图书采购":
// the menus and the toolbar of fifteen positions that open the program's
// forms, the start-up picture behind the child windows and four status-bar
// panels (server date, operator, database and a fixed text). Entries whose
// form is not registered (see buyforms.h), and the find form's entries
// whose report is not (BuyFindfrm::registerReport), are disabled. Every way of
// closing, a desktop logout included, asks "  是否确定退出该操作系统？（Y/N）";
// Yes ends the program (programEndRequested). Restored, it keeps itself in
// the middle of the screen.
class Mainfrm : public WorkMainWindow {
    Q_OBJECT
public:
    explicit Mainfrm(QWidget *parent = nullptr);

    // Enables each entry whose form is registered; run by the constructor.
    void updateEntries();
    // The menu item (by its name, "采购订单" …) or toolbar position
    // ("Button_3" … "Button_15"; "ButtonMenu_5_1" … the drop-down's items).
    QAction *action(const QString &objectName) const;
    // The drop-down button of position 5.
    QToolButton *printButton() const { return m_printButton; }
    // Position n (1 to 15) of the toolbar, as its ButtonClick dispatches it.
    void toolbarButtonClick(int index);
    // Item n (1-based) of position 5's menu, as its ButtonMenuClick does.
    void toolbarMenuClick(int index);

    // Closes an open order browser and opens a new one (the order form's
    // 浏览); null when the browser is not registered.
    QWidget *openNewOrderBrowser();
    // The program's main window, from anywhere (null when none is open).
    static Mainfrm *instance();

    // The open purchase order form (null when none).
    QWidget *orderForm() const { return m_orderForm; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Show { Modal, Separate, Child };
    QAction *entry(QMenu *menu, const QString &text, const QString &key, const QString &name, const QString &form,
                   Show how, int arg = 0);
    void open(const QString &form, Show how, int arg = 0);
    void openOrderForm();
    void buildMenus();
    void buildToolbar();
    void sessionEnding(QSessionManager &manager);

    QToolBar *m_toolbar = nullptr;
    QToolButton *m_printButton = nullptr;
    QPointer<QWidget> m_orderForm;
    // Entries and the registered form each needs.
    QList<QPair<QAction *, QString>> m_entries;
    // The find form's entries and the report (printType) each runs.
    QHash<QAction *, QString> m_findReports;
};

} // namespace korvel::acquisitions
