// The pre-cataloguing search form over the title-and-copies form: search,
// choose a hit, hand over, and what the title form then shows.
#include "cataloguing/copycat/titleformfill.h"
#include "cataloguing/copycat/ui/bmccfrm.h"
#include "cataloguing/copycat/ui/modtree.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/globals.h"
#include "common/settings.h"
#include "common/ui/ctooltip.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

void setOption(const char *key, const QString &value)
{
    saveSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"), QString::fromLatin1(key), value);
}

QString option(const char *key)
{
    return getSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"), QString::fromLatin1(key));
}

QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

class BmccFrmTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gOperatorName = QStringLiteral("李四");
        setOption("KorvelBmTaolu", QStringLiteral("no"));
        setOption("KorvelBmYuanCheng", QStringLiteral("no"));
        exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-5062', '北京', '世界图书')"));
        exec(QStringLiteral(
            "INSERT INTO zsk (zskid, cataman, bookname, classcode, zch, author, authorcode, isbn, catatime,"
            " docclass, lagclass, measure, fzqfh, bookcount)"
            " VALUES (7, '张三', '红楼梦', 'I242', 12, '曹雪芹', 'C123', '7-5062-1234-X', '2023-05-06',"
            " '图书', '中文', '20cm', '：2', 2)"));
        exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookplace, bookstatus) VALUES"
                            " (7, 'A0', 10, '书库', '丢失'), (7, 'A1', 25, '书库', '库本'),"
                            " (7, 'A2', 30, '书库', '借出')"));
        // A newer title that the title form shows when it opens.
        exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch, fzqfh) VALUES (9, '西游记', 'I243', 3,"
                            " '-上')"));
        exec(QStringLiteral("INSERT INTO taolutable (zskid, bookname, author, isbn, measure, price)"
                            " VALUES (2, '红楼梦新证', '周汝昌', '7-5062-1234-X', '26cm', 18.5)"));
        title = new BMmangerfrm;
        title->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(title.data()));
        ASSERT_EQ(title->nowZSKID, 9);
        fakeUi().reset();
    }

    void TearDown() override
    {
        delete search;
        delete title;
        catforms::clear();
        BmccFrm::setRecordViewer({});
        DbTest::TearDown();
    }

    // A search form over the title form, searched for text.
    BmccFrm *searchFor(const QString &text, bool byTitle = false)
    {
        search = new BmccFrm(title);
        search->Option1(byTitle ? 1 : 0)->setChecked(true);
        search->Text1()->setText(text);
        search->Command1(0)->click();
        return search;
    }

    QPointer<BMmangerfrm> title;
    QPointer<BmccFrm> search;
};

TEST_P(BmccFrmTest, IsbnSearchHyphenatesAndListsCatalogueBeforeCopyStore)
{
    setOption("KorvelBmTaolu", QStringLiteral("yes"));
    BmccFrm *f = searchFor(QStringLiteral("9787506212342"));
    EXPECT_TRUE(f->Check1()->isChecked());
    EXPECT_EQ(f->Text1()->text(), QStringLiteral("7-5062-1234-X"));
    EXPECT_TRUE(fakeUi().messages.empty()) << qPrintable(fakeUi().lastText());
    QTableWidget *grid = f->Grid1();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(cellText(grid, 0, 1), QStringLiteral("7"));
    EXPECT_EQ(cellText(grid, 0, 4), QStringLiteral("总书库"));
    EXPECT_EQ(cellText(grid, 1, 2), QStringLiteral("红楼梦新证"));
    EXPECT_EQ(cellText(grid, 1, 4), QStringLiteral("套录库"));
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("书  名"));

    // The first (catalogue) row is current: every hand-over is open and the
    // tooltip shows the title's details.
    for (QPushButton *b : {f->Command1(1), f->Command1(2), f->Command1(3), f->cmdNew()})
        EXPECT_TRUE(b->isEnabled()) << qPrintable(b->objectName());
    ASSERT_TRUE(f->gridTip());
    EXPECT_TRUE(f->gridTip()->ToolText(grid->viewport()).startsWith(QStringLiteral("书    名:红楼梦\r\n作    者:曹雪芹")));

    // A copy-store row: no copies or volumes of it, no details.
    grid->setCurrentCell(1, 1);
    EXPECT_FALSE(f->Command1(3)->isEnabled());
    EXPECT_FALSE(f->cmdNew()->isEnabled());
    EXPECT_TRUE(f->Command1(2)->isEnabled());
    EXPECT_EQ(f->gridTip()->ToolText(grid->viewport()), QString());
}

