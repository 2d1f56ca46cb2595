#pragma once
#include "common/ui/formregistry.h"
#include "common/ui/uiseam.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace korvel {

// What the work programs' main windows have in common: the multiple-document
// area with the start-up picture behind its children, the status bar with
// the server date, the operator and the database, the toolbar along the top,
// and the commands every program offers (change password, printer setup,
// the regional-settings hint). Each program builds its own menus and buttons.
// Child windows keep their own size and place (the area does not maximise
// them); a window opened without owner while the main window is shown
// (a form of its own, a dialog, a message box) is owned by the main window
// and stays above it.
class WorkMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The multiple-document area "MDIArea" (owned by the window).
    QMdiArea *mdiArea() const { return m_mdi; }

    // Status-bar panel n (1 to 3, and 4 where the program has a fourth);
    // null before finishLoad or for another n.
    QLabel *statusPanel(int n) const;

    // Fills the three panels anew: "当前日期：" with the server date read now,
    // "操作员：  " with gOperatorName, "当前数据库：…上的【…】" with gServerName
    // and gDatabaseName. Does nothing before finishLoad.
    void refreshStatusBar();

    // True once the closing question was answered Yes.
    bool programEnded() const { return m_ended; }

signals:
    // The user confirmed closing: the program ends at once.
    void programEndRequested();

protected:
    // Names and captions the window and puts the multiple-document area in
    // its middle.
    WorkMainWindow(const QString &objectName, const QString &caption, QWidget *parent = nullptr);

    // The last step of building the window, once its menus and toolbar are
    // there: the start-up picture goes behind every child, then the status
    // bar "StatusBar1" gets its three panels, named panelName with %1 = 1..3,
    // and fills them. A non-empty fixedText adds a fourth panel at the right
    // end with that text, which never changes.
    void finishLoad(const QString &panelName, const QString &fixedText = QString());

    // Adds a menu item with its objectName and shortcut (none when empty);
    // triggering it runs handler when there is one. The menu owns the item.
    QAction *addItem(QMenu *menu, const QString &text, const QString &shortcut, const QString &name,
                     std::function<void()> handler);

    // Adds the toolbar "Toolbar1": fixed along the top, text under the icons.
    // The window owns it.
    QToolBar *addMainToolBar();
    // Adds a button to the toolbar with the objectName (and data) key; tip
    // false leaves it without a tooltip. Triggering it runs handler.
    QAction *addToolButton(QToolBar *bar, const QString &text, const QString &key, QStyle::StandardPixmap icon,
                           bool tip, std::function<void()> handler);
    // Adds an empty gap of width pixels to the toolbar.
    void addToolGap(QToolBar *bar, int width);

    // The question every way of closing the window asks first. Yes ends the
    // program (programEndRequested), anything else keeps every window open.
    void setClosingQuestion(const QString &text, MsgIcon icon, const QString &title,
                            MsgDefault defaultButton = MsgDefault::First);
    void closeEvent(QCloseEvent *event) override;

    // The change-password dialog, modal.
    void showPasswordDialog();
    // The printer's page setup for the program's printer.
    void showPrinterSetup();
    // Dates are always read and written as yyyy-MM-dd, so there is no
    // regional setting to open; the command shows the hint.
    void showRegionalHint();

    // Opening the forms of a registry, one instance of each (keyed by the
    // form's objectName). Nothing happens when make is empty or makes no form.
    // A new form made by make(this, arg): a QDialog is shown modally through
    // the seam, another widget application-modal; deleted when closed.
    void showModalForm(const FormRegistry::Factory &make, int arg = 0);
    // A child window in the area, made by make(nullptr, arg) and shown
    // maximised; an open one is shown again and brought to the front.
    QWidget *showChildForm(const QString &key, const FormRegistry::Factory &make, int arg = 0);
    // A window of its own, made by make(this, arg) when owned (kept in front
    // of the main window) or make(nullptr, arg); an open one is shown again
    // and brought to the front.
    QWidget *showOwnWindow(const QString &key, const FormRegistry::Factory &make, bool owned, int arg = 0);

public:
    // The open form of a key of showChildForm or showOwnWindow; null when closed.
    QWidget *openForm(const QString &key) const;

private:
    QMdiArea *m_mdi;
    QLabel *m_panels[4] = {};
    QHash<QString, QPointer<QWidget>> m_forms;
    struct {
        QString text;
        MsgIcon icon = MsgIcon::Question;
        QString title;
        MsgDefault defaultButton = MsgDefault::First;
    } m_closing;
    bool m_ended = false;
};

} // namespace korvel
