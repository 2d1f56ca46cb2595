#include "circulation/desk/circulation.h"
#include "circulation/lendingdata.h"
#include "support/scratchdisk.h"

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::lendDay;

namespace {

const QDate kToday = lendDay();

} // namespace

// Due dates of a 10-day loan from day 0 past one closed period, and past
// several in turn.
TEST(DueDate, MovesTheEndPastTheHolidays)
{
    const QDate d0(2024, 3, 5);
    auto period = [&d0](int a, int b) { return HolidayPeriod{d0.addDays(a), d0.addDays(b)}; };
    struct Case {
        QList<HolidayPeriod> periods;
        int due;
    };
    const Case cases[] = {
        {{}, 10},
        {{period(3, 5)}, 13},    // inside the loan
        {{period(8, 12)}, 15},   // over its end
        {{period(10, 12)}, 13},  // starting on the due date
        {{period(-2, 4)}, 14},   // over its start
        {{period(-2, 12)}, 22},  // over all of it
        {{period(-5, 0)}, 10},   // ending on day 0
        {{period(-9, -1)}, 10},  // before it
        {{period(11, 12)}, 10},  // after it
        {{period(3, 5), period(12, 13)}, 15}, // the first pushes the end into the second
        {{period(3, 5), period(14, 15)}, 13}, // but not into this one
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComputeDueDate(d0, 10, c.periods), d0.addDays(c.due)) << c.due;
}

class LendingTest : public korvel::test::LendingFixture {
protected:
    // Runs the checks and the loan as the desk does; the plan's code when
    // refused.
    int borrow(const QString &barcode, const QString &reader, Circulation::Kind kind = Circulation::Kind::Borrow,
               int count = 0, BorrowPlan *out = nullptr)
    {
        Connection c = connect();
        Circulation circ(c);
        const BorrowPlan plan = circ.checkBorrow(barcode, reader, kToday, kind);
        if (out)
            *out = plan;
        if (plan.code != LoanCode::Written)
            return int(plan.code);
        return int(circ.lend(plan, barcode, reader, kToday, QStringLiteral("op"), count));
    }
    bool giveBack(const QString &barcode, const QString &op = QStringLiteral("op2"))
    {
        Connection c = connect();
        Circulation circ(c);
        CurrentLoan loan;
        return circ.findLoan(barcode, &loan) == Circulation::Lookup::Found
               && circ.returnLoan(loan, barcode, kToday, op);
    }
};

TEST_P(LendingTest, HolidayRowsAreReadInOrderAndAMalformedOneFailsTheLoan)
{
    exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('holiday', '2024-03-19 2024-03-20', 'b'), "
                        "('holiday', '2024-03-08 2024-03-10', 'a')"));
    Connection c = connect();
    QList<HolidayPeriod> periods;
    QString error;
    ASSERT_TRUE(readHolidayPeriods(c, &periods, &error)) << error.toStdString();
    ASSERT_EQ(periods.size(), 2);
    EXPECT_EQ(periods.at(0).first, QDate(2024, 3, 8));
    EXPECT_EQ(periods.at(1).last, QDate(2024, 3, 20));

    // 30 days from 03-05: 04-04, pushed three days by 03-08..10 and two
    // more by 03-19..20 (which the first push does not reach past).
    ASSERT_EQ(borrow(QStringLiteral("B1"), QStringLiteral("R1")), 0);
    EXPECT_EQ(dateOf(QStringLiteral("SELECT yhdate FROM jhsk WHERE barcode = 'B1'")), QDate(2024, 4, 9));

    for (const char *bad : {"2024-03-08", "2024-03-08 2024-13-01", "2024-03-08  2024-03-09", "假期 2024-03-09"}) {
        exec(QStringLiteral("INSERT INTO global (type, code) VALUES ('holiday', ?)"), {QString::fromUtf8(bad)});
        EXPECT_FALSE(readHolidayPeriods(c, &periods, &error)) << bad;
        EXPECT_EQ(borrow(QStringLiteral("B2"), QStringLiteral("R2")), -1) << bad;
        EXPECT_EQ(loans(), 1);
        EXPECT_EQ(onLoan(QStringLiteral("R2")), 0);
        EXPECT_EQ(copy(QStringLiteral("B2")), QStringLiteral("库本/1"));
        exec(QStringLiteral("DELETE FROM global WHERE code = ?"), {QString::fromUtf8(bad)});
    }
}

