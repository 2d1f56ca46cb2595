#include "common/isbn.h"
#include "common/ui/orderbyfrm.h"
#include "common/ui/queryfrm.h"
#include "common/ui/lazyrowsmodel.h"
#include "search/ui/addfindfrm.h"
#include "search/ui/jsmain.h"
#include "common/ui/scklistfrm.h"
#include "search/ui/zsklistfrm.h"
#include "support/connectionbox.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/gridfit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>

using namespace korvel;
using namespace korvel::search;
using korvel::test::DbTest;
using korvel::test::fakeUi;

// 1 O'Neil with three copies, one lost; 2 a second title of the same
// publisher prefix; the publisher prefix 7-111 in cbk.
class SearchFormsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author, classcode, zch, isbn, publisher) VALUES "
                            "(1, 'O''Neil', '张三', 'K837', 12, '7-111-07182-4', '机械工业出版社'), "
                            "(2, '数据库', '李四', 'TP311', 3, '7-111-00002-1', '机械工业出版社')"));
        exec(QStringLiteral("INSERT INTO sck (barcode, zskid, bookstatus) VALUES "
                            "('A1', 1, '库本'), ('A2', 1, '借出'), ('A3', 1, '丢失')"));
        exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-111', '北京', '机械工业出版社')"));
    }

    QString count(const ZSKListFrm &list)
    {
        return list.findChild<QLabel *>(QStringLiteral("lCounts"))->text();
    }

    // Runs the single-field search dialog on the list with a typed value.
    void search(ZSKListFrm *list, const QString &key, const QString &value, AddFindFrm **kept = nullptr)
    {
        auto *dialog = new AddFindFrm([list] { return list; });
        dialog->LoadFind(key);
        dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(value);
        dialog->findChild<QPushButton *>(QStringLiteral("CmdQuery"))->click();
        if (kept)
            *kept = dialog;
        else
            delete dialog;
    }
};

TEST_P(SearchFormsTest, SingleFieldSearchesFillTheList)
{
    ZSKListFrm list;
    search(&list, QStringLiteral("bookname"), QStringLiteral("O'Neil"));
    EXPECT_EQ(count(list), QStringLiteral("记录数：1"));
    EXPECT_EQ(list.model()->index(0, 6).data().toString(), QStringLiteral("2"));
    EXPECT_FALSE(list.strSQL().isEmpty());

    // The details list every copy: 册数 3, the lost one without a due date.
    list.showDetails();
    ASSERT_NE(list.detailsWindow(), nullptr);
    SCKListFrm *details = list.detailsWindow();
    EXPECT_EQ(details->valueLabel(12)->text(), QStringLiteral("3"));
    EXPECT_EQ(details->grid()->rowCount(), 3);
    EXPECT_EQ(details->grid()->item(2, 4)->text(), QStringLiteral("丢失"));
    EXPECT_EQ(details->grid()->item(2, 6)->text(), QString());
    EXPECT_EQ(details->windowTitle(), QStringLiteral("书目详细资料-书册信息-->O'Neil"));
    details->InfoLoad(77);
    EXPECT_EQ(details->windowTitle(), QStringLiteral("书目详细资料-书册信息-->(空)"));
    EXPECT_EQ(details->valueLabel(2)->text(), QString());
    EXPECT_EQ(details->valueLabel(12)->text(), QString());
    delete details;

    // The lost copy's barcode finds nothing; details of the empty row do nothing.
    search(&list, QStringLiteral("barcode"), QStringLiteral("A3"));
    EXPECT_EQ(count(list), QStringLiteral("记录数：0"));
    EXPECT_EQ(list.strSQL(), QString());
    list.showDetails();
    EXPECT_EQ(list.detailsWindow(), nullptr);

    // A bare ISBN with a listed prefix is searched hyphenated, without a question.
    search(&list, QStringLiteral("ISBN"), QStringLiteral("7111071824"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(count(list), QStringLiteral("记录数：1"));
    EXPECT_EQ(list.model()->keyAt(0), 1);
}

TEST_P(SearchFormsTest, PartialIsbnAsksBeforeItIsSearched)
{
    ZSKListFrm list;
    AddFindFrm *dialog = nullptr;
    fakeUi().answers = {MsgResult::No};
    search(&list, QStringLiteral("ISBN"), QStringLiteral("7-111"), &dialog);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, checkISBN(QStringLiteral("7-111")) + QStringLiteral("\n是否使用该错误的ISBN号？(y/n)"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(count(list), QStringLiteral("记录数："));  // not searched
    fakeUi().answers = {MsgResult::Yes};
    dialog->findChild<QPushButton *>(QStringLiteral("CmdQuery"))->click();
    EXPECT_EQ(count(list), QStringLiteral("记录数：2"));
    delete dialog;
}

// An ISBN-13 is searched as typed when its check digit is right, bare or
// hyphenated; a wrong check digit is asked about, never put right.
TEST_P(SearchFormsTest, IsbnThirteenIsSearchedWithoutAQuestion)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, isbn) VALUES (3, '新书', '9787530000021'), "
                         "(4, '新书二', '978-7-5300-0009-0')"));
    ZSKListFrm list;
    const struct {
        const char *typed;
        qint64 found;
    } right[] = {{"9787530000021", 3}, {"978-7-5300-0009-0", 4}};
    for (const auto &c : right) {
        search(&list, QStringLiteral("ISBN"), QString::fromLatin1(c.typed));
        EXPECT_TRUE(fakeUi().messages.empty()) << c.typed << fakeUi().lastText().toStdString();
        EXPECT_EQ(count(list), QStringLiteral("记录数：1")) << c.typed;
        EXPECT_EQ(list.model()->keyAt(0), c.found) << c.typed;
    }
    fakeUi().answers = {MsgResult::No};
    AddFindFrm *dialog = nullptr;
    search(&list, QStringLiteral("ISBN"), QStringLiteral("9787530000022"), &dialog);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("ISBN号校验位错误\n是否使用该错误的ISBN号？(y/n)"));
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("9787530000022"));
    delete dialog;
}

