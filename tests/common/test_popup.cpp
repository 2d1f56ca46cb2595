#include "common/ui/createmenu.h"
#include "common/ui/ctooltip.h"
#include "support/fakeui.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

using namespace korvel;
using korvel::test::fakeUi;

TEST(CreateMenuTest, AnswersTheOneBasedNumberWithSeparatorsCounted)
{
    CreateMenu menu;
    fakeUi().menuAnswers = {3, 0, 3};
    EXPECT_EQ(menu.Popup({QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("B")}), 3);
    EXPECT_EQ(menu.SelMenuString, QStringLiteral("B"));
    EXPECT_EQ(fakeUi().menus.back(), QStringList({QStringLiteral("A"), QStringLiteral("-"), QStringLiteral("B")}));

    // Closed without a choice.
    EXPECT_EQ(menu.Popup({QStringLiteral("A"), QStringLiteral("B")}), 0);
    EXPECT_EQ(menu.SelMenuString, QString());

    // " - " is a separator too; captions keep their blanks in the menu, the
    // chosen caption is trimmed.
    EXPECT_EQ(menu.Popup({QStringLiteral("增加用户"), QStringLiteral(" - "), QStringLiteral(" 删除用户 ")}), 3);
    EXPECT_EQ(fakeUi().menus.back(),
              QStringList({QStringLiteral("增加用户"), QStringLiteral("-"), QStringLiteral(" 删除用户 ")}));
    EXPECT_EQ(menu.SelMenuString, QStringLiteral("删除用户"));
}

TEST(CTooltipTest, ToolsAndPropertiesBeforeAndAfterCreate)
{
    QWidget form;
    auto *grid1 = new QPushButton(&form);
    auto *grid2 = new QPushButton(&form);
    auto *grid3 = new QPushButton(&form);
    cTooltip tip;
    EXPECT_FALSE(tip.AddTool(grid1));
    EXPECT_EQ(tip.ToolCount(), 0);
    EXPECT_EQ(tip.MaxTipWidth(), 0);
    EXPECT_EQ(tip.DelayTime(2), 0);
    EXPECT_FALSE(tip.BackColor().isValid());
    EXPECT_FALSE(tip.isCreated());

    ASSERT_TRUE(tip.Create(&form));
    EXPECT_TRUE(tip.Create(&form));
    for (QWidget *g : {grid1, grid2, grid3})
        EXPECT_TRUE(tip.AddTool(g));
    EXPECT_EQ(tip.ToolText(grid1), QStringLiteral("Tool1"));
    EXPECT_EQ(tip.ToolText(grid3), QStringLiteral("Tool3"));
    EXPECT_FALSE(tip.AddTool(grid2, QStringLiteral("again")));
    EXPECT_EQ(tip.ToolCount(), 3);
    EXPECT_EQ(tip.ToolText(grid2), QStringLiteral("Tool2"));

    EXPECT_TRUE(tip.RemoveTool(grid2));
    EXPECT_FALSE(tip.RemoveTool(grid2));
    EXPECT_EQ(tip.ToolText(grid2), QString());
    tip.setToolText(grid2, QStringLiteral("ignored"));
    EXPECT_EQ(tip.ToolText(grid2), QString());
    EXPECT_TRUE(tip.AddTool(grid2));
    EXPECT_EQ(tip.ToolText(grid2), QStringLiteral("Tool3"));   // placeholder numbers can repeat

    tip.setMaxTipWidth(480);
    EXPECT_EQ(tip.MaxTipWidth(), 480);
    tip.setMaxTipWidth(0);
    EXPECT_EQ(tip.MaxTipWidth(), -1);
    tip.setDelayTime(2, 20000);
    EXPECT_EQ(tip.DelayTime(6), 20000);
    tip.setMargin(1, 4);
    tip.setMargin(7, 9);
    EXPECT_EQ(tip.Margin(1), 4);
    EXPECT_EQ(tip.Margin(0), 0);
    EXPECT_EQ(tip.Margin(7), 0);
    tip.setBackColor(Qt::yellow);
    EXPECT_EQ(tip.BackColor(), QColor(Qt::yellow));
}

// A shown form with one control under a tooltip control.
class TipFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(200, 100);
        grid = new QPushButton(&form);
        grid->resize(100, 40);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        ASSERT_TRUE(tip.Create(&form));
    }
    QWidget form;
    QPushButton *grid = nullptr;
    cTooltip tip;
};

TEST_F(TipFormTest, TipShowsItsTextAndAnEmptyTextShowsNothing)
{
    tip.setMaxTipWidth(480);
    tip.setDelayTime(2, 20000);
    ASSERT_TRUE(tip.AddTool(grid));
    tip.setToolText(grid, QString());

    auto ask = [&] {
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), grid->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(grid, &e);
    };
    ask();
    EXPECT_FALSE(QToolTip::isVisible());
    tip.setToolText(grid, QStringLiteral("第3行：计算机网络"));
    ask();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("第3行：计算机网络"));
    QToolTip::hideText();
}

TEST_F(TipFormTest, TipShowsWhileItsWindowIsNotActive)
{
    ASSERT_TRUE(tip.AddTool(grid, QStringLiteral("书名：中国通史")));

    // Another window has the focus; the pointer rests on the form's grid.
    QWidget other;
    other.setGeometry(400, 400, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(form.isActiveWindow());
    QTest::mouseMove(grid, QPoint(10, 10));
    QTest::mouseMove(grid, QPoint(12, 12));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("书名：中国通史"));
    QToolTip::hideText();
}
