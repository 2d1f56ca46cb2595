#include "circulation/statistics/periodreports.h"
#include "common/database.h"
#include "common/loancounts.h"
#include "common/schema.h"
#include "common/schemadef.h"
#include "support/dbtest.h"
#include "support/twodesks.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <tuple>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::DbTest;

namespace {

// A row as its cells' texts joined with "|".
QString line(const QVariantList &row)
{
    QStringList cells;
    for (const QVariant &v : row)
        cells << v.toString();
    return cells.join(u'|');
}

// The cells of a class row that are not zero, as "I=3" …, then 小计.
QString classCells(const QVariantList &row)
{
    const QStringList classes = basicClasses();
    QStringList cells;
    for (int c = 0; c < classes.size(); ++c)
        if (row.value(c + 1).toLongLong() != 0)
            cells << classes.at(c) + u'=' + row.value(c + 1).toString();
    cells << QStringLiteral("小计=") + row.value(classes.size() + 1).toString();
    return cells.join(u' ');
}

} // namespace

TEST(PeriodReportInput, YearsAndMonthsAsTyped)
{
    struct Case { const char16_t *text; bool month; int year, mon; };
    const Case cases[] = {
        {u"1901", false, 1901, 0}, {u"2048", false, 2048, 0}, {u"2003.4", false, 2003, 0}, {u" 2005 ", false, 2005, 0},
        {u"1900", false, 0, 0},    {u"2049", false, 0, 0},    {u"99999", false, 0, 0},    {u"", false, 0, 0},
        {u"20a3", false, 0, 0},    {u"2004-02", true, 2004, 2}, {u"2005-2", true, 2005, 2}, {u"2003-13", true, 0, 0},
        {u"    -  ", true, 0, 0},  {u"1900-05", true, 0, 0},  {u"2003-00", true, 0, 0},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto p = c.month ? parseReportMonth(text) : parseReportYear(text);
        if (c.year == 0) {
            EXPECT_FALSE(p.has_value()) << qPrintable(text);
            continue;
        }
        ASSERT_TRUE(p.has_value()) << qPrintable(text);
        EXPECT_EQ(p->year, c.year);
        EXPECT_EQ(p->month, c.mon);
    }
    EXPECT_EQ(parseReportMonth(QStringLiteral("2004-02"))->key(), QStringLiteral("2004-2"));
    EXPECT_EQ(parseReportMonth(QStringLiteral("2004-02"))->monthDays(), 29);
    EXPECT_EQ(parseReportMonth(QStringLiteral("2005-02"))->monthDays(), 28);
    EXPECT_EQ(parseReportYear(QStringLiteral("2003.4"))->key(), QStringLiteral("2003"));
}

TEST(PeriodReportInput, WorkloadFiguresFromTheCounts)
{
    // Every figure is a percentage; the use and attendance rates scale the
    // period by twelve in the annual window as in the monthly one.
    using C = PeriodReports::Counts;
    struct Case { C counts; WorkloadFigures expected; };
    const Case cases[] = {
        {C{150, 120, 100, 300, 150, 12000, 3000},
         {QStringLiteral("150"), QStringLiteral("250.00%"), QStringLiteral("150.00%"), QStringLiteral("30.00%"),
          QStringLiteral("60.00%"), QStringLiteral("4.00%")}},
        {C{500, 300, 200, 1200, 600, 48000, 2000},
         {QStringLiteral("500"), QStringLiteral("400.00%"), QStringLiteral("300.00%"), QStringLiteral("30.00%"),
          QStringLiteral("300.00%"), QStringLiteral("15.00%")}},
        {C{0, 0, 0, 0, 0, 0, 0},
         {QStringLiteral("0"), QStringLiteral("0.00%"), QStringLiteral("0.00%"), QStringLiteral("0.00%"),
          QStringLiteral("0.00%"), QStringLiteral("0.00%")}},
        {C{5, 10, 1, 30000, 30000, 10, 1},
         {QStringLiteral("5"), QStringLiteral("300,000.00%"), QStringLiteral("3,000,000.00%"),
          QStringLiteral("3,600,000.00%"), QStringLiteral("6,000.00%"), QStringLiteral("1,000.00%")}},
    };
    for (const Case &c : cases) {
        const WorkloadFigures f = workloadFigures(c.counts);
        EXPECT_EQ(f.readers, c.expected.readers);
        EXPECT_EQ(f.loansPerReader, c.expected.loansPerReader);
        EXPECT_EQ(f.returnsPerReader, c.expected.returnsPerReader);
        EXPECT_EQ(f.useRate, c.expected.useRate);
        EXPECT_EQ(f.attendance, c.expected.attendance);
        EXPECT_EQ(f.readingRate, c.expected.readingRate);
    }
}

class PeriodReportsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, bookname) VALUES (1, 'I247.5', 'A'), (2, 'TP312', 'B'), "
                            "(3, NULL, 'C')"));
        exec(QStringLiteral("INSERT INTO sck (sckid, zskid, barcode, bookstatus) VALUES "
                            "(1, 1, 'I1', '库本'), (2, 1, 'I2', '库本'), (3, 1, 'I3', '借出'), (4, 2, 'T1', '库本'), "
                            "(5, 3, 'N1', '丢失'), (6, 3, 'N2', '注销'), (7, 3, 'N3', '注销'), (8, 2, 'T2', '典藏'), "
                            "(9, 2, 'T3', '库本'), (10, 2, 'T4', '库本')"));
        exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass, readunit, readstatus) VALUES "
                            "('R1', '甲', '学生', '一班', '有效'), ('R2', '乙', '教师', '二班', '有效'), "
                            "('R3', '丙', '学生', '一班', '有效'), ('R4', '丁', '学生', '一班', '注销'), "
                            "('R5', '戊', '职工', '二班', '有效')"));
    }
    using Routine = std::function<bool(PeriodReports &, const ReportPeriod &, QList<QVariantList> *)>;
    QList<QVariantList> rows(const Routine &routine, const ReportPeriod &p)
    {
        Connection c = connect();
        PeriodReports reports(c);
        QList<QVariantList> out;
        EXPECT_TRUE(routine(reports, p, &out)) << qPrintable(reports.errorText());
        return out;
    }
    static bool workload(PeriodReports &r, const ReportPeriod &p, QList<QVariantList> *out) { return r.workload(p, out); }
};

TEST_P(PeriodReportsTest, LoansByClassPerMonthAndPerDay)
{
    // Three class-I loans in March 2003 (one current, two returned), one
    // TP312 in May and one loan of a barcode without a title in May.
    exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES "
                        "('R1', 'I1', '2003-03-05', '2003-04-05'), ('R2', 'X9', '2003-05-31', '2003-06-30')"));
    exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) VALUES "
                        "('R1', 'I2', '2003-03-01', '2003-04-01', '2003-03-20'), "
                        "('R3', 'I3', '2003-03-31', '2003-04-30', '2003-04-02'), "
                        "('R3', 'T1', '2003-05-01', '2003-06-01', '2003-05-02'), "
                        "('R3', 'T1', '2002-12-31', '2003-01-31', '2003-01-02'), "
                        "('R3', 'T1', '2004-01-01', '2004-01-31', '2004-01-02')"));
    const QList<QVariantList> year = rows(&PeriodReports::loansByClass, *parseReportYear(QStringLiteral("2003")));
    ASSERT_EQ(year.size(), 13);
    EXPECT_EQ(year[0].size(), 24);
    EXPECT_EQ(year[0][0].toString(), QStringLiteral("1月"));
    EXPECT_EQ(classCells(year[0]), QStringLiteral("小计=0"));
    EXPECT_EQ(year[2][0].toString(), QStringLiteral("3月"));
    EXPECT_EQ(classCells(year[2]), QStringLiteral("I=3 小计=3"));
    EXPECT_EQ(classCells(year[4]), QStringLiteral("T=1 小计=2"));
    EXPECT_EQ(year[12][0].toString(), QStringLiteral("合计"));
    EXPECT_EQ(classCells(year[12]), QStringLiteral("I=3 T=1 小计=5"));

    const QList<QVariantList> may = rows(&PeriodReports::loansByClass, *parseReportMonth(QStringLiteral("2003-05")));
    ASSERT_EQ(may.size(), 32);
    EXPECT_EQ(may[0][0].toString(), QStringLiteral("1"));
    EXPECT_EQ(classCells(may[0]), QStringLiteral("T=1 小计=1"));
    EXPECT_EQ(classCells(may[30]), QStringLiteral("小计=1"));
    EXPECT_EQ(line(may[31]).section(u'|', 0, 0), QStringLiteral("合计"));
    EXPECT_EQ(classCells(may[31]), QStringLiteral("T=1 小计=2"));
    EXPECT_EQ(rows(&PeriodReports::loansByClass, *parseReportMonth(QStringLiteral("2004-02"))).size(), 30);
}

