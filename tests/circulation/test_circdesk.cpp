#include "circulation/deskdata.h"
#include "circulation/desk/ui/circforms.h"
#include "circulation/desk/ui/ltloginfrm.h"
#include "circulation/desk/ui/ltmainfrm.h"
#include "circulation/desk/ui/tsjhfrm.h"
#include "common/globals.h"
#include "common/passwords.h"
#include "common/ui/ctooltip.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/mainwindowtext.h"
#include "support/programwindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;
using korvel::test::loginWith;
using korvel::test::AltKeyLogin;
using korvel::test::loginByAltKeys;
using korvel::test::StandIn;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kQuitQuestion = QStringLiteral("是否确定退出图书流通子系统？（Y/N）");
const QString kOverdueQuestion = QStringLiteral("借还书库中存在超期书刊，是否查看？");

QString cell(const QTableWidget *g, int row, int column)
{
    const QTableWidgetItem *item = g->item(row, column);
    return item ? item->text() : QString();
}

// The no-card picker as the desk sees it.
class FakePicker : public QDialog, public ReaderPick {
public:
    explicit FakePicker(QWidget *parent, QString card) : QDialog(parent), m_card(std::move(card))
    {
        setObjectName(QStringLiteral("frmWuZhengJieShu"));
    }
    QString publicReaderCode() const override { return m_card; }

private:
    QString m_card;
};

} // namespace

class CircDeskTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        circForms().clear();
        gOperatorName = QStringLiteral("op");
        SubLib::setServerDateForTesting(korvel::test::deskNow());
        Connection c = connect();
        korvel::test::seedDesk(c);
    }
    void TearDown() override
    {
        circForms().clear();
        DbTest::TearDown();
    }
    void addUser(const QString &name, const QString &password, int borrow)
    {
        exec(QStringLiteral("INSERT INTO LibUse (username, password, borrow) VALUES (?, ?, ?)"),
             {name, makeStoredPassword(password), borrow});
    }
};

TEST_P(CircDeskTest, LoginNeedsTheCirculationRight)
{
    addUser(QStringLiteral("O'Neil"), QStringLiteral("pw"), 1);
    addUser(QStringLiteral("clerk"), QStringLiteral("pw"), 0);
    exec(QStringLiteral("DELETE FROM jhsk WHERE barcode = 'B1'")); // nothing overdue
    {
        LoginFrm f(circDeskLoginProfile());
        EXPECT_EQ(f.objectName(), QStringLiteral("LtLoginFrm"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Korvel 登录流通子系统"));
        loginWith(f, QStringLiteral("O'Neil"), QStringLiteral("pw"));
        QPointer<LtMainFrm> main = qobject_cast<LtMainFrm *>(f.mainWindow());
        ASSERT_TRUE(main);
        EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
        EXPECT_EQ(gOperatorName, QStringLiteral("O'Neil"));
        EXPECT_TRUE(main->isMaximized());
        delete main;
    }
    {
        LoginFrm f(circDeskLoginProfile());
        loginWith(f, QStringLiteral("clerk"), QStringLiteral("pw"));
        EXPECT_TRUE(f.programEnded());
        EXPECT_FALSE(f.mainWindow());
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("对不起，你没有使用“图书流通子系统”的权限。"));
    }
    {
        fakeUi().reset();
        LoginFrm f(circDeskLoginProfile());
        for (int i = 0; i < 3; ++i)
            loginWith(f, QStringLiteral("clerk"), QStringLiteral("wrong"));
        EXPECT_TRUE(f.programEnded());
        EXPECT_EQ(fakeUi().texts(), (QStringList{"用户名或用户密码输入错误，请核对后输入。",
                                                 "用户名或用户密码输入错误，请核对后输入。",
                                                 "对不起，已经三次输入错误，退出该系统。"}));
    }
}

// The buttons carry this program's captions, and Alt+G and Alt+Q press them.
TEST_P(CircDeskTest, LoginButtonsAnswerAltGAndAltQ)
{
    addUser(QStringLiteral("O'Neil"), QStringLiteral("pw"), 1);
    exec(QStringLiteral("DELETE FROM jhsk WHERE barcode = 'B1'")); // nothing overdue
    const AltKeyLogin keys = loginByAltKeys(circDeskLoginProfile(), QStringLiteral("O'Neil"), QStringLiteral("pw"));
    EXPECT_EQ(keys.loginCaption, QStringLiteral("进入(&G)"));
    EXPECT_EQ(keys.exitCaption, QStringLiteral("退出(&Q)"));
    QPointer<LtMainFrm> main = qobject_cast<LtMainFrm *>(keys.mainWindow);
    ASSERT_TRUE(main);
    EXPECT_TRUE(keys.loginClosed);
    EXPECT_TRUE(keys.exitClosed);
    delete main;
}

TEST_P(CircDeskTest, MainWindowShowsFourPanelsAndAsksAboutOverdueLoans)
{
    StandIn overdue;
    circForms().registerForm(QStringLiteral("ChaoQifrm"), overdue.factory());
    LtMainFrm main;
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Korvel图书馆管理集成系统V4.1-----------------------图书流通子系统"));
    EXPECT_EQ(main.statusPanel(1)->text(), QStringLiteral("当前日期：2024年03月05日14时"));
    EXPECT_EQ(main.statusPanel(2)->text(), QStringLiteral("操作员：  op"));
    EXPECT_EQ(main.statusPanel(3)->text(), korvel::test::databasePanelText(backend()));
    ASSERT_TRUE(main.statusPanel(4));
    EXPECT_FALSE(main.statusPanel(4)->text().isEmpty());
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1); // the start-up picture

    // B1 was due yesterday.
    fakeUi().answers.push_back(MsgResult::No);
    main.askAboutOverdueLoans();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, kOverdueQuestion);
    EXPECT_EQ(fakeUi().messages[0].title, kPrompt);
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(fakeUi().messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(overdue.made, 0);
    fakeUi().answers.push_back(MsgResult::Yes);
    main.askAboutOverdueLoans();
    EXPECT_EQ(overdue.made, 1);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);

    // Only a loan due today: no question.
    exec(QStringLiteral("DELETE FROM jhsk WHERE barcode = 'B1'"));
    fakeUi().reset();
    main.askAboutOverdueLoans();
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
}

