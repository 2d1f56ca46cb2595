#include "cataloguing/printing/booknumberuse.h"
#include "cataloguing/printing/classstatistics.h"
#include "cataloguing/printing/newbooks.h"
#include "cataloguing/printing/ui/frmnewbookprint.h"
#include "cataloguing/printing/ui/frmzchuselist.h"
#include "cataloguing/printing/ui/frmzskflprint.h"
#include "cataloguing/printing/ui/frmzskfltj.h"
#include "common/ownername.h"
#include "common/ui/ctooltip.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;
using korvel::test::pdfLines;
using korvel::test::ProgramPrinterToPdf;

namespace {

const QString kPaperA4 = QStringLiteral("请将打印机设置为【A4--纵向打印】\r\n设置正确后点击确定按钮！");

// The first line of a PDF that contains what, blanks removed; "" when none.
QString lineWith(const QStringList &lines, const QString &what)
{
    for (const QString &l : lines)
        if (l.contains(what))
            return QString(l).remove(QLatin1Char(' '));
    return QString();
}

// The lines of a PDF that contain what, blanks removed.
QStringList linesWith(const QStringList &lines, const QString &what)
{
    QStringList out;
    for (const QString &l : lines.filter(what))
        out << QString(l).remove(QLatin1Char(' '));
    return out;
}

} // namespace

class BookNumberUseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, zch) VALUES (1, 'I247.5', 1), (2, 'I24', 3), "
                            "(3, 'I247', 2), (4, 'I25', 0), (5, 'i24''x', 5), (6, 'I2_4', 4), (7, 'I247.5', 6)"));
    }
    QStringList list(const QString &prefix)
    {
        Connection c = connect();
        QList<ZchUseList::Row> rows;
        QString error;
        EXPECT_TRUE(ZchUseList::getRecordset(c, prefix, &rows, &error)) << error.toStdString();
        QStringList out;
        for (const auto &r : rows)
            out << ZchUseList::line(r);
        return out;
    }
};

TEST_P(BookNumberUseTest, ListsAPrefixByBookNumberOnly)
{
    const QString bar = QStringLiteral("  |  ");
    const auto pad = [](const char *code) { return QString::fromLatin1(code).leftJustified(24); };
    EXPECT_EQ(list(QStringLiteral(" I24 ")),
              (QStringList{pad("I247.5") + bar + "1", pad("I247") + bar + "2", pad("I24") + bar + "3",
                           pad("i24'x") + bar + "5", pad("I247.5") + bar + "6"}));
    // An apostrophe matches itself; "_" is a wildcard of the pattern.
    EXPECT_EQ(list(QStringLiteral("I24'")), QStringList{pad("i24'x") + bar + "5"});
    EXPECT_EQ(list(QStringLiteral("I2_")).size(), 7);
    EXPECT_TRUE(list(QStringLiteral("Q")).isEmpty());
}

TEST_P(BookNumberUseTest, ReportsTheDatabasesText)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE zsk RENAME TO zsk_gone")));
    QList<ZchUseList::Row> rows{{QStringLiteral("x"), 1}};
    QString error;
    EXPECT_FALSE(ZchUseList::getRecordset(c, QStringLiteral("I"), &rows, &error));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("zsk"), Qt::CaseInsensitive)) << error.toStdString();
}

TEST_P(BookNumberUseTest, FormListsKeepsAndReportsFailures)
{
    FrmZchUseList form;
    form.Text1()->setText(QStringLiteral(" I24 "));
    form.cmdQuery()->click();
    ASSERT_EQ(form.List1()->count(), 5);
    EXPECT_EQ(form.List1()->item(0)->text(), QStringLiteral("I247.5").leftJustified(24) + QStringLiteral("  |  1"));
    form.Text1()->setText(QStringLiteral("   "));
    form.cmdQuery()->click();
    EXPECT_EQ(form.List1()->count(), 5);
    exec(QStringLiteral("ALTER TABLE zsk RENAME TO zsk_gone"));
    form.Text1()->setText(QStringLiteral("I"));
    form.cmdQuery()->click();
    EXPECT_EQ(form.List1()->count(), 0);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现以外错误!详细信息如下：\r\n")));
    EXPECT_TRUE(fakeUi().lastText().contains(QStringLiteral("zsk"), Qt::CaseInsensitive)) << fakeUi().lastText().toStdString();
}

