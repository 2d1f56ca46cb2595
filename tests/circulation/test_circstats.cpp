#include "circulation/statistics/circstats.h"
#include "circulation/statistics/rankings.h"
#include "circulation/statistics/traffic.h"
#include "common/money.h"
#include "common/schema.h"
#include "common/schemadef.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "statdata.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::circulation;
using namespace korvel::test::stat;

namespace {

class CircStatsTest : public korvel::test::DbTest {
protected:
    QList<QStringList> grid(Connection &c, StatKind kind, const StatSql &s, const QDate &today = QDate(2003, 6, 1))
    {
        QList<QStringList> rows;
        QString error;
        EXPECT_TRUE(CirculationStats::gridRows(c, kind, s, today, &rows, &error)) << error.toStdString();
        return rows;
    }
    QStringList column(const QList<QStringList> &rows, int col)
    {
        QStringList out;
        for (const QStringList &r : rows)
            out << r.at(col);
        out.sort();
        return out;
    }
};

const DayRange kYear2003{QDate(2003, 1, 1), QDate(2003, 12, 31)};

} // namespace

TEST(StatDates, RangeBoxesReadExplicitFormsOnly)
{
    struct Case {
        const char *text;
        StatDate::Kind kind;
        QDate date;
    };
    const Case cases[] = {
        {"2003-1-5", StatDate::Valid, QDate(2003, 1, 5)},
        {" 2003/01/05 ", StatDate::Valid, QDate(2003, 1, 5)},
        {"2003-02-30", StatDate::NotDate, {}},
        {"2003-1/5", StatDate::NotDate, {}},
        {"03-01-01", StatDate::ShortYear, {}},
        {"5/1/2003", StatDate::ShortYear, {}},
        {"abc", StatDate::NotDate, {}},
        {"", StatDate::Empty, {}},
    };
    for (const Case &c : cases) {
        const StatDate d = readStatDate(QString::fromLatin1(c.text));
        EXPECT_EQ(d.kind, c.kind) << c.text;
        EXPECT_EQ(d.date, c.date) << c.text;
    }
    EXPECT_EQ(rangeDateMessage(StatDate::ShortYear), QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"));
    // An emptied box is refused like a wrong date, not passed as ''.
    EXPECT_EQ(rangeDateMessage(StatDate::Empty), QStringLiteral("请输入正确的日期格式(例如:2003-01-01)"));
    EXPECT_EQ(rangeDateMessage(StatDate::NotDate), QStringLiteral("请输入正确的日期格式(例如:2003-01-01)"));
}

TEST(StatDates, RankingBoxesWantTenCharacters)
{
    EXPECT_EQ(readRankingDate(QStringLiteral("2003/01/05")).date, QDate(2003, 1, 5));
    EXPECT_EQ(readRankingDate(QStringLiteral("2003-1-5")).kind, StatDate::ShortYear);
    EXPECT_EQ(readRankingDate(QStringLiteral("2003-02-30")).kind, StatDate::NotDate);
    EXPECT_EQ(readRankingDate(QString()).kind, StatDate::Empty);
    EXPECT_EQ(rankingDateMessage(StatDate::ShortYear), QStringLiteral("请输入完整的日期格式!例如:2003-01-01"));
    EXPECT_EQ(rankingDateMessage(StatDate::NotDate), QStringLiteral("请输入正确的日期格式!例如:2003-01-01"));
    EXPECT_TRUE(rankingDateMessage(StatDate::Empty).isEmpty());
}

TEST_P(CircStatsTest, LoanHistoryRangeTakesWholeDaysAndBracketsTheCondition)
{
    Connection c = connect();
    addReader(c, QStringLiteral("R1"), QStringLiteral("张三"), QStringLiteral("一系"));
    addTitle(c, 1, QStringLiteral("书甲"), QStringLiteral("I247"), {QStringLiteral("B1"), QStringLiteral("B2"),
                                                                     QStringLiteral("B3"), QStringLiteral("B4")});
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B1"), "2003-12-01", nullptr, "2003-12-31 18:00");
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B2"), "2003-12-01", nullptr, "2004-01-01 00:00");
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B3"), "2002-12-01", nullptr, "2003-01-01 00:00");
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B4"), "2002-12-01", nullptr, "2002-12-31 23:59");

    const StatSql all = CirculationStats::statement(c.dialect(), StatKind::History, kYear2003, {}, {});
    EXPECT_EQ(column(grid(c, StatKind::History, all), 2), (QStringList{"B1", "B3"}));

    // Two merged groups joined by OR stay inside the range.
    const SqlWhere either{QStringLiteral("(barcode = ?) OR (barcode = ?)"), {QStringLiteral("B1"), QStringLiteral("B2")}};
    const StatSql s = CirculationStats::statement(c.dialect(), StatKind::History, kYear2003, either,
                                                  QStringLiteral("barcode Desc"));
    const QList<QStringList> rows = grid(c, StatKind::History, s);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0), (QStringList{"书甲", "某著者", "B1", "2003-12-01", "2003-12-31", "2003-12-31", "op"}));
}