TEST_P(LendingTest, BorrowWritesTheLoanTheCopyAndTheCount)
{
    ASSERT_EQ(borrow(QStringLiteral("B1"), QStringLiteral("R1")), 0);
    Connection c = connect();
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT readercode, orderdate, yhdate, operater, res FROM jhsk "
                                      "WHERE barcode = 'B1'"),
                       {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("R1"));
    EXPECT_EQ(toDate(q.value(1)), QDate(2024, 3, 5));
    EXPECT_EQ(toDate(q.value(2)), QDate(2024, 4, 4));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("op"));
    EXPECT_EQ(q.value(4).toInt(), 0);
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("借出/0"));
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 1);

    // No loan days: 30.
    exec(QStringLiteral("UPDATE dzk SET daycount = 0 WHERE readercode = 'R2'"));
    ASSERT_EQ(borrow(QStringLiteral("B2"), QStringLiteral("R2")), 0);
    EXPECT_EQ(dateOf(QStringLiteral("SELECT yhdate FROM jhsk WHERE barcode = 'B2'")), QDate(2024, 4, 4));
}

// Each check refuses with its code and message; the first failing one wins.
TEST_P(LendingTest, ChecksRefuseInOrderWithTheirMessages)
{
    struct Case {
        const char *setup;  // run before the borrow
        const char *barcode;
        int code;
        const char *text;
        AfterRefusal after;
    };
    const Case cases[] = {
        {"", "", 1, "", AfterRefusal::Nothing},
        {"DELETE FROM dzk WHERE readercode = 'R1'", "B1", 2,
         "没有找到该读者的信息！请确定该读者是否办理了读者证！", AfterRefusal::FocusReader},
        {"UPDATE dzk SET readstatus = '挂失' WHERE readercode = 'R1'", "B1", 5, "该读者证在挂失中。。。",
         AfterRefusal::Nothing},
        {"UPDATE dzk SET readstatus = '无效' WHERE readercode = 'R1'", "B1", 5, "该读者证已注销！",
         AfterRefusal::Nothing},
        {"UPDATE dzk SET term = '2024-03-04' WHERE readercode = 'R1'", "B1", 5, "该读者证已过期",
         AfterRefusal::Nothing},
        {"UPDATE dzk SET readstatus = '超期' WHERE readercode = 'R1'", "B1", 5, "读者证过期或无效！",
         AfterRefusal::Nothing},
        // The quota comes before the copy: even an unknown barcode gets it.
        {"UPDATE dzk SET orderbook = 5 WHERE readercode = 'R1'", "NONE", 3, "此读者借书额已满，不能再借新书！",
         AfterRefusal::ReturnTab},
        {"", "B4", 4, "书库没有此书的记录", AfterRefusal::Nothing},
        {"", "NONE", 4, "书库没有此书的记录", AfterRefusal::Nothing},
        {"", "B5", 5, "此书当前不可借", AfterRefusal::Nothing},
        {"UPDATE sck SET bookstatus = '借出' WHERE barcode = 'B5'", "B5", 5, "此书当前已借出", AfterRefusal::Nothing},
        {"", "B3", 6, "此书是典藏书，不能外借", AfterRefusal::Nothing},
    };
    for (const Case &k : cases) {
        Connection c = connect();
        ASSERT_TRUE(c.begin());
        if (*k.setup)
            ASSERT_TRUE(c.exec(QString::fromUtf8(k.setup))) << c.errorText().toStdString();
        ASSERT_TRUE(c.commit());
        BorrowPlan plan;
        EXPECT_EQ(borrow(QString::fromLatin1(k.barcode), QStringLiteral("R1"), Circulation::Kind::Borrow, 0, &plan),
                  k.code)
            << k.setup;
        EXPECT_EQ(plan.notice.text, QString::fromUtf8(k.text)) << k.setup;
        EXPECT_EQ(plan.after, k.after) << k.setup;
        EXPECT_EQ(loans(), 0);
        exec(QStringLiteral("DELETE FROM dzk WHERE readercode = 'R1'"));
        exec(QStringLiteral("INSERT INTO dzk (readercode, name, readstatus, term, bookcount, orderbook, daycount) "
                            "VALUES ('R1', 'x', '有效', '2025-01-01', 5, 0, 30)"));
        exec(QStringLiteral("UPDATE sck SET bookstatus = '库本' WHERE barcode = 'B5'"));
    }
    // A card works through its term day; a renewal names a missing reader
    // in its own words.
    exec(QStringLiteral("UPDATE dzk SET term = ? WHERE readercode = 'R1'"), {date(kToday)});
    EXPECT_EQ(borrow(QStringLiteral("B1"), QStringLiteral("R1")), 0);
    BorrowPlan plan;
    EXPECT_EQ(borrow(QStringLiteral("B2"), QStringLiteral("R9"), Circulation::Kind::Renewal, 1, &plan), 2);
    EXPECT_EQ(plan.notice.text, QStringLiteral("请先输入读者"));
}

