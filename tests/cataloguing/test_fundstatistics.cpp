#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/fundstatistics.h"
#include "cataloguing/workstation/ui/bmmainfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/globals.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QPrintPreviewDialog>
#include <QProcess>
#include <algorithm>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

// The text of a PDF as pdftotext lays it out. Qt's PDF writer maps some
// ideographs back to the radical that shares their glyph; undo that.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (QChar &c : text)
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF)
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
    text.replace(QChar(0x2ED8), QChar(u'青'));
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// Collapses runs of blanks so that a row reads as its values in order.
QString squeezed(const QString &line)
{
    return line.simplified();
}

} // namespace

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
    ASSERT_TRUE(FundStatistics::run(c, QString(), QStringLiteral("sck.price"), &data, &error)) << error.toStdString();
    ASSERT_EQ(data.rowCount(), 2);
    struct Row { const char *ssh; int count; double price; double amount; };
    const Row rows[] = {{"TP311/12", 2, 20.0, 40.0}, {"TP311/12", 1, 30.0, 30.0}};
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(data.value(r, QStringLiteral("ssh")).toString(), QString::fromLatin1(rows[r].ssh));
        EXPECT_EQ(data.value(r, QStringLiteral("bookcount1")).toInt(), rows[r].count);
        EXPECT_DOUBLE_EQ(data.value(r, QStringLiteral("price")).toDouble(), rows[r].price);
        EXPECT_DOUBLE_EQ(data.value(r, QStringLiteral("amount")).toDouble(), rows[r].amount);
        EXPECT_EQ(data.value(r, QStringLiteral("catatime")).toDate(), QDate(2024, 5, 6));
    }

    const QString pdf = m_dir.filePath(QStringLiteral("zj.pdf"));
    ASSERT_TRUE(writeReportPdf(FundStatistics::report(QStringLiteral("(青萝)")), data, pdf, &error))
        << error.toStdString();
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext gave nothing";
    QStringList lines;
    for (const QString &l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << squeezed(l);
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
    ASSERT_TRUE(FundStatistics::run(c, QStringLiteral("zsk.classcode='I242' OR (zsk.zch>10)"),
                                    QStringLiteral("zsk.classcode,sck.price DESC"), &data));
    ASSERT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.value(0, QStringLiteral("ssh")).toString(), QStringLiteral("I242/3:2"));
    EXPECT_DOUBLE_EQ(data.value(0, QStringLiteral("amount")).toDouble(), 15.5);
    EXPECT_DOUBLE_EQ(data.value(1, QStringLiteral("price")).toDouble(), 30.0);
    ASSERT_TRUE(FundStatistics::run(c, QStringLiteral("zsk.bookname='none'"), QString(), &data));
    EXPECT_EQ(data.rowCount(), 0);

    // A broken fragment is reported, not shown as an empty report.
    QString error;
    EXPECT_FALSE(FundStatistics::run(c, QStringLiteral("nosuchcolumn=1"), QString(), &data, &error));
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

    main.loadData(QString(), QString());
    ASSERT_NE(main.lastReportWindow(), nullptr);
    EXPECT_TRUE(qobject_cast<QPrintPreviewDialog *>(main.lastReportWindow()));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
}

KORVEL_DB_TESTS(FundStatisticsTest);
