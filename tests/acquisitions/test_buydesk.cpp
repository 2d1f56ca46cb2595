#include "acquisitions/fieldkind.h"
#include "acquisitions/listprotocol.h"
#include "acquisitions/ui/bmloginfrm.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/app/buydeskforms.h"
#include "acquisitions/ui/buyforms.h"
#include "acquisitions/ui/gyslistfrm.h"
#include "acquisitions/ui/mainfrm.h"
#include "acquisitions/ui/putgridrow.h"
#include "common/globals.h"
#include "common/passwords.h"
#include "common/ui/glistfrm.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/mainwindowtext.h"
#include "support/programwindows.h"
#include "support/startpicture.h"

#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korvel;
using namespace korvel::acquisitions;
using korvel::test::DbTest;
using korvel::test::fakeUi;
using korvel::test::loginWith;
using korvel::test::AltKeyLogin;
using korvel::test::loginByAltKeys;
using korvel::test::StandIn;

namespace {

const QString kQuitQuestion = QStringLiteral("  是否确定退出该操作系统？（Y/N）");

QString cell(const QTableWidget *g, int row, int column)
{
    const QTableWidgetItem *item = g->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class BuyDeskTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        buyForms().clear();
        gOperatorName = QStringLiteral("li");
        SubLib::setServerDateForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 20)));
    }
    void TearDown() override
    {
        buyForms().clear();
        DbTest::TearDown();
    }
    void addUser(const QString &name, const QString &password, int right)
    {
        exec(QStringLiteral("INSERT INTO LibUse (username, password, cgk) VALUES (?, ?, ?)"),
             {name, makeStoredPassword(password), right});
    }
};

TEST_P(BuyDeskTest, LoginNeedsTheAcquisitionsRight)
{
    addUser(QStringLiteral("o'k"), QStringLiteral("pw"), 1);
    addUser(QStringLiteral("clerk"), QStringLiteral("pw"), 0);
    const QString wrong = QStringLiteral("用户名或用户密码输入错误，请核对后输入。");
    {
        LoginFrm f(buyDeskLoginProfile());
        EXPECT_EQ(f.objectName(), QStringLiteral("BMLoginFrm"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Korvel图书馆管理系统-------采购子系统"));
        loginWith(f, QStringLiteral("o'k"), QStringLiteral("bad"));
        loginWith(f, QStringLiteral("o'k"), QStringLiteral("bad"));
        EXPECT_FALSE(f.mainWindow());
        loginWith(f, QStringLiteral("o'k"), QStringLiteral("pw"));
        QPointer<Mainfrm> main = qobject_cast<Mainfrm *>(f.mainWindow());
        ASSERT_TRUE(main);
        EXPECT_EQ(fakeUi().texts(), (QStringList{wrong, wrong}));
        EXPECT_EQ(gOperatorName, QStringLiteral("o'k"));
        EXPECT_TRUE(main->isMaximized());
        EXPECT_EQ(main->statusPanel(2)->text(), QStringLiteral("操作员：  o'k"));
        EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1); // the start-up picture
        delete main;
    }
    {
        fakeUi().reset();
        LoginFrm f(buyDeskLoginProfile());
        loginWith(f, QStringLiteral("clerk"), QStringLiteral("pw"));
        EXPECT_TRUE(f.programEnded());
        EXPECT_FALSE(f.mainWindow());
        EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("对不起，你没有使用“图书采购子系统”的权限。")});
        EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Critical);
    }
    {
        fakeUi().reset();
        LoginFrm f(buyDeskLoginProfile());
        for (int i = 0; i < 3; ++i)
            loginWith(f, QStringLiteral("nobody"), QStringLiteral("pw"));
        EXPECT_TRUE(f.programEnded());
        EXPECT_EQ(fakeUi().texts(), (QStringList{wrong, wrong, QStringLiteral("对不起，已经三次输入错误，退出该系统。")}));
    }
}

