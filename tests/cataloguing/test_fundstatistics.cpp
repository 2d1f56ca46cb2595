#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/fundstatistics.h"
#include "cataloguing/workstation/ui/bmmainfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/globals.h"
#include "common/money.h"
#include "common/querybuilder.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/report/reportpreview.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"

#include <QProcess>
#include <algorithm>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;
using korvel::test::pdfLines;
using korvel::test::pdfText;


class FundStatisticsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Connection c = connect();
        const QVariant cata = c.dialect().dateParam(QDate(2024, 5, 6));
        // Title 1: no distinguishing mark; copies 20.00 × 2 and 30.00 × 1, plus a lost copy at 20.00.
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, isbn, bookname, classcode, zch, catatime, cataman) "
                                          "VALUES (1, '7-302-02368-9', '数据库原理', 'TP311', 12, ?, 'cat')"),
                           {cata}));
        // Title 2: a mark; its only copy is written off, so it is not listed.
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, isbn, bookname, classcode, zch, fzqfh, catatime) "
                                          "VALUES (2, '7-5000-0009-X', '红楼梦', 'I242', 3, ':2', ?)"),
                           {cata}));
        struct Copy { const char *barcode; int zskid; const char *price; const char *status; };
        const Copy copies[] = {{"A1", 1, "20.00", "库本"}, {"A2", 1, "20.00", "借出"}, {"A3", 1, "30.00", "典藏"},
                               {"A4", 1, "20.00", "丢失"}, {"B1", 2, "15.50", "注销"}};
        for (const Copy &k : copies)
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (barcode, zskid, price, bookstatus) VALUES (?, ?, ?, ?)"),
                               {QString::fromLatin1(k.barcode), k.zskid, QString::fromLatin1(k.price),
                                QString::fromUtf8(k.status)}))
                << c.errorText().toStdString();
    }
};

TEST_P(FundStatisticsTest, RowsPerTitleAndPriceWithTotalsInThePdf)
{
    Connection c = connect();
    ReportData data;
    QString error;
    ASSERT_TRUE(FundStatistics::run(c, SqlWhere(), QStringLiteral("sck.price"), &data, &error)) << error.toStdString();
    ASSERT_EQ(data.rowCount(), 2);
    struct Row { const char *ssh; int count; qint64 price; qint64 amount; };
    const Row rows[] = {{"TP311/12", 2, 2000, 4000}, {"TP311/12", 1, 3000, 3000}};
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(data.value(r, QStringLiteral("ssh")).toString(), QString::fromLatin1(rows[r].ssh));
        EXPECT_EQ(data.value(r, QStringLiteral("bookcount1")).toInt(), rows[r].count);
        EXPECT_EQ(data.value(r, QStringLiteral("price")).value<Money>().fen(), rows[r].price);
        EXPECT_EQ(data.value(r, QStringLiteral("amount")).value<Money>().fen(), rows[r].amount);
        EXPECT_EQ(data.value(r, QStringLiteral("catatime")).toDate(), QDate(2024, 5, 6));
    }

    const QString pdf = m_dir.filePath(QStringLiteral("zj.pdf"));
    ASSERT_TRUE(writeReportPdf(FundStatistics::report(QStringLiteral("(青萝)")), data, pdf, &error))
        << error.toStdString();
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext gave nothing";
    const QStringList lines = pdfLines(pdf);
    EXPECT_TRUE(lines.contains(QStringLiteral("(青萝)资金统计一览表"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("ISBN 书 名 索书号 册数 单价 总计 入库日期"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("7-302-02368-9 数据库原理 TP311/12 2 20.00 40.00 2024-05-06")))
        << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("7-302-02368-9 数据库原理 TP311/12 1 30.00 30.00 2024-05-06")));
    EXPECT_TRUE(lines.contains(QStringLiteral("合计： 2 3 70.00"))) << text.toStdString();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.endsWith(QStringLiteral(" 1/1")); }))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("红楼梦")));
}