TEST(BookNumberUseLine, LongClassNumbersAndMissingNumbers)
{
    const QString longCode(30, QLatin1Char('A'));
    EXPECT_EQ(ZchUseList::line({longCode, 7}), longCode + QStringLiteral("  |  7"));
    EXPECT_EQ(ZchUseList::line({QStringLiteral("TP3"), QVariant()}),
              QStringLiteral("TP3").leftJustified(24) + QStringLiteral("  |  "));
}

KORVEL_DB_TESTS(BookNumberUseTest);

// 1,200 copies in stock: 150 of class A (one title of two), the rest in
// TP, a lower-case "i", and an unknown class; some copies lost or written off.
class ClassStatisticsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        exec(QStringLiteral("INSERT INTO zsk (zskid, classcode) VALUES (1, 'A81'), (2, 'A82'), (3, 'TP3'), "
                            "(4, 'i24'), (5, '9x'), (6, NULL)"));
        Connection c = connect();
        ASSERT_TRUE(c.begin());
        struct Batch { int zskid; int count; const char16_t *status; const char *price; };
        const Batch batches[] = {
            {1, 150, u"库本", "10.10"}, {1, 2, u"注销", "5.00"}, {1, 1, u"丢失", "7.00"}, {3, 1000, u"借出", "1.00"},
            {4, 30, u"库本", "2.50"},   {5, 20, u"库本", "0.01"},
        };
        int n = 0;
        for (const Batch &b : batches)
            for (int i = 0; i < b.count; ++i)
                ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode, bookstatus, price) VALUES (?, ?, ?, ?)"),
                                   {b.zskid, QStringLiteral("B%1").arg(++n, 6, 10, QLatin1Char('0')),
                                    QString::fromUtf16(b.status), QString::fromLatin1(b.price)}))
                    << c.errorText().toStdString();
        ASSERT_TRUE(c.commit());
    }
};

TEST_P(ClassStatisticsTest, RowsPerMainClassWithOthersAndTotals)
{
    Connection c = connect();
    QString error;
    const auto rows = zskFenLeiTJ(c, &error);
    ASSERT_TRUE(rows) << error.toStdString();
    ASSERT_EQ(rows->size(), 24);
    const auto row = [&](const QString &label) {
        for (const auto &r : *rows)
            if (r.label == label)
                return r;
        ADD_FAILURE() << label.toStdString();
        return ClassHoldingsRow{};
    };
    EXPECT_EQ(rows->at(0).label, QStringLiteral("A"));
    EXPECT_EQ(rows->at(21).label, QStringLiteral("Z"));
    EXPECT_EQ(rows->at(22).label, QStringLiteral("其它"));
    EXPECT_EQ(rows->at(23).label, QStringLiteral("合计"));
    struct Expect { const char16_t *label; qint64 titles, copies, fen, off, offFen, stock, stockFen; };
    const Expect expected[] = {
        {u"A", 2, 153, 151500 + 1000 + 700, 2, 1000, 150, 151500},
        {u"T", 1, 1000, 100000, 0, 0, 1000, 100000},
        {u"I", 1, 30, 7500, 0, 0, 30, 7500},
        {u"其它", 2, 20, 20, 0, 0, 20, 20},
        {u"B", 0, 0, 0, 0, 0, 0, 0},
        {u"合计", 6, 1203, 260720, 2, 1000, 1200, 259020},
    };
    for (const Expect &e : expected) {
        const ClassHoldingsRow r = row(QString::fromUtf16(e.label));
        SCOPED_TRACE(QString::fromUtf16(e.label).toStdString());
        EXPECT_EQ(r.titles, e.titles);
        EXPECT_EQ(r.copies, e.copies);
        EXPECT_EQ(r.value.fen(), e.fen);
        EXPECT_EQ(r.writtenOff, e.off);
        EXPECT_EQ(r.writtenOffValue.fen(), e.offFen);
        EXPECT_EQ(r.inStock, e.stock);
        EXPECT_EQ(r.inStockValue.fen(), e.stockFen);
    }
}