TEST_P(PeriodReportsTest, WorkloadAndItsCounts)
{
    // March 2005: R1 borrows on the 10th (still out); R2 borrows on the
    // 1st and returns on the 10th; R3 returns on the 20th a book lent in
    // 2004, late. Fines 1234.50 and 0.10 on the 20th; two write-offs.
    exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES "
                        "('R1', 'I1', '2005-03-10', '2005-04-10')"));
    exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) VALUES "
                        "('R2', 'I2', '2005-03-01', '2005-03-31', '2005-03-10'), "
                        "('R3', 'T1', '2004-12-20', '2005-01-19', '2005-03-20')"));
    exec(QStringLiteral("INSERT INTO fkk (readercode, sfmoney, opratedate) VALUES ('R3', 1234.50, '2005-03-20'), "
                        "('R3', 0.10, '2005-03-20'), ('R3', 9.99, '2006-01-01')"));
    exec(QStringLiteral("INSERT INTO BookOut (barcode, outdate) VALUES ('N2', '2005-03-05'), ('N3', '2005-03-06')"));

    const ReportPeriod year = *parseReportYear(QStringLiteral("2005"));
    const QList<QVariantList> months = rows(&workload, year);
    ASSERT_EQ(months.size(), 13);
    EXPECT_EQ(line(months[0]), QStringLiteral("1月|0|0|0|0.00|0|0"));
    EXPECT_EQ(line(months[2]), QStringLiteral("3月|2|2|1|1,234.60|4|2"));
    EXPECT_EQ(line(months[12]), QStringLiteral("合计|2|2|1|1,234.60|4|2"));

    const QList<QVariantList> days = rows(&workload, *parseReportMonth(QStringLiteral("2005-03")));
    ASSERT_EQ(days.size(), 32);
    EXPECT_EQ(line(days[9]), QStringLiteral("10|1|1|0|0.00|2|0"));
    EXPECT_EQ(line(days[19]), QStringLiteral("20|0|1|1|1,234.60|1|0"));
    EXPECT_EQ(line(days[31]), QStringLiteral("合计|2|2|1|1,234.60|4|2"));

    Connection c = connect();
    PeriodReports reports(c);
    PeriodReports::Counts n;
    ASSERT_TRUE(reports.workloadCounts(year, months, &n)) << qPrintable(reports.errorText());
    EXPECT_EQ(n.R, 3);
    EXPECT_EQ(n.A, 2);
    EXPECT_EQ(n.B, 2);
    EXPECT_EQ(n.L, 2);
    EXPECT_EQ(n.T, 2);
    EXPECT_EQ(n.H, 7);  // ten copies, one lost, two written off; the write-off rows are not taken again
    EXPECT_EQ(n.V, 4);
    // The same counts when the workload gives them with its rows.
    PeriodReports::Counts withRows;
    QList<QVariantList> again;
    ASSERT_TRUE(reports.workload(year, &again, &withRows)) << qPrintable(reports.errorText());
    EXPECT_EQ(again, months);
    EXPECT_EQ(std::tuple(withRows.R, withRows.A, withRows.B, withRows.L, withRows.T, withRows.H, withRows.V),
              std::tuple(n.R, n.A, n.B, n.L, n.T, n.H, n.V));
    // Without a totals row the loans and returns are 0.
    ASSERT_TRUE(reports.workloadCounts(year, months.mid(0, 12), &n));
    EXPECT_EQ(n.L, 0);
    EXPECT_EQ(workloadFigures(n).useRate, QStringLiteral("0.00%"));
}

// A return is late by its day: a time of day stored with the return or
// the due day makes no return on its due day late.
TEST_P(PeriodReportsTest, ReturnsAreLateByTheirDayNotTheirTime)
{
    struct Case { const char *yhdate, *backdate; bool late; };
    const Case cases[] = {
        {"2005-03-10", "2005-03-10 15:30:00", false},          {"2005-03-10", "2005-03-10", false},
        {"2005-03-10 00:00:00", "2005-03-10 23:59:59", false}, {"2005-03-10 18:00:00", "2005-03-10 09:00:00", false},
        {"2005-03-10", "2005-03-11 08:00:00", true},           {"2005-03-10 23:59:59", "2005-03-11", true},
        {"2005-03-12", "2005-03-10 12:00:00", false},
    };
    int late = 0;
    for (const Case &c : cases) {
        exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) "
                            "VALUES ('R1', 'I1', '2005-02-01', ?, ?)"),
             {QString::fromLatin1(c.yhdate), QString::fromLatin1(c.backdate)});
        late += c.late ? 1 : 0;
    }
    const QList<QVariantList> days = rows(&workload, *parseReportMonth(QStringLiteral("2005-03")));
    ASSERT_EQ(days.size(), 32);
    EXPECT_EQ(line(days[9]), QStringLiteral("10|0|5|0|0.00|1|0"));
    EXPECT_EQ(line(days[10]), QStringLiteral("11|0|2|2|0.00|1|0"));
    EXPECT_EQ(days[31].value(3).toInt(), late);
    const QList<QVariantList> months = rows(&workload, *parseReportYear(QStringLiteral("2005")));
    EXPECT_EQ(line(months[2]), QStringLiteral("3月|0|7|2|0.00|2|0"));
}

