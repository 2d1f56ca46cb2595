#include "acquisitions/orderentry.h"
#include "acquisitions/ui/caigoufrm.h"
#include "acquisitions/suppliers.h"
#include "acquisitions/ui/cggysdofrm.h"
#include "acquisitions/ui/cggysfrm.h"
#include "acquisitions/ui/loadcheckdatafrm.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "support/blockdelete.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/twodesks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

using namespace korvel;
using namespace korvel::acquisitions;
using korvel::test::DbTest;
using korvel::test::fakeUi;

class OrderFormsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gOperatorName = QStringLiteral("li");
        SubLib::setServerDateForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 20)));
        exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-5004', '北京', '某出版社')"));
        exec(QStringLiteral("INSERT INTO global (type, code) VALUES ('cgkcgff', '订购')"));
    }
    void TearDown() override
    {
        delete cgGYSdofrm::openForm();
        DbTest::TearDown();
    }
    // Runs the duplicate check of 增加 with a search.
    static void add(CaiGoufrm &f, const QString &text, bool byIsbn,
                    std::function<void(loadCheckDatafrm *)> then = nullptr)
    {
        fakeUi().dialogHandlers[QStringLiteral("loadCheckDatafrm")] = [=](QDialog *d) {
            auto *check = static_cast<loadCheckDatafrm *>(d);
            check->chooseIsbn(byIsbn);
            check->searchBox()->setText(text);
            check->Command1_Click(0);
            if (then && check->result() != QDialog::Accepted)
                then(check);
            return check->result();
        };
        f.Command2_Click(0);
    }
    static void type(CaiGoufrm &f, int box, const QString &text)
    {
        f.setBoxText(box, text);
        f.Text1_LostFocus(box);
    }
    QVariant column(const QString &col, qint64 id)
    {
        return scalar(QStringLiteral("SELECT %1 FROM cgk WHERE cgkid = ?").arg(col), {id});
    }
};

TEST_P(OrderFormsTest, NavigationWalksTheOrdersAndStopsPastTheEnds)
{
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, status, batch) VALUES (4, 'b', 1, 'P1'), (2, 'a', 0, NULL)"));
    CaiGoufrm f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("采购订单"));
    EXPECT_EQ(f.boxText(1), QString());
    EXPECT_EQ(f.addType, 100);
    f.Command1_Click(0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("采购定单-2"));
    EXPECT_EQ(f.boxText(1), QStringLiteral("a"));
    EXPECT_EQ(f.addType, 10);
    f.Command1_Click(2);
    EXPECT_EQ(f.boxText(1), QStringLiteral("b"));
    EXPECT_EQ(f.boxText(kBatchBox), QStringLiteral("P1"));
    EXPECT_TRUE(f.findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked());
    f.Command1_Click(2);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("采购定单-空"));
    EXPECT_EQ(f.boxText(1), QString());
    EXPECT_TRUE(f.box(1)->isReadOnly()); // no typing with no order in hand
    EXPECT_EQ(f.addType, 100);
    f.Command1_Click(2);
    f.Command1_Click(1);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("采购定单-4"));
    EXPECT_FALSE(f.box(1)->isReadOnly());
    EXPECT_TRUE(f.findChild<QPushButton *>(QStringLiteral("Command2_3"))->isEnabled());
}

