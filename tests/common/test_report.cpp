#include "common/money.h"
#include "common/report/reportlayout.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/report/reportpreview.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"

#include <QDate>
#include <QLabel>
#include <QPdfWriter>
#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QPrinter>
#include <QScopeGuard>
#include <QSpinBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::fakeUi;

namespace {

// The text of a PDF, one entry per page (pdftotext separates pages by form feeds).
QStringList pdfPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    QStringList pages = text.replace(QLatin1Char('\t'), QLatin1Char(' ')).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString pdfInfo(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString squeeze(QString s)
{
    return s.remove(QLatin1Char(' '));
}

// Loans by reader unit: three units of 25, 40 and 3 rows, each with a price.
ReportData loans()
{
    ReportData d({QStringLiteral("readunit"), QStringLiteral("barcode"), QStringLiteral("price")});
    const struct { const char16_t *unit; int rows; } units[] = {{u"一班", 25}, {u"二班", 40}, {u"三班", 3}};
    int n = 0;
    for (const auto &u : units)
        for (int i = 0; i < u.rows; ++i, ++n)
            d.addRow({QString::fromUtf16(u.unit), QStringLiteral("B%1").arg(n, 6, 10, QLatin1Char('0')),
                      12.5 + (n % 3)});
    return d;
}

Report loanReport()
{
    Report r;
    r.title = QStringLiteral("借书超期统计表");
    r.reportHeader.setHeight(570).label(QStringLiteral("借书超期统计表"), 3402, 0, 3200, 567);
    r.pageHeader.setHeight(300).label(QStringLiteral("条形码"), 0, 0, 1550).label(QStringLiteral("价格"), 2000, 0, 1200)
        .line(0, 280, 9645);
    ReportGroup &g = r.addGroup(QStringLiteral("readunit"));
    g.header.setHeight(400).label(QStringLiteral("单位："), 0, 80, 800).field(QStringLiteral("readunit"), 800, 80, 2000);
    g.footer.setHeight(300).label(QStringLiteral("小计"), 0, 0, 800).count(800, 0, 800)
        .sum(QStringLiteral("price"), 2000, 0, 1200, 240, QStringLiteral("0.00"));
    r.detail.setHeight(300).field(QStringLiteral("barcode"), 0, 0, 1550)
        .field(QStringLiteral("price"), 2000, 0, 1200, 240, QStringLiteral("0.00"), Qt::AlignRight | Qt::AlignVCenter);
    r.pageFooter.setHeight(360).line(30, 0, 9645).label(QStringLiteral("第%p页 共%P页"), 6360, 60, 2400);
    r.reportFooter.setHeight(300).label(QStringLiteral("合计："), 0, 0, 800).count(800, 0, 800)
        .sum(QStringLiteral("price"), 2000, 0, 1200, 240, QStringLiteral("#,##0.00"));
    return r;
}

double sumOf(const ReportData &d, int first, int last)
{
    double s = 0;
    for (int i = first; i <= last; ++i)
        s += d.value(i, QStringLiteral("price")).toDouble();
    return s;
}

} // namespace

// Report data packs its rows: every value comes back as it went in, with
// its type, its null-ness and rows of any length, across many blocks.
TEST(ReportDataTest, ValuesComeBackAsTheyWentIn)
{
    const QList<QVariant> values = {
        QVariant(), QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<int>()),
        QString(), QStringLiteral(""), QStringLiteral("978-7-111-12345-6"), QStringLiteral("Müller"),
        QStringLiteral("计算机网络 / 第2版"), QStringLiteral("𠀀 outside the basic plane"), 0, -7, 2147483647,
        qlonglong(-9000000000LL), QDate(2024, 5, 1), QDate(), QVariant::fromValue(Money::fromFen(-4580)),
        12.5, true, QDateTime(QDate(2003, 5, 7), QTime(8, 30)),
    };
    ReportData d({QStringLiteral("v"), QStringLiteral("k")});
    const int rows = 20000;   // well past one block
    for (int r = 0; r < rows; ++r)
        d.addRow(r % 3 == 0 ? QVariantList{values.at(r % values.size()), r}
                            : QVariantList{values.at(r % values.size())});
    ASSERT_EQ(d.rowCount(), rows);
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE(r);
        const QVariant in = values.at(r % values.size());
        const QVariant out = d.value(r, QStringLiteral("V"));
        EXPECT_EQ(out.metaType(), in.metaType());
        EXPECT_EQ(out.isNull(), in.isNull());
        EXPECT_EQ(out, in);
        if (in.typeId() == QMetaType::QString)
            EXPECT_EQ(out.toString().isNull(), in.toString().isNull());
        EXPECT_EQ(d.value(r, 1), r % 3 == 0 ? QVariant(r) : QVariant());
        if (HasFailure())
            break;
    }
    EXPECT_FALSE(d.value(rows, 0).isValid());
    EXPECT_FALSE(d.value(-1, 0).isValid());
    EXPECT_FALSE(d.value(0, 2).isValid());
    EXPECT_FALSE(d.value(0, QStringLiteral("none")).isValid());
}