TEST_P(PeriodReportsTest, LoansByReaderTypeAndPerReader)
{
    exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('教师'), ('学生'), ('研究生')"));
    exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES "
                        "('R1', 'I1', '2005-05-03', '2005-06-03'), ('R5', 'T2', '2005-05-03', '2005-06-03')"));
    exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) VALUES "
                        "('R1', 'I2', '2005-05-03', '2005-06-03', '2005-05-04'), "
                        "('R2', 'T1', '2005-05-31', '2005-06-30', '2005-06-01'), "
                        "('R1', 'T3', '2005-01-15', '2005-02-15', '2005-02-01'), "
                        "('R3', 'T4', '2005-06-01', '2005-07-01', '2005-06-02')"));
    const QList<QVariantList> types = rows(&PeriodReports::loansByReaderType, *parseReportMonth(QStringLiteral("2005-05")));
    ASSERT_EQ(types.size(), 4);  // every type of dzlx, and 职工 of a borrower
    QStringList got;
    for (const QVariantList &r : types) {
        ASSERT_EQ(r.size(), 33);
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            if (r[d + 1].toLongLong())
                days << QStringLiteral("%1:%2").arg(d).arg(r[d + 1].toLongLong());
        got << r[0].toString() + u'=' + r[1].toString() + u' ' + days.join(u',');
    }
    EXPECT_EQ(got, (QStringList{QStringLiteral("学生=2 3:2"), QStringLiteral("教师=1 31:1"),
                                QStringLiteral("研究生=0 "), QStringLiteral("职工=1 3:1")}));

    Connection c = connect();
    PeriodReports reports(c);
    const ReportPeriod year = *parseReportYear(QStringLiteral("2005"));
    QList<QVariantList> readers;
    ASSERT_TRUE(reports.loansPerReader(year, QStringLiteral("全部"), QStringLiteral("全部"), &readers))
        << qPrintable(reports.errorText());
    QStringList lines;
    for (const QVariantList &r : readers)
        lines << line(r);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("一班|甲|R1|学生|3|1|0|0|0|2|0|0|0|0|0|0|0"),
                                  QStringLiteral("一班|丙|R3|学生|1|0|0|0|0|0|1|0|0|0|0|0|0"),
                                  QStringLiteral("二班|乙|R2|教师|1|0|0|0|0|1|0|0|0|0|0|0|0"),
                                  QStringLiteral("二班|戊|R5|职工|1|0|0|0|0|1|0|0|0|0|0|0|0")}));
    ASSERT_TRUE(reports.loansPerReader(year, QStringLiteral("二班"), QStringLiteral("教师"), &readers));
    ASSERT_EQ(readers.size(), 1);
    EXPECT_EQ(readers[0][2].toString(), QStringLiteral("R2"));
    ASSERT_TRUE(reports.loansPerReader(*parseReportYear(QStringLiteral("2004")), QStringLiteral("全部"),
                                       QStringLiteral("全部"), &readers));
    EXPECT_TRUE(readers.isEmpty());
}

TEST_P(PeriodReportsTest, ReadersCountOnceADayAcrossLoansAndReturns)
{
    // 10 March 2006: R1 borrows one copy (still out) and borrows and
    // returns another; R2 borrows; R3 returns a copy lent in February. R4
    // borrows in December and returns in the next year.
    exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES "
                        "('R1', 'I1', '2006-03-10', '2006-04-10')"));
    exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) VALUES "
                        "('R1', 'I2', '2006-03-10', '2006-04-10', '2006-03-10'), "
                        "('R2', 'I3', '2006-03-10', '2006-04-10', '2006-04-02'), "
                        "('R3', 'T1', '2006-02-27', '2006-03-27', '2006-03-10'), "
                        "('R4', 'T2', '2006-12-20', '2007-01-20', '2007-01-05')"));
    const ReportPeriod year = *parseReportYear(QStringLiteral("2006"));
    const QList<QVariantList> months = rows(&workload, year);
    ASSERT_EQ(months.size(), 13);
    EXPECT_EQ(line(months[1]), QStringLiteral("2月|1|0|0|0.00|1|0"));
    EXPECT_EQ(line(months[2]), QStringLiteral("3月|3|2|0|0.00|3|0"));
    EXPECT_EQ(line(months[3]), QStringLiteral("4月|0|1|0|0.00|1|0"));
    EXPECT_EQ(line(months[11]), QStringLiteral("12月|1|0|0|0.00|1|0"));
    EXPECT_EQ(line(months[12]), QStringLiteral("合计|5|3|0|0.00|6|0"));
    const QList<QVariantList> days = rows(&workload, *parseReportMonth(QStringLiteral("2006-03")));
    EXPECT_EQ(line(days[9]), QStringLiteral("10|3|2|0|0.00|3|0"));

    Connection c = connect();
    PeriodReports reports(c);
    PeriodReports::Counts n;
    ASSERT_TRUE(reports.workloadCounts(year, months, &n)) << qPrintable(reports.errorText());
    // Served: a current loan or a return in the year (R4 returned later);
    // borrowing: any loan lent in the year; returning: a return in it.
    EXPECT_EQ(n.R, 3);
    EXPECT_EQ(n.A, 4);
    EXPECT_EQ(n.B, 3);
}

TEST_P(PeriodReportsTest, LoansPerReaderAtTheEdgesOfTheMonths)
{
    exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) VALUES "
                        "('R1', 'I1', '2005-12-31', '2006-01-31', '2006-01-02'), "
                        "('R1', 'I1', '2006-01-01', '2006-02-01', '2006-01-02'), "
                        "('R1', 'I1', '2006-01-31', '2006-03-01', '2006-02-02'), "
                        "('R1', 'I1', '2006-02-01', '2006-03-01', '2006-02-02'), "
                        "('R1', 'I1', '2006-11-30', '2006-12-30', '2006-12-02'), "
                        "('R1', 'I1', '2006-12-01', '2006-12-31', '2006-12-02'), "
                        "('R1', 'I1', '2006-12-31', '2007-01-31', '2007-01-02'), "
                        "('R1', 'I1', '2007-01-01', '2007-01-31', '2007-01-02')"));
    Connection c = connect();
    PeriodReports reports(c);
    QList<QVariantList> readers;
    ASSERT_TRUE(reports.loansPerReader(*parseReportYear(QStringLiteral("2006")), QStringLiteral("全部"),
                                       QStringLiteral("全部"), &readers))
        << qPrintable(reports.errorText());
    ASSERT_EQ(readers.size(), 1);
    EXPECT_EQ(line(readers[0]), QStringLiteral("一班|甲|R1|学生|6|2|1|0|0|0|0|0|0|0|0|1|2"));
}

