// RemoteDesk's start, main window and server list.
#include "cataloguing/copycat/ui/dataserver.h"
#include "common/folders.h"
#include "common/marc/marctext.h"
#include "common/protect.h"
#include "common/settings.h"
#include "common/ui/programstart.h"
#include "support/fakeui.h"
#include "support/zservers.h"
#include "zclient/remotesettings.h"
#include "zclient/ui/begin.h"
#include "zclient/ui/mainclient.h"
#include "marcfiles/ui/frmunionfile.h"
#include "zclient_fixture.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

using namespace korvel;
using namespace korvel::zclient;
using namespace korvel::test;

namespace {

class RemoteDeskTest : public LocalStoreTest {};

QString storedLogin(const QString &name)
{
    Connection conn;
    EXPECT_TRUE(openLocalStoreFile(conn));
    return conn.scalar(QStringLiteral("SELECT serverlogin FROM server WHERE servername = ?"), {name}).toString();
}

} // namespace

TEST_F(RemoteDeskTest, StartsOnceAndMakesItsStoreForTheUserAlone)
{
    QFile::remove(localStoreFile());
    ProgramStart first(QStringLiteral("RemoteDesk"), QStringLiteral("Z39.50客户端"));
    ASSERT_TRUE(startRemoteDesk(first));
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(QFile::permissions(localStoreFile()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(countRows(QStringLiteral("book")), 0);
    EXPECT_EQ(countRows(QStringLiteral("server")), 0);

    ProgramStart second(QStringLiteral("RemoteDesk"), QStringLiteral("Z39.50客户端"));
    EXPECT_FALSE(startRemoteDesk(second));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("程序已经运行，不能再次装载。"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));

    EXPECT_EQ(PadNumber(5, 42), QStringLiteral("00042"));
    EXPECT_EQ(PadNumber(2, 123), QString());
    EXPECT_EQ(PadNumber(0, 0), QString());
}

TEST_F(RemoteDeskTest, ClearEmptiesOnlyTheTemporaryStore)
{
    addServer(QStringLiteral("lib"), QStringLiteral("Default"), QStringLiteral("10.0.0.1"), 210);
    mainClient w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("[Korvel图书馆管理集成系统]-------Z39.50客户端1.0"));
    EXPECT_EQ(w.panel(1)->text(), QStringLiteral("青萝软件"));
    EXPECT_EQ(w.panel(2)->text(), QStringLiteral("Z39.50客户端1.0"));
    {
        Connection conn;
        ASSERT_TRUE(openLocalStoreFile(conn));
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO book (bookname, marc) VALUES ('a', 'm')")));
    }
    // No: nothing changes.
    fakeUi().answers = {MsgResult::No};
    w.action(QStringLiteral("mnuDeleteAll"))->trigger();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("确定要清空临时库的数据吗？"));
    EXPECT_EQ(fakeUi().messages.back().defaultButton, MsgDefault::Second);
    EXPECT_EQ(countRows(QStringLiteral("book")), 1);
    // Yes, through the toolbar's drop-down item, and again on the empty store.
    for (int i = 0; i < 2; ++i) {
        fakeUi().answers = {MsgResult::Yes};
        w.action(QStringLiteral("deleteAll"))->trigger();
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("临时库数据清空完毕！"));
        EXPECT_EQ(countRows(QStringLiteral("book")), 0);
        EXPECT_EQ(countRows(QStringLiteral("server")), 1);
    }
    // The body of the drop-down button does nothing.
    fakeUi().reset();
    w.action(QStringLiteral("database"))->trigger();
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_TRUE(fakeUi().dialogsShown.empty());

    // The store deleted: every store command says so and goes no further.
    QFile::remove(localStoreFile());
    fakeUi().answers = {MsgResult::Yes};
    w.action(QStringLiteral("mnuDeleteAll"))->trigger();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("找不到库文件。请检查当前路径下系统文件是否丢失！"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
}

TEST_F(RemoteDeskTest, ClosingAsksFirst)
{
    mainClient w;
    w.show();
    fakeUi().answers = {MsgResult::No};
    EXPECT_FALSE(w.close());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("确定退出系统？（Y/N）"));
    EXPECT_EQ(fakeUi().messages.back().defaultButton, MsgDefault::Second);
    fakeUi().answers = {MsgResult::Yes};
    w.action(QStringLiteral("quit"))->trigger();
    EXPECT_TRUE(w.programEnded());
}

