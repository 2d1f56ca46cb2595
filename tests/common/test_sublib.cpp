#include "common/connectionstring.h"
#include "common/database.h"
#include "common/embeddedsetup.h"
#include "common/globals.h"
#include "common/privatefile.h"
#include "common/protect.h"
#include "common/settings.h"
#include "common/ui/errmessagefrm.h"
#include "common/ui/frmodbc.h"
#include "common/ui/brandlink.h"
#include "common/ui/programstart.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>

#include <sys/stat.h>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

// Fills the connection dialog with spec's values and presses the named button.
std::function<int(QDialog *)> fillAndPress(const ConnectionSpec &spec, const char *button)
{
    return [spec, button](QDialog *d) {
        auto *dsn = d->findChild<QComboBox *>(QStringLiteral("cboDSNList"));
        auto *drivers = d->findChild<QComboBox *>(QStringLiteral("cboDrivers"));
        EXPECT_EQ(dsn->itemText(0), QStringLiteral("(None)"));
        drivers->setCurrentText(spec.driver);
        d->findChild<QLineEdit *>(QStringLiteral("txtServer"))->setText(spec.server);
        d->findChild<QLineEdit *>(QStringLiteral("txtUID"))->setText(spec.user);
        d->findChild<QLineEdit *>(QStringLiteral("txtPWD"))->setText(spec.password);
        d->findChild<QLineEdit *>(QStringLiteral("txtDatabase"))->setText(spec.database);
        d->findChild<QPushButton *>(QLatin1String(button))->click();
        return d->result();
    };
}

void forgetSetting()
{
    // Through QSettings as well: this process keeps what it read or wrote.
    QSettings stored(settingsFile(QStringLiteral("vuzoravo")), QSettings::IniFormat);
    stored.clear();
    stored.sync();
    QFile::remove(settingsFile(QStringLiteral("vuzoravo")));
    gConnectionString = kNoSetting;
}

// The embedded database gone, with this thread's pooled connections to it.
void forgetEmbeddedDatabase()
{
    pool::clear();
    QFile::remove(defaultEmbeddedDatabase());
}

} // namespace

class SubLibTest : public DbTest {};

TEST_P(SubLibTest, OpenConnectionAndServerDateOnSavedSetting)
{
    forgetSetting();
    // No setting: the question; Yes opens the dialog, where the user saves.
    fakeUi().answers = {MsgResult::Yes};
    fakeUi().dialogHandlers[QStringLiteral("frmODBC")] = fillAndPress(spec(), "cmdOK");
    Connection conn;
    EXPECT_EQ(SubLib::OpenConnection(conn), -1);   // a save does not retry
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("无法取得正确连接数据库的信息!现在输入吗?"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("管理系统操作提示"));
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmODBC")});

    // The next call reads the new setting and succeeds.
    EXPECT_EQ(SubLib::OpenConnection(conn), 1000);
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(SubLib::CloseConnection(conn), 0);
    EXPECT_FALSE(conn.isOpen());

    const QDateTime server = SubLib::GetServerDate();
    EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(fakeUi().messages.size(), 1u);

    // The settings file never holds the clear password.
    if (!spec().password.isEmpty()) {
        QFile f(settingsFile(QStringLiteral("vuzoravo")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(spec().password.toUtf8()));
    }
}

TEST_P(SubLibTest, NoAnswersGiveMinusOne)
{
    forgetSetting();
    Connection conn;
    EXPECT_EQ(SubLib::OpenConnection(conn), -1);   // unscripted question answers No
    EXPECT_TRUE(fakeUi().dialogsShown.empty());
}

TEST_P(SubLibTest, UnreachableServerIsReported)
{
    ConnectionSpec s = spec();
    if (backend() == Backend::SQLite)
        s.database = QStringLiteral("/nonexistent-folder/korvel.db");
    else
        s.server = QStringLiteral("127.0.0.1:1");
    ASSERT_TRUE(writeConnectionSetting(s.toString()));
    Connection conn;
    EXPECT_EQ(SubLib::OpenConnection(conn), -1);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    const QString text = fakeUi().messages[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("对不起，连接数据库失败！错误原因如下：\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n重新输入连接数据库的信息吗?")));
    EXPECT_GT(text.size(), 40);
    EXPECT_EQ(fakeUi().messages[0].buttons, MsgButtons::YesNo);

    gConnectionString = s.toString();
    const QDateTime local = SubLib::GetServerDate();
    EXPECT_TRUE(local.isValid());
    EXPECT_LT(qAbs(local.secsTo(QDateTime::currentDateTime())), 5);
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_TRUE(fakeUi().messages[1].text.startsWith(QStringLiteral("获取服务器日期时出现错误！原因如下：\n")));
    EXPECT_EQ(fakeUi().messages[1].title, QStringLiteral("操作提示"));
}