// The per-reader rows against plain statements: every reader of dzk, its
// loans of each month counted one by one, ordered by unit and card by
// code point; units and names empty or missing, loans without a reader or
// of a reader without a card row, loans outside the year.
TEST_P(PeriodReportsTest, LoansPerReaderAgreeWithPlainCounts)
{
    exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass, readunit) VALUES "
                        "('a7', NULL, '学生', NULL), ('B2', '己', NULL, ''), ('Z9', '庚', '教师', 'B班'), "
                        "('r10', '辛', '学生', 'a班'), ('R10', '壬', '学生', '一班')"));
    const QStringList cards{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R5"),
                            QStringLiteral("a7"), QStringLiteral("B2"), QStringLiteral("Z9"), QStringLiteral("r10"),
                            QStringLiteral("R10"), QStringLiteral("X0")};
    for (int i = 0; i < 240; ++i) {
        const QDate lent = QDate(2005, 12, 20).addDays((i * 37) % 400);
        const QString day = lent.toString(Qt::ISODate);
        const QString barcode = QStringLiteral("B%1").arg(i);
        const QString card = cards[(i * 7) % cards.size()];
        if (i % 3 == 0)
            exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES (?, ?, ?, ?)"),
                 {card, barcode, day, day});
        else
            exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {i % 23 == 1 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(card), barcode, day, day, day});
    }
    Connection c = connect();
    const ReportPeriod year = *parseReportYear(QStringLiteral("2006"));
    auto day = [&](const QDate &d) { return c.dialect().dateParam(d); };
    struct Expected { QString unit, card; QString line; };
    auto expected = [&](const QString &unit, const QString &type) {
        std::vector<Expected> out;
        QSqlQuery q;
        EXPECT_TRUE(c.exec(QStringLiteral("SELECT readercode, readunit, name, readerclass FROM dzk"), {}, &q));
        while (q.next()) {
            if ((unit != QStringLiteral("全部") && (q.value(1).isNull() || q.value(1).toString() != unit))
                || (type != QStringLiteral("全部") && (q.value(3).isNull() || q.value(3).toString() != type)))
                continue;
            QStringList months;
            qint64 total = 0;
            for (int m = 1; m <= 12; ++m) {
                const QDate first(2006, m, 1);
                const qint64 n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM JHK WHERE readercode = ? "
                                                         "AND orderdate >= ? AND orderdate < ?"),
                                          {q.value(0), day(first), day(first.addMonths(1))})
                                     .toLongLong();
                months << QString::number(n);
                total += n;
            }
            if (total == 0)
                continue;
            const QString card = q.value(0).toString();
            out.push_back({q.value(1).toString(), card,
                           QStringList{q.value(1).toString(), q.value(2).toString(), card, q.value(3).toString(),
                                       QString::number(total)}.join(u'|')
                               + u'|' + months.join(u'|')});
        }
        std::sort(out.begin(), out.end(), [](const Expected &a, const Expected &b) {
            return a.unit != b.unit ? a.unit < b.unit : a.card < b.card;
        });
        QStringList lines;
        for (const Expected &e : out)
            lines << e.line;
        return lines;
    };
    PeriodReports reports(c);
    for (const auto &[unit, type] : {std::pair{u"全部", u"全部"}, std::pair{u"一班", u"全部"}, std::pair{u"全部", u"学生"},
                                     std::pair{u"", u"全部"}}) {
        QList<QVariantList> readers;
        ASSERT_TRUE(reports.loansPerReader(year, QString::fromUtf16(unit), QString::fromUtf16(type), &readers))
            << qPrintable(reports.errorText());
        QStringList lines;
        for (const QVariantList &r : readers)
            lines << line(r);
        const QStringList want = expected(QString::fromUtf16(unit), QString::fromUtf16(type));
        EXPECT_FALSE(want.isEmpty());
        EXPECT_EQ(lines, want) << qPrintable(QString::fromUtf16(unit));
        // The window's list reads the rows through a statement of its own.
        const auto listed = reports.loansPerReaderStatement(year, QString::fromUtf16(unit), QString::fromUtf16(type));
        QSqlQuery q;
        ASSERT_TRUE(c.execStreamed(listed.sql, listed.values, &q)) << qPrintable(c.errorText());
        QStringList shown;
        while (q.next())
            shown << line(PeriodReports::loansPerReaderRow(q));
        EXPECT_EQ(shown, want) << qPrintable(QString::fromUtf16(unit));
        // A list that reads only where it is shown: counted, then pages of
        // two read by key forwards and backwards, and pages reached by
        // passing over rows from either end.
        qint64 count = -1;
        EXPECT_TRUE(reports.countLoansPerReader(year, QString::fromUtf16(unit), QString::fromUtf16(type), &count))
            << qPrintable(reports.errorText());
        EXPECT_EQ(count, want.size());
        auto page = [&](const QStringList &from, bool backwards, qint64 skip, int n, QStringList *keyOfLast) {
            std::vector<QVariantList> read;
            EXPECT_TRUE(reports.loansPerReaderPage(year, QString::fromUtf16(unit), QString::fromUtf16(type), from,
                                                   backwards, skip, n, &read))
                << qPrintable(reports.errorText());
            QStringList rows;
            for (const QVariantList &r : read) {
                rows << line(r);
                *keyOfLast = {r[0].toString(), r[2].toString()};
            }
            return rows;
        };
        for (bool backwards : {false, true}) {
            QStringList read, key, next;
            for (int i = 0; i <= want.size(); ++i) {
                next = page(key, backwards, 0, 2, &key);
                read << next;
                if (next.size() < 2)
                    break;
            }
            if (backwards)
                std::reverse(read.begin(), read.end());
            EXPECT_EQ(read, want) << qPrintable(QString::fromUtf16(unit)) << (backwards ? " backwards" : " forwards");
        }
        QStringList ignored;
        const qsizetype skip = want.size() / 2;
        EXPECT_EQ(page({}, false, skip, 2, &ignored), want.mid(skip, 2));
        QStringList fromEnd = page({}, true, skip, 2, &ignored);
        std::reverse(fromEnd.begin(), fromEnd.end());
        EXPECT_EQ(fromEnd, want.mid(qMax<qsizetype>(0, want.size() - skip - 2), qMin<qsizetype>(2, want.size() - skip)));
    }
}