// A search on a library it cannot reach: the connection-failure box.
TEST_P(SearchFormsTest, AnUnreachableLibraryIsToldInTheConnectionFailureBox)
{
    ZSKListFrm list;
    korvel::test::expectEachLossInTheConnectionFailureBox(*this, [&] {
        search(&list, QStringLiteral("bookname"), QStringLiteral("O'Neil"));
        EXPECT_EQ(fakeUi().messages.size(), 1u);
        EXPECT_EQ(count(list), QStringLiteral("记录数："));
    });
}

// A failed load keeps the list, its condition and its print query; a failed
// print shows the error and no report.
TEST_P(SearchFormsTest, FailuresKeepTheShownResult)
{
    ZSKListFrm list;
    search(&list, QStringLiteral("bookname"), QStringLiteral("O'Neil"));
    const SqlWhere where = list.strWhere();
    const QString sql = list.strSQL();
    list.LoadData({QStringLiteral("nosuchcolumn = ?"), {1}}, QString());
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().messages[0].text.startsWith(QStringLiteral("出现意外错误！详细信息如下："))) << fakeUi().lastText().toStdString();
    EXPECT_EQ(list.strWhere(), where);
    EXPECT_EQ(list.strSQL(), sql);
    EXPECT_EQ(count(list), QStringLiteral("记录数：1"));

    exec(backend() == Backend::PostgreSQL ? QStringLiteral("DROP TABLE sck CASCADE") : QStringLiteral("DROP TABLE sck"));
    list.PrintRpt();
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_TRUE(fakeUi().messages[1].text.startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    EXPECT_EQ(list.lastReport(), nullptr);
}