TEST_P(SubLibTest, ConnectionDialogTestsTheConnection)
{
    connect(); // the database exists
    FrmODBC dlg;
    fillAndPress(spec(), "cmdCeshi")(&dlg);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("测试通过！\n请保存连接参数！"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("系统提示"));

    if (backend() == Backend::PostgreSQL) {
        ConnectionSpec wrong = spec();
        wrong.password = QStringLiteral("not-it");
        fillAndPress(wrong, "cmdCeshi")(&dlg);
        ASSERT_EQ(fakeUi().messages.size(), 2u);
        EXPECT_TRUE(fakeUi().messages[1].text.startsWith(QStringLiteral("用户密码不正确，请再试一次！详细信息如下：\n")));
        EXPECT_EQ(fakeUi().messages[1].title, QStringLiteral("操作提示"));

        FrmODBC rec(nullptr, FrmODBC::Variant::RecordFiles);
        fillAndPress(wrong, "cmdCeshi")(&rec);
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效的参数，请再试一次！"));
    } else {
        ConnectionSpec missing = spec();
        missing.database = m_dir.filePath(QStringLiteral("none.db"));
        fillAndPress(missing, "cmdCeshi")(&dlg);
        EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("连接失败，请重试！！详细信息如下：\n")));
        EXPECT_FALSE(QFile::exists(missing.database));   // a test creates nothing
    }
    EXPECT_EQ(dlg.findChild<QGroupBox *>(QStringLiteral("fraStep3"))->title(), QStringLiteral("连接值"));
}

TEST_P(SubLibTest, UnrestorablePasswordIsToldAndTypedAgain)
{
    {
        QFile key(secretKeyFile());
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("damaged");
    }
    // The open is not tried with an empty password: the user is told why,
    // and the dialog says it again where the password is typed.
    QString notice;
    fakeUi().answers = {MsgResult::Yes};
    fakeUi().dialogHandlers[QStringLiteral("frmODBC")] = [&](QDialog *d) {
        auto *label = d->findChild<QLabel *>(QStringLiteral("labPasswordNotice"));
        notice = label && !label->isHidden() ? label->text() : QString();
        return fillAndPress(spec(), "cmdOK")(d);
    };
    Connection conn;
    EXPECT_EQ(SubLib::OpenConnection(conn), -1);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().messages[0].text.contains(QStringLiteral("已损坏"))) << fakeUi().lastText().toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("已损坏"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("请重新输入"))) << notice.toStdString();

    // The save stored the password under a new key: the next open works.
    EXPECT_EQ(SubLib::OpenConnection(conn), 1000);
    EXPECT_EQ(fakeUi().messages.size(), 1u);
    FrmODBC calm;
    EXPECT_TRUE(calm.findChild<QLabel *>(QStringLiteral("labPasswordNotice"))->isHidden());
}

KORVEL_DB_TESTS(SubLibTest);

TEST(ConnectionDialog, EmbeddedDatabaseIsMadeOnlyBySaveAtAnAbsolutePath)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct Back { QString path; ~Back() { QDir::setCurrent(path); } } back{previous};
    const QString file = dir.filePath(QStringLiteral("lib.db"));

    // A setting that names a missing file: the failure question, no new file.
    ConnectionSpec missing;
    missing.driver = kDriverSQLite;
    missing.database = file;
    ASSERT_TRUE(writeConnectionSetting(missing.toString()));
    Connection conn;
    EXPECT_EQ(SubLib::OpenConnection(conn), -1);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("对不起，连接数据库失败！错误原因如下：\n数据库文件不存在：")))
        << fakeUi().lastText().toStdString();
    gConnectionString = missing.toString();
    SubLib::GetServerDate();
    EXPECT_FALSE(QFile::exists(file));

    // The dialog's save makes it, with the schema, and keeps its absolute path.
    setProgram(QStringLiteral("Korvel"), QStringLiteral("Korvel图书馆管理集成系统"));
    QWidget mainForm;
    mainForm.setObjectName(QStringLiteral("MainForm"));
    FrmODBC dlg;
    ConnectionSpec typed;
    typed.driver = kDriverSQLite;
    typed.database = QStringLiteral("lib.db");
    EXPECT_EQ(fillAndPress(typed, "cmdOK")(&dlg), QDialog::Accepted);
    EXPECT_EQ(ConnectionSpec::parse(readConnectionSetting()).database, file);
    EXPECT_EQ(gDatabaseName, file);
    EXPECT_EQ(mainForm.windowTitle(),
              QStringLiteral("Korvel图书馆管理集成系统V4.1.....当前数据库：【") + file + QStringLiteral("】"));
    ASSERT_EQ(SubLib::OpenConnection(conn), 1000) << fakeUi().lastText().toStdString();
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse WHERE username = 'system'")).toInt(), 1);
    conn.close();
    pool::clear();
    QFile::remove(settingsFile(QStringLiteral("vuzoravo")));
}