// The buttons carry this program's captions, and Alt+G and Alt+Q press them.
TEST_P(BuyDeskTest, LoginButtonsAnswerAltGAndAltQ)
{
    addUser(QStringLiteral("o'k"), QStringLiteral("pw"), 1);
    const AltKeyLogin keys = loginByAltKeys(buyDeskLoginProfile(), QStringLiteral("o'k"), QStringLiteral("pw"));
    EXPECT_EQ(keys.loginCaption, QStringLiteral("登 陆（&G）"));
    EXPECT_EQ(keys.exitCaption, QStringLiteral("退出（&Q）"));
    QPointer<Mainfrm> main = qobject_cast<Mainfrm *>(keys.mainWindow);
    ASSERT_TRUE(main);
    EXPECT_TRUE(keys.loginClosed);
    EXPECT_TRUE(keys.exitClosed);
    delete main;
}

TEST_P(BuyDeskTest, MainWindowCaptionPanelsAndColour)
{
    Mainfrm main;
    EXPECT_EQ(main.objectName(), QStringLiteral("Mainfrm"));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Korvel图书馆管理集成系统V4.1-------图书采购"));
    EXPECT_EQ(main.mdiArea()->background().color(), QColor(0, 128, 128));
    EXPECT_EQ(main.statusPanel(1)->text(), QStringLiteral("当前日期：2024年03月05日09时"));
    EXPECT_EQ(main.statusPanel(2)->text(), QStringLiteral("操作员：  li"));
    EXPECT_EQ(main.statusPanel(3)->text(), korvel::test::databasePanelText(backend()));
    ASSERT_TRUE(main.statusPanel(4));
    EXPECT_FALSE(main.statusPanel(4)->text().isEmpty());
    // Opened at its designed size, its start-up picture keeps the check box
    // under the links and the logo, every part inside the picture.
    main.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(korvel::test::startPictureClashes(&main).isEmpty())
        << qPrintable(korvel::test::startPictureClashes(&main).join(u' '));

    // A setting without Server and Database parts.
    const QString setting = gConnectionString;
    gConnectionString = QStringLiteral("DSN=library;");
    gServerName.clear();
    gDatabaseName.clear();
    Mainfrm other;
    EXPECT_EQ(other.statusPanel(3)->text(), QStringLiteral("当前数据库：上的【】"));
    gConnectionString = setting;
}