TEST_P(OrderFormsTest, NewOrderByIsbnWithoutAHit)
{
    CaiGoufrm f;
    add(f, QStringLiteral("7500412347"), true);
    EXPECT_EQ(f.addType, 1);
    EXPECT_EQ(f.boxText(kIsbnBox), QStringLiteral("7-5004-1234-7"));
    EXPECT_EQ(f.boxText(kPublisherBox), QStringLiteral("某出版社"));
    EXPECT_EQ(f.boxText(kPlaceBox), QStringLiteral("北京"));
    EXPECT_EQ(f.boxText(kOrderDateBox), QStringLiteral("2024-03-05"));
    EXPECT_EQ(f.boxText(kSupplierBox), QStringLiteral("某出版社"));
    EXPECT_TRUE(f.findChild<QPushButton *>(QStringLiteral("Command2_2"))->isEnabled());

    // A bare ISBN whose own check digit is wrong is not hyphenated: the question.
    fakeUi().reset();
    fakeUi().answers.push_back(MsgResult::No);
    type(f, kIsbnBox, QStringLiteral("7500412345"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("ISBN号校验位错误\r\n是否使用该错误的ISBN号？(y/n)"));
    EXPECT_EQ(f.boxText(kIsbnBox), QString());
    fakeUi().answers.push_back(MsgResult::Yes);
    type(f, kIsbnBox, QStringLiteral("7500412345"));
    EXPECT_EQ(f.boxText(kIsbnBox), QStringLiteral("7500412345"));

    // An ISBN-13 whose publisher cbk lacks is taken as typed when its check
    // digit is right; a wrong one is asked about.
    fakeUi().reset();
    type(f, kIsbnBox, QStringLiteral("9787530000021"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.boxText(kIsbnBox), QStringLiteral("9787530000021"));
    type(f, kIsbnBox, QStringLiteral("9787530000022"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("ISBN号校验位错误\r\n是否使用该错误的ISBN号？(y/n)"));
    EXPECT_EQ(f.boxText(kIsbnBox), QString());
}

TEST_P(OrderFormsTest, SaveRefusesThenStoresAndUpdatesOnlyChangedBoxes)
{
    exec(QStringLiteral("INSERT INTO cggys (publisher, pubclass) VALUES ('甲书店', '销售商')"));
    CaiGoufrm f;
    f.show();
    add(f, QStringLiteral("计算机文化"), false);
    EXPECT_EQ(f.boxText(kTitleBox), QStringLiteral("计算机文化"));
    EXPECT_EQ(f.boxText(kSupplierBox), QString());
    type(f, kSupplierBox, QStringLiteral("甲书店"));
    type(f, kMethodBox, QStringLiteral("订购"));
    type(f, kCopiesBox, QStringLiteral("3"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();

    struct Refusal { int box; const char *text; const char *message; };
    const Refusal refusals[] = {
        {kPriceBox, "", "图书采购'估 价'不能为空，取消该操作。"},
        {kOrderDateBox, "1/5/2003", "请输入完整的日期格式!(例如:2003-01-01)"},
        {kOrderDateBox, "2003-13-40", "请输入正确的日期格式(例如:2003-01-01)"},
        {kCopiesBox, "2.5", "无效数字格式，取消该操作。"},
    };
    for (const Refusal &r : refusals) {
        f.setBoxText(kPriceBox, QStringLiteral("12.5"));
        f.setBoxText(kOrderDateBox, QStringLiteral("2003-1-5"));
        f.setBoxText(kCopiesBox, QStringLiteral("3"));
        f.setBoxText(r.box, QString::fromUtf8(r.text));
        fakeUi().reset();
        f.Command2_Click(2);
        EXPECT_EQ(fakeUi().lastText(), QString::fromUtf8(r.message)) << r.text;
        EXPECT_EQ(f.focusWidget(), f.box(r.box)) << r.text;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk")).toInt(), 0);
    }
    f.setBoxText(kCopiesBox, QStringLiteral("3"));
    fakeUi().reset();
    f.Command2_Click(2);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("采购定单-1"));
    EXPECT_EQ(f.addType, 10);
    EXPECT_EQ(column(QStringLiteral("status"), 1).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("cgname"), 1).toString(), QStringLiteral("li"));
    EXPECT_EQ(toDate(column(QStringLiteral("yddate"), 1)), QDate(2003, 1, 5));
    for (const char *empty : {"author", "isbn", "pages", "publisher", "batch", "ysprice"})
        EXPECT_TRUE(column(QString::fromLatin1(empty), 1).isNull()) << empty;

    // The second save updates that row, and only what changed.
    exec(QStringLiteral("UPDATE cgk SET publisher = 'elsewhere' WHERE cgkid = 1"));
    type(f, kPriceBox, QStringLiteral("8.8"));
    EXPECT_EQ(f.boxText(kPriceBox), QStringLiteral("8.80"));
    f.setBoxText(2, QStringLiteral("某人"));
    f.Command2_Click(2);
    f.setBoxText(2, QString());
    f.Command2_Click(2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk")).toInt(), 1);
    Connection c = connect();
    EXPECT_EQ(column(c.dialect().fen(QStringLiteral("price")), 1).toLongLong(), 880);
    EXPECT_TRUE(column(QStringLiteral("author"), 1).isNull());
    EXPECT_EQ(column(QStringLiteral("publisher"), 1).toString(), QStringLiteral("elsewhere"));

    // A failed insert keeps the input and spends no id.
    add(f, QStringLiteral("另一本"), false);
    f.setBoxText(kSupplierBox, QStringLiteral("甲书店"));
    f.setBoxText(kPriceBox, QStringLiteral("1"));
    f.setBoxText(kMethodBox, QStringLiteral("订购"));
    f.setBoxText(kCopiesBox, QStringLiteral("1"));
    f.setBoxText(kTitleBox, QString(60, QLatin1Char('x')));
    fakeUi().reset();
    f.Command2_Click(2);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    EXPECT_EQ(f.boxText(kTitleBox), QString(60, QLatin1Char('x')));
    EXPECT_EQ(f.addType, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'cgkid'")).toString(), QStringLiteral("2"));
}

TEST_P(OrderFormsTest, FoundRowsListAndTheStoreRowCopies)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (1, '计算机基础')"));
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, status) VALUES (1, '计算机网络', 0), (2, '计算机原理', 2)"));
    exec(QStringLiteral("INSERT INTO taoluTable (bookname, publisher, lagclass, price) "
                        "VALUES ('计算机图形学', '某出版社', 'chi', 9)"));
    CaiGoufrm f;
    QStringList statuses;
    add(f, QStringLiteral("计算机"), false, [&statuses](loadCheckDatafrm *check) {
        QTableWidget *g = check->grid();
        for (int r = 0; r < g->rowCount(); ++r)
            statuses << g->item(r, 1)->text();
        g->setCurrentCell(0, 1); // 套录库 sorts first
        check->Command1_Click(2);
    });
    EXPECT_EQ(statuses, (QStringList{"套录库", "已编目", "预定中"}));
    EXPECT_EQ(f.addType, 1);
    EXPECT_EQ(f.boxText(kTitleBox), QStringLiteral("计算机图形学"));
    EXPECT_EQ(f.boxText(kSupplierBox), QStringLiteral("某出版社"));
    for (int box : {3, 13, kPriceBox, kMethodBox, kCopiesBox})
        EXPECT_EQ(f.boxText(box), QString()) << box;
}

TEST_P(OrderFormsTest, UnknownSupplierCanBeAddedOrKept)
{
    CaiGoufrm f;
    f.show();
    add(f, QStringLiteral("计算机文化"), false);
    fakeUi().reset();
    fakeUi().answers.push_back(MsgResult::No);
    type(f, kSupplierBox, QStringLiteral("甲书店"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("采购来源：‘甲书店’不存在，是否添加。"));
    EXPECT_EQ(f.boxText(kSupplierBox), QStringLiteral("甲书店"));
    EXPECT_FALSE(cgGYSdofrm::openForm());
    f.setBoxText(kPriceBox, QStringLiteral("1"));
    f.setBoxText(kMethodBox, QStringLiteral("订购"));
    f.setBoxText(kCopiesBox, QStringLiteral("1"));
    f.Command2_Click(2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookfrom FROM cgk")).toString(), QStringLiteral("甲书店"));

    fakeUi().answers.push_back(MsgResult::Yes);
    type(f, kSupplierBox, QStringLiteral("乙书店"));
    QPointer<cgGYSdofrm> s = cgGYSdofrm::openForm();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->doLeibie, 2);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("增加供应商资料"));
    EXPECT_EQ(s->box(0)->text(), QStringLiteral("乙书店"));
    s->box(1)->setText(QStringLiteral("上海"));
    s->box(2)->setText(QStringLiteral("某路"));
    s->typeBox()->setCurrentIndex(1);
    f.box(3)->setFocus();
    s->Command1_Click(1);
    EXPECT_FALSE(s && s->isVisible());
    EXPECT_EQ(f.focusWidget(), f.box(kSupplierBox));
    EXPECT_EQ(scalar(QStringLiteral("SELECT pubclass FROM cggys WHERE publisher = '乙书店'")).toString(),
              QStringLiteral("销售商"));
}

// A supplier added under a name another desk gives a supplier at the same
// moment (after this desk's name box found it free): the words the name
// box says a moment later, never the database's.
TEST_P(OrderFormsTest, ASupplierNameTakenAtAnotherDeskMeanwhileIsToldAsTheNameBoxTellsIt)
{
    using korvel::test::OtherDeskAt;
    const QString name = QStringLiteral("丙书店");
    std::vector<OtherDeskAt::Timing> timings{OtherDeskAt::Timing::Apart};
    if (backend() == Backend::PostgreSQL)
        timings.push_back(OtherDeskAt::Timing::Together);
    cgGYSfrm list;
    for (const OtherDeskAt::Timing timing : timings) {
        SCOPED_TRACE(int(timing));
        exec(QStringLiteral("DELETE FROM cggys"));
        list.Command1_Click(0);
        QPointer<cgGYSdofrm> s = cgGYSdofrm::openForm();
        ASSERT_TRUE(s);
        s->box(0)->setText(name);
        s->Text1_LostFocus(0);
        s->box(1)->setText(QStringLiteral("北京"));
        s->box(2)->setText(QStringLiteral("某路1号"));
        s->typeBox()->setCurrentIndex(0);
        fakeUi().reset();
        {
            OtherDeskAt other(setting(), QStringLiteral("INSERT INTO cggys"), [&name](Connection &c) {
                Transaction t(c);
                QStringList values(9);
                values[0] = name;
                values[8] = QStringLiteral("出版商");
                ASSERT_TRUE(SupplierStore(c).insert(values));
                ASSERT_TRUE(t.commit());
            }, timing);
            s->Command1_Click(1);
            EXPECT_TRUE(other.ran());
        }
        ASSERT_EQ(fakeUi().messages.size(), 1u);
        EXPECT_EQ(fakeUi().lastText(), supplierExistsText(name));
        EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
        EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->box(0)->text(), QString());
        s->close();
    }
}

TEST_P(OrderFormsTest, SupplierListAddEditAndDelete)
{
    exec(QStringLiteral("INSERT INTO cggys (publisher, pubplace, address, pubclass) VALUES "
                        "('甲', 'a', 'b', '出版商'), ('乙', 'a', 'b', '销售商')"));
    cgGYSfrm list;
    QTableWidget *g = list.grid();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("乙")); // by type, descending
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), QStringLiteral("名  称"));

    list.Command1_Click(0);
    QPointer<cgGYSdofrm> s = cgGYSdofrm::openForm();
    ASSERT_TRUE(s);
    const QString name = QStringLiteral("O'Brien书店");
    s->box(0)->setText(QStringLiteral(" ") + name);
    s->Text1_LostFocus(0);
    s->box(1)->setText(QStringLiteral("北京"));
    s->box(2)->setText(QStringLiteral("某路1号"));
    s->typeBox()->setCurrentIndex(0);
    s->Command1_Click(0); // 保存增加: the next supplier
    ASSERT_TRUE(s);
    EXPECT_EQ(s->box(0)->text(), QString());
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_EQ(g->item(2, 0)->text(), name);
    fakeUi().reset();
    s->box(0)->setText(name);
    s->Text1_LostFocus(0);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("单位名称'O'Brien书店'已经存在，取消该操作。"));
    EXPECT_EQ(s->box(0)->text(), QString());
    s->close();

    // Edit: the form writes back into the row it loaded, wherever the list stands.
    g->setCurrentCell(2, 0);
    list.Command1_Click(2);
    s = cgGYSdofrm::openForm();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->doName, name);
    EXPECT_EQ(s->windowTitle(), QStringLiteral("修改供应商资料"));
    s->box(1)->setText(QStringLiteral("天津"));
    g->setCurrentCell(0, 0);
    s->Command1_Click(1);
    EXPECT_EQ(g->item(2, 1)->text(), QStringLiteral("天津"));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("a"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT pubplace FROM cggys WHERE publisher = ?"), {name}).toString(),
              QStringLiteral("天津"));

    // An edit without a change runs no statement, even on a row changed meanwhile.
    exec(QStringLiteral("UPDATE cggys SET pubplace = 'x' WHERE publisher = ?"), {name});
    g->setCurrentCell(2, 0);
    list.Command1_Click(2);
    cgGYSdofrm::openForm()->Command1_Click(1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT pubplace FROM cggys WHERE publisher = ?"), {name}).toString(),
              QStringLiteral("x"));

    // A delete that fails part-way leaves every row, in the table and the grid.
    {
        Connection c = connect();
        ASSERT_EQ(korvel::test::blockDelete(c, QStringLiteral("cggys"), QStringLiteral("publisher"),
                                            QStringLiteral("甲")),
                  QString());
    }
    g->clearSelection();
    g->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 8), true);
    fakeUi().reset();
    fakeUi().answers.push_back(MsgResult::Yes);
    list.Command1_Click(1);
    EXPECT_EQ(fakeUi().messages.front().text, QStringLiteral("是否确定删除所选择的来源资料，是否继续？"));
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    EXPECT_EQ(g->rowCount(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cggys")).toInt(), 3);
    // Deleting the others: they leave the grid after the commit.
    g->clearSelection();
    g->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 8), true);
    g->setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 8), true);
    fakeUi().answers.push_back(MsgResult::Yes);
    list.Command1_Click(1);
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("甲"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cggys")).toInt(), 1);
}

KORVEL_DB_TESTS(OrderFormsTest);
