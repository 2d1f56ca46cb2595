#include "common/dialect.h"
#include "periodicals/checkin.h"
#include "periodicals/ui/yanshoufrm.h"
#include "common/ui/glistfrm.h"
#include "serialfixture.h"

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace korvel;
using namespace korvel::periodicals;
using korvel::test::fakeUi;

namespace {
enum { OrderNumber, Issn, Title, Date, Label, Copies, Memo };

// Another desk checking in issue "1" of subscription 1 (4 copies) right
// after this desk found the label free, as this desk begins drawing its id.
struct OtherDesk {
    QString setting;
    bool armed = false;
    bool findSeen = false;
};
OtherDesk gOther;

void otherDeskChecksInAfterTheFind(const QString &sql, const QVariantList &)
{
    if (!gOther.armed)
        return;
    if (!gOther.findSeen) {
        gOther.findSeen = sql.startsWith(QStringLiteral("SELECT fkid FROM qkfk"));
        return;
    }
    gOther.armed = false;
    Connection c;
    if (!c.open(gOther.setting))
        return;
    IssueEntry e;
    e.label = QStringLiteral("1");
    e.copies = 4;
    e.date = QDate(2024, 3, 5);
    CheckInStore(c).addIssue(1, e, QStringLiteral("wang"));
}
} // namespace

TEST(CheckInRules, TypedDatesAndCopies)
{
    const struct {
        const char *text;
        TypedDate kind;
    } dates[] = {{"2024-3-5", TypedDate::Valid},         {"2003-01-01", TypedDate::Valid},
                 {"2003/1/5", TypedDate::Valid},          {"5-1-2003", TypedDate::NoYearInFront},
                 {"2003-13-45", TypedDate::Invalid},      {"2024-02-30", TypedDate::Invalid},
                 {"abc", TypedDate::Invalid},             {"", TypedDate::Invalid}};
    for (const auto &d : dates)
        EXPECT_EQ(readTypedDate(QString::fromLatin1(d.text)), d.kind) << d.text;
    QDate read;
    readTypedDate(QStringLiteral("2024-3-5"), &read);
    EXPECT_EQ(read, QDate(2024, 3, 5));
    EXPECT_EQ(typedDateMessage(TypedDate::NoYearInFront), QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"));
    EXPECT_EQ(typedDateMessage(TypedDate::Invalid), QStringLiteral("请输入正确的日期格式(例如:2003-01-01)"));

    EXPECT_EQ(wholeCopies(QStringLiteral("2.9")), QStringLiteral("2"));
    EXPECT_EQ(wholeCopies(QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(wholeCopies(QStringLiteral("-2.5")), QStringLiteral("-3"));
    EXPECT_FALSE(wholeCopies(QStringLiteral("ab")));
    EXPECT_FALSE(wholeCopies(QStringLiteral("99999999999")));
}

class YanShouTest : public korvel::test::SerialTest {
protected:
    void SetUp() override
    {
        SerialTest::SetUp();
        if (IsSkipped())
            return;
        exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES (?)"), {QStringLiteral("期刊阅览室")});
        exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES (?)"), {QStringLiteral("过刊库")});
    }
    // Looks up by a box, then fills label, date, copies and location.
    static void enter(YanShoufrm &w, int by, const QString &key, const QString &label, const QString &date,
                      const QString &copies = QString(), const QString &place = QStringLiteral("期刊阅览室"))
    {
        w.box(by)->setText(key);
        w.lookupSubscription(by);
        w.box(Label)->setText(label);
        w.box(Date)->setText(date);
        if (!copies.isEmpty())
            w.box(Copies)->setText(copies);
        w.location()->setEditText(place);
    }
    QList<QVariantList> issues()
    {
        Connection c = connect();
        QSqlQuery q;
        EXPECT_TRUE(c.exec(QStringLiteral("SELECT qkid, fks, fkcounts, ysdate, ysname, bookplace, memo FROM qkfk "
                                          "ORDER BY fkid"),
                           {}, &q));
        QList<QVariantList> rows;
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt(), toDate(q.value(3)),
                         q.value(4).toString(), q.value(5).toString(), q.value(6).isNull()});
        return rows;
    }
};

TEST_P(YanShouTest, ACheckInRecordsTheIssueAndASecondDeliveryAddsItsCopies)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"), QStringLiteral("Z01"), QStringLiteral("0317-8471"), 3);
    YanShoufrm w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊验收管理(添加)"));
    EXPECT_EQ(w.box(Date)->text(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(w.location()->count(), 2);
    w.show();
    QApplication::setActiveWindow(&w);
    w.box(OrderNumber)->setFocus();
    w.box(OrderNumber)->setText(QStringLiteral("Z01"));
    QTest::keyClick(w.box(OrderNumber), Qt::Key_Tab); // leaving the box looks it up
    EXPECT_EQ(w.box(Issn)->text(), QStringLiteral("0317-8471"));
    EXPECT_EQ(w.box(Title)->text(), QStringLiteral("读者"));
    EXPECT_EQ(w.box(Copies)->text(), QStringLiteral("3"));
    EXPECT_EQ(QApplication::focusWidget(), w.box(Label));
    w.box(Label)->setText(QStringLiteral("1"));
    w.box(Date)->setText(QStringLiteral("2024-3-5"));
    w.location()->setEditText(QStringLiteral("期刊阅览室"));
    ASSERT_TRUE(w.save(true)) << fakeUi().lastText().toStdString();
    EXPECT_EQ(issues(), (QList<QVariantList>{{1, "1", 3, QDate(2024, 3, 5), "li", "期刊阅览室", true}}));
    // Ready for the next issue: only today's date stays.
    EXPECT_EQ(w.box(Date)->text(), QStringLiteral("2024-03-05"));
    for (int i : {int(OrderNumber), int(Issn), int(Title), int(Label), int(Copies), int(Memo)})
        EXPECT_TRUE(w.box(i)->text().isEmpty()) << i;

    // The same label again with 2 copies: the merge question.
    enter(w, OrderNumber, QStringLiteral("Z01"), QStringLiteral("1"), QStringLiteral("2024-03-09"), QStringLiteral("2"),
          QStringLiteral("过刊库"));
    w.box(Memo)->setText(QStringLiteral("补到"));
    fakeUi().answers = {MsgResult::No};
    EXPECT_FALSE(w.save(false));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("该期刊期数1已经存在，是否继续？\r\n如果继续将修改该期'期刊册数'为两次册数之和。"));
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Information);
    EXPECT_EQ(issues().front().at(2), 3);
    fakeUi().answers = {MsgResult::Yes};
    EXPECT_TRUE(w.save(false));
    EXPECT_EQ(issues(), (QList<QVariantList>{{1, "1", 5, QDate(2024, 3, 5), "li", "期刊阅览室", true}}));
    EXPECT_EQ(w.doLeiBie(), QString());
}