TEST_P(LendingTest, OverdueLoansStopABorrowFromTheDayAfterTheirDueDate)
{
    lent(QStringLiteral("R1"), QStringLiteral("B6"), kToday); // due today: not overdue
    EXPECT_EQ(borrow(QStringLiteral("B1"), QStringLiteral("R1")), 0);
    exec(QStringLiteral("UPDATE jhsk SET yhdate = ? WHERE barcode = 'B6'"), {date(kToday.addDays(-1))});
    BorrowPlan plan;
    EXPECT_EQ(borrow(QStringLiteral("B2"), QStringLiteral("R1"), Circulation::Kind::Borrow, 0, &plan), 100);
    EXPECT_EQ(plan.notice.text,
              QStringLiteral("该读者存在1册过期书刊。\n\r(该读者有过期书刊时不可继续借阅书刊)"));
    EXPECT_EQ(plan.notice.title, QStringLiteral("操作提示"));
    exec(QStringLiteral("UPDATE dzk SET ifcanre = 1 WHERE readercode = 'R1'"));
    EXPECT_EQ(borrow(QStringLiteral("B2"), QStringLiteral("R1")), 0);
}

// A hold is honoured through its end day: another reader is asked about,
// the holder collects it, a lapsed hold is passed over and kept.
TEST_P(LendingTest, HoldsAreAskedAboutCollectedOrPassedOver)
{
    reserved(QStringLiteral("R2"), 1, QDate(2024, 3, 1), QStringLiteral("B1"), kToday);
    BorrowPlan plan;
    ASSERT_EQ(borrow(QStringLiteral("B1"), QStringLiteral("R1"), Circulation::Kind::Borrow, 0, &plan), 0);
    EXPECT_EQ(plan.form, LoanForm::Override);
    EXPECT_EQ(plan.holdQuestion(), QStringLiteral("这本书已经有人预约了！预约读者资料如下：\r\n读者证号：R2\r\n"
                                                  "读者姓名：读者R2\r\n读者类型：学生\r\n仍然要借出本书吗？(y/n)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R2'")).toString(), QString());
    EXPECT_EQ(number(QStringLiteral("SELECT orderstatus FROM yyk WHERE readercode = 'R2'")), 0);
    EXPECT_EQ(dateOf(QStringLiteral("SELECT oldtime FROM yyk WHERE readercode = 'R2'")), kToday);
    EXPECT_EQ(number(QStringLiteral("SELECT yordercshu FROM dzk WHERE readercode = 'R2'")), 1);

    // The holder collects: the row goes and the count drops.
    reserved(QStringLiteral("R3"), 1, QDate(2024, 3, 1), QStringLiteral("B2"), kToday.addDays(3));
    ASSERT_EQ(borrow(QStringLiteral("B2"), QStringLiteral("R3"), Circulation::Kind::Borrow, 0, &plan), 0);
    EXPECT_EQ(plan.form, LoanForm::OwnHold);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM yyk WHERE readercode = 'R3'")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT yordercshu FROM dzk WHERE readercode = 'R3'")), 0);

    // Lapsed yesterday: a plain loan, the row stays as it was.
    reserved(QStringLiteral("R4"), 2, QDate(2024, 2, 1), QStringLiteral("B6"), kToday.addDays(-1));
    ASSERT_EQ(borrow(QStringLiteral("B6"), QStringLiteral("R1"), Circulation::Kind::Borrow, 0, &plan), 0);
    EXPECT_EQ(plan.form, LoanForm::Plain);
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R4'")).toString(),
              QStringLiteral("B6"));

    // A hold placed after the question was asked: the loan is not written.
    exec(QStringLiteral("UPDATE sck SET bookstatus = '库本', borrowstatus = 1 WHERE barcode = 'B1'"));
    exec(QStringLiteral("DELETE FROM jhsk WHERE barcode = 'B1'"));
    Connection c = connect();
    Circulation circ(c);
    plan = circ.checkBorrow(QStringLiteral("B1"), QStringLiteral("R4"), kToday);
    ASSERT_EQ(plan.form, LoanForm::Plain);
    exec(QStringLiteral("UPDATE yyk SET barcode = 'B1', orderstatus = 1, oldtime = ? WHERE readercode = 'R2'"),
         {date(kToday)});
    EXPECT_EQ(circ.lend(plan, QStringLiteral("B1"), QStringLiteral("R4"), kToday, QStringLiteral("op")), LoanCode::Changed);
    EXPECT_TRUE(circ.changedMeanwhile());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM jhsk WHERE barcode = 'B1'")), 0);
}