TEST_P(ClassStatisticsTest, FiguresAndRates)
{
    for (int i = 0; i < 12; ++i)
        exec(QStringLiteral("INSERT INTO dzk (readercode, readstatus) VALUES (?, ?)"),
             {QStringLiteral("R%1").arg(i), i < 10 ? QStringLiteral("有效") : QStringLiteral("挂失")});
    Connection c = connect();
    const auto f = holdingsFigures(c);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->inStock, 1200);
    EXPECT_EQ(f->readers, 10);
    EXPECT_EQ(f->rateText(), QStringLiteral("12,000.00%"));
    EXPECT_EQ(classShareText(150, f->inStock), QStringLiteral("12.50%"));

    exec(QStringLiteral("DELETE FROM dzk"));
    const auto none = holdingsFigures(c);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->readers, 0);
    EXPECT_EQ(none->rateText(), QStringLiteral("—"));
}

TEST_P(ClassStatisticsTest, WindowFiguresPrintedPageAndTips)
{
    exec(QStringLiteral("DELETE FROM sck WHERE zskid = 1 AND bookstatus <> '库本'"));   // A: 150 copies, all in stock
    for (int i = 0; i < 10; ++i)
        exec(QStringLiteral("INSERT INTO dzk (readercode, readstatus) VALUES (?, '有效')"), {QStringLiteral("R%1").arg(i)});
    gOwnerName = QStringLiteral("某市");
    FrmZSKfltj form;
    EXPECT_FALSE(form.labBookCount()->isVisibleTo(&form));
    EXPECT_FALSE(form.cmdClick(2)->isEnabled());
    form.cmdNewSelect()->click();
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(form.Frame1()->title(), QStringLiteral("分类统计结果"));
    ASSERT_EQ(form.Grid1()->rowCount(), 24);
    EXPECT_EQ(form.Grid1()->item(0, 3)->text(), QStringLiteral("1,515.00"));
    EXPECT_EQ(form.Grid1()->horizontalHeaderItem(3)->text(), QStringLiteral("金额合计"));
    EXPECT_EQ(form.labBookCount()->text(), QStringLiteral("1200"));
    EXPECT_EQ(form.labReaderCount()->text(), QStringLiteral("10"));
    EXPECT_EQ(form.labBookBaoZhang()->text(), QStringLiteral("12,000.00%"));
    EXPECT_TRUE(form.labBookBaoZhang()->isVisibleTo(&form));
    EXPECT_TRUE(form.cmdClick(2)->isEnabled());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fl.pdf"));
    // The page goes on A4 portrait; the printer keeps the user's set-up.
    QPrinter &printer = programPrinter();
    const QPageLayout setUp = printer.pageLayout();
    const auto keepSetUp = qScopeGuard([&printer, setUp] { printer.setPageLayout(setUp); });
    printer.setPageLayout(pageLayoutOf(Paper::a4Landscape()));
    {
        ProgramPrinterToPdf to(pdf);
        form.cmdClick(2)->click();
    }
    EXPECT_EQ(fakeUi().texts(), QStringList{kPaperA4});
    const korvel::test::PdfContent printed = korvel::test::readPdf(pdf);
    EXPECT_TRUE(korvel::test::isPaper(printed.firstPage, korvel::test::kA4Portrait))
        << qPrintable(korvel::test::pointsText(printed.firstPage));
    for (const korvel::test::PdfWord &w : printed.words)
        EXPECT_TRUE(w.xMax <= printed.firstPage.width() && w.yMax <= printed.firstPage.height()) << qPrintable(w.text);
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(pageLayoutOf(Paper::a4Landscape())));
    const QStringList lines = pdfLines(pdf);
    EXPECT_FALSE(lineWith(lines, QStringLiteral("某市馆藏分类统计报表")).isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(lineWith(lines, QStringLiteral("A类")).contains(QStringLiteral("A类12.50%"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(lineWith(lines, QStringLiteral("图书实际库存册数")).contains(QStringLiteral("1200册")));
    EXPECT_TRUE(lineWith(lines, QStringLiteral("读者总人数")).contains(QStringLiteral("10位")));

    // No readers now: every figure is set again, the rate shows "—".
    exec(QStringLiteral("DELETE FROM dzk"));
    form.cmdNewSelect()->click();
    EXPECT_EQ(form.labReaderCount()->text(), QStringLiteral("0"));
    EXPECT_EQ(form.labBookBaoZhang()->text(), QStringLiteral("—"));
    EXPECT_EQ(form.page().rate, QStringLiteral("—"));
    EXPECT_EQ(form.page().share(0), QStringLiteral("12.50%"));

    // Tips: a class name in column 0, none elsewhere; 合计 keeps the tip; a
    // failed look-up leaves it empty without a message.
    form.gridPressed(1, 0);
    EXPECT_EQ(form.tooltip()->ToolText(form.Grid1()), QStringLiteral("哲学、宗教"));
    form.gridPressed(23, 0);
    EXPECT_EQ(form.tooltip()->ToolText(form.Grid1()), QStringLiteral("哲学、宗教"));
    form.gridPressed(1, 2);
    EXPECT_EQ(form.tooltip()->ToolText(form.Grid1()), QString());
    // T's tip is the main class's name, also when its row was stored after
    // the second-level classes of T.
    exec(QStringLiteral("DELETE FROM ztfdl WHERE leibie = 'T'"));
    exec(QStringLiteral("INSERT INTO ztfdl (leibie, mingcheng) VALUES ('T', '工业技术')"));
    ASSERT_EQ(form.Grid1()->item(17, 0)->text(), QStringLiteral("T"));
    form.gridPressed(17, 0);
    EXPECT_EQ(form.tooltip()->ToolText(form.Grid1()), QStringLiteral("工业技术"));
    {
        Connection c = connect();
        EXPECT_EQ(mainClassName(c, QStringLiteral("t")), QStringLiteral("工业技术"));
    }
    form.gridPressed(1, 0);
    exec(QStringLiteral("ALTER TABLE ztfdl RENAME TO ztfdl_gone"));
    form.gridPressed(2, 0);
    EXPECT_EQ(form.tooltip()->ToolText(form.Grid1()), QString());
    EXPECT_EQ(fakeUi().messages.size(), 1u);

    // A failed run tells why and disables the buttons; the window stays usable.
    exec(QStringLiteral("ALTER TABLE sck RENAME TO sck_gone"));
    form.cmdNewSelect()->click();
    EXPECT_TRUE(fakeUi().lastText().contains(QStringLiteral("sck"), Qt::CaseInsensitive)) << fakeUi().lastText().toStdString();
    EXPECT_FALSE(form.cmdClick(2)->isEnabled());
    EXPECT_TRUE(form.cmdNewSelect()->isEnabled());
    gOwnerName.clear();
}

TEST(ClassShare, RoundsAndGuards)
{
    struct Case { qint64 copies, total; const char *text; };
    const Case cases[] = {{150, 1200, "12.50%"}, {1, 3, "33.33%"}, {2, 3, "66.67%"}, {0, 10, "0.00%"},
                          {-5, 10, "0.00%"},     {5, 0, "0.00%"},   {7, 7, "100.00%"}};
    for (const Case &k : cases)
        EXPECT_EQ(classShareText(k.copies, k.total), QString::fromLatin1(k.text)) << k.copies << "/" << k.total;
    EXPECT_EQ((HoldingsFigures{12345, 10}.rateText()), QStringLiteral("123,450.00%"));
}

KORVEL_DB_TESTS(ClassStatisticsTest);

// Titles catalogued on 2003-05-06 in I and TP (three copies of one, a lost
// one of another), one the day after, one in a class without a ztfdl row;
// two days after, two in classes typed small, one of them second-level;
// three days after, classes whose second character belongs to a number.
class NewBookBulletinTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Connection c = connect();
        const QDate day(2003, 5, 6);
        struct Title { int id; const char *cls; int zch; const char16_t *name; QDate at; };
        const Title titles[] = {{1, "I247", 2, u"围城", day},     {2, "TP312", 1, u"编程", day},
                                {3, "I24", 1, u"子夜", day},      {4, "I25", 1, u"明天", day.addDays(1)},
                                {5, "W1", 1, u"无类", day},       {6, "I3", 7, u"丢了", day},
                                {7, "tn91", 3, u"通信", day.addDays(2)}, {8, "j51", 1, u"画册", day.addDays(2)},
                                {9, "T-65", 1, u"标准", day.addDays(3)}, {10, "T-0", 1, u"总论", day.addDays(3)},
                                {11, "K.3", 1, u"通史", day.addDays(3)}, {12, "K,2", 1, u"简史", day.addDays(3)},
                                {13, "K+1", 1, u"杂史", day.addDays(3)}, {14, "KZ1", 1, u"无类二", day.addDays(3)}};
        for (const Title &t : titles)
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, zch, bookname, catatime) VALUES (?, ?, ?, ?, ?)"),
                               {t.id, QString::fromLatin1(t.cls), t.zch, QString::fromUtf16(t.name), c.dialect().dateParam(t.at)}))
                << c.errorText().toStdString();
        struct Copy { const char *barcode; int zskid; const char16_t *status; };
        const Copy copies[] = {{"0001201", 1, u"库本"}, {"0001202", 1, u"借出"}, {"0001260", 1, u"库本"},
                               {"0001203", 2, u"库本"}, {"0001204", 3, u"库本"}, {"0001205", 4, u"库本"},
                               {"0001206", 5, u"库本"}, {"0001207", 6, u"丢失"}, {"0001301", 7, u"库本"},
                               {"0001302", 8, u"库本"}, {"0001401", 9, u"库本"}, {"0001402", 10, u"库本"},
                               {"0001403", 11, u"库本"}, {"0001404", 12, u"库本"}, {"0001405", 13, u"库本"},
                               {"0001406", 14, u"库本"}};
        for (const Copy &k : copies)
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode, bookstatus) VALUES (?, ?, ?)"),
                               {k.zskid, QString::fromLatin1(k.barcode), QString::fromUtf16(k.status)}));
    }
    QString summary(const NewBookBulletin::Criteria &k)
    {
        Connection c = connect();
        QString error;
        const auto groups = NewBookBulletin::query(c, k, &error);
        EXPECT_TRUE(groups) << error.toStdString();
        QStringList out;
        for (const auto &g : groups.value_or(QList<NewBookBulletin::Group>())) {
            QStringList ssh;
            for (const auto &r : g.rows)
                ssh << r.ssh;
            out << g.fenlei + QLatin1Char(':') + ssh.join(QLatin1Char(',')) + QLatin1Char('=')
                       + QString::number(g.copyCount());
        }
        return out.join(QLatin1Char(';'));
    }
};