// An ISBN-13 whose publisher prefix the table lacks is searched as typed
// when its check digit is right; a wrong check digit is asked about.
TEST_P(BmccFrmTest, IsbnThirteenIsSearchedWithoutAQuestion)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, isbn) VALUES (11, '新书', '9787530000021')"));
    BmccFrm *f = searchFor(QStringLiteral("9787530000021"));
    EXPECT_TRUE(fakeUi().messages.empty()) << qPrintable(fakeUi().lastText());
    EXPECT_EQ(f->Text1()->text(), QStringLiteral("9787530000021"));
    ASSERT_EQ(f->Grid1()->rowCount(), 1);
    EXPECT_EQ(cellText(f->Grid1(), 0, 1), QStringLiteral("11"));

    delete search;
    f = searchFor(QStringLiteral("9787530000022"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("ISBN号校验位错误\r\n是否使用该错误的ISBN号？(y/n)"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
    EXPECT_EQ(f->Text1()->text(), QStringLiteral("9787530000022"));
}

TEST_P(BmccFrmTest, CopiesOfACataloguedTitle)
{
    BmccFrm *f = searchFor(QStringLiteral("7-5062-1234-X"));
    ASSERT_EQ(f->Grid1()->rowCount(), 1);
    f->Command1(3)->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(title->doStatus, QStringLiteral("C"));
    EXPECT_EQ(title->nowZSKID, 7);
    EXPECT_EQ(title->txtZSK(0)->text(), QStringLiteral("7"));
    EXPECT_EQ(title->txtZSK(1)->text(), QStringLiteral("张三"));
    EXPECT_EQ(title->txtZSK(4)->text(), QStringLiteral("12"));
    EXPECT_EQ(title->txtZSK(19)->text(), QStringLiteral("25"));
    EXPECT_EQ(title->txtZSK(20)->text(), QStringLiteral("1"));
    EXPECT_EQ(title->comQFH()->currentIndex(), 0);
    EXPECT_EQ(title->Text2()->text(), QStringLiteral("2"));
    EXPECT_EQ(title->Combo2(1)->currentText(), QStringLiteral("中文"));
    QTableWidget *grid = title->Grid1();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(cellText(grid, 0, 1), QString());
    EXPECT_EQ(cellText(grid, 0, 5), QStringLiteral("是"));
    EXPECT_EQ(cellText(grid, 0, 6), QStringLiteral("库本"));
    EXPECT_TRUE(title->Picture3()->isVisible());
    EXPECT_FALSE(title->Picture2()->isVisible());
}

TEST_P(BmccFrmTest, FurtherVolumeIsANewTitleWithTheCallNumber)
{
    BmccFrm *f = searchFor(QStringLiteral("红楼梦"), true);
    f->cmdNew()->click();
    EXPECT_EQ(title->doStatus, QStringLiteral("W"));
    EXPECT_EQ(title->nowZSKID, 0);
    EXPECT_EQ(title->txtZSK(0)->text(), QStringLiteral("New"));
    EXPECT_EQ(title->txtZSK(1)->text(), QStringLiteral("李四"));
    EXPECT_EQ(title->txtZSK(3)->text(), QStringLiteral("I242"));
    EXPECT_EQ(title->txtZSK(4)->text(), QStringLiteral("12"));
    EXPECT_EQ(title->txtZSK(13)->text(), QStringLiteral("2023-05-06"));
    EXPECT_EQ(title->Text2()->text(), QStringLiteral("2"));
    EXPECT_TRUE(title->Picture3()->isVisible());
}

TEST_P(BmccFrmTest, CopiedTitlesStartAsNewTitles)
{
    setOption("KorvelBmTaolu", QStringLiteral("yes"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // From the copy store: nothing of the shown title's call number stays.
    title->comQFH()->setCurrentIndex(1);
    BmccFrm *f = searchFor(QStringLiteral("红楼梦新证"), true);
    ASSERT_EQ(f->Grid1()->rowCount(), 1);
    f->Command1(2)->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(title->doStatus, QStringLiteral("N"));
    EXPECT_EQ(title->nowZSKID, 9); // kept for 取消
    EXPECT_EQ(title->txtZSK(0)->text(), QStringLiteral("New"));
    EXPECT_EQ(title->txtZSK(1)->text(), QStringLiteral("李四"));
    EXPECT_EQ(title->txtZSK(2)->text(), QStringLiteral("红楼梦新证"));
    EXPECT_EQ(title->txtZSK(4)->text(), QString());
    EXPECT_EQ(title->txtZSK(13)->text(), today);
    EXPECT_EQ(title->txtZSK(19)->text(), QStringLiteral("18.5"));
    EXPECT_EQ(title->Combo2(2)->currentText(), QStringLiteral("26cm"));
    EXPECT_EQ(title->Text2()->text(), QString());
    EXPECT_EQ(title->comQFH()->currentIndex(), 1);
    EXPECT_EQ(title->Grid1()->rowCount(), 1);
    EXPECT_TRUE(title->Picture3()->isVisible());
}

TEST_P(BmccFrmTest, NothingFoundLeavesOnlyNewTitle)
{
    {
        BmccFrm *f = searchFor(QStringLiteral("无此书"), true);
        EXPECT_FALSE(f->Check2()->isChecked());
        EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("没有查到符合条件的数据！")});
        EXPECT_TRUE(f->Command1(1)->isEnabled());
        EXPECT_FALSE(f->Command1(2)->isEnabled());
        EXPECT_FALSE(f->Command1(3)->isEnabled());
        ASSERT_EQ(f->Grid1()->rowCount(), 1);
        EXPECT_EQ(cellText(f->Grid1(), 0, 0), QString());
        // 套录 and 复本 on the empty row refuse silently.
        f->copyTitle();
        f->addCopies();
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_EQ(title->doStatus, QStringLiteral("L"));
    }
}

TEST_P(BmccFrmTest, NewTitleTakesTheSearchText)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        bool byTitle;
        QString typed;
        int field;
        QString expected;
    };
    const QList<Case> cases{{false, QStringLiteral("9787506212342"), 7, QStringLiteral("7-5062-1234-X")},
                            {true, QStringLiteral("新书 名"), 2, QStringLiteral("新书 名")}};
    for (const Case &c : cases) {
        title->txtZSK(5)->setText(QStringLiteral("旧著者"));
        title->Combo2(3)->setCurrentText(QStringLiteral("旧藏址"));
        delete search;
        BmccFrm *f = searchFor(c.typed, c.byTitle);
        f->Command1(1)->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
        EXPECT_EQ(title->doStatus, QStringLiteral("N"));
        EXPECT_EQ(title->txtZSK(c.field)->text(), c.expected);
        EXPECT_EQ(title->txtZSK(c.field == 2 ? 7 : 2)->text(), QString());
        EXPECT_EQ(title->txtZSK(0)->text(), QStringLiteral("New"));
        EXPECT_EQ(title->txtZSK(1)->text(), QStringLiteral("李四"));
        EXPECT_EQ(title->txtZSK(5)->text(), QString());
        EXPECT_EQ(title->txtZSK(13)->text(), today);
        EXPECT_EQ(title->txtZSK(20)->text(), QStringLiteral("1"));
        EXPECT_EQ(title->Combo2(3)->currentText(), QString());
        EXPECT_EQ(title->Text2()->text(), QString());
        EXPECT_EQ(cellText(title->Grid1(), 0, 6), QStringLiteral("库本"));
        EXPECT_TRUE(title->Picture3()->isVisible());
    }
}

