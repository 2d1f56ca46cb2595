#include "circulation/readers/loanrules.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"

#include <QProcess>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::DbTest;

namespace {

LoanRules thirtyDays()
{
    int bad = -1;
    const std::optional<LoanRules> r = readLoanRules(
        {QStringLiteral("30"), QStringLiteral("5"), QStringLiteral("0.1"), QStringLiteral("2"), QStringLiteral("3"),
         QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("0"),
         QStringLiteral("0")},
        true, true, &bad);
    return r.value_or(LoanRules());
}

} // namespace

TEST(LoanRuleBoxes, NumbersAsTheColumnsHoldThem)
{
    struct Case { int box; const char *text; bool accepted; };
    const Case cases[] = {
        {DayCountBox, "30", true},    {DayCountBox, " -3 ", true},  {DayCountBox, "", true},
        {DayCountBox, "abc", false},  {DayCountBox, "2.5", false},  {BookCountBox, "1e3", false},
        {FineBox, "0.15", true},      {FineBox, "-0.1", true},      {FineBox, "0.001", false},
        {LostBox, "3", true},         {DefileBox, "x1", false},     {BCountBox, "99999999999", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(loanRuleBoxAccepts(c.box, QString::fromUtf8(c.text)), c.accepted) << c.box << " " << c.text;

    QStringList boxes(LoanRuleBoxCount, QStringLiteral("1"));
    boxes[FineBox] = QStringLiteral("0.25");
    int bad = -1;
    std::optional<LoanRules> r = readLoanRules(boxes, false, true, &bad);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->fine.fen(), 25);
    EXPECT_FALSE(r->ifcanre);
    EXPECT_TRUE(r->wuzheng);
    boxes[OrderDayBox] = QString();
    EXPECT_FALSE(readLoanRules(boxes, false, false, &bad));
    EXPECT_EQ(bad, int(OrderDayBox));
}

class LoanRulesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('学生'), ('学生'), ('教师')"));
        exec(QStringLiteral("INSERT INTO jycs (readerclass, daycount, bookcount, fine) VALUES ('学生', 20, 3, 0.1)"));
        // Two readers of the type, one with a lost card, both with loans and reservations.
        exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass, readstatus, term, orderbook, yordercshu, "
                            "daycount) VALUES ('R1', '甲', '学生', '有效', '2027-01-01', 2, 1, 20), "
                            "('R2', '乙', '学生', '挂失', '2020-01-01', 1, 0, 20), "
                            "('R3', '丙', '教师', '有效', '2027-01-01', 0, 0, 60)"));
    }
};

TEST_P(LoanRulesTest, EditWithPushGivesEveryReaderOfTheTypeTheRulesAndKeepsTheRest)
{
    Connection c = connect();
    LoanRuleStore store(c);
    EXPECT_EQ(store.readerTypes(), (QStringList{QStringLiteral("学生"), QStringLiteral("教师")}));
    EXPECT_EQ(store.hasReaders(QStringLiteral("学生")), 1);
    EXPECT_EQ(store.hasReaders(QStringLiteral("研究生")), 0);

    const LoanRuleSave s = store.save(false, QStringLiteral("学生"), thirtyDays(), true);
    ASSERT_TRUE(s.ok()) << s.error.toStdString();
    const QString rules = QStringLiteral(
        "SELECT COUNT(*) FROM %1 WHERE daycount = 30 AND bookcount = 5 AND fine = 0.1 AND defile = 2 AND lost = 3 "
        "AND recount = 1 AND reday = 15 AND ifcanre = 1 AND orderday = 7 AND ordercount = 2 AND Acount = 0 "
        "AND Bcount = 0 AND wuzheng = 1");
    EXPECT_EQ(scalar(rules.arg(QStringLiteral("jycs"))).toInt(), 1);
    EXPECT_EQ(scalar(rules.arg(QStringLiteral("dzk"))).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT daycount FROM dzk WHERE readercode = 'R3'")).toInt(), 60);
    EXPECT_EQ(scalar(QStringLiteral("SELECT readstatus || orderbook || yordercshu FROM dzk WHERE readercode = 'R2'"))
                  .toString(),
              QStringLiteral("挂失10"));
    EXPECT_EQ(toDate(scalar(QStringLiteral("SELECT term FROM dzk WHERE readercode = 'R1'"))), QDate(2027, 1, 1));

    // Without the push the readers keep their copies.
    LoanRules longer = thirtyDays();
    longer.daycount = 45;
    ASSERT_TRUE(store.save(false, QStringLiteral("学生"), longer, false).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT daycount FROM jycs")).toInt(), 45);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(daycount) FROM dzk WHERE readerclass = '学生'")).toInt(), 30);

    const QList<LoanRuleRow> list = store.list();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).rules.fine, QStringLiteral("0.1"));
    EXPECT_TRUE(list.at(0).rules.wuzheng);
}

