#include "common/dialect.h"
#include "periodicals/binding.h"
#include "periodicals/ui/writeofffrm.h"
#include "common/ui/glistfrm.h"
#include "serialfixture.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korvel;
using namespace korvel::periodicals;
using korvel::test::fakeUi;

namespace {
enum { Year, Months, Count, Date };
enum { Title, Memo };
} // namespace

TEST(BindingBoxes, MaskedTextsReadAndWrite)
{
    namespace bb = bindingbox;
    EXPECT_EQ(bb::yearText(2024), QStringLiteral("    2024年"));
    EXPECT_EQ(bb::year(QStringLiteral("    2024年")), 2024);
    EXPECT_FALSE(bb::year(QStringLiteral("    20 4年")));
    EXPECT_EQ(bb::monthsText(3, 5), QStringLiteral("  03月 至 05月"));
    EXPECT_EQ(bb::months(QStringLiteral("  12月 至 01月")), (std::pair{12, 1}));
    for (const char16_t *bad : {u"  00月 至 05月", u"  13月 至 05月", u"  03月 至   月", u"    月 至   月"})
        EXPECT_FALSE(bb::months(QString::fromUtf16(bad))) << QString::fromUtf16(bad).toStdString();
    EXPECT_EQ(bb::storedMonths(12, 1), QStringLiteral("12—1月份"));
    EXPECT_EQ(bb::parseStoredMonths(QStringLiteral("3—5月份")), (std::pair{3, 5}));
    EXPECT_EQ(bb::countText(5), QStringLiteral("    5   本"));
    EXPECT_FALSE(bb::countText(1000));
    EXPECT_EQ(bb::count(QStringLiteral("      5 本")), 5);
    EXPECT_EQ(bb::dateText(QDate(2024, 3, 5)), QStringLiteral("2024年03月05日"));
    EXPECT_EQ(bb::date(QStringLiteral("2024年03月05日")), QDate(2024, 3, 5));
    EXPECT_FALSE(bb::date(QStringLiteral("2024年02月30日")).isValid());
    EXPECT_FALSE(bb::date(QStringLiteral("  24年02月03日")).isValid());
    EXPECT_TRUE(bb::isEmpty(QStringLiteral("    月 至   月")));
    EXPECT_FALSE(bb::isEmpty(QStringLiteral("    5   本")));
}

class WriteoffTest : public korvel::test::SerialTest {
protected:
    void SetUp() override
    {
        SerialTest::SetUp();
        if (IsSkipped())
            return;
        exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES (?)"), {QStringLiteral("过刊库")});
        addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"));
        const struct {
            int fkid;
            QDate date;
            int copies;
        } checkIns[] = {{1, QDate(2024, 3, 15), 2}, {2, QDate(2024, 4, 2), 1}, {3, QDate(2024, 5, 20), 2}};
        for (const auto &c : checkIns)
            exec(QStringLiteral("INSERT INTO qkfk (fkid, qkid, fks, fkcounts, ysdate, ysname, bookplace) "
                                "VALUES (?, 1, ?, ?, ?, 'li', '')"),
                 {c.fkid, QString::number(c.fkid), c.copies, c.date});
    }
    // Types into a masked box as a user would, then leaves it.
    static void typeAndLeave(QLineEdit *box, const QString &keys)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, keys);
        QTest::keyClick(box, Qt::Key_Tab);
    }
};

