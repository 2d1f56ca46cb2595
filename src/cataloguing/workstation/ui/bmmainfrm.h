#pragma once
#include "common/ui/queryfrm.h"
#include "common/ui/workmainwindow.h"

#include <QHash>
#include <QPointer>
#include <QStyle>
#include <functional>

class QAction;
class QMdiSubWindow;
class QToolBar;

namespace korvel {

// The cataloguing program's main window "Korvel图书馆管理集成系统V4.1…图书编目子系统":
// the menus and the toolbar that open the program's forms, the start-up
// picture behind the child windows, and three status-bar panels (server
// date, operator, database) filled once when it opens. Entries whose form
// is not registered (see catforms.h) are disabled. Closing asks first;
// Yes ends the program (programEndRequested).
class BmMainFrm : public WorkMainWindow, public QueryTarget {
    Q_OBJECT
public:
    explicit BmMainFrm(QWidget *parent = nullptr);

    // New cataloguing: offers the accepted orders first when there are any,
    // otherwise brings the title-and-copies form to the front.
    void StartNewCataloguing();
    // The fund statistics: the query-condition dialog, whose OK calls loadData.
    void mnuZjTj_Click();
    // Builds the fund statistics for the dialog's condition and sort list
    // and shows them in a new report window.
    void loadData(const SqlWhere &where, const QString &orderby) override;

    // Enables each entry whose form is there; run by the constructor.
    void updateEntries();

    // The menu item or toolbar button of an objectName ("mnuZjTj", "Xsbm" …).
    QAction *action(const QString &objectName) const;
    // The report window of the last fund statistics (null before).
    QWidget *lastReportWindow() const { return m_lastReport; }

private:
    QAction *addButton(const QString &text, const QString &key, QStyle::StandardPixmap icon, bool tip,
                       std::function<void()> handler);
    void addGap(int width);
    void buildMenus();
    void buildToolbar();

    // Opening the registered forms, one instance each.
    void showModal(const QString &form, int arg = 0);
    void showChild(const QString &form);
    void showWindow(const QString &form, bool owned);
    void showClassViewer();

    QToolBar *m_toolbar;
    // Entries and the form each needs ("" for none).
    QList<QPair<QAction *, QString>> m_entries;
    QPointer<QWidget> m_lastReport;
};

} // namespace korvel