TEST(ReportLayoutTest, GroupedReportPrintsPagesGroupsAndSumsInItsPdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("loans.pdf"));
    const Report r = loanReport();
    const ReportData d = loans();
    QString error;
    ASSERT_TRUE(writeReportPdf(r, d, pdf, &error)) << error.toStdString();

    const QStringList pages = pdfPages(pdf);
    const ReportLayout layout = ReportLayout::build(r, d, PageFrame::of(r.paper));
    ASSERT_GE(layout.pageCount(), 2);
    ASSERT_EQ(pages.size(), layout.pageCount());
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Pages: +%1\n").arg(pages.size()))));
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(squeeze(pages[i]).contains(QStringLiteral("第%1页共%2页").arg(i + 1).arg(pages.size())))
            << "page " << i + 1 << ":\n" << pages[i].toStdString();
    // The title only on the first page, the column headers on every page.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("借书超期统计表")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("借书超期统计表")));
    for (const QString &p : pages)
        EXPECT_TRUE(p.contains(QStringLiteral("条形码")));

    const QString all = squeeze(pages.join(QString()));
    EXPECT_TRUE(all.contains(QStringLiteral("单位：一班")));
    EXPECT_TRUE(all.contains(QStringLiteral("单位：二班")));
    EXPECT_TRUE(all.contains(QStringLiteral("单位：三班")));
    EXPECT_TRUE(all.contains(QStringLiteral("小计25") + QString::number(sumOf(d, 0, 24), 'f', 2)));
    EXPECT_TRUE(all.contains(QStringLiteral("小计40") + QString::number(sumOf(d, 25, 64), 'f', 2)));
    EXPECT_TRUE(all.contains(QStringLiteral("小计3") + QString::number(sumOf(d, 65, 67), 'f', 2)));
    EXPECT_TRUE(all.contains(QStringLiteral("合计：68") + QLocale::c().toString(sumOf(d, 0, 67), 'f', 2)));
    EXPECT_TRUE(all.contains(QStringLiteral("B000067")));
}

