#include "circulation/desk/circulation.h"
#include "circulation/fines/finedesk.h"
#include "circulation/lendingdata.h"
#include "circulation/losses/writeoffs.h"
#include "circulation/statistics/periodreports.h"

#include <QSqlQuery>
#include <utility>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::lendDay;

namespace {

const QDate kToday = lendDay();

} // namespace

TEST(FineAmounts, AreWholeFenRoundedHalfAwayFromZero)
{
    const struct {
        const char *typed;
        const char *shown; // "" refused
    } typed[] = {{"8", "8.00"},     {"5.5", "5.50"},  {"0", "0.00"},   {".5", "0.50"},     {"1.005", "1.01"},
                 {"-1.005", "-1.01"}, {"2.004", "2.00"}, {"abc", ""},    {"1,000", ""},      {"1e3", ""},
                 {"", ""},          {"-", ""},        {"1.2.3", ""},   {"12345678901", ""}};
    for (const auto &t : typed) {
        const std::optional<Money> m = FineDesk::parseAmount(QString::fromLatin1(t.typed));
        EXPECT_EQ(m ? m->toString() : QString(), QString::fromLatin1(t.shown)) << t.typed;
    }
    EXPECT_EQ(FineDesk::times(Money::fromFen(1235), Money::fromFen(150)).toString(), QStringLiteral("18.53"));
    EXPECT_EQ(FineDesk::times(Money::fromFen(3500), Money::fromFen(50)).toString(), QStringLiteral("17.50"));
    EXPECT_EQ(FineDesk::times(Money::fromFen(-1235), Money::fromFen(150)).toString(), QStringLiteral("-18.53"));
    EXPECT_EQ(FineDesk::times(Money::fromFen(1234), Money::fromFen(150)).toString(), QStringLiteral("18.51"));
    EXPECT_EQ(FineDesk::multipleText(Money::fromFen(50)), QStringLiteral("0.5"));
    EXPECT_EQ(FineDesk::multipleText(Money::fromFen(100)), QStringLiteral("1"));
    EXPECT_EQ(FineDesk::multipleText(Money::fromFen(125)), QStringLiteral("1.25"));
}

class FineDeskTest : public korvel::test::LendingFixture {
protected:
    FineEntry entry(const QString &barcode, std::initializer_list<FineCause> causes)
    {
        Connection c = connect();
        FineDesk desk(c);
        FineEntry e;
        EXPECT_EQ(desk.loanByBarcode(barcode, &e.loan), FineDesk::Lookup::Found);
        OverdueFine o;
        EXPECT_TRUE(desk.overdueFine(e.loan.readerCode, barcode, kToday, &o));
        for (FineCause cause : causes) {
            const int k = int(cause);
            e.ticked[k] = true;
            const std::optional<FineAmount> a =
                cause == FineCause::Overdue ? o.overdue : desk.causeAmount(barcode, cause);
            if (a) {
                e.due[k] = a->due.toString();
                e.charged[k] = a->due.toString();
            }
            e.memo[k] = QStringLiteral("备注") + QString::number(k);
        }
        return e;
    }
    // R1's loan of B1, 12 days overdue, with R3's reservation of its title
    // waiting: the form's entry and the hold offered for it.
    std::pair<FineEntry, std::optional<WaitingReservation>> overdueWithWaitingReservation()
    {
        lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-12));
        reserved(QStringLiteral("R3"), 1, QDate(2024, 3, 1));
        Connection c = connect();
        const FineEntry e = entry(QStringLiteral("B1"), {FineCause::Overdue});
        const std::optional<WaitingReservation> hold = FineDesk(c).reservationToOffer(e);
        EXPECT_TRUE(hold);
        EXPECT_EQ(hold ? hold->readerCode : QString(), QStringLiteral("R3"));
        return {e, hold};
    }
    bool save(const FineEntry &e, const std::optional<WaitingReservation> &hold = std::nullopt)
    {
        Connection c = connect();
        FineDesk desk(c);
        const bool ok = desk.saveFine(e, kToday, QStringLiteral("op2"), hold);
        m_error = desk.errorText();
        return ok;
    }
    QString m_error;
};