TEST_P(WriteoffTest, TheCheckInsProposeMonthsAndCopiesAndTheBindingIsStored)
{
    writeofffrm w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊装订管理(添加)"));
    EXPECT_EQ(w.masked(Year)->displayText(), QStringLiteral("    2024年"));
    EXPECT_EQ(w.masked(Date)->displayText(), QStringLiteral("2024年03月05日"));
    EXPECT_EQ(w.masked(Months)->displayText(), QStringLiteral("    月 至   月"));
    EXPECT_EQ(w.masked(Count)->displayText(), QStringLiteral("        本"));
    w.show();
    QApplication::setActiveWindow(&w);
    w.box(Title)->setFocus();
    w.box(Title)->setText(QStringLiteral("读者"));
    QTest::keyClick(w.box(Title), Qt::Key_Tab);
    EXPECT_EQ(w.masked(Months)->displayText(), QStringLiteral("  03月 至 05月"));
    EXPECT_EQ(w.masked(Count)->displayText(), QStringLiteral("    5   本"));

    // Empty location refused; then the binding with the typed date.
    typeAndLeave(w.masked(Date), QStringLiteral("20240401"));
    EXPECT_EQ(w.masked(Date)->displayText(), QStringLiteral("2024年04月01日"));
    EXPECT_FALSE(w.save(true));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊装订‘装订藏址’输入不能为空。"));
    w.location()->setEditText(QStringLiteral("过刊库"));
    ASSERT_TRUE(w.save(true)) << fakeUi().lastText().toStdString();
    Connection c = connect();
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT gqid, qkid, months, gqcount, zddate, zdname, bookplace, memo FROM qkgq"),
                       {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("3—5月份"));
    EXPECT_EQ(q.value(3).toInt(), 5);
    EXPECT_EQ(toDate(q.value(4)), QDate(2024, 4, 1));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("li"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("过刊库"));
    EXPECT_TRUE(q.value(7).isNull());
    // Reset: the year and today again, the location kept.
    EXPECT_EQ(w.masked(Year)->displayText(), QStringLiteral("    2024年"));
    EXPECT_EQ(w.masked(Months)->displayText(), QStringLiteral("    月 至   月"));
    EXPECT_TRUE(w.box(Title)->text().isEmpty());
    EXPECT_EQ(w.location()->currentText(), QStringLiteral("过刊库"));
}

TEST_P(WriteoffTest, MonthsDatesAndCountsAreCheckedOnLeaving)
{
    writeofffrm w;
    w.show();
    QApplication::setActiveWindow(&w);
    for (const char *bad : {"0005", "1305", "03"}) {
        typeAndLeave(w.masked(Months), QString::fromLatin1(bad));
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效月份格式，取消该操作。")) << bad;
        EXPECT_EQ(w.masked(Months)->displayText(), QStringLiteral("    月 至   月"));
    }
    typeAndLeave(w.masked(Date), QStringLiteral("20240230"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效日期格式，取消该操作。"));
    EXPECT_TRUE(bindingbox::isEmpty(w.masked(Date)->displayText()));
    w.masked(Count)->setText(QStringLiteral("      7 本"));
    w.masked(Count)->setFocus();
    QTest::keyClick(w.masked(Count), Qt::Key_Tab);
    EXPECT_EQ(w.masked(Count)->displayText(), QStringLiteral("    7   本"));

    // Months 12 to 1 are stored as typed; a title with no issue this year is refused.
    fakeUi().reset();
    w.box(Title)->setFocus();
    w.box(Title)->setText(QStringLiteral("无此刊"));
    QTest::keyClick(w.box(Title), Qt::Key_Tab);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效'期刊名称'、'装订年份'，取消该操作。"));
    EXPECT_TRUE(w.box(Title)->text().isEmpty());
    w.box(Title)->setText(QStringLiteral("读者"));
    w.masked(Months)->setText(bindingbox::monthsText(12, 1));
    w.masked(Date)->setText(bindingbox::dateText(QDate(2024, 12, 31)));
    w.location()->setEditText(QStringLiteral("过刊库"));
    ASSERT_TRUE(w.save(false)) << fakeUi().lastText().toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT months FROM qkgq")), QStringLiteral("12—1月份"));
}

TEST_P(WriteoffTest, TheBindingGoesToTheLowestSubscriptionInForce)
{
    exec(QStringLiteral("UPDATE qk SET status = 0 WHERE qkid = 1"));
    addSubscription(5, QStringLiteral("读者"), QStringLiteral("2024"));
    addSubscription(4, QStringLiteral("读者"), QStringLiteral("2024"));
    writeofffrm w;
    w.box(Title)->setText(QStringLiteral("读者"));
    w.masked(Months)->setText(bindingbox::monthsText(3, 5));
    w.masked(Count)->setText(*bindingbox::countText(5));
    w.location()->setEditText(QStringLiteral("过刊库"));
    ASSERT_TRUE(w.save(true));
    EXPECT_EQ(scalar(QStringLiteral("SELECT qkid FROM qkgq")).toInt(), 4);
    // An insert the table refuses (a note wider than its column) keeps the input.
    w.box(Title)->setText(QStringLiteral("读者"));
    w.masked(Months)->setText(bindingbox::monthsText(6, 8));
    w.masked(Count)->setText(*bindingbox::countText(3));
    w.box(Memo)->setText(QString(21, QLatin1Char('m')));
    EXPECT_FALSE(w.save(true));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊装订操作错误，取消该操作。"));
    EXPECT_EQ(w.box(Title)->text(), QStringLiteral("读者"));
    w.box(Memo)->clear();
    exec(QStringLiteral("UPDATE qk SET status = 0"));
    w.box(Title)->setText(QStringLiteral("读者"));
    w.masked(Months)->setText(bindingbox::monthsText(3, 5));
    w.masked(Count)->setText(*bindingbox::countText(5));
    EXPECT_FALSE(w.save(true));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊装订操作错误，取消该操作。"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qkgq")).toInt(), 1);
}

