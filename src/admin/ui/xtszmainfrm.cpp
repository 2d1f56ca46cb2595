#include "admin/ui/xtszmainfrm.h"
#include "admin/datainit.h"
#include "admin/ui/frmuserlogin.h"
#include "admin/ui/systemzlfrm.h"
#include "common/codetables.h"
#include "common/globals.h"
#include "common/users.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace korvel {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
const QString kSix = QStringLiteral("      ");
} // namespace

XtszMainFrm::XtszMainFrm(QWidget *parent)
    : WorkMainWindow(QStringLiteral("XtszMainFrm"),
                     QStringLiteral("Korvel图书馆管理集成系统V4.1--------------------系统设置子系统"), parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    buildMenus();
    buildToolbar();
    finishLoad(QStringLiteral("Panel%1"));
}

void XtszMainFrm::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *m = bar->addMenu(QStringLiteral("参数管理（&C）"));
    m->setObjectName(QStringLiteral("mnuParameters"));
    const struct { const char *text; const char *key; const char *name; bool separatorAfter; } kinds[] = {
        {"文献类型", "Ctrl+A", "mnuWxlx", false}, {"语言种类", "Ctrl+B", "mnuLanguage", false},
        {"作品尺寸", "Ctrl+D", "mnuSize", true},  {"采购方式", "Ctrl+E", "mnuCgfs", false},
        {"征订类型", "Ctrl+F", "mnuZdlx", true},  {"馆藏地址", "Ctrl+G", "mnuCzk", false},
        {"文章栏目", "Ctrl+H", "mnuWzlm", true},  {"读者类型", "Ctrl+I", "mnuDzlx", false},
        {"读者单位", "Ctrl+J", "mnuDzdw", false},
    };
    for (const auto &k : kinds) {
        const QString kind = QString::fromUtf8(k.text);
        // The first entry's caption is widened by six blanks; the kind is the text without them.
        const QString caption = kind == QStringLiteral("文献类型") ? kind + kSix : kind;
        addItem(m, caption, QString::fromLatin1(k.key), QString::fromLatin1(k.name),
                [this, caption] { showBasicData(caption.trimmed()); });
        if (k.separatorAfter)
            m->addSeparator();
    }

    m = bar->addMenu(QStringLiteral("用户管理（&M）"));
    addItem(m, QStringLiteral("修改口令") + kSix, QStringLiteral("F2"), QStringLiteral("mnuEditPass"),
            [this] { showPasswordDialog(); });
    m->addSeparator();
    addItem(m, QStringLiteral("用户授权") + kSix, QStringLiteral("F3"), QStringLiteral("mnuUserPower"),
            [this] { userAuthorisation(); });

    m = bar->addMenu(QStringLiteral("数据维护（&B）"));
    // Backup and restore are reached from the toolbar alone.
    addItem(m, QStringLiteral("数据备份") + kSix, QStringLiteral("Ctrl+L"), QStringLiteral("mnuBackup"), nullptr)
        ->setVisible(false);
    addItem(m, QStringLiteral("数据恢复"), QStringLiteral("Ctrl+M"), QStringLiteral("mnuRestore"), nullptr)
        ->setVisible(false);
    m->addSeparator()->setVisible(false);
    addItem(m, QStringLiteral("数据初始化"), QStringLiteral("Ctrl+N"), QStringLiteral("mnuDataInit"),
            [this] { DataInit_Click(); });

    m = bar->addMenu(QStringLiteral("系统管理（&X）"));
    addItem(m, QStringLiteral("打印机设置"), QStringLiteral("Ctrl+F1"), QStringLiteral("mnuPrinter"),
            [this] { showPrinterSetup(); });
    addItem(m, QStringLiteral("区域设置"), QStringLiteral("Ctrl+F2"), QStringLiteral("mnuRegion"),
            [this] { showRegionalHint(); });
    m->addSeparator();
    addItem(m, QStringLiteral("关于系统"), QStringLiteral("F1"), QStringLiteral("mnuAbout"), [this] {
        auto *about = new AboutFrm(this);
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
    });

    QAction *quit = bar->addAction(QStringLiteral("退出系统（&Q）"));
    quit->setObjectName(QStringLiteral("mnuQuit"));
    connect(quit, &QAction::triggered, this, &QWidget::close);
}