TEST_P(BmccFrmTest, SearchRefusals)
{
    BmccFrm *f = searchFor(QStringLiteral("   "));
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请先输入查询条件再进行查询！")});

    // A wrong ISBN: No keeps the list, Yes searches with it.
    fakeUi().reset();
    f->Text1()->setText(QStringLiteral("7-5062-1234-5"));
    f->Command1(0)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().messages[0].text.endsWith(QStringLiteral("\r\n是否使用该错误的ISBN号？(y/n)")));
    EXPECT_FALSE(f->Command1(1)->isEnabled());
    fakeUi().reset();
    fakeUi().answers.push_back(MsgResult::Yes);
    f->Command1(0)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有查到符合条件的数据！"));
    EXPECT_TRUE(f->Command1(1)->isEnabled());
}

TEST_P(BmccFrmTest, VanishedTitleIsNotHandedOver)
{
    BmccFrm *f = searchFor(QStringLiteral("红楼梦"), true);
    exec(QStringLiteral("DELETE FROM sck WHERE zskid = 7"));
    exec(QStringLiteral("DELETE FROM zsk WHERE zskid = 7"));
    f->Command1(3)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("控制号7并不存在,取消该操作."));
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(title->doStatus, QStringLiteral("L"));
    EXPECT_EQ(title->nowZSKID, 9);
    EXPECT_TRUE(title->Picture2()->isVisible());
}