TEST(ConnectionDialog, ChecksInputAndSavesExactlyAsTyped)
{
    gServerName.clear();
    gDatabaseName.clear();
    FrmODBC dlg;
    auto *uid = dlg.findChild<QLineEdit *>(QStringLiteral("txtUID"));
    EXPECT_TRUE(dlg.findChild<QLineEdit *>(QStringLiteral("txtServer"))->isEnabled());
    EXPECT_EQ(dlg.CheckInput(), QString());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("填写的信息不完整!请重新输入!"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("管理系统操作提示"));

    ConnectionSpec s;
    s.driver = kDriverPostgreSQL;
    s.server = QStringLiteral("O'Hara;db");
    s.user = QStringLiteral("lib'user");
    s.password = QString();      // an empty password is allowed
    s.database = QStringLiteral("korvel");
    EXPECT_EQ(fillAndPress(s, "cmdOK")(&dlg), QDialog::Accepted);
    EXPECT_EQ(readConnectionSetting(),
              QStringLiteral("PROVIDER=MSDASQL;Driver=PostgreSQL;Server={O'Hara;db};UID=lib'user;PWD=;Database=korvel;"));
    EXPECT_EQ(gConnectionString, readConnectionSetting());
    EXPECT_EQ(gServerName, QStringLiteral("O'Hara;db"));
    EXPECT_EQ(gDatabaseName, QStringLiteral("korvel"));
    EXPECT_FALSE(uid->text().isEmpty());

    // A second showing starts empty.
    FrmODBC again;
    EXPECT_TRUE(again.findChild<QLineEdit *>(QStringLiteral("txtUID"))->text().isEmpty());
}

TEST(ConnectionDialog, CancelWritesNothing)
{
    QFile::remove(settingsFile(QStringLiteral("vuzoravo")));
    FrmODBC dlg;
    dlg.findChild<QLineEdit *>(QStringLiteral("txtUID"))->setText(QStringLiteral("sa"));
    dlg.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(readConnectionSetting(), kNoSetting);
}

TEST(ProgramStartup, SecondInstanceIsRefusedFirstGoesOn)
{
    ASSERT_TRUE(writeConnectionSetting(QStringLiteral("PROVIDER=MSDASQL;Driver=PostgreSQL;Server=db1;UID=sa;PWD=x;Database=lib;")));
    ProgramStart first(QStringLiteral("CircDesk"), QStringLiteral("图书流通子系统"));
    EXPECT_TRUE(first.run());
    EXPECT_EQ(gServerName, QStringLiteral("db1"));
    EXPECT_EQ(gDatabaseName, QStringLiteral("lib"));
    EXPECT_TRUE(fakeUi().messages.empty());

    ProgramStart second(QStringLiteral("CircDesk"), QStringLiteral("图书流通子系统"));
    EXPECT_FALSE(second.run());
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("程序已经运行，不能再次装载。"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));

    ProgramStart other(QStringLiteral("CatDesk"), QStringLiteral("图书编目子系统"));
    EXPECT_TRUE(other.run());
}

// A program of each kind, started where no connection setting exists yet.
struct FirstStart {
    const char *program;
    NoSettingAction noSetting;
};
const FirstStart kFirstStarts[] = {
    {"AdminDesk", NoSettingAction::ContinueToLogin},
    {"Korvel", NoSettingAction::AskRestart},
};