TEST_P(BuyDeskTest, EveryMenuItemAndToolbarPosition)
{
    Mainfrm main;
    const QStringList expected = {
        "《中图法》简表|《中图法》简表 F2=中图法简表",
        "书目采购（&C）|采购订单         Ctrl+G=采购订单|-|采购查询 Ctrl+F=采购查询|-|采购打印=采购打印",
        "书目验收（&N）|书目验收 F4=验收|-|查询浏览 Ctrl+B=查询浏览|-|补 定 单         Ctrl+C=补定单",
        "帐目统计（&T）|采购分类统计 Ctrl+T=采购分类统计|-|采购明细统计 Ctrl+M=采购明细统计|-|"
        "采购金额统计        Ctrl+J=采购金额统计",
        "系统管理（&D）|采购来源定义      Ctrl+L=采购来源定义|-|口令修改 Ctrl+E=口令修改|-|区域设置 Ctrl+F2=区域设置|"
        "打印机设置 Ctrl+F1=打印机|-|关于系统=关于系统",
        "退出系统（&X）",
    };
    EXPECT_EQ(korvel::test::menuBarLines(main.menuBar(), true), expected);
    QStringList print;
    for (QAction *a : main.action(QStringLiteral("采购打印"))->menu()->actions())
        print << (a->isSeparator() ? QStringLiteral("-")
                                   : a->text() + QLatin1Char(' ') + a->shortcut().toString() + QLatin1Char('=')
                                         + a->objectName());
    EXPECT_EQ(print, (QStringList{"采购来源       Ctrl+A=采购来源", "预定日期 Ctrl+D=预定日期", "-",
                                  "其他条件 Ctrl+O=其他条件"}));
    EXPECT_EQ(main.action(QStringLiteral("补定单"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(main.action(QStringLiteral("退出系统"))->objectName(), QStringLiteral("退出系统"));

    EXPECT_EQ(korvel::test::toolbarLine(main.findChild<QToolBar *>(QStringLiteral("Toolbar1"))),
              QStringLiteral("- - 图书采购=Button_3 采购浏览=Button_4 采购打印=Button_5 - 书目验收=Button_7 "
                             "验收浏览=Button_8 补 定 单=Button_9 - 分类统计=Button_11 明细统计=Button_12 "
                             "金额统计=Button_13 - 退出系统=Button_15"));
    QStringList drop;
    for (QAction *a : main.printButton()->menu()->actions())
        drop << a->text();
    EXPECT_EQ(drop, (QStringList{"采购来源", "采购日期", "其他条件"}));

    // Nothing registered: the entries of the program's forms are off; the
    // shared commands and quitting are on.
    for (const char *off : {"采购订单", "采购查询", "采购来源", "预定日期", "其他条件", "验收", "查询浏览", "补定单",
                            "采购分类统计", "采购明细统计", "采购金额统计", "采购来源定义", "Button_3", "Button_13",
                            "ButtonMenu_5_2"})
        EXPECT_FALSE(main.action(QString::fromUtf8(off))->isEnabled()) << off;
    for (const char *on : {"中图法简表", "口令修改", "区域设置", "打印机", "关于系统", "退出系统", "Button_15"})
        EXPECT_TRUE(main.action(QString::fromUtf8(on))->isEnabled()) << on;

    // The program's own forms turn their entries on.
    registerBuyForms();
    main.updateEntries();
    for (const char *on : {"采购订单", "Button_3", "采购来源定义", "验收", "Button_7", "补定单", "Button_9", "采购查询",
                           "采购来源", "预定日期", "其他条件", "采购明细统计", "Button_4", "Button_12", "ButtonMenu_5_1",
                           "ButtonMenu_5_3", "查询浏览", "Button_8", "采购分类统计", "Button_11", "采购金额统计", "Button_13"})
        EXPECT_TRUE(main.action(QString::fromUtf8(on))->isEnabled()) << on;

    fakeUi().reset();
    main.action(QStringLiteral("区域设置"))->trigger();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请选择日期标签，将【短日期样式】修改为【yyyy-MM-dd】")});
}

TEST_P(BuyDeskTest, EntriesOpenTheirRegisteredForms)
{
    StandIn order, byDate, find, suppliers;
    buyForms().registerForm(QStringLiteral("CaiGoufrm"), order.factory());
    buyForms().registerForm(QStringLiteral("CaiGoufindDatefrm"), byDate.factory());
    buyForms().registerForm(QStringLiteral("Findfrm"), find.factory(true));
    buyForms().registerForm(QStringLiteral("cgGYSfrm"), suppliers.factory());
    const QStringList reports = {QStringLiteral("print"), QStringLiteral("totalmx"), QStringLiteral("totaltotal")};
    for (const QString &type : reports)
        BuyFindfrm::registerReport(type, [](QWidget *, const SqlWhere &, const QString &) {});
    Mainfrm main;
    EXPECT_TRUE(main.action(QStringLiteral("Button_3"))->isEnabled());
    EXPECT_TRUE(main.action(QStringLiteral("ButtonMenu_5_2"))->isEnabled());
    EXPECT_FALSE(main.action(QStringLiteral("ButtonMenu_5_1"))->isEnabled());

    // The order form opens afresh every time, the open one going without a question.
    main.action(QStringLiteral("采购订单"))->trigger();
    QPointer<QWidget> first = main.orderForm();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isWindow());
    fakeUi().reset();
    main.toolbarButtonClick(3);
    EXPECT_EQ(order.made, 2);
    EXPECT_FALSE(first);
    EXPECT_TRUE(fakeUi().messages.empty());

    // Button 5 itself and the separators do nothing; its item 2 acts as 预定日期.
    for (int index : {1, 2, 5, 6, 10, 14})
        main.toolbarButtonClick(index);
    main.printButton()->click();
    EXPECT_EQ(byDate.made, 0);
    main.action(QStringLiteral("ButtonMenu_5_2"))->trigger();
    EXPECT_EQ(byDate.made, 1);
    main.action(QStringLiteral("预定日期"))->trigger();
    EXPECT_EQ(byDate.made, 1); // brought forward, not made again
    ASSERT_TRUE(main.openForm(QStringLiteral("CaiGoufindDatefrm")));
    EXPECT_TRUE(main.openForm(QStringLiteral("CaiGoufindDatefrm"))->isWindow());

    // The find form, modal, told which report.
    fakeUi().dialogHandlers[QStringLiteral("standIn")] = [](QDialog *) { return int(QDialog::Rejected); };
    main.action(QStringLiteral("采购明细统计"))->trigger();
    EXPECT_EQ(find.lastArg, FindTotalMx);
    main.toolbarMenuClick(3);
    EXPECT_EQ(find.lastArg, FindPrint);
    main.toolbarButtonClick(11);
    EXPECT_EQ(find.lastArg, FindTotalTotal);

    // The supplier list: one child window.
    main.action(QStringLiteral("采购来源定义"))->trigger();
    main.action(QStringLiteral("采购来源定义"))->trigger();
    EXPECT_EQ(suppliers.made, 1);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);
    delete main.orderForm();
    delete main.openForm(QStringLiteral("CaiGoufindDatefrm"));
    for (const QString &type : reports)
        BuyFindfrm::registerReport(type, {});
}

TEST_P(BuyDeskTest, EveryWayOfClosingAsksAndNoKeepsEveryWindow)
{
    StandIn order;
    buyForms().registerForm(QStringLiteral("CaiGoufrm"), order.factory());
    Mainfrm main;
    main.show();
    main.action(QStringLiteral("采购订单"))->trigger();
    QPointer<QWidget> form = main.orderForm();
    ASSERT_TRUE(form);
    const std::vector<std::function<void()>> routes = {
        [&] { main.close(); },
        [&] { main.action(QStringLiteral("退出系统"))->trigger(); },
        [&] { main.toolbarButtonClick(15); },
    };
    for (const auto &route : routes) {
        fakeUi().reset();
        fakeUi().answers.push_back(MsgResult::No);
        route();
        ASSERT_EQ(fakeUi().messages.size(), 1u);
        EXPECT_EQ(fakeUi().messages[0].text, kQuitQuestion);
        EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("退出操作"));
        EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Critical);
        EXPECT_EQ(fakeUi().messages[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(form && form->isVisible());
        EXPECT_FALSE(main.programEnded());
    }
    bool ended = false;
    QObject::connect(&main, &Mainfrm::programEndRequested, [&ended] { ended = true; });
    fakeUi().reset();
    fakeUi().answers.push_back(MsgResult::Yes);
    main.toolbarButtonClick(15);
    EXPECT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(ended);
    delete form;
}

TEST_P(BuyDeskTest, RestoredItKeepsToTheMiddleOfTheScreen)
{
    Mainfrm main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.resize(500, 300);
    QCoreApplication::processEvents();
    const QRect screen = main.screen()->geometry();
    const QRect frame = main.frameGeometry();
    EXPECT_NEAR(frame.center().x(), screen.center().x(), 2);
    EXPECT_NEAR(frame.center().y(), screen.center().y(), 2);
}

TEST_P(BuyDeskTest, PickListUnderABox)
{
    exec(QStringLiteral("CREATE TABLE sizes (measure VARCHAR(10))"));
    QWidget form;
    form.resize(300, 200);
    auto *box = new QLineEdit(&form);
    box->setText(QStringLiteral("typed"));
    auto *l = new QVBoxLayout(&form);
    l->addWidget(box);
    l->addStretch();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString sql = QStringLiteral("SELECT DISTINCT measure FROM sizes ORDER BY measure");
    auto rows = [](gListfrm *list) { return list->grid()->model()->rowCount(); };

    // No rows: one empty row, which empties the box.
    QPointer<gListfrm> list = showPickList(box, &form, sql);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->objectName(), QStringLiteral("gysListfrm"));
    EXPECT_EQ(rows(list), 1);
    QTest::keyClick(list->grid(), Qt::Key_Return);
    EXPECT_EQ(box->text(), QString());
    EXPECT_FALSE(list && list->isVisible());

    // Five rows: three visible, a scroll bar; the single column shows its values.
    for (int i = 1; i <= 5; ++i)
        exec(QStringLiteral("INSERT INTO sizes VALUES (?)"), {QStringLiteral("%1开").arg(i * 8)});
    box->setText(QStringLiteral("typed"));
    list = showPickList(box, &form, sql);
    ASSERT_TRUE(list);
    EXPECT_EQ(rows(list), 5);
    const int rowHeight = list->grid()->verticalHeader()->defaultSectionSize();
    EXPECT_EQ(list->height(), 3 * rowHeight + 2 * list->grid()->frameWidth());
    EXPECT_TRUE(list->grid()->verticalScrollBar()->isVisible());
    const QModelIndex shown = list->grid()->currentIndex();
    EXPECT_FALSE(list->grid()->isColumnHidden(shown.column()));
    EXPECT_EQ(shown.data().toString(), QStringLiteral("16开"));
    QTest::keyClick(list->grid(), Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("typed"));
    EXPECT_FALSE(list && list->isVisible());

    // A failing statement: the unexpected-error message and no list.
    fakeUi().reset();
    EXPECT_FALSE(showPickList(box, &form, QStringLiteral("SELECT measure FROM nowhere")));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：\n")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.findChildren<gListfrm *>().size(), 0);
    EXPECT_EQ(box->text(), QStringLiteral("typed"));
}