TEST_P(BmccFrmTest, OptionsAndRemoteControls)
{
    setOption("ServerName", QStringLiteral("国图"));
    setOption("ServerDate", QStringLiteral("UCS01"));
    setOption("ServerShow", QStringLiteral("20"));
    search = new BmccFrm(title);
    EXPECT_TRUE(search->Option1(0)->isChecked());
    EXPECT_FALSE(search->Check1()->isChecked());
    search->Check1()->click();
    EXPECT_EQ(option("KorvelBmTaolu"), QStringLiteral("yes"));
    search->Check1()->click();
    EXPECT_EQ(option("KorvelBmTaolu"), QStringLiteral("no"));
    EXPECT_TRUE(search->Check2()->isEnabled());
    EXPECT_FALSE(search->Check2()->isChecked());
    EXPECT_FALSE(search->Command2()->isEnabled());
    EXPECT_FALSE(search->Check3()->isEnabled());
    EXPECT_TRUE(search->Frame2()->isHidden());
    EXPECT_EQ(search->Text2()->text(), QStringLiteral("[UCS01]--国图"));
    EXPECT_EQ(search->Text3()->text(), QStringLiteral("20"));
    for (QPushButton *b : {search->Command1(1), search->Command1(2), search->Command1(3), search->cmdNew()})
        EXPECT_FALSE(b->isEnabled());

    // 启用远程编目 opens the panel button and reloads the default server;
    // clearing it hides the panel and forgets the server.
    search->Check2()->click();
    EXPECT_EQ(option("KorvelBmYuanCheng"), QStringLiteral("yes"));
    EXPECT_TRUE(search->Command2()->isEnabled());
    EXPECT_EQ(search->selectedServer.database, QStringLiteral("UCS01"));
    search->Command2()->click();
    EXPECT_FALSE(search->Frame2()->isHidden());
    search->Check2()->click();
    EXPECT_EQ(option("KorvelBmYuanCheng"), QStringLiteral("no"));
    EXPECT_FALSE(search->Command2()->isEnabled());
    EXPECT_TRUE(search->Frame2()->isHidden());
    EXPECT_EQ(search->selectedServer.name, QString());

    // 设为默认远程数据库 needs host, database and port; a remote search too.
    search->setDefaultServer();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("还没有选择数据库！！"));
    search->Check2()->click();
    search->selectedServer.host.clear();
    search->Text1()->setText(QStringLiteral("无此书"));
    search->Option1(1)->setChecked(true);
    fakeUi().reset();
    search->SearchSources();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请先选择数据库再进行查询！")});
}