// Two desks recording one label at once: the second insert meets the
// unique (qkid, fks) and says the label is taken, never with the database's
// text.
TEST_P(YanShouTest, TheSecondDeskToRecordALabelLearnsItIsTaken)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"));
    Connection a = connect(), b = connect();
    CheckInStore deskA(a), deskB(b);
    IssueEntry e;
    e.label = QStringLiteral("1");
    e.copies = 2;
    e.date = QDate(2024, 3, 5);
    ASSERT_EQ(deskA.findIssue(1, e.label), 0);
    ASSERT_EQ(deskB.findIssue(1, e.label), 0);
    ASSERT_NE(deskA.addIssue(1, e, QStringLiteral("li")), 0) << deskA.errorText().toStdString();
    EXPECT_FALSE(deskA.labelTaken());
    EXPECT_EQ(deskB.addIssue(1, e, QStringLiteral("wang")), 0);
    EXPECT_TRUE(deskB.labelTaken());
    EXPECT_EQ(deskB.errorText(), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qkfk")).toInt(), 1);
    // A failure of any other kind keeps its text.
    exec(QStringLiteral("DROP TABLE qkfk"));
    EXPECT_EQ(deskB.addIssue(1, e, QStringLiteral("wang")), 0);
    EXPECT_FALSE(deskB.labelTaken());
    EXPECT_FALSE(deskB.errorText().isEmpty());
}

// The window that loses that race asks the merge question, the label
// existing now; 否 leaves the other desk's issue as it is.
TEST_P(YanShouTest, TheDeskThatLosesTheRaceOffersTheMerge)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"), QStringLiteral("Z01"), QString(), 3);
    const QString merge = QStringLiteral("该期刊期数1已经存在，是否继续？\r\n如果继续将修改该期'期刊册数'为两次册数之和。");
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        exec(QStringLiteral("DELETE FROM qkfk"));
        fakeUi().reset();
        YanShoufrm w;
        enter(w, OrderNumber, QStringLiteral("Z01"), QStringLiteral("1"), QStringLiteral("2024-03-05"));
        fakeUi().answers = {answer};
        gOther = {setting(), true, false};
        setStatementObserver(&otherDeskChecksInAfterTheFind);
        const bool saved = w.save(false);
        setStatementObserver(nullptr);
        ASSERT_FALSE(gOther.armed) << "the other desk never came in";
        EXPECT_EQ(saved, answer == MsgResult::Yes);
        EXPECT_EQ(fakeUi().texts(), QStringList{merge});
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qkfk")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT fkcounts FROM qkfk")).toInt(), answer == MsgResult::Yes ? 7 : 4);
        EXPECT_EQ(text(QStringLiteral("SELECT ysname FROM qkfk")), QStringLiteral("wang"));
    }
}