TEST_P(NewBookBulletinTest, GroupsByMainClassAndCountsCopies)
{
    const QDate day(2003, 5, 6);
    EXPECT_EQ(summary({day, day}), QStringLiteral("文学:I24/1,I247/2,I247/2,I247/2=4;自动化技术、计算机技术:TP312/1=1"));
    EXPECT_EQ(summary({day, day.addDays(1)}),
              QStringLiteral("文学:I24/1,I247/2,I247/2,I247/2,I25/1=5;自动化技术、计算机技术:TP312/1=1"));
    EXPECT_EQ(summary({day.addDays(1), day}), QString());
    EXPECT_EQ(summary({day, day, true, QStringLiteral(" 0001200"), QStringLiteral("0001250 ")}),
              QStringLiteral("文学:I24/1,I247/2,I247/2=3;自动化技术、计算机技术:TP312/1=1"));
}

TEST_P(NewBookBulletinTest, SecondLevelAndSmallClassLettersFindTheirClass)
{
    const QDate day(2003, 5, 8);
    EXPECT_EQ(summary({day, day}), QStringLiteral("艺术:j51/1=1;无线电电子学、电信技术:tn91/3=1"));
    // A sign, point or comma after the letter is part of the number: the
    // one-letter class (KZ has no class and is left out).
    EXPECT_EQ(summary({day.addDays(1), day.addDays(1)}),
              QStringLiteral("历史、地理:K+1/1,K,2/1,K.3/1=3;工业技术:T-0/1,T-65/1=2"));
}