TEST_P(FineDeskTest, LookupsFindTheLoanByEachIdentityBox)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday);
    Connection c = connect();
    FineDesk desk(c);
    FineLoan loan;
    ASSERT_EQ(desk.loanByBarcode(QStringLiteral("B1"), &loan), FineDesk::Lookup::Found);
    EXPECT_EQ(loan.readerCode, QStringLiteral("R1"));
    EXPECT_EQ(loan.name, QStringLiteral("读者R1"));
    EXPECT_EQ(loan.bookName, QStringLiteral("红楼梦"));
    ASSERT_EQ(desk.loanByTitle(QStringLiteral("红楼梦"), &loan), FineDesk::Lookup::Found);
    EXPECT_EQ(loan.barcode, QStringLiteral("B1"));
    EXPECT_EQ(desk.loanByBarcode(QStringLiteral("B2"), &loan), FineDesk::Lookup::NotFound);
    EXPECT_EQ(desk.loanByBarcode(QStringLiteral("B1'"), &loan), FineDesk::Lookup::NotFound);
    QString text;
    ASSERT_EQ(desk.readerName(QStringLiteral("R2"), &text), FineDesk::Lookup::Found);
    EXPECT_EQ(text, QStringLiteral("读者R2"));
    ASSERT_EQ(desk.readerByName(QStringLiteral("读者R3"), &text), FineDesk::Lookup::Found);
    EXPECT_EQ(text, QStringLiteral("R3"));
    EXPECT_EQ(desk.readerHasLoan(QStringLiteral("R1"), QStringLiteral("B1")), FineDesk::Lookup::Found);
    EXPECT_EQ(desk.readerHasLoan(QStringLiteral("R2"), QStringLiteral("B1")), FineDesk::Lookup::NotFound);
}

TEST_P(FineDeskTest, OverdueDaysRunToTodayOrToTheLossRegistration)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-12));
    lent(QStringLiteral("R1"), QStringLiteral("B2"), kToday);
    Connection c = connect();
    FineDesk desk(c);
    OverdueFine o;
    ASSERT_TRUE(desk.overdueFine(QStringLiteral("R1"), QStringLiteral("B1"), kToday, &o));
    EXPECT_EQ(o.days, 12);
    ASSERT_TRUE(o.overdue);
    EXPECT_EQ(o.overdue->due.toString(), QStringLiteral("6.00"));
    EXPECT_EQ(o.overdue->formula, QStringLiteral("=(0.50*12)"));
    EXPECT_FALSE(o.registeredLoss);
    // Due today: not overdue.
    ASSERT_TRUE(desk.overdueFine(QStringLiteral("R1"), QStringLiteral("B2"), kToday, &o));
    EXPECT_EQ(o.days, 0);
    EXPECT_FALSE(o.overdue);

    std::optional<FineAmount> a = desk.causeAmount(QStringLiteral("B1"), FineCause::Damage);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->due.toString(), QStringLiteral("17.50"));
    EXPECT_EQ(a->formula, QStringLiteral("=(35.00*0.5)"));
    a = desk.causeAmount(QStringLiteral("B2"), FineCause::Loss);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->due.toString(), QStringLiteral("18.53"));
    EXPECT_EQ(a->formula, QStringLiteral("=(12.35*1.5)"));
    EXPECT_FALSE(desk.causeAmount(QStringLiteral("B6"), FineCause::Loss));

    // A registration of 12.50 on 03-01 charges the loss at that amount and
    // counts the days to its date.
    exec(QStringLiteral("INSERT INTO diushik VALUES ('R1', '读者R1', '', 'B1', '红楼梦', 12.50, ?)"),
         {date(QDate(2024, 3, 1))});
    ASSERT_TRUE(desk.overdueFine(QStringLiteral("R1"), QStringLiteral("B1"), kToday, &o));
    ASSERT_TRUE(o.registeredLoss);
    EXPECT_EQ(o.registeredLoss->due.toString(), QStringLiteral("12.50"));
    EXPECT_EQ(o.registeredLoss->formula, QStringLiteral("=(35.00*1.5)"));
    EXPECT_EQ(o.days, 8);
    EXPECT_EQ(o.overdue->due.toString(), QStringLiteral("4.00"));
}