TEST_P(LendingTest, ReturnMovesTheLoanIntoTheHistory)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(1));
    Connection c = connect();
    Circulation circ(c);
    CurrentLoan loan;
    ASSERT_EQ(circ.findLoan(QStringLiteral("B1"), &loan), Circulation::Lookup::Found);
    EXPECT_EQ(loan.readerCode, QStringLiteral("R1"));
    EXPECT_EQ(loan.due, kToday.addDays(1));
    EXPECT_EQ(circ.findLoan(QStringLiteral("B2"), &loan), Circulation::Lookup::NotFound);

    ASSERT_TRUE(giveBack(QStringLiteral("B1")));
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT readercode, backdate, operater, yhdate FROM jhslsk"), {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("R1"));
    EXPECT_EQ(toDate(q.value(1)), kToday);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("op2"));
    EXPECT_EQ(toDate(q.value(3)), kToday.addDays(1));
    EXPECT_FALSE(q.next());
    EXPECT_EQ(loans(), 0);
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 0);
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("库本/1"));

    // A copy lost meanwhile is not taken back.
    lent(QStringLiteral("R1"), QStringLiteral("B2"), kToday);
    exec(QStringLiteral("UPDATE sck SET bookstatus = '丢失' WHERE barcode = 'B2'"));
    EXPECT_FALSE(giveBack(QStringLiteral("B2")));
    EXPECT_EQ(loans(), 1);
    EXPECT_EQ(history(), 1);
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 1);
}