TEST_P(CircDeskTest, EveryMenuItemAndButtonIsThereAndAbsentFormsAreDisabled)
{
    LtMainFrm main;
    const QStringList menus = korvel::test::menuBarLines(main.menuBar(), true);
    const QStringList expected = {
        "《中图法》简表|《中图法》简表 F2=mnuFenlei",
        "基本资料（&M）|读者类型定义 Ctrl+W=mnuDzlx|读者单位定义 Ctrl+Z=mnuDzdw|-|假期设定 Ctrl+M=mnuHoliday|-|"
        "流通参数设置 Ctrl+C=mnuJycs",
        "流通操作（&B）|图书借还 Ctrl+N=mnuTsjh|图书预约 Ctrl+Y=mnuYuYue|-|查看预约信息 Ctrl+X=mnuYuYueList|"
        "打印预约图书回库通知单 Ctrl+P=mnuYuYueOk|清除过期的预约 Ctrl+G=mnuClearYuYue|-|读者管理 Ctrl+B=mnuDzgl|"
        "流通统计 Ctrl+T=mnuLttj|注销登记 Ctrl+O=mnuBookOut|-|罚款管理 Ctrl+D=mnuFkgl|-|超期管理 Ctrl+Q=mnuChaoQi|-|"
        "丢失管理 Ctrl+S=mnuLost",
        "统计报表（&T）|流通量统计 Ctrl+I=mnuLtCount|超期统计 Ctrl+J=mnuCqTj|罚款统计 Ctrl+K=mnuFkTj|-|"
        "借阅历史统计=mnuJyls|-|图书借阅排行榜=mnuTsph|读者借阅排行榜=mnuDzph|-|月流通工作量统计=mnuYueLiuTong|"
        "月图书借出分类统计=mnuJieYueFl|月读者借阅统计=mnuYueDuzhe|-|年流通工作量统计=mnuNianLiuTong|"
        "年图书借出分类统计=mnuNianJieYue|年读者借阅统计=mnuNianDuzhe",
        "图书资料查询（&S）|图书资料查询 F4=mnuFindBook|-|好书推荐 F3=mnuGoodBook",
        "系统管理（&X）|修改口令 Ctrl+E=mnuPassword|-|打印机设置 Ctrl+F1=mnuPrinter|区域设置 Ctrl+F2=mnuRegion|-|"
        "关于系统 Ctrl+A=mnuAbout",
        "退出系统（&Q）",
    };
    EXPECT_EQ(menus, expected);

    EXPECT_EQ(korvel::test::toolbarLine(main.findChild<QToolBar *>(QStringLiteral("Toolbar1"))),
              QStringLiteral("gap - 图书借还=JHBook - 读者管理=Reader - 流通统计=Tj - - 罚款处理=Fkcl - 注销登记=BookOut - - "
                             "流通参数=Jycs - 修改口令=Password gap - 退出流通=Quit - -"));

    // Nothing registered: the entries of other folders are off; the desk,
    // the shared commands and quitting are on.
    for (const char *off : {"mnuDzlx", "mnuDzgl", "Reader", "mnuFkgl", "Fkcl", "mnuChaoQi", "mnuYuYue",
                            "mnuYuYueOk", "mnuLtCount", "mnuNianDuzhe", "mnuFindBook", "BookOut", "Jycs"})
        EXPECT_FALSE(main.action(QString::fromLatin1(off))->isEnabled()) << off;
    for (const char *on : {"mnuTsjh", "JHBook", "mnuFenlei", "mnuPassword", "Password", "mnuPrinter", "mnuRegion",
                           "mnuAbout", "Quit"})
        EXPECT_TRUE(main.action(QString::fromLatin1(on))->isEnabled()) << on;
}

