#pragma once
#include "common/ui/workmainwindow.h"

#include <QList>
#include <QPair>

class QAction;
class QMenu;
class QToolBar;

namespace korvel::periodicals {

// The periodicals program's main window "Korvel图书馆管理集成系统V4.1…期刊管理":
// teal behind its child windows, the menus and the sixteen-slot toolbar
// that open the program's forms (one instance each), the delivery-rate
// setting, and the question before closing. Browsers come from serialForms();
// an entry whose form is not registered is disabled. In the normal state
// the window keeps itself centred on the screen.
class Mainfrm : public WorkMainWindow {
    Q_OBJECT
public:
    explicit Mainfrm(QWidget *parent = nullptr);

    // The menu item or toolbar button of an objectName ("mnuYuDing", "tbYuDing" …).
    QAction *action(const QString &objectName) const;
    // Enables each entry whose form is registered; run by the constructor.
    void updateEntries();

    // The delivery rate: shows the stored rate, asks for a new one and
    // stores it ("投递费率").
    void setDeliveryRate();

    // Bring-up routines of the entries.
    void showSubscriptions();
    void showEditWindow(const QString &form);
    void showChild(const QString &form);
    // A browser's hand-over: the open edit window of form ("YanShoufrm",
    // "contentfrm", "writeofffrm") is dropped, a new one is made in mode
    // "E" on the row id, loads it and is shown. Returns the window.
    QWidget *showEditWindowFor(const QString &form, qint64 id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void keepCentred();
    void closeEntryForms();
    QAction *childEntry(QMenu *menu, const QString &text, const QString &key, const QString &name,
                        const QString &form);

    QToolBar *m_toolbar = nullptr;
    QList<QPair<QAction *, QString>> m_entries;
};

} // namespace korvel::periodicals
