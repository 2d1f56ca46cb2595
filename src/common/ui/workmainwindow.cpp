#include "common/ui/workmainwindow.h"
#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/ui/editpassfrm.h"
#include "common/ui/frmlook.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

namespace korvel {

namespace {

// Every window of the program that opens without an owner while the main
// window is on the screen is owned by it, so that it stays above the main
// window when that is clicked, as modal forms and the program's own windows
// should. The owner is given before the window reaches the screen.
class OwnedWindows : public QObject {
public:
    explicit OwnedWindows(QMainWindow *main) : QObject(main), m_main(main) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || w == m_main || !m_main->isVisible())
            return false;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            return false;
        QWindow *handle = w->windowHandle();
        QWindow *owner = m_main->windowHandle();
        if (handle && owner && !handle->transientParent() && !qobject_cast<QMainWindow *>(w))
            handle->setTransientParent(owner);
        return false;
    }

private:
    QMainWindow *m_main;
};

// A form put into the multiple-document area keeps the size it was given
// before (its designed size): the area would size its child window by the
// form's size hint. The size is noted when the form enters its child window
// and given back when that is first shown in the normal state; a child shown
// maximised is left to the area.
class DesignedSizes : public QObject {
public:
    explicit DesignedSizes(QMdiArea *area) : QObject(area), m_area(area)
    {
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        static const char *const kDesigned = "korvelDesignedSize"; // read by fit()
        static const char *const kPlaced = "korvelPlaced";
        if (watched == m_area->viewport()) {
            // A child window announces itself while it is being made, before
            // it is one; it is known for one by its later events.
            if (event->type() == QEvent::ChildAdded)
                static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
            return false;
        }
        auto *sub = qobject_cast<QMdiSubWindow *>(watched);
        if (!sub)
            return false;
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType() && static_cast<QWidget *>(child)->testAttribute(Qt::WA_Resized)
                && !child->property(kDesigned).isValid()) {
                child->setProperty(kDesigned, static_cast<QWidget *>(child)->size());
                // Sized now, the area leaves the size alone, and a child shown
                // maximised comes back to it when restored.
                fit(sub, static_cast<QWidget *>(child));
            }
        } else if (event->type() == QEvent::Show && !sub->property(kPlaced).toBool()) {
            sub->setProperty(kPlaced, true);
            if (sub->widget() && !sub->isMaximized() && !sub->isMinimized())
                fit(sub, sub->widget()); // with the frame as it is now
        }
        return false;
    }

private:
    static void fit(QMdiSubWindow *sub, QWidget *form)
    {
        const QVariant designed = form->property("korvelDesignedSize");
        if (!designed.isValid())
            return;
        const QSize size = designed.toSize();
        const QMargins m = sub->contentsMargins();
        sub->resize(size.width() + m.left() + m.right(), size.height() + m.top() + m.bottom());
    }

    QMdiArea *m_area;
};

} // namespace

WorkMainWindow::WorkMainWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setBackground(QColor(0, 128, 128));
    // The start-up picture behind the children is maximised; the others
    // keep the size and place they are given (forms designed maximised
    // show themselves so).
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    new DesignedSizes(m_mdi);
    setCentralWidget(m_mdi);
    qApp->installEventFilter(new OwnedWindows(this));
}

void WorkMainWindow::finishLoad(const QString &panelName, const QString &fixedText)
{
    FrmLook::showIn(m_mdi);
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(bar);
        m_panels[i]->setObjectName(panelName.arg(i + 1));
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    if (!fixedText.isEmpty()) {
        m_panels[3] = new QLabel(fixedText, bar);
        m_panels[3]->setObjectName(panelName.arg(4));
        m_panels[3]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(m_panels[3]);
    }
    refreshStatusBar();
}

QLabel *WorkMainWindow::statusPanel(int n) const
{
    return n >= 1 && n <= 4 ? m_panels[n - 1] : nullptr;
}