TEST_P(CircStatsTest, LostBooksNeverListAnotherCause)
{
    Connection c = connect();
    addWriteOff(c, QStringLiteral("L1"), QStringLiteral("丢失"), "2003-05-01");
    addWriteOff(c, QStringLiteral("L2"), QStringLiteral("破损"), "2003-05-01");
    addWriteOff(c, QStringLiteral("L3"), QStringLiteral("丢失"), "2004-01-01");
    const SqlWhere either{QStringLiteral("(barcode = ?) OR (barcode = ?) OR (barcode = ?)"),
                          {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")}};
    EXPECT_EQ(column(grid(c, StatKind::Lost, CirculationStats::statement(c.dialect(), StatKind::Lost, {}, either, {})), 2),
              (QStringList{"L1", "L3"}));
    const QList<QStringList> ranged =
        grid(c, StatKind::Lost, CirculationStats::statement(c.dialect(), StatKind::Lost, kYear2003, either, {}));
    ASSERT_EQ(ranged.size(), 1);
    EXPECT_EQ(ranged.at(0), (QStringList{"L1之书", "某著者", "L1", "12.50", "丢失", "2003-05-01", "op"}));
}

TEST_P(CircStatsTest, OverdueDaysAreWholeDaysFromTheServerDate)
{
    Connection c = connect();
    addReader(c, QStringLiteral("R1"), QStringLiteral("张三"), QStringLiteral("一系"));
    addTitle(c, 1, QStringLiteral("书甲"), QStringLiteral("I247"),
             {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4")});
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B1"), "2003-05-01", "2003-05-31");
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B2"), "2003-05-01", "2003-06-01");
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B3"), "2003-05-01", "2003-06-02");
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B4"), "2003-04-01", "2003-05-02 09:00");
    const StatSql s = CirculationStats::statement(c.dialect(), StatKind::Current, {}, {}, QStringLiteral("barcode"));
    // The server's 18:00 of 2003-06-01 counts as that day.
    QStringList days;
    for (const QStringList &r : grid(c, StatKind::Current, s, QDate(2003, 6, 1)))
        days << r.at(5);
    EXPECT_EQ(days, (QStringList{"1", "0", "0", "30"}));

    // The report ends with the number of loans, in two decimals.
    ReportData data;
    QString error;
    ASSERT_TRUE(CirculationStats::reportData(c, s, &data, &error)) << error.toStdString();
    const QString pdf = m_dir.filePath(QStringLiteral("loans.pdf"));
    ASSERT_TRUE(writeReportPdf(CirculationStats::report(StatKind::Current), data, pdf, &error));
    const QString text = korvel::test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("4.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2003-05-31"))) << text.toStdString();
}

TEST_P(CircStatsTest, FinesAddUpInFenAndExportSplitsSheets)
{
    // Sheets of ten rows (50,000 in the programs) and eleven fines of 0.10,
    // the last (by card number) with its own operator.
    const korvel::test::SmallSheets sheetsOfTen(10);
    Connection c = connect();
    run(c, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 11) "
                          "INSERT INTO fkk (readercode, name, barcode, bookname, sfmoney, cause, oprater, opratedate) "
                          "SELECT 'R' || CAST(100000 + i AS TEXT), '张三', 'B1', '书甲', 0.10, '超期', "
                          "CASE WHEN i = 11 THEN '末位' ELSE 'op' END, ? FROM n"),
        {c.dialect().dateParam(QDate(2003, 3, 1))});

    // The report's footer over ten of them.
    const SqlWhere ten{QStringLiteral("readercode <= ?"), {QStringLiteral("R100010")}};
    const StatSql fines = CirculationStats::fineStatement(c.dialect(), kYear2003, ten, QStringLiteral("readercode"));
    ReportData data;
    QString error;
    ASSERT_TRUE(CirculationStats::reportData(c, fines, &data, &error)) << error.toStdString();
    ASSERT_EQ(data.rowCount(), 10);
    const QString pdf = m_dir.filePath(QStringLiteral("fines.pdf"));
    ASSERT_TRUE(writeReportPdf(CirculationStats::fineReport(), data, pdf, &error)) << error.toStdString();
    const QString text = korvel::test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("合 计："))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("￥1.00"))) << text.toStdString();

    const StatSql all = CirculationStats::statement(c.dialect(), StatKind::Fines, {}, {}, QStringLiteral("readercode"));
    StatRowSource rows(setting(), StatKind::Fines, all);
    const QString book = m_dir.filePath(QStringLiteral("fines.xlsx"));
    const ExportResult r = ExcelWriter::write(CirculationStats::exportLayout(StatKind::Fines), rows, book);
    ASSERT_EQ(r.outcome, ExportOutcome::Written) << r.error.toStdString();
    EXPECT_EQ(r.rowsWritten, 11);
    const QJsonObject wb = korvel::test::readWorkbook(book, {"A1", "H3", "H2", "F2", "G2", "A3"});
    EXPECT_EQ(korvel::test::workbookCell(wb, 0, "A1").value("v").toString(), QStringLiteral("罚款统计一览表"));
    EXPECT_EQ(korvel::test::workbookCell(wb, 0, "H3").value("v").toString(), QStringLiteral("操作员"));
    const QJsonObject h2 = korvel::test::workbookCell(wb, 1, "H2");
    EXPECT_EQ(h2.value("v").toString(), QStringLiteral("末位"));
    const QJsonObject f2 = korvel::test::workbookCell(wb, 1, "F2");
    EXPECT_DOUBLE_EQ(f2.value("v").toDouble(), 0.1);
    EXPECT_EQ(f2.value("fmt").toString(), QStringLiteral("0.00"));
    EXPECT_EQ(korvel::test::workbookCell(wb, 1, "G2").value("v").toString(), QStringLiteral("2003-03-01"));
}

