#include "zclient/ui/mainclient.h"

#include "cataloguing/copycat/ui/dataserver.h"
#include "common/database.h"
#include "common/ui/aboutfrm.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"
#include "marcfiles/ui/frmcutfile.h"
#include "marcfiles/ui/frmunionfile.h"
#include "zclient/bookstore.h"
#include "zclient/remotequery.h"
#include "zclient/ui/begin.h"
#include "zclient/ui/getmarcdate.h"
#include "zclient/ui/outtofile.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <exception>

namespace korvel::zclient {

namespace {

// The server list on the local store, its passwords under the user's key,
// its test through the service chain when the entry is the service's.
ServerListHost localServerList()
{
    ServerListHost host;
    host.openStore = [](Connection &conn) { return OpenLocalStore(conn) == kStoreOpen; };
    host.secrets = ServerList::Secrets::User;
    host.test = [](const RemoteServer &fields) { return testTarget(fields); };
    return host;
}

// The split and merge windows in RemoteDesk's look, reporting in its
// message-list window (whose save appends to errorlog.txt).
marcfiles::MarcFileWindowSetup fileWindowSetup()
{
    marcfiles::MarcFileWindowSetup setup;
    setup.look = marcfiles::MarcFileWindowSetup::Look::RemoteDesk;
    setup.showReport = [](QWidget *parent, const QString &report) { showMessageList(report, parent); };
    return setup;
}

} // namespace

mainClient::mainClient(QWidget *parent)
    : WorkMainWindow(QStringLiteral("mainClient"), QStringLiteral("[Korvel图书馆管理集成系统]-------Z39.50客户端1.0"),
                     parent)
{
    buildMenus();
    buildToolbar();
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const QString texts[] = {QStringLiteral("青萝软件"), QStringLiteral("Z39.50客户端1.0"),
                             QStringLiteral("远程数据库检索，数据保存到临时库后导出为机读目录文件")};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(texts[i], bar);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        bar->addPermanentWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    setStatusBar(bar);
    setClosingQuestion(QStringLiteral("确定退出系统？（Y/N）"), MsgIcon::Information, QStringLiteral("操作提示"),
                       MsgDefault::Second);
}

QAction *mainClient::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

QLabel *mainClient::panel(int n) const
{
    return n >= 1 && n <= 3 ? m_panels[n - 1] : nullptr;
}

void mainClient::buildMenus()
{
    QMenu *settings = menuBar()->addMenu(QStringLiteral("参数设置"));
    addItem(settings, QStringLiteral("远程服务器参数设置"), QStringLiteral("Ctrl+S"), QStringLiteral("mnuServer"),
            [this] { showServerList(); });
    QMenu *search = menuBar()->addMenu(QStringLiteral("查询数据"));
    addItem(search, QStringLiteral("获取远程服务器数据"), QStringLiteral("Ctrl+G"), QStringLiteral("mnuGetData"),
            [this] { showSearch(); });
    QMenu *store = menuBar()->addMenu(QStringLiteral("临时库操作"));
    addItem(store, QStringLiteral("marc数据导出到文件"), QStringLiteral("Ctrl+O"), QStringLiteral("mnuOutToFile"),
            [this] { showStoreList(); });
    addItem(store, QStringLiteral("清空临时库数据"), QStringLiteral("Ctrl+D"), QStringLiteral("mnuDeleteAll"),
            [this] { clearStore(); });
    QMenu *files = menuBar()->addMenu(QStringLiteral("机读文件处理"));
    addItem(files, QStringLiteral("合并机读目录文件"), QStringLiteral("Ctrl+U"), QStringLiteral("mnuUnion"),
            [this] { showMerge(); });
    addItem(files, QStringLiteral("拆分机读目录文件"), QStringLiteral("Ctrl+C"), QStringLiteral("mnuCut"),
            [this] { showSplit(); });
    QMenu *help = menuBar()->addMenu(QStringLiteral("系统帮助"));
    addItem(help, QStringLiteral("关于系统"), QStringLiteral("Ctrl+A"), QStringLiteral("mnuAbout"),
            [this] { showAbout(); });
    addItem(help, QStringLiteral("操作说明"), QStringLiteral("F1"), QStringLiteral("mnuHelp"), [this] { showAbout(); });
    QMenu *quit = menuBar()->addMenu(QStringLiteral("退出系统"));
    addItem(quit, QStringLiteral("退出系统"), QStringLiteral("Ctrl+Q"), QStringLiteral("mnuQuit"), [this] { close(); });
}

void mainClient::buildToolbar()
{
    QToolBar *bar = addMainToolBar();
    addToolButton(bar, QStringLiteral("参数设置"), QStringLiteral("tools"), QStyle::SP_FileDialogDetailedView, false,
                  [this] { guarded(&mainClient::showServerList); });
    addToolButton(bar, QStringLiteral("查询数据"), QStringLiteral("connect"), QStyle::SP_FileDialogContentsView, false,
                  [this] { guarded(&mainClient::showSearch); });
    // A drop-down button: a click on its body does nothing, its menu acts.
    QAction *database = addToolButton(bar, QStringLiteral("临时库操作"), QStringLiteral("database"),
                                      QStyle::SP_DriveHDIcon, false, [] {});
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("databaseMenu"));
    QAction *out = menu->addAction(QStringLiteral("marc数据导出到文件"));
    out->setObjectName(QStringLiteral("outToFile"));
    out->setData(QStringLiteral("outToFile"));
    connect(out, &QAction::triggered, this, [this] { guarded(&mainClient::showStoreList); });
    QAction *all = menu->addAction(QStringLiteral("清空临时库数据"));
    all->setObjectName(QStringLiteral("deleteAll"));
    all->setData(QStringLiteral("deleteAll"));
    connect(all, &QAction::triggered, this, [this] { guarded(&mainClient::clearStore); });
    database->setMenu(menu);
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(database)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    addToolButton(bar, QStringLiteral("机读文件合并"), QStringLiteral("union"), QStyle::SP_FileDialogNewFolder, false,
                  [this] { guarded(&mainClient::showMerge); });
    addToolButton(bar, QStringLiteral("机读文件分割"), QStringLiteral("cut"), QStyle::SP_DialogResetButton, false,
                  [this] { guarded(&mainClient::showSplit); });
    addToolButton(bar, QStringLiteral("退出系统"), QStringLiteral("quit"), QStyle::SP_DialogCloseButton, false,
                  [this] { close(); });
}