TEST(ReportLayoutTest, BandsBreakAcrossPagesAsBandedReportsDo)
{
    // A page of 10 000 twips with 500-twip margins and a 500-twip footer
    // leaves room for 8 500 twips of bands below the top margin.
    PageFrame frame{9000, 10000, 500, 500, 500, 500};
    Report r;
    r.pageHeader.setHeight(500).label(QStringLiteral("H"), 0, 0, 100);
    r.pageFooter.setHeight(500).label(QStringLiteral("%p/%P"), 0, 0, 1000);
    r.detail.setHeight(1000).field(QStringLiteral("k"), 0, 0, 100);
    ReportGroup &g = r.addGroup(QStringLiteral("k"));
    g.header.setHeight(1000);
    g.footer.setHeight(500).sum(QStringLiteral("v"), 0, 0, 100);
    r.pageFooter.sum(QStringLiteral("v"), 2000, 0, 500);

    ReportData d({QStringLiteral("k"), QStringLiteral("v")});
    // Group a: page header 500 + group header 1000 + 6 × 1000 puts a's footer
    // at 8000 and ends at 8500.
    for (int i = 0; i < 6; ++i)
        d.addRow({QStringLiteral("a"), 1});
    // Group b: its header alone would fit above 9000, but not with its
    // first row, so both move to page 2.
    for (int i = 0; i < 2; ++i)
        d.addRow({QStringLiteral("b"), 10});

    const ReportLayout layout = ReportLayout::build(r, d, frame);
    ASSERT_EQ(layout.pageCount(), 2);
    const LaidOutPage &p1 = layout.pages()[0];
    const LaidOutPage &p2 = layout.pages()[1];
    // Page 1: page header, group header, 6 details, footer of a, page footer.
    ASSERT_EQ(p1.bands.size(), 10);
    EXPECT_EQ(p1.bands[0].band, &r.pageHeader);
    EXPECT_EQ(p1.bands[1].band, &r.groups[0].header);
    EXPECT_EQ(p1.bands[8].band, &r.groups[0].footer);
    EXPECT_EQ(p1.bands[8].y, 8000);
    EXPECT_EQ(p1.bands[9].band, &r.pageFooter);
    EXPECT_EQ(p1.bands[9].y, 9000);
    EXPECT_EQ(p2.bands[1].band, &r.groups[0].header);
    EXPECT_EQ(p2.bands[1].y, 1000);

    const auto text = [&](int page, int band, int item) {
        const PlacedBand &pb = layout.pages()[page].bands[band];
        return layout.itemText(pb, pb.band->items[item], page);
    };
    EXPECT_EQ(text(0, 8, 0), QStringLiteral("6"));    // group a's sum
    EXPECT_EQ(text(0, 9, 0), QStringLiteral("1/2"));  // page n of m
    EXPECT_EQ(text(0, 9, 1), QStringLiteral("6"));    // page 1's rows
    EXPECT_EQ(text(1, int(p2.bands.size()) - 1, 1), QStringLiteral("20"));
    EXPECT_EQ(text(1, int(p2.bands.size()) - 2, 0), QStringLiteral("20"));

    // A group that asks for a new page starts one, but not on an empty page.
    r.groups[0].header.newPageBefore = true;
    r.groups[0].header.setHeight(100);
    ReportData small({QStringLiteral("k"), QStringLiteral("v")});
    for (const char *k : {"a", "b", "c"})
        small.addRow({QString::fromLatin1(k), 1});
    EXPECT_EQ(ReportLayout::build(r, small, frame).pageCount(), 3);

    // No rows: one page with the headers and footers.
    const ReportLayout empty = ReportLayout::build(r, ReportData({QStringLiteral("k")}), frame);
    ASSERT_EQ(empty.pageCount(), 1);
    EXPECT_EQ(empty.pages()[0].bands.size(), 2);
}

