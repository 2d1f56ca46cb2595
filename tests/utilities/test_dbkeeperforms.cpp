// DbKeeper's windows: the task forms' checks, test, action frame and failure
// report, the backup setting with its folder picker, and the main window.
#include "taskdatabases.h"

#include "utilities/dbkeeper/autobackup.h"
#include "utilities/dbkeeper/ui/createfrm.h"
#include "utilities/dbkeeper/ui/frmmain.h"
#include "utilities/dbkeeper/ui/pathfrm.h"
#include "utilities/dbkeeper/ui/restorefrm.h"
#include "utilities/dbkeeper/ui/shezhifrm.h"
#include "support/fakeui.h"
#include "support/zservers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>

namespace korvel::test {
namespace {

const QString kLoginLine = QStringLiteral("连接sql server失败，请检查用户名和密码！然后重试！\r\n详细信息如下：");

class DbKeeperForms : public TaskDatabases {
protected:
    // Types the login of this backend into a task form and the database
    // name (PostgreSQL) or file (SQLite) into its name field.
    void typeLogin(TaskForm &f, int namePosition, const QString &name)
    {
        const ConnectionSpec s = spec();
        if (backend() == Backend::SQLite) {
            f.findChild<QComboBox *>(QStringLiteral("cboDbType"))->setCurrentText(QStringLiteral("SQLite"));
            f.field(namePosition)->setText(target(name));
            return;
        }
        f.field(0)->setText(s.server);
        f.field(1)->setText(s.user);
        f.field(2)->setText(s.password);
        f.field(namePosition)->setText(name);
    }
    static void click(QWidget &w, const char *name)
    {
        w.findChild<QPushButton *>(QString::fromLatin1(name))->click();
    }
    // The success line a task form shows for the server field's text.
    static QString onServer(TaskForm &f, const QString &done, const QString &name)
    {
        return QStringLiteral("在服务器【%1】上%2【%3】").arg(f.field(0)->text().trimmed(), done, name);
    }
};

TEST_P(DbKeeperForms, CreateTellsSuccessThenRefusesTheSameDatabase)
{
    Createfrm f;
    const QString n = nameOf(QStringLiteral("libdata41"));
    typeLogin(f, 5, n);
    click(f, "cmdOK");
    const QString shown = backend() == Backend::SQLite ? target(n) : n;
    ASSERT_EQ(fakeUi().lastText(), onServer(f, QStringLiteral("成功创建了数据库"), shown));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("创建数据库"));
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 38);

    click(f, "cmdOK");
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("创建数据库失败，错误未知！请重试！\r\n详细信息如下：")))
        << fakeUi().lastText().toStdString();
}

TEST_P(DbKeeperForms, RequiredFieldsStopAtTheFirstEmptyOneAndThePasswordMayStayEmpty)
{
    Restorefrm f;
    typeLogin(f, 4, nameOf(QStringLiteral("libdata42")));
    f.show();
    f.field(4)->clear();
    click(f, "cmdCeshi");
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("必须的参数，不能为空，请输入！"));
    EXPECT_EQ(f.focusWidget(), f.field(4));

    // The test leaves the backup file alone; the restore needs it, and an
    // existing one.
    f.field(4)->setText(QStringLiteral("libdata42"));
    f.field(3)->clear();
    fakeUi().reset();
    click(f, "cmdCeshi");
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("测试通过！可以连接到sql server！"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("系统提示"));
    click(f, "cmdOK");
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("必须的参数，不能为空，请输入！"));
    EXPECT_EQ(f.focusWidget(), f.field(3));
    f.field(3)->setText(m_dir.filePath(QStringLiteral("none.qv")));
    click(f, "cmdOK");
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("选择的数据文件不存在，请重新选择！"));

    if (backend() == Backend::SQLite)
        return; // positions 0 to 2 are disabled: no server, no login
    // An empty server stops the test there; blanks pass the check.
    f.field(0)->clear();
    click(f, "cmdCeshi");
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("必须的参数，不能为空，请输入！"));
    EXPECT_EQ(f.focusWidget(), f.field(0));
    // An empty password passes the check and reaches the server, which refuses it.
    f.field(0)->setText(spec().server);
    f.field(2)->clear();
    click(f, "cmdCeshi");
    EXPECT_TRUE(fakeUi().lastText().startsWith(kLoginLine)) << fakeUi().lastText().toStdString();
    f.field(2)->setText(QStringLiteral("wrong"));
    click(f, "cmdCeshi");
    EXPECT_TRUE(fakeUi().lastText().startsWith(kLoginLine)) << fakeUi().lastText().toStdString();
}