TEST_P(CircStatsTest, TrafficCountsLoansByLendingDayAndReturnsByReturnDay)
{
    Connection c = connect();
    for (const char *unit : {"一系", "二系"})
        run(c, QStringLiteral("INSERT INTO dzdw (readunit) VALUES (?)"), {QString::fromUtf8(unit)});
    for (const char *type : {"学生", "教师"})
        run(c, QStringLiteral("INSERT INTO dzlx (readerclass) VALUES (?)"), {QString::fromUtf8(type)});
    addReader(c, QStringLiteral("R1"), QStringLiteral("张三"), QStringLiteral("一系"));
    addReader(c, QStringLiteral("R2"), QStringLiteral("张三"), QStringLiteral("一系"));
    addTitle(c, 1, QStringLiteral("书甲"), QStringLiteral("I247"), {QStringLiteral("B1"), QStringLiteral("B2")});
    addTitle(c, 2, QStringLiteral("书乙"), QStringLiteral("I247"), {QStringLiteral("L1")}, QStringLiteral("丢失"));
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B1"), "2003-01-20", nullptr, "2003-02-03");
    addLoan(c, QStringLiteral("R2"), QStringLiteral("B2"), "2002-12-20", nullptr, "2003-01-31 17:00");
    addLoan(c, QStringLiteral("R1"), QStringLiteral("L1"), "2003-01-05");
    const DayRange january{QDate(2003, 1, 1), QDate(2003, 1, 31)};

    auto counts = [&](TrafficGrouping g, const SqlWhere &where = {}) {
        QSqlQuery q;
        const StatSql s = TrafficCounts::statement(c.dialect(), g, january, where);
        EXPECT_TRUE(c.exec(s.sql + QStringLiteral(" ORDER BY 1"), s.values, &q)) << c.errorText().toStdString();
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), q.isNull(1) ? QString() : q.value(1).toString(),
                                                  q.isNull(2) ? QString() : q.value(2).toString());
        return out;
    };
    EXPECT_EQ(counts(TrafficGrouping::Unit), (QStringList{"一系:2:1", "二系::"}));
    EXPECT_EQ(counts(TrafficGrouping::Type), (QStringList{"学生:2:1", "教师::"}));
    // Two readers of one name stay apart.
    EXPECT_EQ(counts(TrafficGrouping::Reader), (QStringList{"R1 张三:2:", "R2 张三::1"}));
    // The lost copy's loan falls out of the title grouping, not of the copies.
    EXPECT_EQ(counts(TrafficGrouping::Title), (QStringList{"书乙::", "书甲:1:1"}));
    EXPECT_EQ(counts(TrafficGrouping::Copy), (QStringList{"B1:1:", "B2::1", "L1:1:"}));
    // A condition limits what the unit grouping counts, and the keys of the copies.
    const SqlWhere r2{QStringLiteral("dzk.readercode = ?"), {QStringLiteral("R2")}};
    EXPECT_EQ(counts(TrafficGrouping::Unit, r2), (QStringList{"一系::1", "二系::"}));
    const SqlWhere r1{QStringLiteral("dzk.readercode = ?"), {QStringLiteral("R1")}};
    EXPECT_EQ(counts(TrafficGrouping::Type, r1), (QStringList{"学生:2:", "教师::"}));
    const SqlWhere b1{QStringLiteral("sck.barcode = ?"), {QStringLiteral("B1")}};
    EXPECT_EQ(counts(TrafficGrouping::Copy, b1), (QStringList{"B1:1:"}));
}