TEST(ReportLayoutTest, ValuesShowUnderTheirFormats)
{
    struct Case { QVariant value; const char *format; const char16_t *shown; };
    const Case cases[] = {
        {12.5, "0.00", u"12.50"},
        {1234567.5, "#,##0.00", u"1,234,567.50"},
        {QStringLiteral("12.5"), "0.00", u"12.50"},
        {7, "", u"7"},
        {0.1 + 0.2, "", u"0.3"},
        {QDate(2024, 1, 5), "", u"2024-01-05"},
        {QDate(2024, 1, 5), "long", u"2024年1月5日"},
        {QStringLiteral("2024-01-05"), "yyyy/MM/dd", u"2024/01/05"},
        {QStringLiteral("  text  "), "", u"text"},
        {QVariant(), "0.00", u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatReportValue(c.value, QString::fromLatin1(c.format)), QString::fromUtf16(c.shown))
            << c.value.toString().toStdString() << " / " << c.format;
}

TEST(ReportLayoutTest, CardSizedPaperAndLandscapeReachThePdf)
{
    QTemporaryDir dir;
    Report card;
    card.paper = Paper::custom(150, 75);
    card.detail.setHeight(3000).field(QStringLiteral("t"), 0, 0, 6000);
    ReportData d({QStringLiteral("t")});
    d.addRow({QStringLiteral("中国图书馆分类法")});
    d.addRow({QStringLiteral("第二张卡片")});
    const QString path = dir.filePath(QStringLiteral("card.pdf"));
    ASSERT_TRUE(writeReportPdf(card, d, path));
    const QString info = pdfInfo(path);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +425(\\.\\d+)? x 21[23](\\.\\d+)? pts"))))
        << info.toStdString();
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("第二张卡片")));

    Report wide;
    wide.paper = Paper::a4Landscape();
    wide.detail.setHeight(300).field(QStringLiteral("t"), 0, 0, 6000);
    ASSERT_TRUE(writeReportPdf(wide, d, path));
    EXPECT_TRUE(pdfInfo(path).contains(QRegularExpression(QStringLiteral("Page size: +84[12](\\.\\d+)? x 595"))))
        << pdfInfo(path).toStdString();
}

// A report's PDF is searchable for every character drawn, in each designed
// family: ideographs whose look a Kangxi radical shares (月 日 页 一 长 门…)
// come back as themselves, not as the radical.
TEST(ReportPrintingTest, PdfTextGivesBackTheCharactersDrawn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notice.pdf"));
    const QString line = QStringLiteral("应还日期2026年12月17日，一长门马见车贝青黄");
    Report r;
    r.detail.setHeight(1200).field(QStringLiteral("t"), 0, 0, 8000);
    for (const char16_t *family : {u"黑体", u"楷体"})
        r.detail.field(QStringLiteral("t"), 0, family[0] == u'黑' ? 400 : 800, 8000)
            .font(ReportFont{QString::fromUtf16(family)});
    r.pageFooter.setHeight(360).label(QStringLiteral("报表日期：%D"), 705, 60, 3000)
        .label(QStringLiteral("第%p页 共%P页"), 6360, 60, 2400);
    ReportData d({QStringLiteral("t")});
    d.addRow({line});
    ASSERT_TRUE(writeReportPdf(r, d, path));
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeeze(pages[0]);
    EXPECT_EQ(text.count(line), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第1页共1页"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDate::currentDate().toString(QStringLiteral("报表日期：yyyy年M月d日"))))
        << text.toStdString();
    for (const QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "radical U+" << std::hex << int(c.unicode());
}

TEST(ReportPrintingTest, PreviewIsNotModalAndDrawsThePages)
{
    QPointer<ReportPreviewFrm> dlg = showReportPreview(nullptr, loanReport(), loans());
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("借书超期统计表"));
    const int pages = dlg->pageCount();
    ASSERT_GE(pages, 2);
    auto *pageBox = dlg->findChild<QSpinBox *>(QStringLiteral("txtPage"));
    auto *label = dlg->findChild<QLabel *>(QStringLiteral("labPages"));
    ASSERT_TRUE(pageBox && label);
    EXPECT_TRUE(label->text().contains(QString::number(pages)));
    auto action = [&](const char *name) { return dlg->findChild<QAction *>(QString::fromLatin1(name)); };
    EXPECT_FALSE(action("cmdPrev")->isEnabled());

    // The page on screen is the one the layout holds, drawn as the PDF draws it.
    auto *view = dlg->findChild<QWidget *>(QStringLiteral("pageView"));
    ASSERT_NE(view, nullptr);
    auto dark = [](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
        return n;
    };
    const int firstInk = dark(view->grab().toImage());
    action("cmdLast")->trigger();
    EXPECT_EQ(dlg->currentPage(), pages - 1);
    EXPECT_EQ(pageBox->value(), pages);
    EXPECT_FALSE(action("cmdNext")->isEnabled());
    EXPECT_NE(dark(view->grab().toImage()), firstInk); // the last page is not the first one again
    pageBox->setValue(1);
    EXPECT_EQ(dlg->currentPage(), 0);
    action("cmdNext")->trigger();
    EXPECT_EQ(dlg->currentPage(), 1);
    dlg->showPage(pages + 5);
    EXPECT_EQ(dlg->currentPage(), pages - 1);

    const QSize before = view->sizeHint();
    action("cmdZoomIn")->trigger();
    EXPECT_GT(view->sizeHint().width(), before.width());
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull()); // deletes itself when closed
}