TEST_P(FineDeskTest, OverdueSettlementRecordsTheFineAndEndsTheLoan)
{
    const auto [e, hold] = overdueWithWaitingReservation();
    ASSERT_TRUE(hold);
    ASSERT_TRUE(save(e, hold)) << m_error.toStdString();
    Connection c = connect();

    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT readercode, name, barcode, bookname, %1, %2, cause, oprater, "
                                      "opratedate, memo FROM fkk")
                           .arg(c.dialect().fen(QStringLiteral("yfmoney")), c.dialect().fen(QStringLiteral("sfmoney"))),
                       {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("R1"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("红楼梦"));
    EXPECT_EQ(q.value(4).toLongLong(), 600);
    EXPECT_EQ(q.value(5).toLongLong(), 600);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("超期"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("op2"));
    EXPECT_EQ(toDate(q.value(8)), kToday);
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("备注0"));
    EXPECT_FALSE(q.next());
    EXPECT_EQ(history(), 1);
    EXPECT_EQ(dateOf(QStringLiteral("SELECT backdate FROM jhslsk")), kToday);
    EXPECT_EQ(loans(), 0);
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 0);
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("库本/1"));
    // The hold ends today + the reader's hold days.
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R3'")).toString(),
              QStringLiteral("B1"));
    EXPECT_EQ(dateOf(QStringLiteral("SELECT oldtime FROM yyk WHERE readercode = 'R3'")), kToday.addDays(7));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BookOut")), 0);
}

TEST_P(FineDeskTest, LossWritesOffTheCopyOnceAndAsksNothing)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-12));
    lent(QStringLiteral("R1"), QStringLiteral("B2"), kToday.addDays(-1));
    reserved(QStringLiteral("R3"), 1, QDate(2024, 3, 1));
    Connection c = connect();
    FineDesk desk(c);
    const FineEntry e = entry(QStringLiteral("B1"), {FineCause::Overdue, FineCause::Damage, FineCause::Loss});
    EXPECT_FALSE(desk.reservationToOffer(e));
    ASSERT_TRUE(save(e)) << m_error.toStdString();
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT cause, %1 FROM fkk ORDER BY fkkid").arg(c.dialect().fen(QStringLiteral("sfmoney"))), {},
                       &q));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + QLatin1Char(' ') + Money::fromFen(q.value(1).toLongLong()).toString();
    EXPECT_EQ(rows, (QStringList{"超期 6.00", "污损 17.50", "丢失 52.50"}));
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT bookname, author, barcode, %1, cause, outdate, operater FROM BookOut")
                           .arg(c.dialect().fen(QStringLiteral("price"))),
                       {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("红楼梦"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("曹雪芹"));
    EXPECT_EQ(q.value(3).toLongLong(), 3500);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("丢失"));
    EXPECT_EQ(toDate(q.value(5)), kToday);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("op2"));
    EXPECT_FALSE(q.next());
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("丢失/0"));
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM jhsk WHERE barcode = 'B1'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R3'")).toString(), QString());

    // A copy written off meanwhile gets no second write-off row.
    exec(QStringLiteral("UPDATE sck SET bookstatus = '注销' WHERE barcode = 'B2'"));
    ASSERT_TRUE(save(entry(QStringLiteral("B2"), {FineCause::Loss}))) << m_error.toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BookOut")), 1);
    EXPECT_EQ(copy(QStringLiteral("B2")), QStringLiteral("注销/0"));
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 0);
}