TEST(ProgramStartup, NoSettingStartsOnTheEmbeddedDatabase)
{
    for (const FirstStart &c : kFirstStarts) {
        SCOPED_TRACE(c.program);
        forgetSetting();
        forgetEmbeddedDatabase();
        fakeUi().reset();
        {
            ProgramStart start(QString::fromLatin1(c.program), QStringLiteral("子系统"), c.noSetting);
            EXPECT_TRUE(start.run());
        }
        EXPECT_TRUE(fakeUi().dialogsShown.empty());
        EXPECT_TRUE(fakeUi().messages.empty());
        EXPECT_TRUE(QFile::exists(defaultEmbeddedDatabase()));
        EXPECT_EQ(gConnectionString, readConnectionSetting());
        const ConnectionSpec stored = ConnectionSpec::parse(gConnectionString);
        EXPECT_EQ(stored.driver, kDriverSQLite);
        EXPECT_EQ(stored.database, defaultEmbeddedDatabase());
    }
    // The next start finds the setting and leaves it alone.
    const QString stored = storedConnectionSetting();
    ProgramStart again(QStringLiteral("CatDesk"), QStringLiteral("图书编目子系统"));
    EXPECT_TRUE(again.run());
    EXPECT_EQ(storedConnectionSetting(), stored);
    forgetSetting();
    forgetEmbeddedDatabase();
}

TEST(ProgramStartup, EmbeddedDatabaseThatCannotBeMadeIsToldThenTheDialogShows)
{
    forgetSetting();
    forgetEmbeddedDatabase();
    ASSERT_TRUE(QDir().mkpath(defaultEmbeddedDatabase())); // a folder where the file would go
    for (const FirstStart &c : kFirstStarts) {
        SCOPED_TRACE(c.program);
        fakeUi().reset();
        ProgramStart start(QString::fromLatin1(c.program), QStringLiteral("子系统"), c.noSetting);
        // The work programs go on to the login whatever the user did; the
        // launcher asks to be started again.
        EXPECT_EQ(start.run(), c.noSetting == NoSettingAction::ContinueToLogin);
        ASSERT_FALSE(fakeUi().messages.empty());
        EXPECT_TRUE(fakeUi().messages[0].text.startsWith(QStringLiteral("无法创建内嵌数据库")
                                                         + defaultEmbeddedDatabase()));
        EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmODBC")});
        if (c.noSetting == NoSettingAction::AskRestart)
            EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请重新运行程序！"));
        EXPECT_EQ(readConnectionSetting(), kNoSetting);
    }
    QDir(defaultEmbeddedDatabase()).removeRecursively();
}

TEST(EmbeddedSetup, FirstStartCreatesTheDatabaseAndTheSettingOnce)
{
    QFile::remove(settingsFile(QStringLiteral("vuzoravo")));
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("data/korvel.db"));
    QString path;
    QString error;
    ASSERT_EQ(setupEmbeddedDatabase(&path, &error, db), EmbeddedSetup::Created) << error.toStdString();
    EXPECT_EQ(path, db);
    EXPECT_TRUE(QFile::exists(db));

    // The setting is the one the connection dialog writes for that file.
    FrmODBC dialog;
    dialog.findChild<QComboBox *>(QStringLiteral("cboDrivers"))->setCurrentText(kDriverSQLite);
    dialog.findChild<QLineEdit *>(QStringLiteral("txtDatabase"))->setText(db);
    EXPECT_EQ(readConnectionSetting(), dialog.connectionString());

    // The database carries the schema with its built-in user.
    Connection conn;
    ASSERT_TRUE(conn.open(readConnectionSetting()));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse WHERE username = 'system'")).toInt(), 1);
    conn.close();

    // An existing setting is left alone.
    const QString stored = storedConnectionSetting();
    EXPECT_EQ(setupEmbeddedDatabase(&path, &error, dir.filePath(QStringLiteral("other.db"))), EmbeddedSetup::Existing);
    EXPECT_EQ(storedConnectionSetting(), stored);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.db"))));
    QFile::remove(settingsFile(QStringLiteral("vuzoravo")));
}

namespace {
int modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
} // namespace