TEST(ReportPrintingTest, PageShapedFormPrintsAsItsImage)
{
    QWidget form;
    form.resize(600, 400);
    auto *layout = new QVBoxLayout(&form);
    auto *title = new QLabel(QStringLiteral("2024年图书借出分类统计报表"), &form);
    title->setObjectName(QStringLiteral("Title"));
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("打印日期：2024-05-06"), &form));
    ASSERT_FALSE(form.isVisible());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("form.pdf"));
    {
        QPdfWriter pdf(path);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QString error;
        ASSERT_TRUE(printWidgetImage(&form, pdf, &error)) << error.toStdString();
    }
    EXPECT_FALSE(form.isVisible());
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("2024年图书借出分类统计报表")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("打印日期：2024-05-06")));
}

// Growing boxes: a fake measure (300 twips a line of ten characters) makes
// the band as tall as its longest wrapped text; the items below the box move
// down, the column rules lengthen, and a grown band that no longer fits
// starts the next page. Without a measure or without canGrow nothing grows.
TEST(ReportLayoutTest, WrappedBoxesGrowTheirBand)
{
    const ReportTextHeight tenPerLine = [](const ReportFont &, const QString &text, int) {
        return 300 * int((text.size() + 9) / 10);
    };
    Report r;
    r.detail.setHeight(540)
        .field(QStringLiteral("t"), 0, 0, 1000, 495).wrap(true)
        .field(QStringLiteral("n"), 1100, 0, 500, 300)
        .line(1050, 0, 0, 540)       // a column rule down the band
        .line(0, 520, 2000)          // the rule under the row
        .label(QStringLiteral("x"), 0, 500, 100, 20);
    PageFrame frame{9000, 6000, 500, 500, 500, 500};
    ReportData d({QStringLiteral("t"), QStringLiteral("n")});
    d.addRow({QStringLiteral("短"), 1});                         // one line: no growth
    d.addRow({QString(35, QChar(u'书')), 2});                    // four lines: 1200 - 495
    d.addRow({QString(25, QChar(u'书')), 3});                    // three lines: 900 - 495
    d.addRow({QString(), 4});

    const ReportLayout layout = ReportLayout::build(r, d, frame, QDateTime::currentDateTime(), tenPerLine);
    const QList<PlacedBand> &bands = layout.pages()[0].bands;
    ASSERT_EQ(bands.size(), 4);
    const int grows[] = {0, 705, 405, 0};
    int y = 500;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bands[i].grow, grows[i]) << "row " << i;
        EXPECT_EQ(bands[i].y, y) << "row " << i;
        y += 540 + grows[i];
    }
    const PlacedBand &tall = bands[1];
    const QList<ReportItem> &items = r.detail.items;
    EXPECT_EQ(ReportLayout::itemRect(tall, items[0]), QRect(tall.x, tall.y, 1000, 495 + 705));
    EXPECT_EQ(ReportLayout::itemRect(tall, items[1]), QRect(tall.x + 1100, tall.y, 500, 300));
    EXPECT_EQ(ReportLayout::itemRect(tall, items[2]).height(), 540 + 705);
    EXPECT_EQ(ReportLayout::itemRect(tall, items[3]).top(), tall.y + 520 + 705);
    EXPECT_EQ(ReportLayout::itemRect(tall, items[4]).top(), tall.y + 500 + 705);

    // 5000 twips of body: rows of 540, 1245, 945, 540 and 1245 fill page 1
    // down to 5015; the next long row no longer fits and opens page 2.
    d.addRow({QString(35, QChar(u'书')), 5});
    d.addRow({QString(35, QChar(u'书')), 6});
    const ReportLayout paged = ReportLayout::build(r, d, frame, QDateTime::currentDateTime(), tenPerLine);
    ASSERT_EQ(paged.pageCount(), 2);
    EXPECT_EQ(paged.pages()[0].bands.size(), 5);
    EXPECT_EQ(paged.pages()[1].bands[0].y, 500);
    EXPECT_EQ(paged.pages()[1].bands[0].grow, 705);

    // A text taller than a page grows to the page's body only.
    ReportData huge({QStringLiteral("t"), QStringLiteral("n")});
    huge.addRow({QString(1000, QChar(u'书')), 1});
    EXPECT_EQ(ReportLayout::build(r, huge, frame, QDateTime::currentDateTime(), tenPerLine)
                  .pages()[0].bands[0].grow, 5000 - 540);

    // Without a measure, or with wrap but no growth, every band keeps its height.
    for (const bool measured : {false, true}) {
        Report fixed = r;
        if (measured)
            fixed.detail.items[0].canGrow = false;
        const ReportLayout flat = ReportLayout::build(fixed, d, frame, QDateTime::currentDateTime(),
                                                      measured ? tenPerLine : ReportTextHeight());
        for (const PlacedBand &pb : flat.pages()[0].bands)
            EXPECT_EQ(pb.grow, 0);
    }
}