// The workload's collection use rate counts the holdings as the copies
// neither lost nor written off. A loss and a write-off each write a
// write-off row and mark the copy, so the holdings drop by one each: the
// write-off rows are not taken off a second time.
TEST_P(FineDeskTest, ALossAndAWriteOffEachTakeOneCopyOffTheWorkloadHoldings)
{
    const auto holdings = [this] {
        Connection c = connect();
        PeriodReports reports(c);
        PeriodReports::Counts n;
        EXPECT_TRUE(reports.workloadCounts(*parseReportYear(QStringLiteral("2024")), {}, &n))
            << reports.errorText().toStdString();
        return n.H;
    };
    EXPECT_EQ(holdings(), 5);  // B1, B2, B3, B5, B6; B4 is written off
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday);
    ASSERT_TRUE(save(entry(QStringLiteral("B1"), {FineCause::Loss}))) << m_error.toStdString();
    EXPECT_EQ(holdings(), 4);
    {
        Connection c = connect();
        WriteOff w;
        w.barcode = QStringLiteral("B2");
        w.cause = QStringLiteral("剔旧");
        w.operatorName = QStringLiteral("op");
        w.outdate = kToday;
        ASSERT_EQ(WriteOffs(c).add(w), WriteOffs::Saved::Done);
    }
    EXPECT_EQ(holdings(), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BookOut")), 2);
}

TEST_P(FineDeskTest, AnEmptyAmountOrAGoneLoanWritesNothing)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-12));
    FineEntry e = entry(QStringLiteral("B1"), {FineCause::Overdue, FineCause::Damage});
    using Amounts = QString(FineEntry::*)[3];
    for (Amounts field : {Amounts(&FineEntry::charged), Amounts(&FineEntry::due)}) {
        FineEntry broken = e;
        (broken.*field)[1].clear();
        EXPECT_FALSE(save(broken));
        (broken.*field)[1] = QStringLiteral("1;DROP");
        EXPECT_FALSE(save(broken));
    }
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM fkk")), 0);
    EXPECT_EQ(loans(), 1);
    // A charged amount of 0.00 is a fine of nothing, still recorded.
    e.charged[0] = QStringLiteral("0.00");
    Connection first = connect();
    FineDesk form(first);
    // Another desk returns the loan before this form saves.
    Circulation circ(first);
    CurrentLoan loan;
    ASSERT_EQ(circ.findLoan(QStringLiteral("B1"), &loan), Circulation::Lookup::Found);
    ASSERT_TRUE(circ.returnLoan(loan, QStringLiteral("B1"), kToday, QStringLiteral("op")));
    EXPECT_FALSE(form.saveFine(e, kToday, QStringLiteral("op2"), std::nullopt));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM fkk")), 0);
    EXPECT_EQ(history(), 1);
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 0);
}

TEST_P(FineDeskTest, ASettlementAfterTheChecksOfAReturnCountsOnce)
{
    lent(QStringLiteral("R1"), QStringLiteral("B1"), kToday.addDays(-12));
    Connection first = connect();
    Circulation desk1(first);
    CurrentLoan loan;
    ASSERT_EQ(desk1.findLoan(QStringLiteral("B1"), &loan), Circulation::Lookup::Found);
    FineEntry e = entry(QStringLiteral("B1"), {FineCause::Overdue});
    e.charged[0] = QStringLiteral("0.00");
    ASSERT_TRUE(save(e)) << m_error.toStdString();
    EXPECT_FALSE(desk1.returnLoan(loan, QStringLiteral("B1"), kToday, QStringLiteral("op")));
    EXPECT_EQ(history(), 1);
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT %1 FROM fkk").arg(Dialect(backend()).fen(QStringLiteral("yfmoney")))), 600);
}