// The library is its owner's alone from the first byte, whatever the umask:
// its folder 0700, the file and its -wal and -shm 0600. An older library
// with 0644 files in a 0755 folder is mended when it is next opened.
TEST(EmbeddedSetup, TheLibraryIsTheOwnersAlone)
{
    QFile::remove(settingsFile(QStringLiteral("vuzoravo")));
    pool::clear();
    const QString folder = libraryDataFolder();
    QDir(folder).removeRecursively();
    struct Umask {
        mode_t old = ::umask(022);
        ~Umask() { ::umask(old); }
    } umask;
    QString path;
    QString error;
    ASSERT_EQ(setupEmbeddedDatabase(&path, &error), EmbeddedSetup::Created) << error.toStdString();
    EXPECT_EQ(path, folder + QStringLiteral("/korvel.db"));
    auto expectModes = [&](int file, int dir) {
        EXPECT_EQ(modeOf(folder), dir);
        for (const char *suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(path + QLatin1String(suffix)), file) << suffix;
    };
    Connection first;
    ASSERT_TRUE(first.open(readConnectionSetting())) << first.errorText().toStdString();
    ASSERT_TRUE(first.exec(QStringLiteral("UPDATE LibUse SET username = username")));
    expectModes(0600, 0700);

    // An older library, its files readable by everyone while a desk has it open.
    for (const char *suffix : {"", "-wal", "-shm"})
        ASSERT_EQ(::chmod(QFile::encodeName(path + QLatin1String(suffix)).constData(), 0644), 0) << suffix;
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    Connection second; // a session of its own: the first is in use
    ASSERT_TRUE(second.open(readConnectionSetting())) << second.errorText().toStdString();
    expectModes(0600, 0700);

    // A file elsewhere is mended, its folder left as it is.
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("lib.db"));
    {
        QFile empty(other); // an empty file is an empty database
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(other).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ConnectionSpec spec;
    spec.driver = kDriverSQLite;
    spec.database = other;
    {
        Connection c;
        ASSERT_TRUE(c.open(spec.toString(), false)) << c.errorText().toStdString();
    }
    EXPECT_EQ(modeOf(other), 0600);
    EXPECT_EQ(modeOf(dir.path()), 0755);
    first.close();
    second.close();
    pool::clear();
    QFile::remove(settingsFile(QStringLiteral("vuzoravo")));
}

TEST(EmbeddedSetup, DefaultLivesInTheUsersDataFolder)
{
    EXPECT_TRUE(defaultEmbeddedDatabase().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    EXPECT_TRUE(defaultEmbeddedDatabase().endsWith(QStringLiteral("/Korvel/korvel.db")));
}

TEST(ErrorDetail, ShowsTitleAndDetailOrNothing)
{
    SubLib::ShowErrorMessage(QStringLiteral("保存失败"), QString());
    EXPECT_TRUE(fakeUi().dialogsShown.empty());

    QString shown;
    fakeUi().dialogHandlers[QStringLiteral("errMessageFrm")] = [&](QDialog *d) {
        shown = d->findChild<QTextEdit *>(QStringLiteral("textErrMessage"))->toPlainText();
        d->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        return d->result();
    };
    SubLib::ShowErrorMessage(QString(), QStringLiteral("磁盘已满"));
    EXPECT_EQ(shown, QStringLiteral("操作失败，详细信息如下：\n\n     磁盘已满"));
    SubLib::ShowErrorMessage(QStringLiteral("保存失败"), QStringLiteral("x"));
    EXPECT_EQ(shown, QStringLiteral("保存失败\n\n     x"));
}

TEST(ErrorDetail, WebLinkWithoutBrowserSaysSo)
{
    ErrMessageFrm frm;
    fakeUi().openUrlResult = false;
    frm.webLabel()->activate();
    ASSERT_EQ(fakeUi().urls.size(), 1u);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("浏览器没有正确安装或其它错误。"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
}

TEST(ConnectionDialog, AltDReachesTheDataSourceListThenSaveWithoutSaving)
{
    // "数据源(&D)" and "保存(&D)" share their key, as designed: Alt+D moves
    // between the two and never saves by itself.
    QFile::remove(settingsFile(QStringLiteral("vuzoravo")));
    FrmODBC dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.findChild<QLineEdit *>(QStringLiteral("txtUID"))->setFocus();
    QStringList reached;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(&dlg, Qt::Key_D, Qt::AltModifier);
        reached << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    EXPECT_EQ(reached, (QStringList{QStringLiteral("cboDSNList"), QStringLiteral("cmdOK")}));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(readConnectionSetting(), kNoSetting);
}