// On paper: a wrapped 495-twip box shows two lines of a long title and
// drops the rest; the growing box shows every line and pushes the next
// row down; an unwrapped box keeps its one line.
TEST(ReportPrintingTest, WrappedTextBreaksInsideItsBoxInThePdf)
{
    // About five characters of 9 points a line of 1000 twips.
    const QString title = QStringLiteral("计算机程序设计教程数据结构算法导论操作系统");
    const QString first = QStringLiteral("计算机程序"), second = QStringLiteral("设计教程数");
    ASSERT_GT(reportTextHeight(ReportFont(), title, 1000), 495);
    EXPECT_EQ(reportTextHeight(ReportFont(), QStringLiteral("计算"), 1000),
              reportTextHeight(ReportFont(), QStringLiteral("计"), 1000));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wrap.pdf"));
    ReportData d({QStringLiteral("t"), QStringLiteral("k")});
    d.addRow({title, QStringLiteral("第一行")});
    d.addRow({QStringLiteral("短书名"), QStringLiteral("第二行")});

    for (const bool grow : {false, true}) {
        Report r;
        r.detail.setHeight(540).field(QStringLiteral("t"), 0, 0, 1000, 495).wrap(grow)
            .field(QStringLiteral("k"), 5000, 0, 1500, 300);
        ASSERT_TRUE(writeReportPdf(r, d, path));
        const QString text = squeeze(pdfPages(path).join(QString()));
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Line by line: the first part of the title beside its row's key,
        // the second below it, the key of the next row after them.
        const qsizetype a = lines.indexOf(first + QStringLiteral("第一行"));
        ASSERT_GE(a, 0) << text.toStdString();
        ASSERT_GT(lines.size(), a + 1);
        EXPECT_TRUE(lines[a + 1].startsWith(second)) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("导论")), grow) << text.toStdString();
        // The next row comes below every line drawn.
        EXPECT_GT(text.indexOf(QStringLiteral("短书名")), text.indexOf(grow ? QStringLiteral("导论") : second));
    }

    Report single;
    single.detail.setHeight(540).field(QStringLiteral("t"), 0, 0, 1000, 495)
        .field(QStringLiteral("k"), 5000, 0, 1500, 300);
    ASSERT_TRUE(writeReportPdf(single, d, path));
    EXPECT_TRUE(squeeze(pdfPages(path).join(QString())).contains(title));
}