TEST_P(CircStatsTest, RankingsShareRanksOnTiesAndStopAtN)
{
    Connection c = connect();
    addReader(c, QStringLiteral("R1"), QStringLiteral("张三"), QStringLiteral("一系"), QStringLiteral("教师"));
    addReader(c, QStringLiteral("R2"), QStringLiteral("李四"), QStringLiteral("二系"));
    const int loans[] = {5, 4, 4, 1};
    for (int t = 0; t < 4; ++t) {
        const QString b = QStringLiteral("B%1").arg(t + 1);
        addTitle(c, t + 1, QStringLiteral("书%1").arg(t + 1), t == 3 ? QStringLiteral("TP31") : QStringLiteral("I247"), {b});
        for (int k = 0; k < loans[t]; ++k)
            addLoan(c, k % 2 ? QStringLiteral("R2") : QStringLiteral("R1"), b, "2003-03-01", nullptr, "2003-03-05");
    }
    addLoan(c, QStringLiteral("R2"), QStringLiteral("B4"), "2004-01-01"); // outside the year
    // The most loans are of a card no longer on file and of a copy whose
    // title is gone: neither is ranked, nor takes a rank from the others.
    run(c, QStringLiteral("INSERT INTO sck (zskid, barcode, price) VALUES (99, 'B9', 10)"), {});
    for (int k = 0; k < 9; ++k)
        addLoan(c, QStringLiteral("R9"), QStringLiteral("B9"), "2003-04-01", nullptr, "2003-04-05");

    ReportData rows;
    QString error;
    ASSERT_TRUE(LoanRankings::procjhphb(c, QString(), QStringLiteral("3"), kYear2003.first, kYear2003.last, QString(),
                                        &rows, &error))
        << error.toStdString();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.fields(), (QStringList{"榜次", "读者单位", "索书号", "正题名", "责任说明", "借阅次数"}));
    QStringList got;
    for (int r = 0; r < 3; ++r)
        got << QStringLiteral("%1 %2 %3").arg(rows.value(r, 0).toString(), rows.value(r, 3).toString(),
                                              rows.value(r, 5).toString());
    EXPECT_EQ(got, (QStringList{"1 书1 5", "2 书2 4", "2 书3 4"}));
    EXPECT_EQ(rows.value(0, 2).toString(), QStringLiteral("I247/1"));

    // One unit, one class (typed small, with blanks).
    ASSERT_TRUE(LoanRankings::procjhphb(c, QStringLiteral("一系"), QStringLiteral("10"), kYear2003.first,
                                        kYear2003.last, QStringLiteral(" tp "), &rows, &error));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, 1).toString(), QStringLiteral("一系"));
    EXPECT_EQ(rows.value(0, 0).toLongLong(), 1); // ranked among its class only
    EXPECT_EQ(rows.value(0, 3).toString(), QStringLiteral("书4"));
    EXPECT_EQ(rows.value(0, 5).toLongLong(), 1);
    EXPECT_FALSE(LoanRankings::procjhphb(c, QString(), QStringLiteral("40000"), kYear2003.first, kYear2003.last,
                                         QString(), &rows, &error));
    EXPECT_TRUE(LoanRankings::failureMessage(error).endsWith(QStringLiteral("]\r\n请检查输入、存储过程或数据库？")));
    // N = 1 still finds the first title and reader behind the ones not on file.
    ASSERT_TRUE(LoanRankings::procjhphb(c, QString(), QStringLiteral("1"), kYear2003.first, kYear2003.last, QString(),
                                        &rows, &error));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, 3).toString(), QStringLiteral("书1"));
    EXPECT_EQ(rows.value(0, 0).toLongLong(), 1);
    ASSERT_TRUE(LoanRankings::procdzjyphb(c, QStringLiteral("全部"), QStringLiteral("1"), kYear2003.first,
                                          kYear2003.last, &rows, &error));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "name").toString(), QStringLiteral("张三"));
    EXPECT_EQ(rows.value(0, "bc").toLongLong(), 1);

    ASSERT_TRUE(LoanRankings::procdzjyphb(c, QStringLiteral("全部"), QStringLiteral("05"), kYear2003.first,
                                          kYear2003.last, &rows, &error))
        << error.toStdString();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, "name").toString(), QStringLiteral("张三"));
    EXPECT_EQ(rows.value(0, "bc").toLongLong(), 1);
    EXPECT_EQ(rows.value(0, "jycishu").toLongLong(), 8);
    EXPECT_EQ(rows.value(1, "bc").toLongLong(), 2);
    ASSERT_TRUE(LoanRankings::procdzjyphb(c, QStringLiteral("学生"), QStringLiteral("10"), kYear2003.first,
                                          kYear2003.last, &rows, &error));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "readunit").toString(), QStringLiteral("二系"));
    EXPECT_EQ(rows.value(0, "bc").toLongLong(), 1); // ranked among its type only
}