// The planner settings a report routine runs with are the routine's own:
// the desk's next statements on the pooled session plan as before.
TEST_P(PeriodReportsTest, ASessionKeepsItsSettingsAfterTheReports)
{
    Connection c = connect();
    if (!c.dialect().isPostgres())
        GTEST_SKIP() << "planner settings are PostgreSQL's";
    const QStringList names{QStringLiteral("plan_cache_mode"), QStringLiteral("jit")};
    auto settings = [&] {
        QStringList values;
        for (const QString &name : names)
            values << c.scalar(QStringLiteral("SELECT current_setting('%1')").arg(name)).toString();
        return values;
    };
    const QStringList before = settings();
    PeriodReports reports(c);
    QList<QVariantList> rows;
    PeriodReports::Counts counts;
    const ReportPeriod year = *parseReportYear(QStringLiteral("2005"));
    ASSERT_TRUE(reports.loansByClass(year, &rows)) << qPrintable(reports.errorText());
    ASSERT_TRUE(reports.workload(year, &rows, &counts)) << qPrintable(reports.errorText());
    ASSERT_TRUE(reports.loansPerReader(year, QStringLiteral("全部"), QStringLiteral("全部"), &rows));
    EXPECT_EQ(settings(), before);
}

// The loans per reader and year the database keeps, as
// "reader|year|loans|m1|…|m12", every row that holds a count.
QStringList keptCounts(Connection &c)
{
    QStringList out;
    QSqlQuery q;
    EXPECT_TRUE(c.exec(QStringLiteral("SELECT readercode, nian, xiaoji, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, "
                                      "m12 FROM dznjtj"), {}, &q)) << qPrintable(c.errorText());
    while (q.next()) {
        QStringList cells;
        bool counted = false;
        for (int i = 0; i < 15; ++i) {
            cells << q.value(i).toString();
            counted = counted || (i >= 2 && q.value(i).toLongLong() != 0);
        }
        if (counted)
            out << cells.join(u'|');
    }
    out.sort();
    return out;
}

