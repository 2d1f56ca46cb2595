#include "cataloguing/workstation/acceptedorders.h"
#include "cataloguing/workstation/ui/bmloginfrm.h"
#include "cataloguing/workstation/ui/bmmainfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "cataloguing/workstation/ui/cgbmfrm.h"
#include "common/globals.h"
#include "common/passwords.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/mainwindowtext.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;
using namespace korvel::test;

namespace {

// A stand-in for the title-and-copies form: records how it was asked.
struct FakeTitleForm {
    int shown = 0;
    std::vector<int> orders;
    void install()
    {
        catforms::registerTitleForm({[this](QWidget *) { ++shown; return static_cast<QWidget *>(nullptr); },
                                     [this](int id) { orders.push_back(id); return static_cast<QWidget *>(nullptr); }});
    }
};


} // namespace

class BmMainFrmTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        catforms::clear();
        gOperatorName = QStringLiteral("cat");
    }
    void TearDown() override
    {
        catforms::clear();
        DbTest::TearDown();
    }
    void addOrder(int id, int status, const QDate &accepted, const QString &name)
    {
        Connection c = connect();
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO cgk (cgkid, status, batch, zdcode, isbn, bookname, bookcount, "
                                          "ysdate) VALUES (?, ?, 'B1', ?, '7-302-02368-9', ?, 3, ?)"),
                           {id, status, QStringLiteral("Z%1").arg(id), name, c.dialect().dateParam(accepted)}))
            << c.errorText().toStdString();
    }
};

TEST_P(BmMainFrmTest, LoginOpensTheMainWindowWithItsMenusToolbarAndStatusBar)
{
    exec(QStringLiteral("INSERT INTO LibUse (username, password, catalogue) VALUES (?, ?, 1)"),
         {QStringLiteral("cat"), makeStoredPassword(QStringLiteral("pw"))});
    LoginFrm login(catDeskLoginProfile());
    EXPECT_EQ(login.objectName(), QStringLiteral("BMLoginFrm"));
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Korvel 登录编目子系统"));
    login.findChild<QLineEdit *>(QStringLiteral("txtInName"))->setText(QStringLiteral("cat"));
    login.findChild<QLineEdit *>(QStringLiteral("txtInPassword"))->setText(QStringLiteral("pw"));
    login.findChild<QPushButton *>(QStringLiteral("cmdLogin"))->click();
    QPointer<BmMainFrm> main = qobject_cast<BmMainFrm *>(login.mainWindow());
    ASSERT_TRUE(main);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_TRUE(main->isMaximized());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Korvel图书馆管理集成系统V4.1-------------------图书编目子系统"));
    EXPECT_EQ(main->mdiArea()->background().color(), QColor(0, 128, 128));
    // The start-up picture stays behind the children.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);

    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy年MM月dd日"));
    EXPECT_TRUE(main->findChild<QLabel *>(QStringLiteral("Panels_1"))->text().startsWith(QStringLiteral("当前日期：") + date));
    EXPECT_TRUE(main->findChild<QLabel *>(QStringLiteral("Panels_1"))->text().endsWith(QStringLiteral("时")));
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("Panels_2"))->text(), QStringLiteral("操作员：  cat"));
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("Panels_3"))->text(), databasePanelText(backend()));

    const QStringList menus = menuBarLines(main->menuBar());
    const QStringList expected = {
        QStringLiteral("《中图法》简表|《中图法》简表 F2"),
        QStringLiteral("编目参数（&M）|文献类型定义 Ctrl+W|分类号定义 Ctrl+Z|著者号定义 Ctrl+F|-|藏址定义 Ctrl+H|-|"
                       "出版库定义 Ctrl+P|-|远程编目服务器参数"),
        QStringLiteral("编目操作（&B）|新书编目 Ctrl+N|marc编目 Ctrl+M|-|编目统计 Ctrl+T|编目浏览 Ctrl+Q|资金统计 Ctrl+J|"
                       "典藏管理 Ctrl+D"),
        QStringLiteral("统计打印|编目打印 Ctrl+B|补缺打印 Ctrl+A|-|编目打印   （辽宁）|补缺打印   （辽宁）|-|"
                       "新书通报报表打印 Ctrl+X|-|馆藏分类统计|-|图书卡片打印 Ctrl+Y|-|种次号使用情况报表"),
        QStringLiteral("系统管理（&X）|修改口令 Ctrl+E|-|打印机设置 Ctrl+F1|区域设置 Ctrl+F2|-|关于系统(&H)"),
        QStringLiteral("退出系统（&Q）"),
    };
    EXPECT_EQ(menus, expected);

    EXPECT_EQ(toolbarLine(main->findChild<QToolBar *>(QStringLiteral("Toolbar1"))),
              QStringLiteral("gap - 新书编目=Xsbm - 编目打印=Bmdy - 编目统计=Bmtj - 编目浏览=BmList - 资金统计=ZjTj - "
                             "典藏管理=Dcgl - 图书登记=Tsdj - 编目参数=Bmcs - 修改口令=Password gap - 退出编目=Quit"));
    delete main;
}