TEST_F(RemoteDeskTest, CommandsOpenTheirWindowsModally)
{
    mainClient w;
    const std::pair<const char *, const char *> commands[] = {
        {"mnuServer", "dataServer"}, {"connect", "getMarcDate"}, {"outToFile", "outToFile"},
        {"mnuAbout", "AboutFrm"},    {"union", "frmUnionFile"},  {"mnuCut", "frmCutFile"}};
    for (const auto &[action, form] : commands) {
        fakeUi().dialogsShown.clear();
        w.action(QLatin1String(action))->trigger();
        EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QLatin1String(form)}) << action;
    }
    EXPECT_EQ(w.action(QStringLiteral("mnuServer"))->shortcut().toString(), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(w.action(QStringLiteral("mnuHelp"))->shortcut().toString(), QStringLiteral("F1"));
}

// ---- The server list -------------------------------------------------------

TEST_F(RemoteDeskTest, ServerListChecksAndStoresEntriesInTheLocalStore)
{
    mainClient w;
    dataServer *form = nullptr;
    std::function<void(dataServer &)> steps;
    fakeUi().dialogHandlers[QStringLiteral("dataServer")] = [&](QDialog *d) {
        steps(*static_cast<dataServer *>(d));
        return 0;
    };
    steps = [&](dataServer &f) {
        form = &f;
        f.addServer();
        const QStringList values{QStringLiteral("Lib Server"), QString(), QStringLiteral("192.168.1.5"), QString(),
                                 QString(), QStringLiteral("s'cret")};
        for (int i = 0; i < 6; ++i)
            f.Text1(i)->setText(values[i]);
        f.saveServer();
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("参数增加成功！"));
        EXPECT_EQ(f.List1()->item(0)->text(), QStringLiteral("lib server"));
        EXPECT_EQ(f.Text1(1)->text(), QStringLiteral("Default"));
        EXPECT_EQ(f.Text1(3)->text(), QStringLiteral("210"));
        EXPECT_FALSE(f.Text1(0)->isEnabled());

        const std::pair<const char *, QString> refusals[] = {
            {"localhost", QStringLiteral("IP地址无效！")},
            {"10.1", QStringLiteral("IP地址无效！")},
        };
        for (const auto &[address, message] : refusals) {
            f.addServer();
            f.Text1(0)->setText(QStringLiteral("x"));
            f.Text1(2)->setText(QLatin1String(address));
            f.saveServer();
            EXPECT_EQ(fakeUi().lastText(), message) << address;
        }
        f.Text1(2)->setText(QStringLiteral("z.example.org"));
        f.Text1(3)->setText(QStringLiteral("21a"));
        f.saveServer();
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("端口号应该为数值！"));
        EXPECT_EQ(f.List1()->count(), 1);
    };
    w.showServerList();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(countRows(QStringLiteral("server")), 1);
    // The password is stored protected for the user, and read back clear.
    const QString stored = storedLogin(QStringLiteral("lib server"));
    EXPECT_TRUE(isProtected(stored));
    QString clear;
    ASSERT_TRUE(unprotectSecret(stored, &clear));
    EXPECT_EQ(clear, QStringLiteral("s'cret"));

    // The built-in entry cannot be deleted; a clear stored password is shown
    // and stored protected on the next save.
    {
        Connection conn;
        ASSERT_TRUE(openLocalStoreFile(conn));
        ASSERT_TRUE(conn.exec(QStringLiteral("INSERT INTO server (servername, serverdate, serverip, serversort,"
                                             " serveruser, serverlogin) VALUES (?, 'db', 'svc.example.org', '2100',"
                                             " '', 'plain')"),
                              {ServerList::builtInName()}));
    }
    steps = [&](dataServer &f) {
        f.List1()->setCurrentRow(1);
        f.listClicked();
        EXPECT_EQ(f.Text1(5)->text(), QStringLiteral("plain"));
        for (int i = 0; i < 6; ++i)
            EXPECT_FALSE(f.Text1(i)->isEnabled()) << i;
        f.deleteServer();
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("不能删除青萝软件编目结点！"));
        f.saveServer();
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("参数修改成功！"));
    };
    w.showServerList();
    EXPECT_EQ(countRows(QStringLiteral("server")), 2);
    EXPECT_TRUE(isProtected(storedLogin(ServerList::builtInName())));
}