TEST_P(DbKeeperForms, BackupSettingAsksForAFolderAndInstallsTheJob)
{
    const QString n = made(QStringLiteral("libdata43"));
    Shezhifrm f;
    JobPlaces places;
    places.jobFile = m_dir.filePath(QStringLiteral("etc/autobackup.conf"));
    places.passwordFile = m_dir.filePath(QStringLiteral("etc/autobackup.password"));
    places.unitFile = m_dir.filePath(QStringLiteral("units/") + kAutoBackupUnit);
    places.program = QStringLiteral("/usr/local/bin/DbKeeper");
    places.user = QStringLiteral("root");
    places.enable = false;
    f.setJobPlaces(places);
    typeLogin(f, 3, n);

    // No to the question: nothing is asked further.
    click(f, "cmdOK");
    EXPECT_TRUE(fakeUi().dialogsShown.empty());
    EXPECT_EQ(fakeUi().messages.back().defaultButton, MsgDefault::Second);
    // The picker cancelled.
    fakeUi().answers = {MsgResult::Yes};
    fakeUi().dialogHandlers[QStringLiteral("pathFrm")] = [](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
        return int(QDialog::Accepted);
    };
    click(f, "cmdOK");
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有输入路径，无法进行设置！"));
    EXPECT_FALSE(QFile::exists(places.unitFile));

    // A folder picked: the job is installed and the message names the database.
    const QString folder = m_dir.filePath(QStringLiteral("bak"));
    ASSERT_TRUE(QDir().mkpath(folder));
    fakeUi().answers = {MsgResult::Yes};
    fakeUi().dialogHandlers[QStringLiteral("pathFrm")] = [&](QDialog *d) {
        static_cast<PathFrm *>(d)->selectFolder(folder + QStringLiteral("/"));
        d->findChild<QPushButton *>(QStringLiteral("Command1_1"))->click();
        return int(QDialog::Accepted);
    };
    click(f, "cmdOK");
    ASSERT_EQ(fakeUi().lastText(), onServer(f, QStringLiteral("设置自动备份数据库"), f.field(3)->text().trimmed())
                                       + QStringLiteral("成功！"));
    EXPECT_EQ(f.savePath, folder + QStringLiteral("/"));
    QString line;
    EXPECT_EQ(runAutoBackup(places.jobFile, QDate(2026, 12, 16), &line), 0) << line.toStdString();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/libdataSave3.qv"))) << line.toStdString();
}

// The restore waits for a desk's write on a thread of its own: the window
// goes on (here a timer ends the desk's write during the wait), and a desk
// that keeps its write past the wait gives the time-out text.
TEST_P(DbKeeperForms, RestoreWaitsForADeskWithoutFreezingTheWindow)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL ends the desks' sessions instead of waiting";
    struct Restore { ~Restore() { setRestoreLockWaitMs(10000); } } restore;
    const QString n = made(QStringLiteral("libdata56"));
    const TaskResult b = backupDatabase(loginFor(n), n, m_dir.path(), QDate(2026, 12, 16));
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    Restorefrm f;
    typeLogin(f, 4, n);
    f.field(3)->setText(b.file);
    Connection desk;
    ASSERT_TRUE(desk.open(adminLogin(n).toString(), false));
    ASSERT_TRUE(desk.exec(QStringLiteral("DELETE FROM ztfdl")));

    setRestoreLockWaitMs(300);
    ASSERT_TRUE(desk.begin());
    click(f, "cmdOK");
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("恢复数据库失败，超时！请重试！\r\n详细信息如下：")))
        << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("恢复数据库"));

    setRestoreLockWaitMs(60000);
    QTimer::singleShot(200, &f, [&] { desk.rollback(); });
    click(f, "cmdOK");
    // The embedded database has no server to name.
    EXPECT_EQ(fakeUi().lastText(),
              QStringLiteral("成功恢复了数据库文件【%1】\n").arg(f.field(4)->text().trimmed()) + kDesksAfterRestore);
    EXPECT_FALSE(desk.inTransaction());
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 38);
}

// A library file that is no database any more is what a restore is for:
// the form restores over it as over a missing file.
TEST_P(DbKeeperForms, RestoreReplacesALibraryFileThatIsNoDatabase)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "a PostgreSQL library is no file of its own";
    const QString from = made(QStringLiteral("libdata67"));
    const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path(), QDate(2026, 12, 16));
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const QMap<QString, int> expected = rowCounts(from);
    const struct {
        const char *what;
        std::function<void(QFile &)> damage;
    } cases[] = {
        {"first page overwritten", [](QFile &f) { f.write(QByteArray(4096, 'x')); }},
        {"cut short", [](QFile &f) { f.resize(f.size() / 3); }},
        {"not a database", [](QFile &f) { f.resize(0); f.write("借书记录\n"); }},
    };
    int i = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString n = made(QStringLiteral("libdata68_%1").arg(++i));
        pool::clear();
        QFile file(target(n));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        k.damage(file);
        file.close();
        Restorefrm f;
        typeLogin(f, 4, n);
        f.field(3)->setText(b.file);
        fakeUi().reset();
        click(f, "cmdOK");
        EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("成功恢复了数据库文件【%1】").arg(target(n))))
            << fakeUi().lastText().toStdString();
        pool::clear();
        EXPECT_EQ(rowCounts(n), expected);
    }
}