TEST_P(NewBookBulletinTest, AQueryFailureCarriesItsReason)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE ztfdl RENAME TO ztfdl_gone")));
    QString error;
    EXPECT_FALSE(NewBookBulletin::query(c, {QDate(2003, 5, 6), QDate(2003, 5, 6)}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_P(NewBookBulletinTest, PrintedReportGroupsByClassWithCopyCounts)
{
    Connection c = connect();
    const auto groups = NewBookBulletin::query(c, {QDate(2003, 5, 6), QDate(2003, 5, 6)});
    ASSERT_TRUE(groups);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("xs.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(NewBookBulletin::printNewBook(QStringLiteral("某市")), NewBookBulletin::reportData(*groups),
                               pdf, &error))
        << error.toStdString();
    const QStringList lines = pdfLines(pdf);
    EXPECT_EQ(lines.filter(QStringLiteral("某市图书馆新书目录")).size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(linesWith(lines, QStringLiteral("文献类型：")),
              (QStringList{QStringLiteral("文献类型：文学"), QStringLiteral("文献类型：自动化技术、计算机技术")}));
    EXPECT_EQ(linesWith(lines, QStringLiteral("本类合计：")),
              (QStringList{QStringLiteral("本类合计：4种图书"), QStringLiteral("本类合计：1种图书")}));
    EXPECT_EQ(lines.filter(QStringLiteral("I247/2")).size(), 3);
    EXPECT_FALSE(lineWith(lines, QStringLiteral("1/1")).isEmpty());
}

TEST_P(NewBookBulletinTest, DialogChecksThenShowsTheReport)
{
    SubLib::setServerDateForTesting(QDateTime(QDate(2003, 5, 6), QTime(9, 0)));
    gOwnerName = QStringLiteral("某市");
    auto *form = new FrmNewBookPrint;
    form->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(form->textDate(0)->text(), QStringLiteral("2003-05-06"));
    EXPECT_EQ(form->textDate(1)->text(), QStringLiteral("2003-05-06"));

    struct Case { const char *first, *second, *message; };
    const Case dates[] = {{"2003-13-01", "2003-05-06", "请输入正确的日期格式(例如:2003-01-01)"},
                          {"    -  -  ", "2003-05-06", "请输入正确的日期格式(例如:2003-01-01)"},
                          {"2003-05-06", "  03-05-06", "请输入完整的日期格式!(例如:2003-01-01)"}};
    for (const Case &k : dates) {
        fakeUi().reset();
        form->textDate(0)->setText(QString::fromLatin1(k.first));
        form->textDate(1)->setText(QString::fromLatin1(k.second));
        form->cmdClick(0)->click();
        EXPECT_EQ(fakeUi().texts(), QStringList{QString::fromUtf8(k.message)}) << k.first << " " << k.second;
    }

    // Barcodes of two lengths are refused before any query.
    form->textDate(0)->setText(QStringLiteral("2003-05-06"));
    form->textDate(1)->setText(QStringLiteral("2003-05-06"));
    form->Check1()->click();
    EXPECT_TRUE(form->Text1(0)->isEnabled());
    form->Text1(0)->setText(QStringLiteral("0001200"));
    form->Text1(1)->setText(QStringLiteral("00012500"));
    fakeUi().reset();
    form->cmdClick(0)->click();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("条码长度应该相同！请重新输入！")});
    form->Check1()->click();
    EXPECT_TRUE(form->Text1(1)->text().isEmpty());
    EXPECT_FALSE(form->Text1(1)->isEnabled());

    // Backwards: the paper message, then nothing found.
    fakeUi().reset();
    form->textDate(0)->setText(QStringLiteral("2003-05-07"));
    form->cmdClick(0)->click();
    EXPECT_EQ(fakeUi().texts(), (QStringList{kPaperA4, QStringLiteral("没有符合条件的图书！")}));
    EXPECT_EQ(form->reportWindow(), nullptr);

    // A failing query tells its reason.
    form->textDate(0)->setText(QStringLiteral("2003-05-06"));
    exec(QStringLiteral("ALTER TABLE ztfdl RENAME TO ztfdl_gone"));
    fakeUi().reset();
    form->cmdClick(0)->click();
    ASSERT_EQ(fakeUi().texts().size(), 2);
    EXPECT_TRUE(fakeUi().texts()[1].contains(QStringLiteral("ztfdl"), Qt::CaseInsensitive)) << fakeUi().texts()[1].toStdString();
    exec(QStringLiteral("ALTER TABLE ztfdl_gone RENAME TO ztfdl"));

    // Found: the report window opens and the dialog goes.
    QPointer<FrmNewBookPrint> alive(form);
    fakeUi().reset();
    form->cmdClick(0)->click();
    EXPECT_EQ(fakeUi().texts(), QStringList{kPaperA4});
    std::unique_ptr<QWidget> report(form->reportWindow());
    EXPECT_NE(report, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    gOwnerName.clear();
}

TEST(NewBookBulletinChecks, BarcodeRange)
{
    EXPECT_EQ(NewBookBulletin::checkBarcodes(QStringLiteral("0001200"), QStringLiteral("00012500")),
              QStringLiteral("条码长度应该相同！请重新输入！"));
    EXPECT_EQ(NewBookBulletin::checkBarcodes(QStringLiteral(" "), QStringLiteral("1")),
              QStringLiteral("条码区间没有填写完整！请重新输入！"));
    EXPECT_EQ(NewBookBulletin::checkBarcodes(QStringLiteral("0001200 "), QStringLiteral("0001250")), QString());
}

KORVEL_DB_TESTS(NewBookBulletinTest);