TEST(RemoteRecordPrice, FirstRestThatReadsAsANumber)
{
    const struct {
        const char *text;
        const char *price;
    } cases[] = {{"CNY25.00", "25"}, {"CNY12.50", "12.5"}, {"25.00元", "0"}, {"", "0"}, {"banana", "0"},
                 {"¥ 8.125", "8.125"}};
    for (const auto &c : cases)
        EXPECT_EQ(TitleFormFiller::remotePrice(QString::fromUtf8(c.text)), QString::fromUtf8(c.price)) << c.text;
}

TEST(TreeItems, NodesToItemsInDisplayOrder)
{
    QTreeWidget tree;
    EXPECT_EQ(modTree::GetNodeHandle(&tree, nullptr), nullptr);
    auto *a = new QTreeWidgetItem(&tree, {QStringLiteral("a")});
    auto *a1 = new QTreeWidgetItem(a, {QStringLiteral("a1")});
    auto *a2 = new QTreeWidgetItem(a, {QStringLiteral("a2")});
    new QTreeWidgetItem(&tree, {QStringLiteral("b")});
    auto *c = new QTreeWidgetItem(&tree, {QStringLiteral("c")});
    EXPECT_EQ(modTree::GetSiblingIndex(a1), 1);
    EXPECT_EQ(modTree::GetSiblingIndex(c), 3);
    EXPECT_EQ(modTree::GetNodeHandle(&tree, c), c);
    EXPECT_EQ(modTree::GetNodeHandle(&tree, a2), a2);
    EXPECT_EQ(modTree::GetParentItem(&tree, a2), a);
    EXPECT_EQ(modTree::GetParentItem(&tree, c), nullptr);
    EXPECT_EQ(modTree::GetChildItem(&tree, a), a1);
    EXPECT_EQ(modTree::GetNextSibling(&tree, a2), nullptr);
    EXPECT_EQ(modTree::GetRootItem(&tree), a);
}

TEST_P(BmccFrmTest, RemoteRowIsCopiedIntoAFreshTitle)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString record = QStringLiteral(
        "00000nam0 22000001  450 \n"
        "010    $a 7-5062-9999-1 $d CNY25.00\n"
        "101 0  $a chi\n"
        "200 1  $a 远程书名 $f 远程著者\n"
        "205    $a 第2版\n"
        "210    $a 上海 $c 远程出版社 $d 2020\n"
        "215    $a 256页 $d 26cm $e 光盘1张\n"
        "225 2  $a 丛书 $f 丛书著者\n"
        "300    $a 附注\n"
        "606 0  $a 主题\n"
        "690    $a I247\n"
        "\n");
    // The title shown before has a book number, author number and a mark.
    ASSERT_EQ(title->txtZSK(4)->text(), QStringLiteral("3"));
    title->Combo2(3)->setCurrentText(QStringLiteral("书库"));
    title->Combo2(0)->addItem(QStringLiteral("图书")); // one of the library's document types
    search = new BmccFrm(title);
    QTableWidget *grid = search->Grid1();
    const QStringList cells{record, QStringLiteral("0"), QStringLiteral("远程书名"), QString(), QStringLiteral("远程数据")};
    for (int c = 0; c < 5; ++c)
        grid->setItem(0, c, new QTableWidgetItem(cells[c]));
    grid->setCurrentCell(0, 1);
    search->copyTitle();
    EXPECT_EQ(search->result(), QDialog::Accepted);
    const struct {
        int field;
        const char *text;
    } expected[] = {{0, "New"},   {1, "李四"},        {2, "远程书名"}, {3, "I247"},   {4, ""},
                    {5, "远程著者"}, {6, ""},         {7, "7-5062-9999-1"}, {8, "上海"}, {9, "2020"},
                    {10, "主题"}, {11, "丛书"},       {12, "附注"},    {14, "第2版"}, {15, "远程出版社"},
                    {16, "256页"}, {17, "光盘1张"},   {18, "丛书著者"}, {19, "25"},   {20, "1"}};
    for (const auto &e : expected)
        EXPECT_EQ(title->txtZSK(e.field)->text(), QString::fromUtf8(e.text)) << e.field;
    EXPECT_EQ(title->txtZSK(13)->text(), today);
    EXPECT_EQ(title->Combo2(0)->currentText(), QStringLiteral("图书"));
    EXPECT_EQ(title->Combo2(1)->currentText(), QStringLiteral("chi"));
    EXPECT_EQ(title->Combo2(2)->currentText(), QStringLiteral("26cm"));
    EXPECT_EQ(title->Combo2(3)->currentText(), QStringLiteral("书库"));
    EXPECT_EQ(title->Text2()->text(), QString());
    EXPECT_EQ(title->doStatus, QStringLiteral("N"));
    EXPECT_EQ(title->nowZSKID, 9);
    EXPECT_TRUE(title->Picture3()->isVisible());
}

