#include "common/ui/workmainwindow.h"
#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/ui/editpassfrm.h"
#include "common/ui/frmlook.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

namespace korvel {

WorkMainWindow::WorkMainWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setBackground(QColor(0, 128, 128));
    setCentralWidget(m_mdi);
}

void WorkMainWindow::finishLoad(const QString &panelName)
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
    refreshStatusBar();
}

QLabel *WorkMainWindow::statusPanel(int n) const
{
    return n >= 1 && n <= 3 ? m_panels[n - 1] : nullptr;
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

} // namespace korvel
