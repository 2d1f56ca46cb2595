#include "circulation/desk/loandesk.h"
#include "circulation/desk/loanquery.h"
#include "circulation/deskdata.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/documents.h"

#include <QSqlQuery>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::DbTest;

namespace {
const QDate kToday = korvel::test::deskNow().date();
}

class LoanDeskTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Connection c = connect();
        korvel::test::seedDesk(c);
    }
};

// The card switches by date: valid through its term day, expired from the
// next; the new state is stored. Lost cards never switch.
TEST_P(LoanDeskTest, LookupSwitchesTheCardStateByDateAndStoresIt)
{
    struct Case {
        const char *state;
        QDate term;
        const char *shown;
    };
    const Case cases[] = {
        {"有效", kToday.addDays(-1), "超期"},
        {"有效", kToday, "有效"},
        {"超期", kToday.addYears(1), "有效"},
        {"超期", kToday.addDays(-1), "超期"},
        {"挂失", kToday.addDays(-1), "挂失"},
    };
    Connection c = connect();
    LoanDesk desk(c);
    for (const Case &k : cases) {
        const QString state = QString::fromUtf8(k.state);
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE dzk SET readstatus = ?, term = ? WHERE readercode = 'R1'"),
                           {state, c.dialect().dateParam(k.term)}));
        DeskReader r;
        ASSERT_EQ(desk.lookupReader(QStringLiteral("R1"), kToday, &r), LoanDesk::Lookup::Found) << k.state;
        EXPECT_EQ(r.readStatus, QString::fromUtf8(k.shown)) << k.state << " " << k.term.toString().toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT readstatus FROM dzk WHERE readercode = 'R1'")).toString(),
                  QString::fromUtf8(k.shown));
        EXPECT_EQ(r.term, k.term);
    }
}

TEST_P(LoanDeskTest, LookupReadsTheReaderByTrimmedCardNumber)
{
    Connection c = connect();
    LoanDesk desk(c);
    DeskReader r;
    ASSERT_EQ(desk.lookupReader(QStringLiteral("  R1 "), kToday, &r), LoanDesk::Lookup::Found);
    EXPECT_EQ(r.readerCode, QStringLiteral("R1"));
    EXPECT_EQ(r.name, QStringLiteral("张三"));
    EXPECT_EQ(r.readUnit, QStringLiteral("一系"));
    EXPECT_EQ(r.available(), QStringLiteral("2"));
    for (const char *card : {"X9", "", "R1'", "r1"})
        EXPECT_EQ(desk.lookupReader(QString::fromLatin1(card), kToday, &r), LoanDesk::Lookup::NotFound) << card;
    // An empty quota leaves the count of copies still to borrow empty.
    ASSERT_TRUE(c.exec(QStringLiteral("UPDATE dzk SET bookcount = NULL WHERE readercode = 'R1'")));
    ASSERT_EQ(desk.lookupReader(QStringLiteral("R1"), kToday, &r), LoanDesk::Lookup::Found);
    EXPECT_EQ(r.available(), QString());
    EXPECT_TRUE(r.bookCount.isNull());
    // A failing statement is a failure, not an unknown reader.
    ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE dzk RENAME TO dzk_gone")));
    EXPECT_EQ(desk.lookupReader(QStringLiteral("R1"), kToday, &r), LoanDesk::Lookup::Failed);
    EXPECT_FALSE(desk.errorText().isEmpty());
}