// The paper a report names reaches the preview, the printer dialog and the
// printed PDF, through the test seam and through Qt's own printer dialog,
// which keeps a standard size and drops a custom one (a label sheet, a card)
// for a size of its own list.
TEST(ReportPaperTest, ThePreviewTheDialogAndThePdfGetTheReportsPaper)
{
    using namespace korvel::test;
    struct Case { Paper paper; PaperSize size; };
    const Case cases[] = {
        {Paper::a4(), kA4Portrait},
        {Paper::a4Landscape(), kA4Landscape},
        {Paper{149, 250, 248, 200, 248, 0}, kLabels149x250},
        {Paper{177, 267, 420, 0, 420, 0}, kLabels177x267},
        {Paper::custom(150, 75), kCard150x75},
    };
    const bool realDialog[] = {false, true};
    QTemporaryDir dir;
    for (const bool real : realDialog) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.size.name) + (real ? ", Qt's printer dialog" : ", the test seam"));
            fakeUi().reset();
            Report r;
            r.paper = c.paper;
            r.detail.setHeight(300).field(QStringLiteral("t"), 0, 0, 1500);
            const PrintedReport printed =
                printFromPreview(r, sampleRows(r, {{QStringLiteral("t"), QStringLiteral("0000123456789")}}),
                                 dir.filePath(QStringLiteral("paper.pdf")), real ? PrinterDialog::Qt : PrinterDialog::Seam);
            ASSERT_TRUE(printed.printed);
            EXPECT_TRUE(isPaper(printed.previewPaper, c.size)) << qPrintable(pointsText(printed.previewPaper));
            EXPECT_TRUE(isPaper(printed.dialogPaper, c.size)) << qPrintable(pointsText(printed.dialogPaper));
            EXPECT_TRUE(isPaper(printed.pdf.firstPage, c.size)) << qPrintable(pointsText(printed.pdf.firstPage));
            EXPECT_EQ(cutValue(printed, QStringLiteral("t"), QStringLiteral("0000123456789")), QString());
        }
    }
}

// A report on a paper of its own leaves the program's printer on the paper
// the user set up (打印机设置): a report laid out on the set-up paper comes
// out on it after a label sheet or a landscape list, and a cancelled
// dialog changes nothing either.
TEST(ReportPaperTest, AReportOnItsOwnPaperKeepsTheSetUpPaper)
{
    using namespace korvel::test;
    QPrinter &printer = programPrinter();
    const QPageLayout before = printer.pageLayout();
    const auto restore = qScopeGuard([&] { printer.setPageLayout(before); });
    // The user's set-up: A4 landscape.
    printer.setPageLayout(pageLayoutOf(Paper::a4Landscape()));
    Report onSetUp;
    onSetUp.usePrinterPaper = true;
    onSetUp.detail.setHeight(300).field(QStringLiteral("t"), 0, 0, 1500);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("p.pdf"));
    for (const Paper &own : {Paper{149, 250, 248, 200, 248, 0}, Paper::a4()}) {
        for (const bool cancel : {false, true}) {
            fakeUi().reset();
            fakeUi().acceptPrinter = !cancel;
            Report r;
            r.paper = own;
            r.detail = onSetUp.detail;
            printFromPreview(r, sampleRows(r), pdf, PrinterDialog::Seam);
            EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape) << own.widthMm << " " << cancel;
            fakeUi().reset();
            const PrintedReport next = printFromPreview(onSetUp, sampleRows(onSetUp), pdf);
            EXPECT_TRUE(isPaper(next.previewPaper, kA4Landscape)) << qPrintable(pointsText(next.previewPaper));
            EXPECT_TRUE(isPaper(next.pdf.firstPage, kA4Landscape)) << qPrintable(pointsText(next.pdf.firstPage));
        }
    }
}