TEST_P(YanShouTest, TheIssueGoesToTheSubscriptionFound)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"), QStringLiteral("Z01"), QString(), 3);
    addSubscription(2, QStringLiteral("读者"), QStringLiteral("2024"), QStringLiteral("Z02"), QStringLiteral("2434-561Ⅹ"), 2);
    addSubscription(3, QStringLiteral("旧刊"), QStringLiteral("2023"), QStringLiteral("Z03"));
    addSubscription(4, QStringLiteral("停订"), QStringLiteral("2024"), QStringLiteral("Z04"), QString(), 1, 0);
    YanShoufrm w;
    enter(w, OrderNumber, QStringLiteral("Z02"), QStringLiteral("1"), QStringLiteral("2024-03-05"), QString(), QString());
    EXPECT_EQ(w.box(Copies)->text(), QStringLiteral("2"));
    ASSERT_TRUE(w.save(true));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qkfk WHERE bookplace = ''")).toInt(), 1); // empty, not NULL
    // By title: the lowest qkid of the year, its order number shown.
    enter(w, Title, QStringLiteral("读者"), QStringLiteral("1"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(w.box(OrderNumber)->text(), QStringLiteral("Z01"));
    ASSERT_TRUE(w.save(true));
    // By ISSN typed with a Latin X: the stored Roman numeral is found.
    enter(w, Issn, QStringLiteral("2434-561x"), QStringLiteral("2"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(w.box(Issn)->text(), QStringLiteral("2434-561Ⅹ"));
    EXPECT_EQ(w.box(OrderNumber)->text(), QStringLiteral("Z02"));
    ASSERT_TRUE(w.save(true));
    const QList<QVariantList> rows = issues();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].at(0), 2);
    EXPECT_EQ(rows[1].at(0), 1);
    EXPECT_EQ(rows[2].at(0), 2);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();

    // Last year's order number is not found; the three boxes are emptied.
    enter(w, OrderNumber, QStringLiteral("Z03"), QStringLiteral("1"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有找到该订购编号，请重新输入！"));
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    for (int i : {int(OrderNumber), int(Issn), int(Title)})
        EXPECT_TRUE(w.box(i)->text().isEmpty());
    // A subscription not in force is shown but takes no issue.
    enter(w, OrderNumber, QStringLiteral("Z04"), QStringLiteral("1"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(w.box(Title)->text(), QStringLiteral("停订"));
    EXPECT_FALSE(w.save(true));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊验收操作错误，取消该操作。"));
    EXPECT_EQ(issues().size(), 3);
}

TEST_P(YanShouTest, DatesCopiesAndRequiredBoxesAreChecked)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"), QStringLiteral("Z01"));
    YanShoufrm w;
    enter(w, OrderNumber, QStringLiteral("Z01"), QStringLiteral("1"), QStringLiteral("5-1-2003"));
    EXPECT_FALSE(w.save(true));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"));
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Information);
    w.box(Date)->setText(QStringLiteral("2003-13-45"));
    EXPECT_FALSE(w.save(true));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请输入正确的日期格式(例如:2003-01-01)"));
    w.box(Date)->setText(QStringLiteral("2024-03-05"));

    w.show();
    QApplication::setActiveWindow(&w);
    for (const auto &[typed, kept] : {std::pair{QStringLiteral("2.9"), QStringLiteral("2")},
                                      std::pair{QStringLiteral("ab"), QString()}}) {
        w.box(Copies)->setFocus();
        w.box(Copies)->setText(typed);
        QTest::keyClick(w.box(Copies), Qt::Key_Tab);
        EXPECT_EQ(w.box(Copies)->text(), kept);
    }
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效'数字'格式，取消该操作。"));
    EXPECT_FALSE(w.save(true));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊验收‘期刊册数’输入不能为空。"));
    w.box(Label)->clear();
    EXPECT_FALSE(w.save(true));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊验收‘期刊期数’输入不能为空。"));
    EXPECT_TRUE(issues().isEmpty());
}

TEST_P(YanShouTest, EditingAnIssueUpdatesItInPlace)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"), QStringLiteral("Z01"));
    exec(QStringLiteral("INSERT INTO qkfk (fkid, qkid, fks, fkcounts, ysdate, ysname, bookplace, memo) VALUES "
                        "(7, 1, '1', 3, ?, 'wang', ?, 'x')"),
         {QDate(2024, 1, 5), QStringLiteral("过刊库")});
    exec(QStringLiteral("INSERT INTO qkfk (fkid, qkid, fks, fkcounts, ysdate, ysname, bookplace) VALUES "
                        "(8, 1, '2', 3, ?, 'wang', ?)"),
         {QDate(2024, 2, 5), QStringLiteral("过刊库")});
    YanShoufrm w(QStringLiteral("E"));
    EXPECT_TRUE(w.box(Date)->text().isEmpty());
    EXPECT_EQ(w.location()->count(), 0);
    w.setEditId(8);
    w.loadEditdata();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊验收管理(修改)"));
    EXPECT_EQ(w.box(Date)->text(), QStringLiteral("2024-02-05"));
    EXPECT_EQ(w.box(Title)->text(), QStringLiteral("读者"));
    EXPECT_FALSE(w.box(Title)->isEnabled());
    EXPECT_EQ(w.location()->currentText(), QStringLiteral("过刊库"));
    // Alt+F1 and the list button do nothing in edit mode.
    w.show();
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_F1, Qt::AltModifier);
    w.findChild<QToolButton *>(QStringLiteral("cList"))->click();
    EXPECT_FALSE(w.findChild<gListfrm *>());

    // A label the subscription already has is refused; the row stays.
    w.box(Label)->setText(QStringLiteral("1"));
    EXPECT_FALSE(w.save(false));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊分刊修改错误，取消该操作。"));
    EXPECT_EQ(text(QStringLiteral("SELECT fks FROM qkfk WHERE fkid = 8")), QStringLiteral("2"));
    EXPECT_TRUE(w.isVisible());
    w.box(Label)->setText(QStringLiteral("2A"));
    w.box(Copies)->setText(QStringLiteral("4"));
    ASSERT_TRUE(w.save(true));
    EXPECT_EQ(text(QStringLiteral("SELECT fks FROM qkfk WHERE fkid = 8")), QStringLiteral("2A"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT fkcounts FROM qkfk WHERE fkid = 8")).toInt(), 4);
    EXPECT_EQ(text(QStringLiteral("SELECT ysname FROM qkfk WHERE fkid = 8")), QStringLiteral("wang"));
    EXPECT_EQ(w.doLeiBie(), QStringLiteral("A"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊验收管理(添加)"));
    EXPECT_TRUE(w.box(Title)->isEnabled());

    // An issue gone: the load says so and a save only refuses.
    YanShoufrm gone(QStringLiteral("E"));
    gone.setEditId(99);
    gone.loadEditdata();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊分刊修改错误，取消该操作。"));
    fakeUi().reset();
    EXPECT_FALSE(gone.save(false));
    EXPECT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qkfk")).toInt(), 2);
}

TEST_P(YanShouTest, AFailingStatementIsAnUnexpectedErrorAndLeavesNoTransaction)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"), QStringLiteral("Z01"));
    exec(QStringLiteral("DROP TABLE qkfk"));
    YanShoufrm w;
    enter(w, OrderNumber, QStringLiteral("Z01"), QStringLiteral("1"), QStringLiteral("2024-03-05"), QStringLiteral("1"));
    EXPECT_FALSE(w.save(true));
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！"))) << fakeUi().lastText().toStdString();
    // The periodicals' messages carry "操作提示"; a failed write the critical icon.
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    EXPECT_EQ(w.box(Title)->text(), QStringLiteral("读者"));
    // The database is free for the next writer.
    exec(QStringLiteral("UPDATE qk SET memo = 'x' WHERE qkid = 1"));
}

TEST_P(YanShouTest, AltF1ListsThisYearsTitlesWithWildcards)
{
    addSubscription(1, QStringLiteral("读者"), QStringLiteral("2024"));
    addSubscription(2, QStringLiteral("读书"), QStringLiteral("2024"));
    addSubscription(3, QStringLiteral("读者文摘"), QStringLiteral("2023"));
    addSubscription(4, QStringLiteral("读报"), QStringLiteral("2024"), QString(), QString(), 1, 0);
    YanShoufrm w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.box(Title)->setText(QStringLiteral("读_"));
    QTest::keyClick(&w, Qt::Key_F1, Qt::AltModifier);
    QPointer<gListfrm> list = w.findChild<gListfrm *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid()->model()->rowCount(), 2);
    list->grid()->setCurrentIndex(list->grid()->model()->index(1, 1));
    const QString chosen = list->grid()->model()->index(1, 0).data().toString();
    QTest::keyClick(list->grid(), Qt::Key_Return);
    EXPECT_EQ(w.box(Title)->text(), chosen);
    EXPECT_TRUE(chosen == QStringLiteral("读者") || chosen == QStringLiteral("读书"));
}

KORVEL_DB_TESTS(YanShouTest);