TEST_P(LoanDeskTest, LoansAndReturnsLeaveOutLostAndWrittenOffCopies)
{
    Connection c = connect();
    LoanDesk desk(c);
    QList<QStringList> rows;
    ASSERT_TRUE(desk.loans(QStringLiteral("R1 "), &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).mid(1), (QStringList{"B1", "红楼梦", "曹雪芹", "2024-02-03", "2024-03-04", "op"}));
    EXPECT_EQ(rows.at(1).at(1), QStringLiteral("B2"));
    ASSERT_TRUE(c.exec(QStringLiteral("UPDATE sck SET bookstatus = '丢失' WHERE barcode = 'B2'")));
    ASSERT_TRUE(desk.loans(QStringLiteral("R1"), &rows));
    EXPECT_EQ(rows.size(), 1);
    ASSERT_TRUE(desk.loans(QStringLiteral("R3"), &rows));
    EXPECT_TRUE(rows.isEmpty());

    ASSERT_TRUE(desk.returns(QStringLiteral("R1"), std::nullopt, &rows));
    ASSERT_EQ(rows.size(), 1); // B2 is lost now, B3 written off
    EXPECT_EQ(rows.at(0).mid(1), (QStringList{"B4", "西游记", "2024-01-02", "2024-02-01", "2024-02-01", "older"}));
    ASSERT_TRUE(c.exec(QStringLiteral("UPDATE sck SET bookstatus = '库本' WHERE barcode = 'B2'")));
    ASSERT_TRUE(desk.returns(QStringLiteral("R1"), std::nullopt, &rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).at(6), QStringLiteral("today")); // newest first
    ASSERT_TRUE(desk.returns(QStringLiteral("R1"), kToday, &rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).at(5), QStringLiteral("2024-03-05"));

    ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE jhslsk RENAME TO jhslsk_gone")));
    EXPECT_FALSE(desk.returns(QStringLiteral("R1"), kToday, &rows));
    EXPECT_FALSE(desk.errorText().isEmpty());
}

TEST_P(LoanDeskTest, BookDetailsAreFifteenCaptionedLines)
{
    Connection c = connect();
    LoanDesk desk(c);
    QString text;
    ASSERT_TRUE(desk.bookDetailText(QStringLiteral(" B1"), &text));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 15) << text.toStdString();
    EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(lines.at(0), QStringLiteral("书    名:红楼梦"));
    EXPECT_EQ(lines.at(1), QStringLiteral("作    者:曹雪芹"));
    EXPECT_EQ(lines.at(2), QStringLiteral("出 版 者:")); // no publisher
    EXPECT_EQ(lines.at(5), QStringLiteral("入库日期:2023-05-06"));
    EXPECT_EQ(lines.at(12), QStringLiteral("页    数:320"));
    EXPECT_EQ(lines.at(14), QStringLiteral("语    种:中文"));
    // A written-off copy still counts, without its title's values.
    ASSERT_TRUE(desk.bookDetailText(QStringLiteral("B3"), &text));
    EXPECT_TRUE(text.startsWith(QStringLiteral("书    名:\r\n作    者:\r\n"))) << text.toStdString();
    ASSERT_TRUE(desk.bookDetailText(QStringLiteral("NONE"), &text));
    EXPECT_EQ(text, QString());
}

TEST_P(LoanDeskTest, OnlyALoanDueBeforeTodayIsOverdue)
{
    Connection c = connect();
    LoanDesk desk(c);
    EXPECT_EQ(desk.hasOverdueLoans(kToday), std::optional<bool>(true)); // B1, due yesterday
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM jhsk WHERE barcode = 'B1'")));
    EXPECT_EQ(desk.hasOverdueLoans(kToday), std::optional<bool>(false)); // B4 is due today
    EXPECT_EQ(desk.hasOverdueLoans(kToday.addDays(1)), std::optional<bool>(true));
}