KORVEL_DB_TESTS(BuyDeskTest);

TEST(BuyDeskRoutines, FieldKindByExactCaption)
{
    struct Case { const char *caption; int kind; };
    const Case cases[] = {
        {"日期", 2}, {"预定日期", 2}, {"验收日期", 2}, {"验收册数", 1}, {"验收价格", 1}, {"预定价格", 1},
        {"预定册数", 1}, {"页码", 1}, {"页码 ", 0}, {" 预定日期", 0}, {"书名", 0}, {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fieldKind(QString::fromUtf8(c.caption)), c.kind) << c.caption;
}

TEST(BuyDeskRoutines, PutGridRowFillsThePlaceholderThenAdds)
{
    QTableWidget grid(1, 3);
    putGridRow(0, &grid, {QStringLiteral("甲书店"), QStringLiteral("北京"), QStringLiteral("a")});
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(cell(&grid, 0, 0), QStringLiteral("甲书店"));
    putGridRow(0, &grid, {QStringLiteral("乙书店"), QStringLiteral("上海"), QVariant()});
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(cell(&grid, 1, 1), QStringLiteral("上海"));
    EXPECT_EQ(grid.currentRow(), 1);
    EXPECT_EQ(grid.currentColumn(), 0);
    EXPECT_EQ(grid.selectedItems().size(), 2); // the whole row (its third cell is empty)

    // Mode 1 writes into the current row; an empty value keeps the old text.
    grid.setCurrentCell(0, 2);
    putGridRow(1, &grid, {QStringLiteral("甲书店"), QString(), QStringLiteral("b")});
    EXPECT_EQ(cell(&grid, 0, 1), QStringLiteral("北京"));
    EXPECT_EQ(cell(&grid, 0, 2), QStringLiteral("b"));
    EXPECT_EQ(grid.rowCount(), 2);

    // By key: the loaded record's row, wherever the current row is.
    grid.setCurrentCell(0, 0);
    EXPECT_TRUE(putGridRowOfKey(&grid, QStringLiteral("乙书店"), {QStringLiteral("乙书店"), QStringLiteral("广州")}));
    EXPECT_EQ(cell(&grid, 1, 1), QStringLiteral("广州"));
    EXPECT_EQ(cell(&grid, 0, 1), QStringLiteral("北京"));
    EXPECT_FALSE(putGridRowOfKey(&grid, QStringLiteral("丙"), {QStringLiteral("丙"), QStringLiteral("x")}));
    EXPECT_EQ(grid.rowCount(), 2);
}

TEST(BuyDeskRoutines, FixedClauseJoinsTheCondition)
{
    const SqlWhere condition{QStringLiteral("bookname = ? OR isbn = ?"), {QStringLiteral("a"), QStringLiteral("b")}};
    EXPECT_EQ(withFixture(QString(), {}), SqlWhere{});
    EXPECT_EQ(withFixture(QString(), condition).text, QStringLiteral(" Where bookname = ? OR isbn = ?"));
    const SqlWhere both = withFixture(QStringLiteral(" Where (status=1 or status=2)"), condition);
    EXPECT_EQ(both.text, QStringLiteral(" Where (status=1 or status=2) And (bookname = ? OR isbn = ?)"));
    EXPECT_EQ(both.values, condition.values);
    EXPECT_EQ(withFixture(QStringLiteral(" Where (status=1 or status=2)"), {}).text,
              QStringLiteral(" Where (status=1 or status=2)"));
}