TEST_P(CircDeskTest, FormsOpenOnceAndComeForward)
{
    StandIn readers, stats, fines, types;
    circForms().registerForm(QStringLiteral("DzglFrm"), readers.factory());
    circForms().registerForm(QStringLiteral("LttjFrm"), stats.factory());
    circForms().registerForm(QStringLiteral("FKmangerFrm"), fines.factory(true));
    circForms().registerForm(QStringLiteral("MadddzlxFrm"), types.factory(true));
    LtMainFrm main;
    EXPECT_TRUE(main.action(QStringLiteral("Reader"))->isEnabled());
    main.action(QStringLiteral("mnuDzgl"))->trigger();
    main.action(QStringLiteral("Reader"))->trigger();
    EXPECT_EQ(readers.made, 1);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(main.mdiArea()->activeSubWindow()->isMaximized());
    main.action(QStringLiteral("mnuLttj"))->trigger();
    main.action(QStringLiteral("Tj"))->trigger();
    EXPECT_EQ(stats.made, 1);
    EXPECT_TRUE(main.openForm(QStringLiteral("LttjFrm"))->isWindow());

    // The fine form is modal, by hand (arg 0), from the menu and the button alike.
    fakeUi().dialogHandlers[QStringLiteral("standIn")] = [](QDialog *) { return int(QDialog::Rejected); };
    main.action(QStringLiteral("mnuFkgl"))->trigger();
    main.action(QStringLiteral("Fkcl"))->trigger();
    EXPECT_EQ(fines.made, 2);
    EXPECT_EQ(fines.lastArg, 0);
    // Reader types modal on page 0; reader units without waiting on page 1.
    main.action(QStringLiteral("mnuDzlx"))->trigger();
    EXPECT_EQ(types.lastArg, 0);
    main.action(QStringLiteral("mnuDzdw"))->trigger();
    EXPECT_EQ(types.lastArg, 1);
    EXPECT_TRUE(main.openForm(QStringLiteral("MadddzlxFrm")));

    // One desk: the menu opens it owned, the button brings it forward.
    main.action(QStringLiteral("mnuTsjh"))->trigger();
    QPointer<QWidget> desk = main.openForm(QStringLiteral("TsjhFrm"));
    ASSERT_TRUE(desk);
    EXPECT_EQ(desk->parentWidget(), &main);
    EXPECT_EQ(desk->windowTitle(), QStringLiteral("图书借还-操作员：op"));
    main.action(QStringLiteral("JHBook"))->trigger();
    EXPECT_EQ(main.openForm(QStringLiteral("TsjhFrm")), desk.data());
    EXPECT_EQ(main.findChildren<TsjhFrm *>().size(), 1);
    delete desk;
    delete main.openForm(QStringLiteral("MadddzlxFrm"));
    delete main.openForm(QStringLiteral("LttjFrm"));
}