// The class list offers the main classes, one letter each with its name,
// though the delivered table also holds the second-level classes of T.
TEST_P(CircStatsTest, RankingClassListOffersTheMainClasses)
{
    Connection c = connect();
    QStringList classes;
    QString error;
    ASSERT_TRUE(LoanRankings::classes(c, &classes, &error)) << error.toStdString();
    ASSERT_EQ(classes.size(), 22) << classes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(classes.at(0), QStringLiteral("A 马克思主义、列宁主义、毛泽东思想、邓小平理论"));
    EXPECT_EQ(classes.at(17), QStringLiteral("T 工业技术"));
    EXPECT_EQ(classes.at(18), QStringLiteral("U 交通运输"));
}

TEST_P(CircStatsTest, HistoryOfAReaderListsEveryLoanInLendingOrder)
{
    Connection c = connect();
    addReader(c, QStringLiteral("R1"), QStringLiteral("张三"), QStringLiteral("一系"));
    addTitle(c, 1, QStringLiteral("书甲"), QStringLiteral("I247"), {QStringLiteral("B1"), QStringLiteral("B2")});
    addTitle(c, 2, QStringLiteral("书乙"), QStringLiteral("TP31"), {QStringLiteral("B3")}, QStringLiteral("丢失"));
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B2"), "2003-03-01");
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B1"), "2003-01-01", nullptr, "2003-01-20");
    addLoan(c, QStringLiteral("R1"), QStringLiteral("B3"), "2003-02-01", nullptr, "2003-02-20");
    addLoan(c, QStringLiteral("R9"), QStringLiteral("B1"), "2003-02-01", nullptr, "2003-02-20");

    ReportData rows;
    QString error;
    ASSERT_TRUE(LoanHistory::procjylstj(c, LoanHistory::Reader, QStringLiteral("R1"), QStringLiteral("R1"), &rows, &error))
        << error.toStdString();
    QStringList got;
    for (int r = 0; r < rows.rowCount(); ++r)
        got << QStringLiteral("%1 %2 %3").arg(rows.value(r, "标志").toString(), rows.value(r, "barcode").toString(),
                                              rows.value(r, "backdate").toDate().toString(Qt::ISODate));
    EXPECT_EQ(got, (QStringList{"已还 B1 2003-01-20", "已还 B3 2003-02-20", "在借 B2 "}));
    ASSERT_TRUE(LoanHistory::procjylstj(c, LoanHistory::Copy, QStringLiteral("B1"), QStringLiteral("B1"), &rows, &error));
    EXPECT_EQ(rows.rowCount(), 2);

    const QString pdf = m_dir.filePath(QStringLiteral("history.pdf"));
    ASSERT_TRUE(writeReportPdf(LoanHistory::report(QStringLiteral("R1"), true), rows, pdf, &error));
    EXPECT_TRUE(korvel::test::pdfText(pdf).remove(QLatin1Char(' ')).contains(QStringLiteral("R1读者借阅历史统计表")));

    QString name;
    EXPECT_TRUE(LoanHistory::readerName(c, QStringLiteral("R1"), &name, &error));
    EXPECT_EQ(name, QStringLiteral("张三"));
    EXPECT_FALSE(LoanHistory::readerName(c, QStringLiteral("R9"), &name, &error));
    QStringList details;
    ASSERT_TRUE(LoanHistory::bookDetails(c, QStringLiteral("B1"), &details));
    EXPECT_EQ(details.mid(0, 3), (QStringList{"I247/1", "书甲", "某著者"}));
    EXPECT_FALSE(LoanHistory::bookDetails(c, QStringLiteral("B3"), &details)); // lost
}

// A database of the version before the statistics gets their indexes.
TEST_P(CircStatsTest, AnOlderDatabaseGetsTheIndexesOfTheStatistics)
{
    const QStringList wanted{"ix_bookout_outdate", "ix_jhsk_orderdate_barcode_readercode",
                             "ix_jhslsk_backdate_readercode", "ix_jhslsk_orderdate_barcode_readercode"};
    auto present = [&](Connection &c) {
        QStringList found;
        for (const QString &name : wanted) {
            const QString sql = c.dialect().isPostgres()
                ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?")
                : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
            if (c.scalar(sql, {name}).toInt() == 1)
                found << name;
        }
        return found;
    };
    {
        Connection c = connect();
        EXPECT_EQ(present(c), wanted);
        for (const QString &name : wanted)
            ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ") + name)) << c.errorText().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 25")));
    }
    pool::clear();
    Connection c = connect();
    EXPECT_EQ(schema::storedSchemaVersion(c), schema::suiteSchema().version);
    EXPECT_EQ(present(c), wanted);
}

KORVEL_DB_TESTS(CircStatsTest);