// The desks' role of a restore: the backup's owner once a backup is chosen;
// one the server lacks is made with the password asked before the restore
// (twice, alike), and the message names it. Cancelling the question
// restores nothing. SQLite has no roles: the field is off.
TEST_P(DbKeeperForms, RestoreAsksThePasswordOfADesksRoleItMakes)
{
    Restorefrm f;
    if (backend() == Backend::SQLite) {
        typeLogin(f, 4, nameOf(QStringLiteral("libdata84")));
        EXPECT_FALSE(f.field(5)->isEnabled());
        return;
    }
    const std::optional<ConnectionSpec> superuser = superuserLogin();
    if (!superuser)
        GTEST_SKIP() << "needs the PostgreSQL server's administrator (scripts/test.sh gives it)";
    const QString from = made(QStringLiteral("libdata85"));
    const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path(), QDate(2026, 12, 16));
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const QString role = QStringLiteral("korvel_newdesk_%1").arg(QCoreApplication::applicationPid());
    const QString n = nameOf(QStringLiteral("libdata86"));
    Connection admin;
    ASSERT_TRUE(admin.open(superuser->toString(), false));
    struct DropRole {
        Connection &admin;
        QString n, role;
        ~DropRole()
        {
            pool::clear();
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(n)));
            admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoteIdentifier(role)));
        }
    } dropRole{admin, n, role};

    f.field(0)->setText(superuser->server);
    f.field(1)->setText(superuser->user);
    f.field(2)->setText(superuser->password);
    f.field(4)->setText(n);
    fakeUi().files = {b.file};
    click(f, "Command1_0");
    EXPECT_EQ(f.field(5)->text(), spec().user);
    f.field(5)->setText(role);

    fakeUi().dialogHandlers[QStringLiteral("Rolepassfrm")] = [](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        return d->result();
    };
    click(f, "cmdOK");
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("Rolepassfrm")});
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {n}).toInt(), 0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("恢复数据库"));

    fakeUi().dialogHandlers[QStringLiteral("Rolepassfrm")] = [](QDialog *d) {
        auto *first = d->findChild<QLineEdit *>(QStringLiteral("Text1_0"));
        auto *second = d->findChild<QLineEdit *>(QStringLiteral("Text1_1"));
        EXPECT_EQ(first->echoMode(), QLineEdit::Password);
        first->setText(QStringLiteral("借书;'1"));
        second->setText(QStringLiteral("借书;'2"));
        d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("两次输入的密码不一致，请重新输入！"));
        second->setText(first->text());
        d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return d->result();
    };
    click(f, "cmdOK");
    ASSERT_TRUE(fakeUi().lastText().startsWith(onServer(f, QStringLiteral("成功恢复了数据库"), n)))
        << fakeUi().lastText().toStdString();
    EXPECT_TRUE(fakeUi().lastText().contains(QStringLiteral("已创建工作站登录角色【%1】").arg(role)))
        << fakeUi().lastText().toStdString();

    pool::clear();
    ConnectionSpec desk = adminLogin(n);
    desk.user = role;
    desk.password = QStringLiteral("借书;'1");
    Connection c;
    ASSERT_TRUE(c.open(desk.toString(), true)) << c.errorText().toStdString();
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                       {QStringLiteral("赵六"), QStringLiteral("x")}))
        << c.errorText().toStdString();
}

KORVEL_DB_TESTS(DbKeeperForms);

TEST(DbKeeperTimeout, ASilentServerGivesTheTimeOutText)
{
    SilentPeer peer;
    const int before = connectTimeoutSeconds();
    setConnectTimeoutSeconds(2);
    Createfrm f;
    f.field(0)->setText(QStringLiteral("127.0.0.1:%1").arg(peer.port()));
    f.field(2)->setText(QStringLiteral("x"));
    f.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    setConnectTimeoutSeconds(before);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("创建数据库失败，超时！请重试！\r\n详细信息如下：")))
        << fakeUi().lastText().toStdString();
}

TEST(DbKeeperMain, KeysOpenEachFormOnceAndQuitEnds)
{
    dbkeeper::FrmMain w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("[Korvel]---------------数据库处理工具"));
    const struct { const char *key, *form; } keys[] = {
        {"made", "Createfrm"}, {"restore", "Restorefrm"}, {"autosave", "shezhifrm"}};
    for (const auto &k : keys) {
        w.Toolbar1_ButtonClick(QString::fromLatin1(k.key));
        QWidget *first = w.openForm(QString::fromLatin1(k.form));
        ASSERT_NE(first, nullptr) << k.key;
        EXPECT_EQ(first->parentWidget(), &w);
        w.Toolbar1_ButtonClick(QString::fromLatin1(k.key));
        EXPECT_EQ(w.openForm(QString::fromLatin1(k.form)), first);
    }
    // Closing one form leaves the others open.
    w.openForm(QStringLiteral("Createfrm"))->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.openForm(QStringLiteral("Createfrm")), nullptr);
    EXPECT_NE(w.openForm(QStringLiteral("Restorefrm")), nullptr);
    bool ended = false;
    QObject::connect(&w, &WorkMainWindow::programEndRequested, [&] { ended = true; });
    w.Toolbar1_ButtonClick(QStringLiteral("quit"));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(fakeUi().messages.empty());
}

} // namespace
} // namespace korvel::test