// The query tab's conditions, each on its own and combined.
TEST_P(LoanDeskTest, QueryFindsLoansByReaderUnitTypeAndBook)
{
    Connection c = connect();
    auto barcodes = [&c](const LoanQueryConditions &k) {
        const std::optional<LoanQueryStatement> s = LoanQuery::statement(c.dialect(), k);
        QStringList found;
        if (!s)
            return QStringList{QStringLiteral("<none>")};
        QList<QStringList> rows;
        QString error;
        EXPECT_TRUE(LoanQuery::rows(c, *s, &rows, &error)) << error.toStdString();
        for (const QStringList &r : rows)
            found << r.at(2);
        return found;
    };
    auto reader = [](const char *t) { LoanQueryConditions k; k.byReader = true; k.reader = QString::fromUtf8(t); return k; };
    auto book = [](const char *t) { LoanQueryConditions k; k.byBook = true; k.book = QString::fromUtf8(t); return k; };
    EXPECT_EQ(barcodes(reader("张")), (QStringList{"B1", "B2", "B3", "B4"})); // 张三 and 李张
    EXPECT_EQ(barcodes(reader("R2")), QStringList{"B4"});                     // a whole card number
    EXPECT_EQ(barcodes(reader("R")), QStringList());                          // part of one
    EXPECT_EQ(barcodes(reader(" R2 ")), QStringList{"B4"});
    EXPECT_EQ(barcodes(reader("%")), QStringList());                          // wildcards are letters
    EXPECT_EQ(barcodes(reader("'")), QStringList());
    EXPECT_EQ(barcodes(book("qt")), QStringList{"B2"});                       // letter case ignored
    EXPECT_EQ(barcodes(book("B4")), QStringList{"B4"});
    EXPECT_EQ(barcodes(reader("   ")), QStringList{"<none>"});               // blank: no condition
    LoanQueryConditions unticked;
    unticked.reader = QStringLiteral("张");
    EXPECT_EQ(barcodes(unticked), QStringList{"<none>"});
    LoanQueryConditions both;
    both.byUnit = true;
    both.unit = QStringLiteral("一系");
    both.byClass = true;
    both.readerClass = QStringLiteral("教师");
    EXPECT_EQ(barcodes(both), (QStringList{"B1", "B2", "B3"}));
    both.readerClass = QStringLiteral("学生");
    EXPECT_EQ(barcodes(both), QStringList());

    // A row as the grid shows it.
    QList<QStringList> rows;
    QString error;
    ASSERT_TRUE(LoanQuery::rows(c, *LoanQuery::statement(c.dialect(), book("B4")), &rows, &error));
    EXPECT_EQ(rows.value(0), (QStringList{"R2", "李张", "B4", "西游记", "18.80", "2024-02-05", "2024-03-05", "op"}));
}

TEST_P(LoanDeskTest, UnitAndTypeListsAreDistinct)
{
    exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('一系'), ('二系'), ('一系')"));
    exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('教师'), ('学生')"));
    Connection c = connect();
    QString error;
    EXPECT_EQ(LoanQuery::units(c, &error), (QStringList{"一系", "二系"}));
    EXPECT_EQ(LoanQuery::readerClasses(c, &error), (QStringList{"教师", "学生"}));
}

TEST_P(LoanDeskTest, LoanListPrintsOneLinePerLoan)
{
    Connection c = connect();
    LoanQueryConditions k;
    k.byReader = true;
    k.reader = QStringLiteral("张");
    const LoanQueryStatement s = *LoanQuery::statement(c.dialect(), k);
    QSqlQuery q;
    ASSERT_TRUE(c.exec(s.sql, s.values, &q));
    const ReportData data = ReportData::fromQuery(q);
    ASSERT_EQ(data.rowCount(), 4);
    const QString pdf = m_dir.filePath(QStringLiteral("jhsk.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(LoanQuery::report(), data, pdf, &error)) << error.toStdString();
    const QString text = korvel::test::pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext gave nothing";
    EXPECT_TRUE(text.contains(QStringLiteral("借书记录统计表")));
    EXPECT_TRUE(text.contains(QStringLiteral("读者单位")));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.simplified().startsWith(QStringLiteral("R")))
            lines << line.simplified();
    EXPECT_EQ(lines, (QStringList{"R1 一系 红楼梦 B1 2024-02-03 2024-03-04", "R1 一系 Qt编程 B2 2024-03-01 2024-04-01",
                                  "R1 一系 水浒传 B3 2024-03-01 2024-04-01", "R2 二系 西游记 B4 2024-02-05 2024-03-05"}));
    EXPECT_TRUE(text.contains(QStringLiteral("第")) && text.contains(QStringLiteral("共")));
}

KORVEL_DB_TESTS(LoanDeskTest);