TEST_P(WriteoffTest, EditingKeepsTheOperatorAndIgnoresThePickList)
{
    exec(QStringLiteral("INSERT INTO qkgq (gqid, qkid, zddate, zdname, months, gqcount, memo, bookplace) "
                        "VALUES (3, 1, ?, 'wang', ?, 4, 'm', ?)"),
         {QDate(2024, 2, 1), QStringLiteral("3—5月份"), QStringLiteral("过刊库")});
    writeofffrm w(QStringLiteral("E"));
    EXPECT_TRUE(bindingbox::isEmpty(w.masked(Year)->displayText()));
    w.setEditId(3);
    w.loadEditdata();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊装订管理(修改)"));
    EXPECT_EQ(w.masked(Year)->displayText(), QStringLiteral("    2024年"));
    EXPECT_EQ(w.masked(Months)->displayText(), QStringLiteral("  03月 至 05月"));
    EXPECT_EQ(w.masked(Count)->displayText(), QStringLiteral("    4   本"));
    EXPECT_EQ(w.masked(Date)->displayText(), QStringLiteral("2024年02月01日"));
    EXPECT_FALSE(w.box(Title)->isEnabled());
    w.show();
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_F1, Qt::AltModifier);
    w.findChild<QToolButton *>(QStringLiteral("Command1"))->click();
    EXPECT_FALSE(w.findChild<gListfrm *>());

    w.box(Memo)->clear();
    w.masked(Date)->setText(bindingbox::dateText(QDate(2024, 6, 30)));
    ASSERT_TRUE(w.save(false)) << fakeUi().lastText().toStdString();
    Connection c = connect();
    EXPECT_EQ(text(QStringLiteral("SELECT zdname FROM qkgq")), QStringLiteral("wang"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT memo FROM qkgq")).isNull());
    EXPECT_EQ(toDate(scalar(QStringLiteral("SELECT zddate FROM qkgq"))), QDate(2024, 6, 30));

    // A binding gone meanwhile: the update is refused and the input stays.
    writeofffrm again(QStringLiteral("E"));
    again.setEditId(3);
    again.loadEditdata();
    exec(QStringLiteral("DELETE FROM qkgq"));
    EXPECT_FALSE(again.save(false));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊装订修改错误，取消该操作。"));
    EXPECT_EQ(again.box(Title)->text(), QStringLiteral("读者"));
}

KORVEL_DB_TESTS(WriteoffTest);