TEST_P(CircDeskTest, EveryWayOfClosingAsksOnceAndNoKeepsTheWindows)
{
    LtMainFrm main;
    main.show();
    main.action(QStringLiteral("mnuTsjh"))->trigger();
    QPointer<QWidget> desk = main.openForm(QStringLiteral("TsjhFrm"));
    ASSERT_TRUE(desk);
    const std::vector<std::function<void()>> routes = {
        [&] { main.close(); },
        [&] { main.action(QStringLiteral("mnuQuit"))->trigger(); },
        [&] { main.action(QStringLiteral("Quit"))->trigger(); },
    };
    for (const auto &route : routes) {
        fakeUi().reset();
        route();
        ASSERT_EQ(fakeUi().messages.size(), 1u);
        EXPECT_EQ(fakeUi().messages[0].text, kQuitQuestion);
        EXPECT_EQ(fakeUi().messages[0].title, kPrompt);
        EXPECT_EQ(fakeUi().messages[0].buttons, MsgButtons::YesNo);
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(desk && desk->isVisible());
        EXPECT_FALSE(main.programEnded());
    }
    bool ended = false;
    QObject::connect(&main, &LtMainFrm::programEndRequested, [&ended] { ended = true; });
    fakeUi().reset();
    fakeUi().answers.push_back(MsgResult::Yes);
    main.action(QStringLiteral("Quit"))->trigger();
    EXPECT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(main.programEnded());
    delete desk;
}

TEST_P(CircDeskTest, ReaderLookupFillsTheLabelsAndTheLoans)
{
    TsjhFrm desk;
    desk.show();
    auto *box = desk.findChild<QLineEdit *>(QStringLiteral("TxtReaderCode"));
    auto *grid = desk.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    auto label = [&desk](int i) { return desk.findChild<QLabel *>(QStringLiteral("Label5_%1").arg(i))->text(); };
    ASSERT_EQ(grid->rowCount(), 7);
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("图书条形码     "));
    EXPECT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(desk.findChild<QTableWidget *>(QStringLiteral("Grid2"))->rowCount(), 14);

    exec(QStringLiteral("UPDATE dzk SET term = '2024-03-04' WHERE readercode = 'R1'"));
    box->setText(QStringLiteral(" R1"));
    desk.TxtReaderCode_Enter();
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    const QStringList expected{"R1", "张三", "男", "教师", "一系", "5", "3", "2", "超期", "2024-03-04"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(label(i), expected.at(i)) << i;
    EXPECT_EQ(scalar(QStringLiteral("SELECT readstatus FROM dzk WHERE readercode = 'R1'")).toString(),
              QStringLiteral("超期"));
    ASSERT_EQ(grid->rowCount(), 2); // B3 is written off
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("B1"));
    EXPECT_EQ(cell(grid, 1, 2), QStringLiteral("Qt编程"));
    EXPECT_EQ(desk.focusWidget()->objectName(), QStringLiteral("TxtBarCode"));

    // Unknown and empty card numbers.
    for (const char *card : {"X9", ""}) {
        fakeUi().reset();
        box->setText(QString::fromLatin1(card));
        desk.TxtReaderCode_Enter();
        ASSERT_EQ(fakeUi().messages.size(), 1u) << card;
        EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("无效读者号，取消该操作。"));
        EXPECT_EQ(fakeUi().messages[0].title, kPrompt);
        EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Warning);
        EXPECT_EQ(box->text(), QString());
        EXPECT_EQ(desk.focusWidget(), box);
        EXPECT_EQ(grid->rowCount(), 7);
        EXPECT_EQ(cell(grid, 0, 1), QString());
        EXPECT_EQ(label(1), QString());
    }

    // An empty quota leaves 可借册数 empty.
    exec(QStringLiteral("UPDATE dzk SET bookcount = NULL WHERE readercode = 'R2'"));
    box->setText(QStringLiteral("R2"));
    desk.TxtReaderCode_Enter();
    EXPECT_EQ(label(1), QStringLiteral("李张"));
    EXPECT_EQ(label(5), QString());
    EXPECT_EQ(label(7), QString());
}