TEST_P(LoanRulesTest, AddRefusesASecondRowAndEditOfAVanishedRowPushesNothing)
{
    Connection c = connect();
    LoanRuleStore store(c);
    EXPECT_EQ(store.hasRules(QStringLiteral("学生")), 1);
    EXPECT_EQ(store.save(true, QStringLiteral("学生"), thirtyDays(), false).kind, LoanRuleSave::Duplicate);
    ASSERT_TRUE(store.save(true, QStringLiteral("教师"), thirtyDays(), false).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM jycs")).toInt(), 2);
    // The rules dialog writes no reader type.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzlx")).toInt(), 3);

    ASSERT_TRUE(store.remove({QStringLiteral("教师")}));
    EXPECT_EQ(store.save(false, QStringLiteral("教师"), thirtyDays(), true).kind, LoanRuleSave::Missing);
    EXPECT_EQ(scalar(QStringLiteral("SELECT daycount FROM dzk WHERE readercode = 'R3'")).toInt(), 60);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM jycs")).toInt(), 1);
}

TEST_P(LoanRulesTest, ATypeWithAnApostropheIsStoredFoundAndPushed)
{
    exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass) VALUES ('R9', '丁', 'O''Neil')"));
    Connection c = connect();
    LoanRuleStore store(c);
    ASSERT_TRUE(store.save(true, QStringLiteral("O'Neil"), thirtyDays(), true).ok());
    EXPECT_EQ(store.hasRules(QStringLiteral("O'Neil")), 1);
    ASSERT_TRUE(store.load(QStringLiteral("O'Neil")));
    EXPECT_EQ(store.load(QStringLiteral("O'Neil"))->daycount, QStringLiteral("30"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT daycount FROM dzk WHERE readercode = 'R9'")).toInt(), 30);
}

TEST_P(LoanRulesTest, PrintedListShowsEveryTypeWithItsFlags)
{
    Connection c = connect();
    LoanRuleStore store(c);
    ASSERT_TRUE(store.save(true, QStringLiteral("教师"), thirtyDays(), false).ok());
    const ReportData data = ltcsPrintData(store.list());
    ASSERT_EQ(data.rowCount(), 2);
    const QString pdf = m_dir.filePath(QStringLiteral("ltcs.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(ltcsPrint(), data, pdf, &error)) << error.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    QString all = QString::fromUtf8(p.readAllStandardOutput());
    // Qt's PDF writer maps some ideographs to the radical sharing their glyph.
    for (QChar &ch : all)
        if (ch.unicode() >= 0x2F00 && ch.unicode() <= 0x2FDF)
            ch = QString(ch).normalized(QString::NormalizationForm_KC).at(0);
    QStringList lines;
    for (const QString &l : all.split(QLatin1Char('\n')))
        lines << l.simplified();
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("图书馆图书借阅参数,借阅图书时请参照本规定"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("学生 3 20 0 0 0 0 否 否 0.1 0 0"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("教师 5 30 2 7 1 15 是 是 0.1 2 3"))) << text.toStdString();
    // Page 1 of 1 in the footer.
    EXPECT_TRUE(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("1/1"))) << text.toStdString();
}

KORVEL_DB_TESTS(LoanRulesTest);
