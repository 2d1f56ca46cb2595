#include "circulation/statistics/periodreports.h"
#include "circulation/statistics/ui/ndzjytjfrm.h"
#include "circulation/statistics/ui/periodreportforms.h"
#include "common/globals.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;
using Kind = korvel::PeriodReportFrm::Kind;

namespace {

QString header(const QTableWidget *grid, int column)
{
    return grid->horizontalHeaderItem(column) ? grid->horizontalHeaderItem(column)->text() : QString();
}

QString cell(const QTableWidget *grid, int row, int column)
{
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}

QString cell(const QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

// The workbook the last export opened, as openpyxl reads the given cells.
QJsonObject exported(const QStringList &cells)
{
    EXPECT_EQ(fakeUi().urls.size(), 1u);
    if (fakeUi().urls.empty())
        return {};
    const QString path = fakeUi().urls.back().toLocalFile();
    const QJsonObject book = korvel::test::readWorkbook(path, cells);
    QFile::remove(path);
    return book;
}

QString value(const QJsonObject &book, const QString &cell)
{
    return korvel::test::workbookCell(book, 0, cell).value(QStringLiteral("v")).toVariant().toString();
}

// True when the sheet holds the cell as a number, which a sum adds up.
bool isNumber(const QJsonObject &book, const QString &cell)
{
    const QString type = korvel::test::workbookCell(book, 0, cell).value(QStringLiteral("type")).toString();
    return type == QLatin1String("int") || type == QLatin1String("float");
}

} // namespace

// March 2003: three class-I loans, one current; May: one TP312 loan and
// one of a barcode without a title. May 2005: loans of two reader types.
class PeriodReportFormsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        SubLib::setServerDateForTesting(QDateTime(QDate(2005, 6, 15), QTime(10, 0)));
        exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, bookname) VALUES (1, 'I247.5', 'A'), (2, 'TP312', 'B')"));
        exec(QStringLiteral("INSERT INTO sck (sckid, zskid, barcode, bookstatus) VALUES "
                            "(1, 1, 'I1', '库本'), (2, 1, 'I2', '库本'), (3, 1, 'I3', '库本'), (4, 2, 'T1', '库本')"));
        exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass, readunit) VALUES "
                            "('R1', '甲', '学生', '一班'), ('R2', '乙', '教师', '二班')"));
        exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate) VALUES "
                            "('R1', 'I1', '2003-03-05', '2003-04-05'), ('R2', 'X9', '2003-05-20', '2003-06-20'), "
                            "('R1', 'I3', '2005-05-03', '2005-06-03')"));
        exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) VALUES "
                            "('R1', 'I2', '2003-03-01', '2003-04-01', '2003-03-20'), "
                            "('R2', 'I3', '2003-03-31', '2003-04-30', '2003-04-02'), "
                            "('R2', 'T1', '2003-05-01', '2003-06-01', '2003-05-02'), "
                            "('R2', 'T1', '2005-05-31', '2005-06-30', '2005-06-01')"));
    }
    void TearDown() override
    {
        SubLib::setServerDateForTesting(QDateTime());
        DbTest::TearDown();
    }
    PeriodReportFrm *open(Kind kind, const QString &period)
    {
        auto *frm = new PeriodReportFrm(kind);
        frm->textDate()->setText(period);
        return frm;
    }
};