TEST_F(RemoteDeskTest, ServerListTestUsesTheProbeTermAndTheServiceChainMemory)
{
    auto z = TestZServer::start(TestZServer::Kind::YazZtest);
    ASSERT_TRUE(z);
    ASSERT_TRUE(saveSetting(remotesettings::application(), QStringLiteral("Setting"), QStringLiteral("ServiceHost"),
                            QStringLiteral("svc.example.org")));
    const QString section = QStringLiteral("Setting");
    const std::pair<const char *, QString> endpoints[] = {
        {"ServiceEndpoints1Host", QStringLiteral("127.0.0.1")},
        {"ServiceEndpoints1Port", QString::number(closedLoopbackPort())},
        {"ServiceEndpoints1Database", QStringLiteral("Default")},
        {"ServiceEndpoints2Host", QStringLiteral("127.0.0.1")},
        {"ServiceEndpoints2Port", QString::number(z->port())},
        {"ServiceEndpoints2Database", QStringLiteral("Default")},
    };
    for (const auto &[key, value] : endpoints)
        ASSERT_TRUE(saveSetting(remotesettings::application(), section, QLatin1String(key), value));
    resetServiceChains();

    // An ordinary target: one test search.
    const RemoteServer ordinary{QStringLiteral("z"), QStringLiteral("Default"), QStringLiteral("127.0.0.1"),
                                QString::number(z->port()), QString(), QString()};
    EXPECT_EQ(testTarget(ordinary).kind, RemoteOutcome::Kind::Hits);
    RemoteServer wrongDb = ordinary;
    wrongDb.database = QStringLiteral("nosuchdb");
    const RemoteOutcome failed = testTarget(wrongDb);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("连接失败！详细信息如下: \r\n109 "))) << failed.message.toStdString();
    // The service: the first endpoint is refused, the second answers and is
    // remembered for the rest of the run.
    const RemoteServer service{ServerList::builtInName(), QStringLiteral("db"), QStringLiteral("svc.example.org"),
                               QStringLiteral("2100"), QString(), QString()};
    EXPECT_EQ(testTarget(service).kind, RemoteOutcome::Kind::Hits);
    ASSERT_TRUE(serviceTestChain().rememberedEndpoint());
    EXPECT_EQ(serviceTestChain().rememberedEndpoint()->port, QString::number(z->port()));
    EXPECT_FALSE(serviceSearchChain().rememberedEndpoint());
}

// The merge window in RemoteDesk reports in its message-list window, whose
// save appends to errorlog.txt.
TEST_F(RemoteDeskTest, MergeReportsInTheMessageListWindow)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("merged.iso"));
    const QString log = writableProgramFolder() + QStringLiteral("errorlog.txt");
    const qint64 before = QFileInfo(log).size();
    QString caption;
    fakeUi().dialogHandlers[QStringLiteral("frmMessage")] = [&caption](QDialog *d) {
        caption = d->windowTitle();
        d->findChild<QPushButton *>(QStringLiteral("cmdClick_0"))->click();
        return 0;
    };
    fakeUi().dialogHandlers[QStringLiteral("frmUnionFile")] = [&target](QDialog *d) {
        auto *merge = static_cast<marcfiles::frmUnionFile *>(d);
        merge->List1->addItem(TestZServer::fixturePath());
        merge->List1->addItem(TestZServer::fixturePath());
        merge->Text1->setText(target);
        merge->cmdClick[0]->click();
        return 0;
    };
    mainClient w;
    w.action(QStringLiteral("mnuUnion"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("报告清单"));
    QFile merged(target);
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    EXPECT_EQ(merged.readAll().count('\x1d'), 8);
    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_GT(written.size(), before);
    written.seek(before);
    EXPECT_TRUE(marc::fromGbk(written.readAll()).startsWith(QStringLiteral("【操作时间：")));
}