void XtszMainFrm::buildToolbar()
{
    QToolBar *bar = addMainToolBar();
    const struct { int n; const char *text; QStyle::StandardPixmap icon; } buttons[] = {
        {1, "", QStyle::SP_CustomBase},
        {3, "用户管理", QStyle::SP_DirHomeIcon},
        {5, "数据备份", QStyle::SP_DialogSaveButton},
        {7, "数据恢复", QStyle::SP_BrowserReload},
        {9, "初始数据", QStyle::SP_TrashIcon},
        {12, "修改口令", QStyle::SP_FileDialogDetailedView},
        {14, "退出设置", QStyle::SP_DialogCloseButton},
    };
    int next = 1;
    for (const auto &b : buttons) {
        for (; next < b.n; ++next)
            bar->addSeparator();
        const QString text = QString::fromUtf8(b.text);
        QAction *a = bar->addAction(text);
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(b.n));
        if (!text.isEmpty()) {
            a->setToolTip(text);
            a->setIcon(style()->standardIcon(b.icon));
        }
        m_buttons[b.n] = a;
        ++next;
    }
    connect(m_buttons[3], &QAction::triggered, this, [this] { userAuthorisation(); });
    connect(m_buttons[5], &QAction::triggered, this, [this] {
        msgBox(QStringLiteral("系统暂不提供数据备份功能，请手动备份数据！给你的工作带来不便我们非常抱歉！"),
               MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
    });
    connect(m_buttons[7], &QAction::triggered, this, [this] {
        msgBox(QStringLiteral("系统暂不提供数据恢复功能，请手动恢复数据！给你的工作带来不便我们非常抱歉！"),
               MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
    });
    connect(m_buttons[9], &QAction::triggered, this, [this] { DataInit_Click(); });
    connect(m_buttons[12], &QAction::triggered, this, [this] { showPasswordDialog(); });
    connect(m_buttons[14], &QAction::triggered, this, &QWidget::close);
}

QAction *XtszMainFrm::toolbarButton(int n) const
{
    return n >= 1 && n <= 14 ? m_buttons[n] : nullptr;
}

SystemZLfrm *XtszMainFrm::showBasicData(const QString &kind)
{
    // One list at a time: a new choice replaces the open one.
    if (m_listWindow) {
        m_listWindow->close();
        delete m_listWindow;
    }
    auto *list = new SystemZLfrm(kind);
    m_listWindow = mdiArea()->addSubWindow(list);
    m_listWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_listWindow->move(0, 0);
    m_listWindow->show();
    mdiArea()->setActiveSubWindow(m_listWindow);
    return list;
}

SystemZLfrm *XtszMainFrm::basicDataList() const
{
    return m_listWindow ? qobject_cast<SystemZLfrm *>(m_listWindow->widget()) : nullptr;
}

void XtszMainFrm::userAuthorisation()
{
    if (gOperatorName != kSystemUser) {
        msgBox(gOperatorName + QStringLiteral(",你没有权限进行用户授权！"), MsgButtons::Ok, MsgIcon::Information,
               kPrompt, this);
        return;
    }
    FrmUserLogin dlg(this);
    ui().execDialog(&dlg);
}

void XtszMainFrm::DataInit_Click()
{
    const QString questions[] = {
        QStringLiteral("危险操作！！！该操作删除的数据将不可恢复！！！\n"
                       "如果图书馆到目前为止还没有正式使用本系统，还没有编目和流通，你可以进行本操作；否则请停止本操作！！！\n"
                       "是否继续？（Y/N）"),
        QStringLiteral("危险操作！！！！！！\n\n"
                       "如果您不能确定图书馆是否进行了正式编目和流通，请停止本操作！！！\n"
                       "如果您只是浏览系统的功能，请停止本操作！！！\n\n"
                       "是否继续？（Y/N）"),
        QStringLiteral("危险操作！！！！！！危险操作！！！！！！\n\n"
                       "该操作删除的数据将不可恢复！！！\n\n"
                       "您确信要继续本操作吗？（Y/N）"),
    };
    for (const QString &q : questions)
        if (msgBox(q, MsgButtons::YesNo, MsgIcon::Critical, kPrompt, this, MsgDefault::Second) != MsgResult::Yes)
            return;
    if (DataInitA() == 0)
        msgBox(QStringLiteral("初始化成功"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
    else
        msgBox(QStringLiteral("初始化失败！"), MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
}

int XtszMainFrm::DataInitA()
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return -1;
    WaitCursor busy;
    DataInitialiser init(conn);
    const int result = init.run();
    busy.release();
    SubLib::CloseConnection(conn);
    return result;
}

void XtszMainFrm::closeEvent(QCloseEvent *event)
{
    if (msgBox(QStringLiteral("是否确定退出系统设置子系统？（Y/N）"), MsgButtons::YesNo, MsgIcon::Information,
               kPrompt, this)
        != MsgResult::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    emit quitConfirmed();
}

} // namespace korvel