void mainClient::guarded(void (mainClient::*command)())
{
    try {
        (this->*command)();
    } catch (const std::exception &e) {
        tellUnexpected(QString::fromLocal8Bit(e.what()), this, promptTitle());
    }
}

void mainClient::showServerList()
{
    dataServer form(this, localServerList());
    ui().execDialog(&form);
}

void mainClient::showSearch()
{
    getMarcDate form(this);
    ui().execDialog(&form);
}

void mainClient::showStoreList()
{
    outToFile form(this);
    ui().execDialog(&form);
}

void mainClient::clearStore()
{
    WaitCursor wait;
    if (!askYesDefaultNo(QStringLiteral("确定要清空临时库的数据吗？"), this))
        return;
    Connection conn;
    if (OpenLocalStore(conn, this) != kStoreOpen)
        return;
    BookStore store(conn);
    if (!store.clear())
        tell(QStringLiteral("操作失败！详细信息如下：\r\n") + store.errorText(), this);
    else
        tell(QStringLiteral("临时库数据清空完毕！"), this);
}

void mainClient::showMerge()
{
    marcfiles::frmUnionFile form(fileWindowSetup(), this);
    ui().execDialog(&form);
}

void mainClient::showSplit()
{
    marcfiles::frmCutFile form(fileWindowSetup(), this);
    ui().execDialog(&form);
}

void mainClient::showAbout()
{
    AboutFrm about(this);
    if (auto *title = about.findChild<QLabel *>(QStringLiteral("labProduct"))) {
        title->setText(QStringLiteral("【Korvel图书馆管理软件--Z39.50客户端】"));
        title->adjustSize();
    }
    ui().execDialog(&about);
}

} // namespace korvel::zclient
