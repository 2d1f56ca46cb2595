#include "launcher/embeddedsetup.h"
#include "launcher/launcherprograms.h"
#include "launcher/ui/mainform.h"
#include "common/connectionstring.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/privatefile.h"
#include "common/settings.h"
#include "common/ui/frmodbc.h"
#include "support/fakeui.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace korvel;
using korvel::test::fakeUi;

namespace {

// A left click (press and release) in the middle of w.
void click(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void enter(QWidget *w)
{
    QEnterEvent e(QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), w->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(w, &e);
}

// An executable in dir that writes its arguments, one a line, to <dir>/args.txt.
void writeProgram(const QString &dir, const QString &name)
{
    QFile f(dir + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace

TEST(Launcher, MissingProgramShowsItsTileMessageAndLauncherStays)
{
    QTemporaryDir dir;
    MainForm form;
    form.setProgramFolder(dir.path());
    form.show();
    for (const LauncherProgram &p : launcherPrograms()) {
        fakeUi().messages.clear();
        click(form.findChild<QLabel *>(QStringLiteral("Lab2_%1").arg(p.index)));
        ASSERT_EQ(fakeUi().messages.size(), 1u) << p.index;
        EXPECT_EQ(fakeUi().messages[0].text, p.failMessage);
        EXPECT_TRUE(p.failMessage.endsWith(QStringLiteral("请与管理员联系。    ")));
        EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("Korvel图书馆管理集成系统"));
    }
    EXPECT_EQ(launcherPrograms().at(1).failMessage, QStringLiteral("不能运行编目子系统,请与管理员联系。    "));
    EXPECT_TRUE(fakeUi().started.empty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Launcher, PresentProgramStartsWithTheSingleArgumentStock)
{
    QTemporaryDir dir;
    writeProgram(dir.path(), QStringLiteral("CatDesk"));
    writeProgram(dir.path(), QStringLiteral("RecDesk"));
    MainForm form;
    form.setProgramFolder(dir.path());
    form.show();
    click(form.findChild<QFrame *>(QStringLiteral("Picture2_1")));
    click(form.findChild<QLabel *>(QStringLiteral("Image3_6")));
    ASSERT_EQ(fakeUi().started.size(), 2u);
    EXPECT_EQ(fakeUi().started[0].program, dir.filePath(QStringLiteral("CatDesk")));
    EXPECT_EQ(fakeUi().started[0].arguments, QStringList{QStringLiteral("Stock")});
    EXPECT_EQ(fakeUi().started[0].workingDirectory, dir.path());
    EXPECT_EQ(fakeUi().started[1].program, dir.filePath(QStringLiteral("RecDesk")));
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_TRUE(form.isVisible());

    // A start the system refuses shows the tile's message.
    fakeUi().startResult = false;
    EXPECT_FALSE(form.startProgram(1));
    EXPECT_EQ(fakeUi().lastText(), launcherPrograms().at(1).failMessage);
}

TEST(Launcher, FolderWithBlanksStartsTheProgram)
{
    QTemporaryDir base;
    const QString dir = base.filePath(QStringLiteral("Korvel programs"));
    ASSERT_TRUE(QDir().mkpath(dir));
    writeProgram(dir, QStringLiteral("AdminDesk"));
    MainForm form;
    form.setProgramFolder(dir);
    setUi(nullptr); // the real start
    const bool started = form.startProgram(4);
    setUi(&fakeUi());
    ASSERT_TRUE(started);
    QFile args(dir + QStringLiteral("/args.txt"));
    QElapsedTimer t;
    t.start();
    while (!(args.exists() && args.size() > 0) && t.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), QByteArray("Stock\n"));
}

TEST(Launcher, TilesRaiseOneAtATimeAndStandInTheirPlaces)
{
    MainForm form;
    form.show();
    auto plain = [&](int i) { return form.findChild<QFrame *>(QStringLiteral("Picture1_%1").arg(i)); };
    // Periodicals (index 5) is the fifth tile from the left, administration (4) the sixth.
    EXPECT_LT(plain(3)->x(), plain(5)->x());
    EXPECT_LT(plain(5)->x(), plain(4)->x());
    EXPECT_LT(plain(4)->x(), plain(6)->x());

    enter(plain(2));
    EXPECT_EQ(form.raisedTile(), 2);
    enter(plain(5));
    EXPECT_EQ(form.raisedTile(), 5);
    EXPECT_TRUE(form.findChild<QFrame *>(QStringLiteral("Picture2_2"))->isHidden());
    enter(form.findChild<QLabel *>(QStringLiteral("Image1")));
    EXPECT_EQ(form.raisedTile(), -1);
}

TEST(Launcher, CaptionNamesTheDatabaseAndClosingAsks)
{
    gServerName = QStringLiteral("db.example");
    gDatabaseName = QStringLiteral("library");
    {
        MainForm form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Korvel图书馆管理集成系统V4.1-----当前数据库：db.example上的【library】"));
    }
    gServerName.clear();
    gDatabaseName.clear();
    MainForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Korvel图书馆管理集成系统V4.1"));
    form.show();
    fakeUi().answers = {MsgResult::No};
    EXPECT_FALSE(form.close());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("是否确定退出图书馆管理集成系统？（Y/N）"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
    EXPECT_TRUE(form.isVisible());
    fakeUi().answers = {MsgResult::Yes};
    EXPECT_TRUE(form.close());
}

TEST(Launcher, Image4ReentersTheConnectionSettings)
{
    QTemporaryDir dir;
    setProgram(QStringLiteral("Korvel"), QStringLiteral("Korvel图书馆管理集成系统"));
    MainForm form;
    form.show();
    const QString db = dir.filePath(QStringLiteral("lib.db"));
    fakeUi().dialogHandlers[QStringLiteral("frmODBC")] = [&](QDialog *d) {
        d->findChild<QComboBox *>(QStringLiteral("cboDrivers"))->setCurrentText(kDriverSQLite);
        d->findChild<QLineEdit *>(QStringLiteral("txtDatabase"))->setText(db);
        d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return d->result();
    };
    click(form.findChild<QLabel *>(QStringLiteral("Image4")));
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmODBC")});
    // The embedded database has no server: the caption names the file alone.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Korvel图书馆管理集成系统V4.1.....当前数据库：【") + db
                                      + QStringLiteral("】"));
    EXPECT_TRUE(QFile::exists(db));   // the save made it
    EXPECT_EQ(ConnectionSpec::parse(readConnectionSetting()).database, db);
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