TEST_P(FundStatisticsTest, ConditionAndSortFromTheDialog)
{
    Connection c = connect();
    exec(QStringLiteral("INSERT INTO sck (barcode, zskid, price, bookstatus) VALUES ('B2', 2, 15.5, '库本')"));
    ReportData data;
    // The condition and sort list as the query-condition dialog builds them.
    QueryBuilder q{c.dialect()};
    q.setFields(QueryBuilder::parseFields(FundStatistics::fields(), FundStatistics::captions(),
                                          FundStatistics::types()));
    ASSERT_TRUE(q.addCondition(1, QStringLiteral("等于"), QStringLiteral("I242")));
    ASSERT_TRUE(q.closeGroup());
    ASSERT_TRUE(q.addCondition(2, QStringLiteral("大于"), QStringLiteral("10")));
    ASSERT_TRUE(q.addOrder(QStringLiteral("分类号"), true));
    ASSERT_TRUE(FundStatistics::run(c, q.where(), q.orderBy() + QStringLiteral(",sck.price DESC"), &data));
    ASSERT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.value(0, QStringLiteral("ssh")).toString(), QStringLiteral("I242/3:2"));
    EXPECT_EQ(data.value(0, QStringLiteral("amount")).value<Money>().fen(), 1550);
    EXPECT_EQ(data.value(1, QStringLiteral("price")).value<Money>().fen(), 3000);
    ASSERT_TRUE(FundStatistics::run(c, {QStringLiteral("zsk.bookname=?"), {QStringLiteral("none")}}, QString(), &data));
    EXPECT_EQ(data.rowCount(), 0);

    // A broken fragment is reported, not shown as an empty report.
    QString error;
    EXPECT_FALSE(FundStatistics::run(c, {QStringLiteral("nosuchcolumn=?"), {1}}, QString(), &data, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_P(FundStatisticsTest, MainWindowOpensTheDialogAndAReportWindow)
{
    catforms::clear();
    setCataloguingValues();
    EXPECT_EQ(gOwnerName, QStringLiteral("(青萝)"));
    EXPECT_TRUE(gCallNoByAuthor.isEmpty());
    BmMainFrm main;
    QString caption;
    fakeUi().dialogHandlers[QStringLiteral("QueryFrm")] = [&caption](QDialog *d) {
        caption = d->windowTitle();
        return int(QDialog::Rejected);
    };
    main.action(QStringLiteral("ZjTj"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("资金统计"));
    EXPECT_EQ(main.lastReportWindow(), nullptr);   // cancelled: no report

    main.loadData(SqlWhere(), QString());
    ASSERT_NE(main.lastReportWindow(), nullptr);
    EXPECT_TRUE(qobject_cast<ReportPreviewFrm *>(main.lastReportWindow()));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
}

// Amounts and their totals are whole fen: ten copies at 0.10 make exactly
// 1.00, and the report's total is the exact sum of the amounts.
TEST_P(FundStatisticsTest, AmountsAndTotalsAreExact)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, isbn, bookname, classcode, zch, catatime) "
                                      "VALUES (3, '7-1', '小册子', 'Z1', 1, ?)"),
                       {c.dialect().dateParam(QDate(2024, 5, 6))}));
    const char *prices[] = {"0.10", "0.10", "0.10", "0.10", "0.10", "0.10", "0.10", "0.10", "0.10", "0.10",
                            "0.20", "0.70", "12345.67", "12345.67", "12345.67"};
    int n = 0;
    for (const char *p : prices)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (barcode, zskid, price, bookstatus) VALUES (?, 3, ?, '库本')"),
                           {QStringLiteral("Z%1").arg(++n), Money::parse(QString::fromLatin1(p))->param()}))
            << c.errorText().toStdString();
    ReportData data;
    ASSERT_TRUE(FundStatistics::run(c, {QStringLiteral("zsk.zskid=?"), {3}}, QStringLiteral("sck.price"), &data));
    ASSERT_EQ(data.rowCount(), 4);
    const qint64 amounts[] = {100, 20, 70, 3703701};
    qint64 total = 0;
    for (int r = 0; r < 4; ++r) {
        const QVariant a = data.value(r, QStringLiteral("amount"));
        ASSERT_EQ(a.metaType(), QMetaType::fromType<Money>());
        EXPECT_EQ(a.value<Money>().fen(), amounts[r]);
        total += amounts[r];
    }
    EXPECT_EQ(data.value(0, QStringLiteral("price")).value<Money>().toString(), QStringLiteral("0.10"));

    QString error;
    const QString pdf = m_dir.filePath(QStringLiteral("zj3.pdf"));
    ASSERT_TRUE(writeReportPdf(FundStatistics::report(QStringLiteral("(青萝)")), data, pdf, &error));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("合计： 4 15 %1").arg(Money::fromFen(total).toString())))
        << text.toStdString();
}

// A typed value is bound, never part of the statement: on a server whose
// sessions start with standard_conforming_strings off, a backslash and an
// apostrophe cannot end a literal and start a second statement; the session
// set-up turns the setting on and the value is searched for as itself.
TEST_P(FundStatisticsTest, TypedValuesNeverBecomeStatements)
{
    const QString hostile = QStringLiteral("\\') GROUP BY 1,2,3,4,6,8; DELETE FROM sck; --");
    exec(QStringLiteral("INSERT INTO zsk (zskid, isbn, bookname, classcode, zch) VALUES (4, '7-4', ?, 'X', 1)"),
         {hostile});
    exec(QStringLiteral("INSERT INTO sck (barcode, zskid, price, bookstatus) VALUES ('X1', 4, 1, '库本')"));
    const QByteArray saved = qgetenv("PGOPTIONS");
    qputenv("PGOPTIONS", saved + " -c standard_conforming_strings=off");
    pool::clear();
    Connection c = connect();
    qputenv("PGOPTIONS", saved);
    if (backend() == Backend::PostgreSQL)
        EXPECT_EQ(c.scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(), QStringLiteral("on"));

    QueryBuilder q{c.dialect()};
    q.setFields(QueryBuilder::parseFields(FundStatistics::fields(), FundStatistics::captions(),
                                          FundStatistics::types()));
    for (const char16_t *word : {u"等于", u"包含"}) {
        q.clear();
        ASSERT_TRUE(q.addCondition(3, QString::fromUtf16(word), hostile));
        ReportData data;
        QString error;
        ASSERT_TRUE(FundStatistics::run(c, q.where(), QString(), &data, &error)) << error.toStdString();
        ASSERT_EQ(data.rowCount(), 1);
        EXPECT_EQ(data.value(0, QStringLiteral("bookname")).toString(), hostile);
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toInt(), 6);
}

KORVEL_DB_TESTS(FundStatisticsTest);