// The returned copy is offered to the earliest reservation of its title,
// and only while that one still waits.
TEST_P(LendingTest, ReturnedCopyIsOfferedToTheEarliestWaitingReservation)
{
    reserved(QStringLiteral("R4"), 1, QDate(2024, 3, 2));
    reserved(QStringLiteral("R3"), 1, QDate(2024, 3, 1));
    Connection c = connect();
    Circulation circ(c);
    std::optional<WaitingReservation> r = circ.reservationToOffer(QStringLiteral("B1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->readerCode, QStringLiteral("R3"));
    EXPECT_EQ(r->holdDays, 7);
    EXPECT_EQ(r->question(),
              QStringLiteral("读者证号为【R3】的读者最先预约了这本书。是否将这本书预约给这位读者？"));
    ASSERT_EQ(circ.placeHold(*r, QStringLiteral("B1"), kToday), HoldOutcome::Placed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R3'")).toString(),
              QStringLiteral("B1"));
    EXPECT_EQ(number(QStringLiteral("SELECT orderstatus FROM yyk WHERE readercode = 'R3'")), 1);
    EXPECT_EQ(dateOf(QStringLiteral("SELECT oldtime FROM yyk WHERE readercode = 'R3'")), kToday.addDays(7));
    // Held already: no later reservation is offered a copy; a second hold
    // of the same reservation (another desk's Yes for another copy) changes
    // nothing and says so.
    EXPECT_FALSE(circ.reservationToOffer(QStringLiteral("B2")));
    EXPECT_EQ(circ.placeHold(*r, QStringLiteral("B2"), kToday), HoldOutcome::NotWaiting);
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R3'")).toString(),
              QStringLiteral("B1"));
    // No reader row: ten days. A written-off copy and a title without
    // reservations offer nothing.
    exec(QStringLiteral("DELETE FROM yyk WHERE readercode = 'R3'"));
    exec(QStringLiteral("DELETE FROM dzk WHERE readercode = 'R4'"));
    r = circ.reservationToOffer(QStringLiteral("B1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->holdDays, 10);
    EXPECT_FALSE(circ.reservationToOffer(QStringLiteral("B6")));
    exec(QStringLiteral("UPDATE sck SET zskid = 1 WHERE barcode = 'B4'"));
    EXPECT_FALSE(circ.reservationToOffer(QStringLiteral("B4")));
}

TEST_P(LendingTest, RenewalFollowsTheReadersRule)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(3));
    Connection c = connect();
    Circulation circ(c);
    RenewalCheck r = circ.checkRenewal(QStringLiteral("B1"));
    ASSERT_EQ(r.count, 1);
    ASSERT_TRUE(giveBack(QStringLiteral("B1"), QStringLiteral("op")));
    ASSERT_EQ(borrow(QStringLiteral("B1"), QStringLiteral("R1"), Circulation::Kind::Renewal, r.count), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT res FROM jhsk WHERE barcode = 'B1'")), 1);
    EXPECT_EQ(dateOf(QStringLiteral("SELECT yhdate FROM jhsk WHERE barcode = 'B1'")), kToday.addDays(15));
    EXPECT_EQ(history(), 1);

    exec(QStringLiteral("UPDATE jhsk SET res = 2 WHERE barcode = 'B1'"));
    r = circ.checkRenewal(QStringLiteral("B1"));
    EXPECT_EQ(r.count, -1);
    EXPECT_TRUE(r.clearBox);
    EXPECT_EQ(r.notice.text, QStringLiteral("此书刊已经续借2次，不能再续借。"));
    exec(QStringLiteral("UPDATE dzk SET reday = 0 WHERE readercode = 'R1'"));
    r = circ.checkRenewal(QStringLiteral("B1"));
    EXPECT_EQ(r.notice.text, QStringLiteral("该读者不可续借书刊。"));
    EXPECT_TRUE(r.clearBox);
    r = circ.checkRenewal(QStringLiteral("B2"));
    EXPECT_EQ(r.count, -1);
    EXPECT_FALSE(r.clearBox);
    EXPECT_EQ(r.notice.text, QStringLiteral("此书刊没有借阅，或该读者类型不符。"));
}

// A second desk runs between the first desk's checks and its transaction.
TEST_P(LendingTest, TwoDesksNeverLendOneCopyTwiceOrPastTheQuota)
{
    Connection first = connect();
    Circulation desk1(first);
    BorrowPlan plan = desk1.checkBorrow(QStringLiteral("B1"), QStringLiteral("R1"), kToday);
    ASSERT_EQ(plan.code, LoanCode::Written);
    EXPECT_EQ(borrow(QStringLiteral("B1"), QStringLiteral("R2")), 0);
    EXPECT_EQ(desk1.lend(plan, QStringLiteral("B1"), QStringLiteral("R1"), kToday, QStringLiteral("op")), LoanCode::Changed);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM jhsk WHERE barcode = 'B1'")), 1);
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 0);
    EXPECT_EQ(onLoan(QStringLiteral("R2")), 1);

    // R3 has one left; two copies at two desks.
    exec(QStringLiteral("UPDATE dzk SET orderbook = 4 WHERE readercode = 'R3'"));
    plan = desk1.checkBorrow(QStringLiteral("B2"), QStringLiteral("R3"), kToday);
    ASSERT_EQ(plan.code, LoanCode::Written);
    EXPECT_EQ(borrow(QStringLiteral("B6"), QStringLiteral("R3")), 0);
    EXPECT_EQ(desk1.lend(plan, QStringLiteral("B2"), QStringLiteral("R3"), kToday, QStringLiteral("op")), LoanCode::Changed);
    // What the desk then shows comes from the checks run again.
    EXPECT_EQ(desk1.checkBorrow(QStringLiteral("B2"), QStringLiteral("R3"), kToday).notice.text,
              QStringLiteral("此读者借书额已满，不能再借新书！"));
    EXPECT_EQ(onLoan(QStringLiteral("R3")), 5);
    EXPECT_EQ(copy(QStringLiteral("B2")), QStringLiteral("库本/1"));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM jhsk WHERE readercode = 'R3'")), 1);
}

TEST_P(LendingTest, TwoReturnsOfOneLoanCountOnce)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday);
    lent(QStringLiteral("R1"), QStringLiteral("B2"), kToday);
    Connection first = connect();
    Circulation desk1(first);
    CurrentLoan loan;
    ASSERT_EQ(desk1.findLoan(QStringLiteral("B1"), &loan), Circulation::Lookup::Found);
    ASSERT_TRUE(giveBack(QStringLiteral("B1")));
    EXPECT_FALSE(desk1.returnLoan(loan, QStringLiteral("B1"), kToday, QStringLiteral("op")));
    EXPECT_EQ(history(), 1);
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 1);
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("库本/1"));
}

