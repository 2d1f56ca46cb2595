#pragma once
#include "common/ui/workmainwindow.h"

#include <QPointer>
#include <QStyle>

class QAction;
class QMenu;
class QToolBar;

namespace korvel {

// The circulation program's main window "Korvel图书馆管理集成系统V4.1…图书流通子系统":
// the menus and the toolbar that open the program's forms (one instance of
// each), the start-up picture behind the child windows, four status-bar
// panels (server date, operator, database and a fixed text) and the
// start-up question about overdue loans. Entries whose form is not
// registered (see circforms.h) are disabled. Closing asks first; Yes ends
// the program (programEndRequested).
class LtMainFrm : public WorkMainWindow {
    Q_OBJECT
public:
    explicit LtMainFrm(QWidget *parent = nullptr);

    // True when a loan was due before the server's date; false also when no
    // connection could be opened. A failed statement sets *error.
    bool HasOverdueLoans(QString *error = nullptr);
    // The end of the load, once the window is on the screen: asks
    // "借还书库中存在超期书刊，是否查看？" when a loan is overdue; Yes opens the
    // overdue manager.
    void askAboutOverdueLoans();

    // Enables each entry whose form is registered; run by the constructor.
    void updateEntries();
    // The menu item or toolbar button of an objectName ("mnuTsjh", "JHBook" …).
    QAction *action(const QString &objectName) const;

    // The form that the hidden Edit menu's "删除 " acts on (none in this program).
    QPointer<QWidget> MenuForm;

private:
    enum class Show { Modal, Owned, Separate, Child };
    QAction *entry(QMenu *menu, const QString &text, const QString &key, const QString &name, const QString &form,
                   Show how, int arg = 0);
    QAction *button(const QString &text, const QString &key, QStyle::StandardPixmap icon, bool tip,
                    std::function<void()> handler, const QString &form = QString());
    void open(const QString &form, Show how, int arg = 0);
    void showDesk(bool owned);
    void showReaderTypes();
    void buildMenus();
    void buildToolbar();

    QToolBar *m_toolbar = nullptr;
    // Entries and the registered form each needs.
    QList<QPair<QAction *, QString>> m_entries;
};

} // namespace korvel
