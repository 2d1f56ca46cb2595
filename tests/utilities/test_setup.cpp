// setup's window: the menu's hover colours and its two entries, and the
// single-instance refusal it shares with WebDbConf.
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

TEST(SetupWizard, PackageEntryOpensThePackageOrSaysItIsMissing)
{
    QTemporaryDir dir;
    Form1 f(dir.path() + QStringLiteral("/"));
    f.show();
    f.Label3_Click(3);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("安装文件不存在！"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(fakeUi().urls.empty());

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("korvel40")));
    QFile package(dir.filePath(QStringLiteral("korvel40/korvel.deb")));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.close();
    f.Label3_Click(3);
    ASSERT_EQ(fakeUi().urls.size(), 1u);
    EXPECT_EQ(fakeUi().urls[0].toLocalFile(), package.fileName()); // no separator doubled
    EXPECT_EQ(fakeUi().messages.size(), 1u); // only the first click's
    EXPECT_FALSE(f.isVisible());

    // No program takes the package: the user learns where it lies.
    fakeUi().openUrlResult = false;
    Form1 unopened(dir.path());
    unopened.show();
    unopened.Label3_Click(3);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无法打开安装文件，文件位于：\n") + package.fileName());
    EXPECT_FALSE(unopened.isVisible());
    fakeUi().openUrlResult = true;

    Form1 again(dir.path());
    again.show();
    again.Label3_Click(4);
    EXPECT_FALSE(again.isVisible());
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