// A statement of a check that fails is no refusal: the check says Failed
// with the database's reason and no notice, never "no such reader" or
// "no such copy", and nothing is written. Each table is the one the check
// of its step reads (the checks stop at the first failure, so each
// statement is new to the session when its table is missing).
TEST_P(LendingTest, AFailedCheckStatementIsNoRefusal)
{
    for (const char *table : {"dzk", "jhsk", "sck", "yyk"}) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(name));
        BorrowPlan plan;
        EXPECT_EQ(borrow(QStringLiteral("B1"), QStringLiteral("R1"), Circulation::Kind::Borrow, 0, &plan),
                  int(LoanCode::Failed));
        EXPECT_EQ(plan.notice.text, QString());
        Connection c = connect();
        Circulation circ(c);
        circ.checkBorrow(QStringLiteral("B1"), QStringLiteral("R1"), kToday);
        EXPECT_TRUE(circ.errorText().contains(name)) << circ.errorText().toStdString();
        if (name == QStringLiteral("jhsk")) {
            const RenewalCheck r = circ.checkRenewal(QStringLiteral("B1"));
            EXPECT_TRUE(r.failed);
            EXPECT_EQ(r.notice.text, QString());
            EXPECT_FALSE(circ.errorText().isEmpty());
        }
        if (name == QStringLiteral("yyk")) {
            EXPECT_FALSE(circ.reservationToOffer(QStringLiteral("B1")));
            EXPECT_FALSE(circ.errorText().isEmpty());
        }
        exec(QStringLiteral("ALTER TABLE %1_gone RENAME TO %1").arg(name));
        EXPECT_EQ(history() + loans(), 0);
    }
}

KORVEL_DB_TESTS(LendingTest);

// A loan on a full disk is refused with the librarian's words naming the
// library's folder, and nothing of it is kept; with room again it goes
// through.
TEST_P(LendingTest, ALoanOnAFullDiskSaysWhereSpaceIsNeededAndKeepsNothingOfIt)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "the server's full disk (SQLSTATE 53100) is classed in test_database";
    if (!korvel::test::inOwnMountNamespace())
        return;
    korvel::test::ScratchDisk disk(16 << 20);
    ASSERT_TRUE(disk.isMounted()) << disk.error().toStdString();
    m_setting = korvel::test::embeddedLibraryCopy(m_setting, disk.path());
    Connection c = connect(); // the desk has the library open when the disk fills up
    ASSERT_TRUE(disk.fill());
    Circulation circ(c);
    const BorrowPlan plan = circ.checkBorrow(QStringLiteral("B1"), QStringLiteral("R1"), kToday, Circulation::Kind::Borrow);
    ASSERT_EQ(plan.code, LoanCode::Written);
    EXPECT_EQ(circ.lend(plan, QStringLiteral("B1"), QStringLiteral("R1"), kToday, QStringLiteral("op")), LoanCode::Failed);
    EXPECT_TRUE(circ.errorText().startsWith(QStringLiteral("磁盘空间已满：文件夹【%1】").arg(disk.path())))
        << circ.errorText().toStdString();
    disk.empty();
    EXPECT_EQ(loans(), 0);
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 0);
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("库本/1"));
    EXPECT_EQ(borrow(QStringLiteral("B1"), QStringLiteral("R1")), int(LoanCode::Written));
    EXPECT_EQ(loans(), 1);
}
