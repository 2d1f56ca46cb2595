#include "common/ui/report/reportprinter.h"
#include "common/ui/designedfonts.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/uiseam.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QWidget>

#include <cmath>
#include <optional>

namespace korvel {

namespace {
QPrinter *g_printer = nullptr;

void deletePrinter()
{
    delete g_printer;
    g_printer = nullptr;
}

QFont qfontOf(const ReportFont &f)
{
    QFont font(f.family);
    // The painter draws in twips, so the font is sized in twips too.
    font.setPixelSize(std::max(1, int(f.pointSize * 20 + 0.5)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Glyphs straight from the character map: OpenType substitutions give
    // glyphs that a PDF cannot map back to their text, and report texts
    // need no shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Breaks a text into lines of at most width twips: between words, and
// inside a word that is wider than the line.
void wrapText(QTextLayout &layout, const QFont &font, const QString &text, double width,
              Qt::Alignment align)
{
    layout.setFont(font);
    layout.setText(text);
    QTextOption option(align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// Draws a text wrapped inside its box: the lines that start within the
// box's height (the first always), placed by the item's alignment.
void drawWrapped(QPainter &painter, const QRectF &box, const QFont &font, const QString &text,
                 Qt::Alignment align)
{
    QTextLayout layout;
    wrapText(layout, font, text, box.width(), align);
    int shown = 0;
    double height = 0;
    for (; shown < layout.lineCount(); ++shown) {
        const QTextLine line = layout.lineAt(shown);
        if (shown > 0 && line.y() + line.ascent() > box.height())
            break;
        height = line.y() + line.height();
    }
    double top = box.top();
    if (align & Qt::AlignVCenter)
        top += std::max(0.0, (box.height() - height) / 2);
    else if (align & Qt::AlignBottom)
        top += std::max(0.0, box.height() - height);
    for (int i = 0; i < shown; ++i)
        layout.lineAt(i).draw(&painter, QPointF(box.left(), top));
}

// Draws a one-line text in its box. A text a little wider than the box (a
// barcode, a date or an amount in a column laid out for shorter ones) is
// narrowed to fit rather than cut; a text far wider (a long title) is
// narrowed as far as it stays readable, and what still does not fit is cut
// at the box's edge.
void drawFitted(QPainter &painter, const QRectF &box, const QFont &font, const QString &text, Qt::Alignment align)
{
    constexpr double kNarrowest = 0.75;
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    if (width <= box.width() || box.width() <= 0) {
        painter.drawText(box, int(align) | Qt::TextSingleLine, text);
        return;
    }
    const double k = std::max(kNarrowest, box.width() / width);
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.translate(box.left(), 0);
    painter.scale(k, 1);
    painter.drawText(QRectF(0, box.top(), box.width() / k, box.height()), int(align) | Qt::TextSingleLine, text);
    painter.restore();
}

// Moves the painter's origin to the paper's corner and makes one unit a twip.
void toTwips(QPainter &painter, const QPagedPaintDevice &device)
{
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    painter.translate(-paint.topLeft());
    painter.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
}

bool paintAll(const Report &report, const ReportData &data, QPagedPaintDevice &device,
              QString *error)
{
    const ReportLayout layout = ReportLayout::build(report, data, frameOf(device, report.paper),
                                                    QDateTime::currentDateTime(), reportTextHeight);
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("无法在打印机或文件上输出报表。");
        return false;
    }
    for (int i = 0; i < layout.pageCount(); ++i) {
        if (i > 0 && !device.newPage()) {
            if (error)
                *error = QStringLiteral("无法开始报表的新一页。");
            painter.end();
            return false;
        }
        painter.save();
        toTwips(painter, device);
        paintReportPage(painter, layout, i);
        painter.restore();
    }
    painter.end();
    return true;
}
} // namespace

QPrinter &programPrinter()
{
    if (!g_printer) {
        g_printer = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(deletePrinter);
    }
    return *g_printer;
}

QPageLayout pageLayoutOf(const Paper &paper)
{
    const bool landscape = paper.isLandscape();
    const QSizeF upright = landscape ? QSizeF(paper.heightMm, paper.widthMm) : QSizeF(paper.widthMm, paper.heightMm);
    const QPageSize size(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

bool isCustomSize(const Paper &paper)
{
    return pageLayoutOf(paper).pageSize().id() == QPageSize::Custom;
}

void applyPaper(QPrinter &printer, const Paper &paper)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(paper));
}

KeepPrinterPaper::KeepPrinterPaper(QPrinter &printer)
    : m_printer(printer), m_layout(printer.pageLayout()), m_fullPage(printer.fullPage())
{
}

KeepPrinterPaper::~KeepPrinterPaper()
{
    m_printer.setPageLayout(m_layout);
    m_printer.setFullPage(m_fullPage);
}

PageFrame frameOf(const QPagedPaintDevice &device, const Paper &margins)
{
    return frameOf(device.pageLayout(), margins);
}

PageFrame frameOf(const QPageLayout &page, const Paper &margins)
{
    const QRectF full = page.fullRect(QPageLayout::Point);
    PageFrame f;
    f.width = int(full.width() * 20 + 0.5);
    f.height = int(full.height() * 20 + 0.5);
    f.left = margins.leftMargin;
    f.top = margins.topMargin;
    f.right = margins.rightMargin;
    f.bottom = margins.bottomMargin;
    return f;
}

int reportTextHeight(const ReportFont &font, const QString &text, int width)
{
    installFontSubstitutions();
    QTextLayout layout;
    wrapText(layout, qfontOf(font), text, width, Qt::AlignLeft);
    const int n = layout.lineCount();
    if (n == 0)
        return 0;
    const QTextLine last = layout.lineAt(n - 1);
    return int(std::ceil(last.y() + last.height()));
}

void paintReportPage(QPainter &painter, const ReportLayout &layout, int pageIndex)
{
    installFontSubstitutions();
    const Report &report = layout.report();
    const QFont defaultFont = qfontOf(report.font);
    painter.setPen(Qt::black);
    for (const PlacedBand &pb : layout.pages().at(pageIndex).bands) {
        for (const ReportItem &item : pb.band->items) {
            const QRectF r(ReportLayout::itemRect(pb, item));
            switch (item.kind) {
            case ReportItem::Kind::Line:
                painter.setPen(QPen(Qt::black, item.lineWidth));
                painter.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ReportItem::Kind::Box:
                painter.setPen(QPen(Qt::black, item.lineWidth));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
                break;
            default: {
                const QString text = layout.itemText(pb, item, pageIndex);
                if (text.isEmpty())
                    break;
                painter.setPen(Qt::black);
                const QFont font = item.font ? qfontOf(*item.font) : defaultFont;
                painter.setFont(font);
                if (item.wordWrap)
                    drawWrapped(painter, r, font, text, item.alignment);
                else
                    drawFitted(painter, r, font, text, item.alignment);
                break;
            }
            }
        }
    }
}

bool renderReport(const Report &report, const ReportData &data, QPagedPaintDevice &device,
                  QString *error)
{
    return paintAll(report, data, device, error);
}

bool writeReportPdf(const Report &report, const ReportData &data, const QString &path,
                    QString *error)
{
    QPdfWriter pdf(path);
    pdf.setCreator(QStringLiteral("Korvel"));
    pdf.setTitle(report.title);
    pdf.setResolution(600);
    pdf.setPageLayout(pageLayoutOf(report.paper));
    QString why;
    if (!paintAll(report, data, pdf, &why)) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”：%2").arg(path, why);
        return false;
    }
    return true;
}

bool printReport(QWidget *parent, const Report &report, const ReportData &data, bool askPrinter)
{
    QPrinter &printer = programPrinter();
    std::optional<KeepPrinterPaper> setUp;
    if (!report.usePrinterPaper) {
        setUp.emplace(printer);
        applyPaper(printer, report.paper);
    } else {
        printer.setFullPage(true);
    }
    if (askPrinter && !ui().printerDialog(parent, &printer))
        return false;
    // The dialog lists the standard sizes only and leaves a custom one for
    // the first of them: a label sheet or a card goes on its own size.
    if (setUp && isCustomSize(report.paper))
        applyPaper(printer, report.paper);
    QString error;
    if (!renderReport(report, data, printer, &error)) {
        msgBox(error, MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("操作提示"), parent);
        return false;
    }
    return true;
}

ReportPreviewFrm *showReportPreview(QWidget *parent, Report report, ReportData data)
{
    auto *dlg = new ReportPreviewFrm(std::move(report), std::move(data), parent);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowModality(Qt::NonModal);
    dlg->show();
    return dlg;
}

bool printWidgetImage(QWidget *form, QPagedPaintDevice &device, QString *error)
{
    const bool wasHidden = !form->isVisible();
    const bool hadAttr = form->testAttribute(Qt::WA_DontShowOnScreen);
    if (wasHidden) {
        // Lays the form out as if shown, without putting it on screen.
        form->setAttribute(Qt::WA_DontShowOnScreen, true);
        form->show();
    }
    QPainter painter;
    bool ok = painter.begin(&device);
    if (ok) {
        const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
        // One pixel of the form is 15 twips on paper.
        double sx = device.logicalDpiX() / 96.0;
        double sy = device.logicalDpiY() / 96.0;
        const QSize px = form->size();
        const double fit = std::min({1.0, double(paint.width()) / (px.width() * sx),
                                     double(paint.height()) / (px.height() * sy)});
        painter.scale(sx * fit, sy * fit);
        form->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
        painter.end();
    } else if (error) {
        *error = QStringLiteral("无法在打印机或文件上输出窗体。");
    }
    if (wasHidden) {
        form->hide();
        form->setAttribute(Qt::WA_DontShowOnScreen, hadAttr);
    }
    return ok;
}

} // namespace korvel