TEST_P(CircDeskTest, FailedStatementsAreReportedNotShownAsEmpty)
{
    TsjhFrm desk;
    exec(QStringLiteral("ALTER TABLE jhsk RENAME TO jhsk_gone"));
    desk.LoadLoans(QStringLiteral("R1"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().messages[0].text.startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    fakeUi().reset();
    exec(QStringLiteral("ALTER TABLE dzk RENAME TO dzk_gone"));
    desk.LoadReaderInfo(QStringLiteral("R1"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().messages[0].text.startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
}

TEST_P(CircDeskTest, ReturnsTipsAndTheSpaceKey)
{
    TsjhFrm desk;
    desk.show();
    auto *tabs = desk.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    auto *reader = desk.findChild<QLineEdit *>(QStringLiteral("TxtReaderCode"));
    auto *returns = desk.findChild<QTableWidget *>(QStringLiteral("Grid2"));
    auto *loans = desk.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    desk.LoadTodayReturns(QStringLiteral("R1"), 1);
    ASSERT_EQ(returns->rowCount(), 1);
    EXPECT_EQ(cell(returns, 0, 6), QStringLiteral("today"));
    desk.LoadTodayReturns(QStringLiteral("R1"), 0);
    ASSERT_EQ(returns->rowCount(), 2);

    // Book details as the grid's tip, 480 pixels wide for 20 seconds.
    EXPECT_EQ(desk.tooltip()->MaxTipWidth(), 480);
    EXPECT_EQ(desk.tooltip()->DelayTime(2), 20000);
    EXPECT_EQ(desk.tooltip()->ToolText(loans), QString());
    reader->setText(QStringLiteral("R1"));
    desk.TxtReaderCode_Enter();
    loans->setCurrentCell(0, 3);
    emit loans->cellClicked(0, 3);
    EXPECT_TRUE(desk.tooltip()->ToolText(loans).startsWith(QStringLiteral("书    名:红楼梦\r\n")));
    desk.LoadLoans(QStringLiteral("R3")); // no loans: a click on an empty row keeps the tip
    loans->setCurrentCell(0, 1);
    emit loans->cellClicked(0, 1);
    EXPECT_TRUE(desk.tooltip()->ToolText(loans).startsWith(QStringLiteral("书    名:红楼梦")));

    // Space in the reader box goes to the return tab.
    desk.setMessage(QStringLiteral("借书成功"));
    reader->setText(QStringLiteral("R1"));
    reader->setFocus();
    QTest::keyClick(reader, Qt::Key_Space);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("还书、续借"));
    EXPECT_EQ(reader->text(), QStringLiteral("R1")); // no blank added
    EXPECT_EQ(desk.focusWidget()->objectName(), QStringLiteral("TxtRetBook"));
    EXPECT_EQ(desk.message(), QString());
    EXPECT_EQ(returns->rowCount(), 14);
    // And back: the borrow tab starts empty.
    auto *ret = desk.findChild<QLineEdit *>(QStringLiteral("TxtRetBook"));
    ret->setText(QStringLiteral("B1"));
    QTest::keyClick(ret, Qt::Key_Space);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(ret->text(), QStringLiteral("B1"));
    EXPECT_EQ(reader->text(), QString());
    EXPECT_EQ(desk.focusWidget(), reader);
    EXPECT_EQ(loans->rowCount(), 7);
    EXPECT_FALSE(desk.ToggleDeskTab(Qt::Key_A));
}

TEST_P(CircDeskTest, LoanWithoutACardTakesThePickersReader)
{
    QString picked = QStringLiteral("R2");
    circForms().registerForm(QStringLiteral("frmWuZhengJieShu"),
                             [&picked](QWidget *p, int) { return new FakePicker(p, picked); });
    TsjhFrm desk;
    auto *button = desk.findChild<QPushButton *>(QStringLiteral("cmdWuZhengJieShu"));
    ASSERT_TRUE(button->isEnabled());
    EXPECT_FALSE(desk.findChild<QPushButton *>(QStringLiteral("cmdTuShuYuYue"))->isEnabled());
    fakeUi().dialogHandlers[QStringLiteral("frmWuZhengJieShu")] = [](QDialog *) { return int(QDialog::Accepted); };
    button->click();
    auto *reader = desk.findChild<QLineEdit *>(QStringLiteral("TxtReaderCode"));
    EXPECT_EQ(reader->text(), QStringLiteral("R2"));
    EXPECT_EQ(desk.findChild<QLabel *>(QStringLiteral("Label5_1"))->text(), QStringLiteral("李张"));
    EXPECT_EQ(desk.findChild<QTableWidget *>(QStringLiteral("Grid1"))->rowCount(), 1);
    // Cancelled: the borrow tab, emptied.
    picked.clear();
    button->click();
    EXPECT_EQ(reader->text(), QString());
    EXPECT_EQ(desk.findChild<QLabel *>(QStringLiteral("Label5_1"))->text(), QString());
    EXPECT_EQ(desk.findChild<QTableWidget *>(QStringLiteral("Grid1"))->rowCount(), 7);
}

TEST_P(CircDeskTest, QueryTabListsAndPrintsCurrentLoans)
{
    exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('一系'), ('二系')"));
    TsjhFrm desk;
    auto *grid = desk.findChild<QTableWidget *>(QStringLiteral("Grid3"));
    auto *find = desk.findChild<QPushButton *>(QStringLiteral("CmdFind"));
    auto *print = desk.findChild<QPushButton *>(QStringLiteral("CmdPrint"));
    auto *check0 = desk.findChild<QCheckBox *>(QStringLiteral("Check2_0"));
    auto *text0 = desk.findChild<QLineEdit *>(QStringLiteral("Text2_0"));
    EXPECT_EQ(grid->rowCount(), 12);
    EXPECT_FALSE(find->isEnabled());
    EXPECT_FALSE(print->isEnabled());

    check0->setChecked(true);
    desk.Check2_Click(0);
    EXPECT_TRUE(find->isEnabled() && print->isEnabled());
    text0->setText(QStringLiteral("张"));
    find->click();
    ASSERT_EQ(grid->rowCount(), 12);
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("R1"));
    EXPECT_EQ(cell(grid, 3, 2), QStringLiteral("B4"));
    EXPECT_EQ(cell(grid, 4, 0), QString());
    EXPECT_FALSE(desk.savedSql().isEmpty());
    desk.CmdPrint_Click();
    ASSERT_TRUE(desk.lastReport());
    EXPECT_FALSE(desk.lastReport()->isModal());
    delete desk.lastReport();

    // Ticking the unit box loads the units; unticking clears them.
    auto *check1 = desk.findChild<QCheckBox *>(QStringLiteral("Check2_1"));
    auto *units = desk.findChild<QComboBox *>(QStringLiteral("Combo1"));
    check1->setChecked(true);
    desk.Check2_Click(1);
    EXPECT_EQ(units->count(), 2);
    check1->setChecked(false);
    desk.Check2_Click(1);
    EXPECT_EQ(units->count(), 0);

    // Part of a card number finds nothing; the print then does nothing.
    text0->setText(QStringLiteral("R"));
    find->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("找不到任何匹配的记录"));
    EXPECT_TRUE(desk.savedSql().isEmpty());
    EXPECT_EQ(grid->rowCount(), 12);
    desk.CmdPrint_Click();
    EXPECT_FALSE(desk.lastReport());

    // Thirty loans of one reader: thirty rows; then three: three and nine empty.
    Connection c = connect();
    for (int i = 0; i < 30; ++i) {
        const QString b = QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode) VALUES (1, ?)"), {b}));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES ('R3', ?)"), {b}));
    }
    text0->setText(QStringLiteral("R3"));
    find->click();
    EXPECT_EQ(grid->rowCount(), 30);
    text0->setText(QStringLiteral("R2"));
    find->click(); // one loan
    EXPECT_EQ(grid->rowCount(), 12);
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("B4"));
    EXPECT_EQ(cell(grid, 1, 2), QString());
}

KORVEL_DB_TESTS(CircDeskTest);