// The same counted again from JHK the way the report counts a period: the
// loans whose lending day lies in the year's, or the month's, range.
QStringList recounted(Connection &c, int firstYear, int lastYear)
{
    std::map<std::pair<QString, int>, std::array<qint64, 13>> counts;
    for (int year = firstYear; year <= lastYear; ++year)
        for (int m = 0; m <= 12; ++m) {
            const QDate first(year, m == 0 ? 1 : m, 1);
            const QDate end = m == 0 ? first.addYears(1) : first.addMonths(1);
            QSqlQuery q;
            EXPECT_TRUE(c.exec(QStringLiteral("SELECT readercode, COUNT(*) FROM JHK WHERE readercode IS NOT NULL "
                                              "AND orderdate >= ? AND orderdate < ? GROUP BY readercode"),
                               {c.dialect().dateParam(first), c.dialect().dateParam(end)}, &q));
            while (q.next())
                counts[{q.value(0).toString(), year}][size_t(m)] = q.value(1).toLongLong();
        }
    QStringList out;
    for (const auto &[key, n] : counts) {
        QStringList cells{key.first, QString::number(key.second)};
        for (qint64 v : n)
            cells << QString::number(v);
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

// Every way the loan tables change leaves the kept counts equal to a
// count of the loans: lending, returning (the row moves to the history),
// renewing, changes of a loan's reader or lending day across a month and a
// year, loans without a reader or a day, deleting and emptying.
TEST_P(PeriodReportsTest, KeptLoansPerReaderFollowEveryChangeOfTheLoans)
{
    Connection c = connect();
    struct Step { const char *what; QStringList sql; };
    const Step steps[] = {
        {"lending", {QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES "
                                    "('R1', 'I1', '2005-03-10', '2005-04-10'), ('读者甲', 'I2', '2005-12-31', '2006-01-31'), "
                                    "('R2', 'I3', '2006-01-01', '2006-02-01'), ('R1', 'T1', '2005-03-31', '2005-04-30')")}},
        {"returning", {QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) "
                                      "SELECT readercode, barcode, orderdate, yhdate, yhdate FROM jhsk "
                                      "WHERE barcode IN ('I1', 'I2')"),
                       QStringLiteral("DELETE FROM jhsk WHERE barcode IN ('I1', 'I2')")}},
        {"renewing", {QStringLiteral("UPDATE jhsk SET yhdate = '2006-03-01', res = res + 1 WHERE barcode = 'I3'")}},
        {"lending again", {QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES "
                                          "('R1', 'I1', '2005-03-20', '2005-04-20')")}},
        {"a lending day into the next month",
         {QStringLiteral("UPDATE jhsk SET orderdate = '2005-04-01' WHERE barcode = 'T1'")}},
        {"a lending day into the year before",
         {QStringLiteral("UPDATE jhslsk SET orderdate = '2004-12-31' WHERE barcode = 'I2'")}},
        {"a new card number", {QStringLiteral("UPDATE jhsk SET readercode = 'R9' WHERE readercode = 'R1'"),
                               QStringLiteral("UPDATE jhslsk SET readercode = 'R9' WHERE readercode = 'R1'")}},
        {"a loan to another reader", {QStringLiteral("UPDATE jhslsk SET readercode = 'R2' WHERE barcode = 'I2'")}},
        {"loans without a reader or a day",
         {QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate) VALUES (NULL, 'N1', '2005-05-05'), "
                         "('R2', 'N2', NULL)"),
          QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate) VALUES ('R3', 'N3', NULL)")}},
        {"a reader and a day given", {QStringLiteral("UPDATE jhslsk SET readercode = 'R3' WHERE barcode = 'N1'"),
                                      QStringLiteral("UPDATE jhslsk SET orderdate = '2005-06-06' WHERE barcode = 'N2'"),
                                      QStringLiteral("UPDATE jhsk SET orderdate = '2005-07-07' WHERE barcode = 'N3'")}},
        {"a reader and a day taken away", {QStringLiteral("UPDATE jhslsk SET readercode = NULL WHERE barcode = 'N1'"),
                                           QStringLiteral("UPDATE jhsk SET orderdate = NULL WHERE barcode = 'N3'")}},
        {"history deleted", {QStringLiteral("DELETE FROM jhslsk WHERE readercode = 'R9'")}},
        {"history emptied at once", {c.dialect().truncate(QStringLiteral("jhslsk"))}},
        {"current loans deleted", {QStringLiteral("DELETE FROM jhsk")}},
    };
    bool someCounted = false;
    for (const Step &step : steps) {
        for (const QString &sql : step.sql)
            ASSERT_TRUE(c.exec(sql)) << step.what << ": " << qPrintable(c.errorText());
        const QStringList want = recounted(c, 2003, 2008);
        someCounted = someCounted || !want.isEmpty();
        EXPECT_EQ(keptCounts(c), want) << step.what;
    }
    EXPECT_TRUE(someCounted);
}