TEST_P(PeriodReportFormsTest, YearIsCheckedThenCountedShownAndExported)
{
    QPointer<PeriodReportFrm> frm = new PeriodReportFrm(Kind::YearByClass);
    EXPECT_EQ(frm->textDate()->text(), QStringLiteral("2005"));  // the server's year
    EXPECT_EQ(header(frm->Grid1(), 0), QStringLiteral("月份"));
    EXPECT_FALSE(frm->printButton()->isEnabled());
    for (const QString &refused : {QStringLiteral("1900"), QStringLiteral("2049"), QStringLiteral("99999"), QString(),
                                   QStringLiteral("20a3")}) {
        frm->textDate()->setText(refused);
        frm->startQuery();
        EXPECT_TRUE(fakeUi().messages.empty()) << qPrintable(refused);
        EXPECT_TRUE(frm->periodText().isEmpty()) << qPrintable(refused);
    }
    frm->textDate()->setText(QStringLiteral("2003.4"));
    frm->startQuery();
    EXPECT_TRUE(fakeUi().messages.empty()) << qPrintable(fakeUi().lastText());
    EXPECT_EQ(frm->periodText(), QStringLiteral("2003"));
    ASSERT_EQ(frm->dataRowCount(), 13);
    EXPECT_EQ(cell(frm->Grid1(), 2, 0), QStringLiteral("3月"));
    EXPECT_EQ(cell(frm->Grid1(), 2, 9), QStringLiteral("3"));   // I类
    EXPECT_EQ(cell(frm->Grid1(), 12, 0), QStringLiteral("合计"));
    EXPECT_EQ(cell(frm->Grid1(), 12, 18), QStringLiteral("1"));  // T类
    EXPECT_EQ(cell(frm->Grid1(), 12, 23), QStringLiteral("5"));
    EXPECT_TRUE(frm->printButton()->isEnabled());

    frm->exportExcel();
    const QJsonObject book = exported({QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("X3"),
                                       QStringLiteral("A4"), QStringLiteral("X16"), QStringLiteral("A17")});
    EXPECT_EQ(value(book, QStringLiteral("A1")), QStringLiteral("2003年图书借出分类统计报表"));
    EXPECT_EQ(book.value(QStringLiteral("sheets")).toArray().size(), 1);
    EXPECT_EQ(value(book, QStringLiteral("X3")), QStringLiteral("小计"));
    EXPECT_EQ(value(book, QStringLiteral("A4")), QStringLiteral("1月"));
    EXPECT_EQ(value(book, QStringLiteral("X16")), QStringLiteral("5"));
    EXPECT_TRUE(isNumber(book, QStringLiteral("X16")));
    EXPECT_FALSE(isNumber(book, QStringLiteral("A4")));
    EXPECT_EQ(value(book, QStringLiteral("A17")), QString());

    // The page form prints the last query's year on one landscape page.
    frm->textDate()->setText(QStringLiteral("2004"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        ASSERT_TRUE(frm->printPageForm(writer)) << qPrintable(fakeUi().lastText());
    }
    const QString text = korvel::test::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("2003年图书借出分类统计报表"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("2003-12-31")));
    EXPECT_TRUE(text.contains(QStringLiteral("此期间借阅总次数：")));
    EXPECT_EQ(text.count(u'\f'), 1);
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(PeriodReportFormsTest, MonthByClassHasADayRowEachAndATotal)
{
    PeriodReportFrm *frm = open(Kind::MonthByClass, QStringLiteral("2004-02"));
    EXPECT_EQ(header(frm->Grid1(), 0), QStringLiteral("日期"));
    frm->startQuery();
    ASSERT_EQ(frm->dataRowCount(), 30);
    EXPECT_EQ(header(frm->Grid1(), 0), QStringLiteral("第几天"));
    EXPECT_EQ(cell(frm->Grid1(), 28, 0), QStringLiteral("29"));
    EXPECT_EQ(cell(frm->Grid1(), 29, 0), QStringLiteral("合计"));
    frm->exportExcel();
    const QJsonObject book = exported({QStringLiteral("A1")});
    EXPECT_EQ(value(book, QStringLiteral("A1")), QStringLiteral("2004年2月图书借出统计报表"));

    // An unusable month: no query, nothing changes.
    fakeUi().reset();
    for (const QString &refused : {QStringLiteral("2003-13"), QString()}) {
        frm->textDate()->setText(refused);
        frm->startQuery();
        EXPECT_EQ(frm->periodText(), QStringLiteral("2004-02"));
    }
    EXPECT_TRUE(fakeUi().messages.empty());
    delete frm;
}

TEST_P(PeriodReportFormsTest, WorkloadShowsItsFiguresAndAFailureDisablesPrinting)
{
    PeriodReportFrm *frm = open(Kind::YearWorkload, QStringLiteral("2003"));
    frm->startQuery();
    ASSERT_EQ(frm->dataRowCount(), 13);
    EXPECT_EQ(cell(frm->Grid1(), 12, 1), QStringLiteral("5"));     // lent
    EXPECT_EQ(cell(frm->Grid1(), 12, 2), QStringLiteral("3"));     // returned
    EXPECT_EQ(cell(frm->Grid1(), 12, 4), QStringLiteral("0.00"));  // fines
    EXPECT_EQ(frm->figureText(QStringLiteral("labReaderCount")), QStringLiteral("2"));
    EXPECT_EQ(frm->figureText(QStringLiteral("labBookJieChu")), QStringLiteral("250.00%"));  // 5 loans, 2 readers
    EXPECT_EQ(frm->figureText(QStringLiteral("LabBiLv_0")), QStringLiteral("1,500.00%"));  // 5 × 12 of 4 copies
    ASSERT_TRUE(frm->printButton()->isEnabled());
    frm->exportExcel();
    {
        const QJsonObject book = exported({QStringLiteral("A16"), QStringLiteral("B16"), QStringLiteral("E16")});
        EXPECT_EQ(value(book, QStringLiteral("A16")), QStringLiteral("合计"));
        EXPECT_EQ(value(book, QStringLiteral("B16")), QStringLiteral("5"));
        EXPECT_TRUE(isNumber(book, QStringLiteral("B16")));
        EXPECT_TRUE(isNumber(book, QStringLiteral("E16")));  // fines
        EXPECT_EQ(korvel::test::workbookCell(book, 0, QStringLiteral("E16")).value(QStringLiteral("fmt")).toString(),
                  QStringLiteral("#,##0.00"));
    }
    fakeUi().reset();

    const QString setting = gConnectionString;
    gConnectionString = QStringLiteral("Driver=SQLite;Database=/nonexistent/gone.db;");
    frm->startQuery();
    gConnectionString = setting;
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    EXPECT_FALSE(frm->printButton()->isEnabled());
    EXPECT_FALSE(frm->cmdToExcel()->isEnabled());
    EXPECT_EQ(frm->dataRowCount(), 0);
    fakeUi().reset();
    frm->exportExcel();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("没有需要导出的数据！")});
    delete frm;
}