TEST_P(BmMainFrmTest, EntriesWithoutTheirFormAreDisabledAndOpenRegisteredOnes)
{
    BmMainFrm main;
    for (const char *name : {"mnuXsbm", "Xsbm", "mnuWxlx", "Bmcs", "mnuCbk", "mnuServer", "mnuBmtj", "Bmtj", "mnuBmList",
                             "mnuDcgl", "Dcgl", "mnuBmdy", "Bmdy", "mnuKapian", "mnuZchUse", "Tsdj"})
        EXPECT_FALSE(main.action(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char *name : {"mnuFenlei", "mnuMarcbm", "mnuZjTj", "ZjTj", "mnuPassword", "Password", "mnuRegion",
                             "mnuAbout", "mnuQuit", "Quit"})
        EXPECT_TRUE(main.action(QString::fromLatin1(name))->isEnabled()) << name;

    // A registered code-table dialog opens modally on the chosen page.
    std::vector<int> pages;
    catForms().registerForm(QStringLiteral("BmcsFrm"), [&pages](QWidget *parent, int page) {
        pages.push_back(page);
        auto *d = new QDialog(parent);
        d->setObjectName(QStringLiteral("BmcsFrm"));
        return static_cast<QWidget *>(d);
    });
    int made = 0;
    catForms().registerForm(QStringLiteral("DcglFrm"), [&made](QWidget *, int) {
        ++made;
        return new QWidget;
    });
    main.updateEntries();
    ASSERT_TRUE(main.action(QStringLiteral("mnuZzh"))->isEnabled());
    main.action(QStringLiteral("mnuZzh"))->trigger();
    main.action(QStringLiteral("Bmcs"))->trigger();
    EXPECT_EQ(pages, (std::vector<int>{2, 0}));
    EXPECT_EQ(fakeUi().dialogsShown, (std::vector<QString>{QStringLiteral("BmcsFrm"), QStringLiteral("BmcsFrm")}));

    // A child window opens once and comes back to the front.
    main.action(QStringLiteral("Dcgl"))->trigger();
    main.action(QStringLiteral("mnuDcgl"))->trigger();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);

    main.action(QStringLiteral("mnuMarcbm"))->trigger();   // does nothing
    main.action(QStringLiteral("mnuRegion"))->trigger();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请选择日期标签，将【短日期样式】修改为【yyyy-MM-dd】"));
    EXPECT_EQ(fakeUi().messages.size(), 1u);
}

TEST_P(BmMainFrmTest, ClosingAsksAndNoKeepsEverythingOpen)
{
    QPointer<BmMainFrm> main = new BmMainFrm;
    bool ended = false;
    QObject::connect(main, &BmMainFrm::programEndRequested, [&ended] { ended = true; });
    main->show();
    for (const char *how : {"mnuQuit", "Quit"}) {
        fakeUi().answers = {MsgResult::No};
        main->action(QString::fromLatin1(how))->trigger();
        EXPECT_TRUE(main->isVisible()) << how;
    }
    EXPECT_FALSE(main->close());
    ASSERT_EQ(fakeUi().messages.size(), 3u);
    for (const auto &m : fakeUi().messages) {
        EXPECT_EQ(m.text, QStringLiteral("确定要退出编目子系统吗？（Y/N）"));
        EXPECT_EQ(m.title, QStringLiteral("退出"));
        EXPECT_EQ(m.icon, MsgIcon::Critical);
        EXPECT_EQ(m.buttons, MsgButtons::YesNo);
        EXPECT_EQ(m.defaultButton, MsgDefault::Second);
    }
    EXPECT_FALSE(ended);
    fakeUi().answers = {MsgResult::Yes};
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(main->programEnded());
    delete main;
}