// SQLite holds lending days as text, not always a date: each counts in the
// year whose range holds the text (a year of 1901 … 2048, as the report
// asks, is checked against that range) and in the month of its characters
// 6–7; the upgrade's count from the loans agrees with the triggers'.
TEST_P(PeriodReportsTest, KeptLoansOfLendingDaysStoredAsOtherText)
{
    Connection c = connect();
    if (c.dialect().isPostgres())
        GTEST_SKIP() << "PostgreSQL holds dates";
    struct Case { const char *day; int year; int month; };  // year 0: counted in none
    const Case cases[] = {
        {"2004-03-05", 2004, 3}, {"2004-03-05 10:30:00", 2004, 3}, {"2004/03/05", 2004, 3}, {"2004", 2003, 0},
        {"2004-00-15", 2003, 0}, {"2004-13-01", 2004, 0},         {"2/3/2004", 1999, 0},   {"200", 1999, 0},
        {"20x", 2099, 0},        {" 2004-01-01", 0, 0},            {"", 0, 0},              {"2004年3月", 2004, 3},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate) VALUES (?, ?, ?)"),
                           {QStringLiteral("读者%1").arg(i), QStringLiteral("B%1").arg(i), QString::fromUtf8(cases[i].day)}))
            << qPrintable(c.errorText());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &k = cases[i];
        const QString reader = QStringLiteral("读者%1").arg(i);
        QSqlQuery q;
        ASSERT_TRUE(c.exec(QStringLiteral("SELECT nian, xiaoji, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12 "
                                          "FROM dznjtj WHERE readercode = ? AND xiaoji > 0"), {reader}, &q));
        if (k.year == 0) {
            EXPECT_FALSE(q.next()) << k.day;
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM jhslsk WHERE readercode = ? "
                                              "AND orderdate >= '1901-01-01' AND orderdate < '2049-01-01'"), {reader})
                          .toInt(), 0) << k.day;
            continue;
        }
        ASSERT_TRUE(q.next()) << k.day;
        EXPECT_EQ(q.value(0).toInt(), k.year) << k.day;
        EXPECT_EQ(q.value(1).toInt(), 1) << k.day;
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(q.value(m + 1).toInt(), m == k.month ? 1 : 0) << k.day << " month " << m;
        EXPECT_FALSE(q.next()) << k.day;
        if (k.year <= 2048)
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM jhslsk WHERE readercode = ? "
                                              "AND orderdate >= ? AND orderdate < ?"),
                               {reader, QStringLiteral("%1-01-01").arg(k.year), QStringLiteral("%1-01-01").arg(k.year + 1)})
                          .toInt(), 1) << k.day;
    }
    const QStringList kept = keptCounts(c);
    QString error;
    ASSERT_TRUE(loancounts::refill(c, &error)) << qPrintable(error);
    EXPECT_EQ(keptCounts(c), kept);
}

// A database of schema version 45 has its loans but no kept counts: the
// upgrade counts them, and the triggers keep them from then on.
TEST_P(PeriodReportsTest, TheUpgradeCountsTheLoansAlreadyThere)
{
    {
        Connection c = connect();
        const bool pg = c.dialect().isPostgres();
        QStringList drop;
        if (pg) {
            drop << QStringLiteral("DROP FUNCTION dznjtj_keep() CASCADE")
                 << QStringLiteral("DROP FUNCTION dznjtj_recount() CASCADE");
        } else {
            QSqlQuery q;
            ASSERT_TRUE(c.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' "
                                              "AND name LIKE '%dznjtj%'"), {}, &q));
            while (q.next())
                drop << QStringLiteral("DROP TRIGGER ") + q.value(0).toString();
        }
        drop << QStringLiteral("DROP TABLE dznjtj");
        for (const QString &sql : drop)
            ASSERT_TRUE(c.exec(sql)) << qPrintable(c.errorText());
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES "
                                          "('R1', 'I1', '2005-03-10', '2005-04-10'), ('读者甲', 'I2', '2005-12-31', NULL), "
                                          "('R2', 'I3', NULL, NULL)")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, backdate) VALUES "
                                          "('R1', 'I4', '2005-03-01', '2005-03-02'), ('R1', 'I5', '2006-01-01', NULL), "
                                          "(NULL, 'I6', '2005-03-01', NULL), ('读者甲', 'I7', '2004-07-08', NULL)")));
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 45")));
    }
    pool::clear();
    Connection c = connect();
    ASSERT_TRUE(c.isOpen()) << qPrintable(c.errorText());
    EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
    const QStringList want = recounted(c, 2003, 2007);
    EXPECT_EQ(want.size(), 4);
    EXPECT_EQ(keptCounts(c), want);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate) VALUES ('R2', 'I8', '2005-09-09')")));
    EXPECT_EQ(keptCounts(c), recounted(c, 2003, 2007));
}

// Two desks lending to one reader at once, each loan in a year of its own
// that neither desk has counted yet: every loan is counted.
TEST_P(PeriodReportsTest, TwoDesksLendingToOneReaderAtOnceAreBothCounted)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "one SQLite writer at a time";
    const int perDesk = 20;
    int total = 0;
    std::atomic<int> lentBy[2] = {0, 0};
    const QSet<qint64> lent = korvel::test::drawOnTwoDesks(setting(), perDesk, [&lentBy](Connection &c, int desk) -> qint64 {
        const int i = lentBy[desk]++;
        const bool ok = c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate) VALUES ('R1', ?, ?)"),
                               {QStringLiteral("D%1-%2").arg(desk).arg(i), QDate(2000 + i, 5, 1)});
        return ok ? desk * 1000 + i + 1 : 0;
    }, &total);
    EXPECT_EQ(total, 2 * perDesk);
    EXPECT_FALSE(lent.contains(0));
    Connection c = connect();
    const QStringList want = recounted(c, 2000, 2000 + perDesk);
    ASSERT_EQ(want.size(), perDesk);
    for (const QString &year : want)
        EXPECT_TRUE(year.startsWith(QStringLiteral("R1|")) && year.section(u'|', 2, 2) == QStringLiteral("2")) << qPrintable(year);
    EXPECT_EQ(keptCounts(c), want);
}

KORVEL_DB_TESTS(PeriodReportsTest);