// The two per-reader figures stand under their heading, and every column
// of the grid, the last (注销册数) included, is seen whole at the window's
// size with a year's or a month's rows.
TEST_P(PeriodReportFormsTest, WorkloadFiguresHaveTheirHeadingAndTheGridFits)
{
    for (const auto &[kind, period] : {std::pair{Kind::YearWorkload, "2003"}, std::pair{Kind::MonthWorkload, "2003-03"}}) {
        PeriodReportFrm *frm = open(kind, QString::fromLatin1(period));
        frm->show();
        frm->startQuery();
        ASSERT_GT(frm->dataRowCount(), 12);
        QCoreApplication::processEvents();
        auto *heading = frm->findChild<QLabel *>(QStringLiteral("Label1_1"));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), QStringLiteral("人平均："));
        EXPECT_TRUE(heading->isVisible());
        auto *count = frm->findChild<QLabel *>(QStringLiteral("labReaderCount"));
        auto *lent = frm->findChild<QLabel *>(QStringLiteral("labBookJieChu"));
        auto *returned = frm->findChild<QLabel *>(QStringLiteral("labBookHuanHui"));
        auto *useRate = frm->findChild<QLabel *>(QStringLiteral("LabBiLv_0"));
        ASSERT_TRUE(count && lent && returned && useRate);
        auto top = [frm](QWidget *w) { return w->mapTo(frm, QPoint(0, 0)).y(); };
        EXPECT_LT(top(count), top(heading));
        EXPECT_LT(top(heading), top(lent));
        EXPECT_LT(top(lent), top(returned));
        EXPECT_LT(top(returned), top(useRate));

        QTableWidget *grid = frm->Grid1();
        const int last = grid->columnCount() - 1;
        EXPECT_EQ(header(grid, last), QStringLiteral("注销册数"));
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << period;
        EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width()) << period;
        delete frm;
    }
}

