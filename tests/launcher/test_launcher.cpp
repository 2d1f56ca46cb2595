#include "launcher/launcherprograms.h"
#include "launcher/ui/mainform.h"
#include "common/connectionstring.h"
#include "common/database.h"
#include "common/globals.h"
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