TEST_P(BmccFrmTest, RemoteRowThatCannotBeConvertedIsNotHandedOver)
{
    search = new BmccFrm(title);
    QTableWidget *grid = search->Grid1();
    const QStringList cells{QStringLiteral("200 1  $a书"), QStringLiteral("0"), QStringLiteral("书"), QString(),
                            QStringLiteral("远程数据")};
    for (int c = 0; c < 5; ++c)
        grid->setItem(0, c, new QTableWidgetItem(cells[c]));
    grid->setCurrentCell(0, 1);
    const QString shownTitle = title->txtZSK(2)->text();
    search->Command1(2)->setEnabled(true);
    search->Command1(2)->click();
    EXPECT_EQ(search->result(), QDialog::Rejected);
    EXPECT_EQ(title->doStatus, QStringLiteral("L"));
    EXPECT_EQ(title->txtZSK(2)->text(), shownTitle);
    EXPECT_EQ(title->txtZSK(0)->text(), QStringLiteral("9"));
    EXPECT_TRUE(title->Picture2()->isVisible());
}

TEST_P(BmccFrmTest, RemoteRowShowsItsRecordFromTheMenu)
{
    QStringList shown;
    BmccFrm::setRecordViewer([&shown](QWidget *, const QString &record) { shown << record; });
    search = new BmccFrm(title);
    QTableWidget *grid = search->Grid1();
    const QStringList cells{QStringLiteral("200 1 $a书$f人"), QStringLiteral("0"), QStringLiteral("书"),
                            QStringLiteral("7-1"), QStringLiteral("远程数据")};
    for (int c = 0; c < 5; ++c)
        grid->setItem(0, c, new QTableWidgetItem(cells[c]));
    grid->setCurrentCell(0, 1);
    EXPECT_FALSE(search->Command1(3)->isEnabled());
    fakeUi().menuAnswers.push_back(0);
    fakeUi().menuAnswers.push_back(1);
    emit grid->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(shown.isEmpty());
    emit grid->customContextMenuRequested(QPoint(5, 5));
    ASSERT_EQ(fakeUi().menus.size(), 2u);
    EXPECT_EQ(fakeUi().menus[1], QStringList{QStringLiteral("查看marc数据")});
    EXPECT_EQ(shown, QStringList{cells[0]});
}

TEST_P(BmccFrmTest, TitleFormCatalogueButtonOpensTheSearch)
{
    registerPreCataloguingSearch();
    fakeUi().dialogHandlers[QStringLiteral("BmccFrm")] = [](QDialog *d) {
        auto *f = qobject_cast<BmccFrm *>(d);
        f->Text1()->setText(QStringLiteral("7-5062-1234-X"));
        f->SearchSources();
        f->Command1(3)->click();
        return f->result();
    };
    title->formActivate();
    ASSERT_TRUE(title->Command1(0)->isEnabled());
    title->Command1(0)->click();
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("BmccFrm")});
    EXPECT_EQ(title->doStatus, QStringLiteral("C"));
    EXPECT_EQ(title->nowZSKID, 7);
    // Copies keep the title's call number.
    EXPECT_FALSE(title->txtZSK(3)->isEnabled());
    EXPECT_FALSE(title->txtZSK(4)->isEnabled());
    EXPECT_TRUE(title->Text2()->isReadOnly());
}

} // namespace

KORVEL_DB_TESTS(BmccFrmTest);