TEST_P(BmMainFrmTest, NewCataloguingOffersTheAcceptedOrdersFirst)
{
    FakeTitleForm title;
    title.install();
    BmMainFrm main;
    ASSERT_TRUE(main.action(QStringLiteral("mnuXsbm"))->isEnabled());

    // No accepted order: the title form comes without a question.
    addOrder(1, 0, QDate(2024, 3, 1), QStringLiteral("预定中"));
    main.action(QStringLiteral("Xsbm"))->trigger();
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(title.shown, 1);

    addOrder(2, 1, QDate(2024, 3, 5), QStringLiteral("乙书"));
    addOrder(3, 1, QDate(2024, 3, 2), QStringLiteral("甲书"));
    fakeUi().answers = {MsgResult::Cancel, MsgResult::No};
    main.action(QStringLiteral("mnuXsbm"))->trigger();
    EXPECT_EQ(title.shown, 1);   // Cancel: nothing
    main.action(QStringLiteral("mnuXsbm"))->trigger();
    EXPECT_EQ(title.shown, 2);   // No: as without orders
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("图书采购中发现验收未编目的图书，是否接受编目？"));
    EXPECT_EQ(fakeUi().messages[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));

    // Yes: the list, earliest acceptance first; 编目 hands the order over.
    QStringList rows;
    fakeUi().dialogHandlers[QStringLiteral("CgbmFrm")] = [&rows](QDialog *d) {
        auto *grid = d->findChild<QTableWidget *>(QStringLiteral("Grid1"));
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << grid->item(r, c)->text();
            rows << cells.join(QLatin1Char('|'));
        }
        grid->setCurrentCell(1, 2);
        d->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
        return d->result();
    };
    fakeUi().answers = {MsgResult::Yes};
    main.action(QStringLiteral("mnuXsbm"))->trigger();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("3|B1|Z3|7-302-02368-9|甲书|3|2024/03/02"),
                                 QStringLiteral("2|B1|Z2|7-302-02368-9|乙书|3|2024/03/05")}));
    EXPECT_EQ(title.orders, std::vector<int>{2});
    EXPECT_EQ(title.shown, 2);
}

TEST_P(BmMainFrmTest, AcceptedOrdersListLayout)
{
    FakeTitleForm title;
    title.install();
    addOrder(7, 1, QDate(2024, 1, 9), QStringLiteral("书"));
    CgbmFrm list;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("采购编目"));
    auto *grid = list.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c)
        headers << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers.join(QLatin1Char('|')), QStringLiteral("cgkid|批 号|采购编号|ISBN|书  名|册 数|验收日期"));
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->item(0, 4)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(grid->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(grid->currentRow(), 0);   // the first order is highlighted

    // An id that cannot be read gives 0; Enter in the grid chooses.
    grid->item(0, 0)->setText(QStringLiteral("x"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &enter);
    EXPECT_EQ(title.orders, std::vector<int>{0});
    EXPECT_EQ(list.result(), QDialog::Accepted);

    // 关闭 hands nothing over.
    CgbmFrm again;
    again.findChild<QPushButton *>(QStringLiteral("Command1_1"))->click();
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_EQ(title.orders.size(), 1u);
}

KORVEL_DB_TESTS(BmMainFrmTest);

TEST(AcceptedOrders, TitleColumnTakesTheRestOfTheGrid)
{
    struct Case { int width, height, row, rows, expected; };
    const Case cases[] = {
        {8000, 3000, 240, 5, 8000 - 5040 - 80},    // 5 × 240 + 350 < 3000: all fit
        {8000, 3000, 240, 11, 8000 - 5040 - 80},   // 11 × 240 + 350 = 2990 < 3000: fits
        {8000, 2990, 240, 11, 8000 - 5040 - 360},  // equal height does not fit
        {8000, 3000, 240, 12, 8000 - 5040 - 360},
        {8000, 3000, 240, 0, 8000 - 5040 - 80},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AcceptedOrders::titleColumnWidth(c.width, c.height, c.row, c.rows), c.expected) << c.rows;
}