TEST_P(PeriodReportFormsTest, ReaderTypesByDayPrintAReportAndClose)
{
    exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('学生'), ('教师')"));
    QPointer<PeriodReportFrm> frm = open(Kind::MonthReaderType, QStringLiteral("2005-05"));
    frm->show();
    frm->startQuery();
    ASSERT_EQ(frm->dataRowCount(), 2);
    EXPECT_EQ(header(frm->Grid1(), 4), QStringLiteral("3 号"));
    EXPECT_EQ(cell(frm->Grid1(), 0, 0), QStringLiteral("学生"));
    EXPECT_EQ(cell(frm->Grid1(), 0, 4), QStringLiteral("1"));
    EXPECT_EQ(cell(frm->Grid1(), 1, 32), QStringLiteral("1"));  // 教师 on the 31st
    frm->exportExcel();
    const QJsonObject book = exported({QStringLiteral("A1"), QStringLiteral("E3"), QStringLiteral("AG3"),
                                       QStringLiteral("A4"), QStringLiteral("B4"), QStringLiteral("E4")});
    EXPECT_EQ(value(book, QStringLiteral("A1")), QStringLiteral("2005年5月读者借阅统计报表"));
    EXPECT_FALSE(isNumber(book, QStringLiteral("A4")));
    EXPECT_TRUE(isNumber(book, QStringLiteral("B4")));  // 小计
    EXPECT_TRUE(isNumber(book, QStringLiteral("E4")));
    EXPECT_EQ(value(book, QStringLiteral("E3")), QStringLiteral("3号"));
    EXPECT_EQ(value(book, QStringLiteral("AG3")), QStringLiteral("31号"));

    fakeUi().reset();
    frm->printReport();
    EXPECT_EQ(fakeUi().texts(),
              QStringList{QStringLiteral("请将打印机设置为【A4--横向(宽行)打印】\n设置正确后点击确定按钮！")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
    // Its preview, printed on A4 landscape with every day's column on the page.
    ReportPreviewFrm *preview = korvel::test::newestPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("各类读者月借出统计报表"));
    QTemporaryDir dir;
    korvel::test::expectPrintedOn(korvel::test::printPreview(preview, dir.filePath(QStringLiteral("types.pdf"))),
                                  korvel::test::kA4Landscape, {});
}

TEST_P(PeriodReportFormsTest, EachPageFormIsOnePageOfItsOrientation)
{
    struct Case { Kind kind; const char *period; bool landscape; const char16_t *title; };
    const Case cases[] = {
        {Kind::YearByClass, "2003", true, u"2003年图书借出分类统计报表"},
        {Kind::MonthByClass, "2003-03", true, u"2003年3月图书借出统计报表"},
        {Kind::YearWorkload, "2003", false, u"2003年流通工作量统计报表"},
        {Kind::MonthWorkload, "2003-03", false, u"2003年3月流通工作量统计报表"},
    };
    QTemporaryDir dir;
    QPrinter &printer = programPrinter();
    const int resolution = printer.resolution();
    printer.setResolution(96);  // the image need not be fine here
    const auto restore = qScopeGuard([&printer, resolution] {
        printer.setOutputFileName(QString());
        printer.setResolution(resolution);
    });
    // The user's set-up paper, which every page form leaves as it was.
    const QPageLayout setUp = printer.pageLayout();
    const auto keepSetUp = qScopeGuard([&printer, setUp] { printer.setPageLayout(setUp); });
    const QPageLayout userPaper = pageLayoutOf(Paper::custom(250, 176));
    for (const Case &c : cases) {
        PeriodReportFrm *frm = open(c.kind, QString::fromLatin1(c.period));
        frm->startQuery();
        printer.setPageLayout(userPaper);
        const QString pdf = dir.filePath(QString::fromLatin1(c.period) + QString::number(int(c.kind)) + QStringLiteral(".pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        fakeUi().reset();
        frm->printReport();
        ASSERT_EQ(fakeUi().messages.size(), 1u) << qPrintable(fakeUi().lastText());
        EXPECT_TRUE(fakeUi().lastText().contains(c.landscape ? QStringLiteral("A4--横向打印") : QStringLiteral("A4--纵向打印")));
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(60000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << qPrintable(out);
        const QSizeF page = korvel::test::readPdf(pdf).firstPage;
        EXPECT_TRUE(korvel::test::isPaper(page, c.landscape ? korvel::test::kA4Landscape : korvel::test::kA4Portrait))
            << qPrintable(korvel::test::pointsText(page));
        EXPECT_TRUE(printer.pageLayout().isEquivalentTo(userPaper));
        // The printer gets the form's image; its texts, drawn on a PDF writer:
        const QString textPdf = dir.filePath(QStringLiteral("text%1.pdf").arg(int(c.kind)));
        {
            QPdfWriter writer(textPdf);
            ASSERT_TRUE(frm->printPageForm(writer));
        }
        const QString text = korvel::test::pdfText(textPdf);
        EXPECT_TRUE(text.contains(QString::fromUtf16(c.title))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("2005-06-15 10:00:00")));  // the server's time
        if (c.kind == Kind::MonthWorkload)
            EXPECT_TRUE(text.contains(QStringLiteral("2003-3-31")));
        delete frm;
    }
}

TEST_P(PeriodReportFormsTest, ReadersOfAYearNarrowedByUnitAndType)
{
    exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('一班'), ('二班')"));
    QPointer<NdzjytjFrm> frm = new NdzjytjFrm;
    frm->show();
    EXPECT_EQ(frm->Text1()->text(), QStringLiteral("2005"));
    EXPECT_EQ(frm->Text2(0)->text(), QStringLiteral("全部"));

    // Only four digits pass, 退出 included.
    for (const QString &bad : {QStringLiteral("205"), QStringLiteral("20051"), QStringLiteral("20a3"),
                               QStringLiteral("-200"), QString()}) {
        fakeUi().reset();
        frm->Text1()->setText(bad);
        frm->quit();
        EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请输入4位数字的年")}) << qPrintable(bad);
        ASSERT_FALSE(frm.isNull());
        EXPECT_TRUE(frm->isVisible());
    }
    fakeUi().reset();
    frm->Text1()->setText(QStringLiteral(" 2003 "));
    frm->search();
    EXPECT_TRUE(fakeUi().messages.empty()) << qPrintable(fakeUi().lastText());
    EXPECT_EQ(frm->periodText(), QStringLiteral("2003"));
    ASSERT_EQ(frm->dataRowCount(), 2);
    EXPECT_EQ(cell(frm->resultGrid(), 0, 3), QStringLiteral("R1"));
    EXPECT_EQ(cell(frm->resultGrid(), 0, 5), QStringLiteral("2"));   // 小计
    EXPECT_EQ(cell(frm->resultGrid(), 0, 8), QStringLiteral("2"));   // 三月
    EXPECT_EQ(cell(frm->resultGrid(), 1, 3), QStringLiteral("R2"));
    EXPECT_TRUE(frm->cmdToExcel()->isEnabled());

    frm->exportExcel();
    const QJsonObject book = exported({QStringLiteral("A1"), QStringLiteral("C4"), QStringLiteral("D4"),
                                       QStringLiteral("Q3"), QStringLiteral("E4"), QStringLiteral("H4")});
    EXPECT_FALSE(isNumber(book, QStringLiteral("D4")));  // the card number
    EXPECT_TRUE(isNumber(book, QStringLiteral("E4")));   // 小计
    EXPECT_TRUE(isNumber(book, QStringLiteral("H4")));   // 三月
    EXPECT_EQ(value(book, QStringLiteral("A1")), QStringLiteral("2003年读者借阅统计报表"));
    EXPECT_EQ(value(book, QStringLiteral("C4")), QStringLiteral("学生"));
    EXPECT_EQ(value(book, QStringLiteral("D4")), QStringLiteral("R1"));
    EXPECT_EQ(value(book, QStringLiteral("Q3")), QStringLiteral("十二月"));

    // A unit with an apostrophe is a unit like any other: no reader, no error.
    fakeUi().reset();
    frm->Text2(0)->setText(QStringLiteral("O'Brien"));
    frm->search();
    EXPECT_TRUE(fakeUi().messages.empty()) << qPrintable(fakeUi().lastText());
    EXPECT_EQ(frm->dataRowCount(), 0);
    EXPECT_FALSE(frm->cmdToExcel()->isEnabled());

    // The unit list offers dzdw's units; a click takes one.
    frm->openList(0);
    ASSERT_TRUE(frm->choiceList()->isVisible());
    ASSERT_EQ(frm->choiceList()->rowCount(), 2);
    emit frm->choiceList()->cellClicked(1, 0);
    EXPECT_FALSE(frm->choiceList()->isVisible());
    EXPECT_EQ(frm->Text2(0)->text(), frm->choiceList()->item(1, 0)->text());

    // 打印 runs the boxes as they are, shows the report and closes the window.
    frm->Text2(0)->setText(QStringLiteral("全部"));
    frm->print();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frm.isNull());
    // Its preview, printed on A4 portrait with December's column on the page.
    ReportPreviewFrm *preview = korvel::test::newestPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("年读者统计表"));
    QTemporaryDir dir;
    korvel::test::expectPrintedOn(korvel::test::printPreview(preview, dir.filePath(QStringLiteral("readers.pdf"))),
                                  korvel::test::kA4Portrait, {});
}

// A year of many readers: 检索 shows the first rows without reading them
// all; scrolling reads on, and the Excel copy holds every reader.
TEST_P(PeriodReportFormsTest, ReadersOfAYearAreReadAsTheListNeedsThem)
{
    QStringList readers, loans;
    for (int i = 1; i <= 600; ++i) {
        const QString card = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
        readers << QStringLiteral("('%1', '读者', '学生', '三班')").arg(card);
        loans << QStringLiteral("('%1', 'C%2', '2004-0%3-01', '2004-09-01', '2004-09-01')").arg(card).arg(i).arg(1 + i % 9);
    }
    exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass, readunit) VALUES ") + readers.join(u','));
    exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate) VALUES ") + loans.join(u','));
    QPointer<NdzjytjFrm> frm = new NdzjytjFrm;
    frm->show();
    frm->Text1()->setText(QStringLiteral("2004"));
    frm->search();
    EXPECT_TRUE(fakeUi().messages.empty()) << qPrintable(fakeUi().lastText());
    const int first = frm->dataRowCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 600);
    EXPECT_EQ(cell(frm->resultGrid(), 0, 3), QStringLiteral("P0001"));
    frm->resultGrid()->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_GT(frm->dataRowCount(), first);
    // Scrolled past its first page, the list counts its readers; rows read
    // after far jumps and in order are those of the report read whole.
    EXPECT_EQ(frm->dataRowCount(), 600);
    QList<QVariantList> whole;
    {
        Connection c = connect();
        circulation::PeriodReports reports(c);
        ASSERT_TRUE(reports.loansPerReader(circulation::ReportPeriod{2004, 0}, QStringLiteral("全部"),
                                           QStringLiteral("全部"), &whole));
    }
    ASSERT_EQ(whole.size(), 600);
    for (int r : {599, 300, 0, 450})
        EXPECT_EQ(cell(frm->resultGrid(), r, 3), whole[r][2].toString()) << r;
    for (int r = 0; r < 600; ++r)
        ASSERT_EQ(cell(frm->resultGrid(), r, 5), whole[r][4].toString()) << r;

    frm->exportExcel();
    EXPECT_EQ(frm->dataRowCount(), 600);
    const QJsonObject book = exported({QStringLiteral("D603"), QStringLiteral("E603"), QStringLiteral("A604")});
    EXPECT_EQ(value(book, QStringLiteral("D603")), QStringLiteral("P0600"));
    EXPECT_EQ(value(book, QStringLiteral("E603")), QStringLiteral("1"));
    EXPECT_EQ(value(book, QStringLiteral("A604")), QString());
    delete frm;
}

KORVEL_DB_TESTS(PeriodReportFormsTest);
