#pragma once
#include "common/report/report.h"
#include "common/report/reportdata.h"
#include "common/report/reportlayout.h"

#include <QPageLayout>
#include <QString>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace korvel {

class ReportPreviewFrm;

// The program's one printer, which page set-up edits and every report and
// page-shaped form prints on. Created on first use; lives until the
// application object goes.
QPrinter &programPrinter();

// The page of a paper: its size held upright, its orientation and no
// margins (a report keeps its own).
QPageLayout pageLayoutOf(const Paper &paper);

// Whether a paper is a size of its own (a label sheet, a card) rather than
// one of the standard sizes a printer dialog lists.
bool isCustomSize(const Paper &paper);

// Sets a printer's paper to a report's paper (full page; the report keeps
// its own margins).
void applyPaper(QPrinter &printer, const Paper &paper);

// Keeps a printer's paper as the user set it up (打印机设置, or the
// printer's default) while a report or a page-shaped form prints on a paper
// of its own, and puts it back when it goes: the next report that prints on
// the set-up paper, and every check of it, finds the user's paper rather
// than the one the last report named.
class KeepPrinterPaper {
public:
    explicit KeepPrinterPaper(QPrinter &printer);
    ~KeepPrinterPaper();
    KeepPrinterPaper(const KeepPrinterPaper &) = delete;
    KeepPrinterPaper &operator=(const KeepPrinterPaper &) = delete;

private:
    QPrinter &m_printer;
    QPageLayout m_layout;
    bool m_fullPage;
};

// The frame a report is laid out in on a device: the device's full page
// (its paper size and orientation) with the report's margins.
PageFrame frameOf(const QPagedPaintDevice &device, const Paper &margins);
// The same on a page layout.
PageFrame frameOf(const QPageLayout &page, const Paper &margins);

// The height in twips that a text takes in a report font when it wraps to
// a width in twips, as paintReportPage draws it; the text measure that
// printing, the preview and PDFs lay reports out with.
int reportTextHeight(const ReportFont &font, const QString &text, int width);

// Draws page pageIndex of a laid-out report with a painter that is open on
// a paged device whose origin is the paper's corner.
void paintReportPage(QPainter &painter, const ReportLayout &layout, int pageIndex);

// Draws every page of a report on an open device (a printer or a PDF
// writer), laid out for that device's page; false with *error when the
// device cannot be painted on.
bool renderReport(const Report &report, const ReportData &data, QPagedPaintDevice &device,
                  QString *error = nullptr);

// Writes a report as a PDF file on the report's own paper; false with
// *error when the file cannot be written.
bool writeReportPdf(const Report &report, const ReportData &data, const QString &path,
                    QString *error = nullptr);

// Prints a report on the program's printer, set to the report's paper for
// this print (the set-up paper is kept; see KeepPrinterPaper), or on the
// set-up paper when the report uses the printer's. With askPrinter the
// printer dialog comes first (through the seam), opened on that paper, and a
// cancel there prints nothing and returns false. A custom size, which the
// dialog cannot offer, is set again after it.
bool printReport(QWidget *parent, const Report &report, const ReportData &data, bool askPrinter);

// Shows a report in its preview window (ReportPreviewFrm), laid out on the
// report's paper (or the set-up paper when it uses the printer's), not modal; the
// window owns its copy of the report and the data and deletes itself when
// closed. Only the page on screen is drawn. Printing from it uses the
// program's printer. Returns the window.
ReportPreviewFrm *showReportPreview(QWidget *parent, Report report, ReportData data);

// Prints the image of a page-shaped form on a paged device (printer or
// PDF), at its size on screen (15 twips a pixel) from the page's top left,
// shrunk only when it is larger than the paper. A hidden form is laid out
// without being shown. False with *error when the device cannot be painted.
bool printWidgetImage(QWidget *form, QPagedPaintDevice &device, QString *error = nullptr);

} // namespace korvel