// Another desk settles the loan this form was filled from and lends the
// copy again, to another reader or to the same one, before this form saves:
// the save ends no loan and fines nobody.
TEST_P(FineDeskTest, AStaleFormSettlesNoOtherLoan)
{
    const struct {
        const char *barcode;
        const char *lentAgainTo;
    } cases[] = {{"B1", "R2"}, {"B2", "R1"}};
    for (const auto &c : cases) {
        const QString barcode = QString::fromLatin1(c.barcode);
        const QString next = QString::fromLatin1(c.lentAgainTo);
        lent(QStringLiteral("R1"), barcode, kToday.addDays(-12));
        const FineEntry stale = entry(barcode, {FineCause::Overdue});
        ASSERT_TRUE(save(entry(barcode, {FineCause::Overdue}))) << m_error.toStdString();
        lent(next, barcode, kToday.addDays(30));
        const int count = onLoan(next);

        EXPECT_FALSE(save(stale)) << c.barcode;
        EXPECT_EQ(scalar(QStringLiteral("SELECT readercode FROM jhsk WHERE barcode = ?"), {barcode}).toString(), next);
        EXPECT_EQ(onLoan(next), count) << c.barcode;
        EXPECT_EQ(copy(barcode), QStringLiteral("借出/0")) << c.barcode;
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM fkk WHERE barcode = ?"), {barcode}), 1) << c.barcode;
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM jhslsk WHERE barcode = ?"), {barcode}), 1) << c.barcode;
    }
}

// The settlement ends the loan as the desk's return does: when the copy
// update cannot reach the copy the save fails and nothing is written.
TEST_P(FineDeskTest, ACopyTheReturnCannotReachFailsTheSettlement)
{
    const struct {
        const char *barcode;
        const char *meanwhile;
        FineCause cause;
    } cases[] = {
        {"B1", "UPDATE sck SET bookstatus = '注销' WHERE barcode = 'B1'", FineCause::Overdue}, // not back on the shelf
        {"B2", "UPDATE sck SET barcode = 'B2x' WHERE barcode = 'B2'", FineCause::Overdue},     // renamed in the holdings
        {"B6", "UPDATE sck SET barcode = 'B6x' WHERE barcode = 'B6'", FineCause::Loss},
    };
    for (const auto &c : cases) {
        const QString barcode = QString::fromLatin1(c.barcode);
        lent(QStringLiteral("R1"), barcode, kToday.addDays(-12));
        const FineEntry e = entry(barcode, {c.cause});
        exec(QString::fromUtf8(c.meanwhile));
        EXPECT_FALSE(save(e)) << c.barcode;
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM jhsk WHERE barcode = ?"), {barcode}), 1) << c.barcode;
    }
    EXPECT_EQ(onLoan(QStringLiteral("R1")), 3);
    EXPECT_EQ(history(), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM fkk")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BookOut")), 0);
}

// Another copy was held for the reservation after the operator's Yes: the
// settlement returns this copy as any other and says the hold was not
// placed.
TEST_P(FineDeskTest, AHoldServedMeanwhileIsReportedNotPlaced)
{
    const auto [e, hold] = overdueWithWaitingReservation();
    ASSERT_TRUE(hold);
    Connection c = connect();
    FineDesk desk(c);
    Circulation other(c);
    ASSERT_EQ(other.placeHold(*hold, QStringLiteral("B2"), kToday), HoldOutcome::Placed);

    HoldOutcome held = HoldOutcome::Placed;
    ASSERT_TRUE(desk.saveFine(e, kToday, QStringLiteral("op2"), hold, &held)) << desk.errorText().toStdString();
    EXPECT_EQ(held, HoldOutcome::NotWaiting);
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM yyk WHERE readercode = 'R3'")).toString(),
              QStringLiteral("B2"));
    EXPECT_EQ(copy(QStringLiteral("B1")), QStringLiteral("库本/1"));
    EXPECT_EQ(loans(), 0);
}

KORVEL_DB_TESTS(FineDeskTest);
