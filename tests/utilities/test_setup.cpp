// setup's window: the menu's hover colours, its install entry (through the
// kit's start) and its quit entry, and the single-instance refusal it shares
// with WebDbConf.
#include "utilities/setup/ui/form1.h"
#include "common/ui/programstart.h"
#include "support/fakeui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::test {
namespace {

using setup::Form1;

QColor colourOf(Form1 &f, const char *name)
{
    return f.findChild<QLabel *>(QString::fromLatin1(name))->palette().color(QPalette::WindowText);
}

void moveOver(Form1 &f, const char *name)
{
    QWidget *w = f.findChild<QWidget *>(QString::fromLatin1(name));
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

TEST(SetupWizard, HoverTurnsAnEntryRedAndTheBackgroundTurnsItGreen)
{
    QTemporaryDir dir;
    Form1 f(dir.path());
    const QColor atRest = colourOf(f, "Label3_4");
    EXPECT_NE(atRest, QColor(0, 192, 0)); // the system's text colour until the first hover
    EXPECT_EQ(colourOf(f, "Label3_3"), QColor(0, 192, 0));
    moveOver(f, "Label3_4");
    EXPECT_EQ(colourOf(f, "Label3_4"), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(f, "Label3_3"), QColor(0, 192, 0));
    moveOver(f, "Label4_6"); // a note changes nothing
    EXPECT_EQ(colourOf(f, "Label3_4"), QColor(255, 0, 0));
    moveOver(f, "Image1");
    EXPECT_EQ(colourOf(f, "Label3_4"), QColor(0, 192, 0));
}

TEST(SetupWizard, PackageEntrySaysAMissingPackageAndQuitEnds)
{
    QTemporaryDir dir;
    Form1 f(dir.path() + QStringLiteral("/"));
    f.show();
    f.Label3_Click(3);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("安装文件不存在！"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(fakeUi().started.empty());

    f.Label3_Click(4);
    EXPECT_FALSE(f.isVisible());
}

// The install entry runs the kit's start, which installs with apt; what it
// came to decides whether the wizard ends or names the command to type.
TEST(SetupWizard, PackageEntryInstallsThroughTheKitsStartOrNamesTheCommand)
{
    struct Case {
        const char *name;
        int status;      // the kit's start's exit status, -1: it could not run
        const char *output;
        const char *told; // the start of the message
        bool ends;
    };
    const Case cases[] = {
        {"installed", 0, "", "Korvel图书馆管理集成系统已经安装", true},
        {"no route", 3, "setup: 无法在此安装Korvel", "Korvel图书馆管理集成系统没有安装（没有找到以管理员身份安装的途径）", false},
        {"refused", 4, "sudo: 3 incorrect password attempts", "Korvel图书馆管理集成系统没有安装（管理员口令被拒绝，apt没有运行）", false},
        {"apt failed", 100, "E: Unable to locate package", "Korvel图书馆管理集成系统没有安装（apt的退出码 100）", false},
        {"apt failed with 1", 1, "E: Sub-process /usr/bin/dpkg returned an error code (1)", "Korvel图书馆管理集成系统没有安装（apt的退出码 1）", false},
        {"no start", -1, "", "Korvel图书馆管理集成系统没有安装（无法运行安装程序", false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("korvel40")));
    QFile package(dir.filePath(QStringLiteral("korvel40/korvel.deb")));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fakeUi().reset();
        fakeUi().runStatus = c.status;
        fakeUi().runOutput = QString::fromUtf8(c.output);
        Form1 f(dir.path() + QStringLiteral("/"));
        f.show();
        f.Label3_Click(3);
        ASSERT_EQ(fakeUi().started.size(), 1u);
        // Through the shell: a start that lost its execute bit still runs.
        EXPECT_EQ(fakeUi().started[0].program, QStringLiteral("/bin/sh"));
        EXPECT_EQ(fakeUi().started[0].arguments,
                  (QStringList{dir.filePath(QStringLiteral("setup")), QStringLiteral("--install")})); // no separator doubled
        ASSERT_EQ(fakeUi().messages.size(), 1u);
        const QString text = fakeUi().lastText();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.told))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("sudo apt install ./korvel40/korvel.deb")), !c.ends)
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.output))) << text.toStdString();
        EXPECT_EQ(f.isVisible(), !c.ends);
    }
}

TEST(SetupWizard, ASecondInstanceIsRefused)
{
    const auto first = claimSingleInstance(QStringLiteral("setup"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(claimSingleInstance(QStringLiteral("setup")), nullptr);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("程序已经运行，不能再次装载。"));
    EXPECT_NE(claimSingleInstance(QStringLiteral("WebDbConf")), nullptr);
}

} // namespace
} // namespace korvel::test