void WorkMainWindow::refreshStatusBar()
{
    if (!m_panels[0])
        return;
    m_panels[0]->setText(QStringLiteral("当前日期：")
                         + SubLib::GetServerDate().toString(QStringLiteral("yyyy年MM月dd日hh时")));
    m_panels[1]->setText(QStringLiteral("操作员：  ") + gOperatorName);
    m_panels[2]->setText(QStringLiteral("当前数据库：")
                         + databasePlace(isEmbeddedSetting(gConnectionString), gServerName, gDatabaseName));
}

QAction *WorkMainWindow::addItem(QMenu *menu, const QString &text, const QString &shortcut, const QString &name,
                                 std::function<void()> handler)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(QKeySequence(shortcut));
    connect(a, &QAction::triggered, this, [handler] { if (handler) handler(); });
    return a;
}

QToolBar *WorkMainWindow::addMainToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Toolbar1"));
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return bar;
}

QAction *WorkMainWindow::addToolButton(QToolBar *bar, const QString &text, const QString &key,
                                       QStyle::StandardPixmap icon, bool tip, std::function<void()> handler)
{
    QAction *a = bar->addAction(style()->standardIcon(icon), text);
    a->setObjectName(key);
    a->setData(key);
    connect(a, &QAction::triggered, this, [handler] { if (handler) handler(); });
    if (!tip) {
        if (QWidget *w = bar->widgetForAction(a))
            w->setToolTip(QString());
    }
    return a;
}

void WorkMainWindow::addToolGap(QToolBar *bar, int width)
{
    auto *gap = new QWidget(bar);
    gap->setFixedWidth(width);
    bar->addWidget(gap);
}

void WorkMainWindow::setClosingQuestion(const QString &text, MsgIcon icon, const QString &title,
                                        MsgDefault defaultButton)
{
    m_closing = {text, icon, title, defaultButton};
}

void WorkMainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closing.text.isEmpty()
        && msgBox(m_closing.text, MsgButtons::YesNo, m_closing.icon, m_closing.title, this, m_closing.defaultButton)
               != MsgResult::Yes) {
        event->ignore();
        return;
    }
    m_ended = true;
    event->accept();
    emit programEndRequested();
}

void WorkMainWindow::showPasswordDialog()
{
    EditPassFrm dlg(this);
    ui().execDialog(&dlg);
}

void WorkMainWindow::showPrinterSetup()
{
    ui().pageSetupDialog(this, &programPrinter());
}

void WorkMainWindow::showRegionalHint()
{
    msgBox(QStringLiteral("请选择日期标签，将【短日期样式】修改为【yyyy-MM-dd】"), MsgButtons::Ok,
           MsgIcon::Information, QStringLiteral("操作提示"), this);
}

void WorkMainWindow::showModalForm(const FormRegistry::Factory &make, int arg)
{
    QWidget *w = make ? make(this, arg) : nullptr;
    if (auto *dlg = qobject_cast<QDialog *>(w)) {
        ui().execDialog(dlg);
        delete dlg;
    } else if (w) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
    }
}

QWidget *WorkMainWindow::showChildForm(const QString &key, const FormRegistry::Factory &make, int arg)
{
    QPointer<QWidget> &form = m_forms[key];
    QMdiSubWindow *sub = form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
    if (!sub) {
        QWidget *w = make ? make(nullptr, arg) : nullptr;
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose);
        sub = m_mdi->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        form = w;
    } else {
        sub->show();
        form->show();
    }
    m_mdi->setActiveSubWindow(sub);
    return form;
}

QWidget *WorkMainWindow::showOwnWindow(const QString &key, const FormRegistry::Factory &make, bool owned, int arg)
{
    QPointer<QWidget> &win = m_forms[key];
    if (!win) {
        QWidget *w = make ? make(owned ? this : nullptr, arg) : nullptr;
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (owned)
            w->setWindowFlag(Qt::Window);
        win = w;
    }
    win->show();
    win->raise();
    win->activateWindow();
    return win;
}

QWidget *WorkMainWindow::openForm(const QString &key) const
{
    return m_forms.value(key);
}

} // namespace korvel