TEST_P(SearchFormsTest, SortOrderIsStoredAndReloadsTheCurrentCondition)
{
    ZSKListFrm list;
    search(&list, QStringLiteral("publisher"), QStringLiteral("机械"));
    EXPECT_EQ(count(list), QStringLiteral("记录数：2"));
    {
        OrderbyFrm order([&list]() -> OrderbyHost * { return &list; });
        order.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        ASSERT_EQ(fakeUi().messages.size(), 1u);
        EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("请输入排序条件，取消该操作。"));
        EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Critical);
        order.findChild<QPushButton *>(QStringLiteral("CmdAddAll"))->click();
        order.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    }
    EXPECT_EQ(list.strOrderby(), QStringLiteral("bookname,author,ISBN,classcode,publisher,catatime"));
    EXPECT_EQ(count(list), QStringLiteral("记录数：2"));
    EXPECT_EQ(list.model()->keyAt(0), 1);  // "O'Neil" before "数据库"

    OrderbyFrm again([&list]() -> OrderbyHost * { return &list; });
    auto *chosen = again.findChild<QListWidget *>(QStringLiteral("List2"));
    ASSERT_EQ(chosen->count(), 6);
    EXPECT_EQ(chosen->item(3)->text(), QStringLiteral("分类号"));
    // A field is chosen once only.
    again.findChild<QPushButton *>(QStringLiteral("CmdMoveAll"))->click();
    auto *fields = again.findChild<QListWidget *>(QStringLiteral("List1"));
    fields->setCurrentRow(3);
    again.findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    again.findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    EXPECT_EQ(chosen->count(), 1);
}

TEST_P(SearchFormsTest, MainWindowButtonsCaptionTheListAndCloseAsked)
{
    JsMain main;
    EXPECT_TRUE(main.windowTitle().startsWith(
        QStringLiteral("Korvel图书馆管理集成系统V4.1----------图书检索..........当前数据库：")))
        << main.windowTitle().toStdString();
    auto *print = main.findChild<QAction *>(QStringLiteral("Print"));
    ASSERT_NE(print, nullptr);
    print->trigger();
    ASSERT_NE(main.openList(), nullptr);
    EXPECT_EQ(main.openList()->windowTitle(), QStringLiteral("书目检索-->打印结果"));
    EXPECT_EQ(main.openList()->lastReport(), nullptr);

    QSignalSpy ended(&main, &JsMain::programEndRequested);
    fakeUi().answers = {MsgResult::No};
    main.close();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("真的要退出图书检索子系统吗？(Y/N)"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("退出"));
    EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(ended.count(), 0);
    main.findChild<QAction *>(QStringLiteral("Quit"))->trigger();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(fakeUi().messages.size(), 1u);

    // The combined search calls the list back with its condition.
    main.LoadQuery();
    auto *query = main.findChild<QueryFrm *>();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), QStringLiteral("统计条件"));
    ASSERT_TRUE(query->builder().addCondition(0, QStringLiteral("包含"), QStringLiteral("数据")));
    query->findData();
    EXPECT_EQ(main.openList()->model()->keyCount(), 1);
    EXPECT_EQ(main.openList()->model()->keyAt(0), 2);
}

KORVEL_DB_TESTS(SearchFormsTest);

// The list shows an ISBN (hyphenated 13 digits too), a call number (one
// with a class number as long as the catalogue stores, 10 characters, and a
// three-digit book number too) and a date whole in their columns, and
// leaves room for the title and publisher.
TEST(SearchListColumns, IsbnCallNumberAndDateFitTheirColumns)
{
    ZSKListFrm list;
    list.show();
    auto *grid = list.findChild<QTableView *>(QStringLiteral("Grid1"));
    ASSERT_TRUE(grid);
    const struct {
        int column;
        const char *text;
    } cases[] = {{1, "978-7-111-12345-6"}, {1, "9787111123456"}, {4, "I247.55/1"},
                 {4, "TP311.13/1"},          {4, "TP311.1302/123"}, {7, "2026-12-17"}};
    for (const auto &c : cases)
        EXPECT_LE(korvel::test::neededCellWidth(grid, QString::fromLatin1(c.text)), grid->columnWidth(c.column))
            << grid->model()->headerData(c.column, Qt::Horizontal).toString().toStdString() << " " << c.text;
    EXPECT_GT(grid->columnWidth(2), 100);
    EXPECT_EQ(grid->columnWidth(2), grid->columnWidth(5));
}
