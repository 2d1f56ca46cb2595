#pragma once
#include "common/report/report.h"
#include "common/report/reportdata.h"
#include "common/report/reportlayout.h"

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

// Sets a printer's paper to a report's paper (full page; the report keeps
// its own margins).
void applyPaper(QPrinter &printer, const Paper &paper);

// The frame a report is laid out in on a device: the device's full page
// (its paper size and orientation) with the report's margins.
PageFrame frameOf(const QPagedPaintDevice &device, const Paper &margins);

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

// Prints a report on the program's printer, set to the report's paper.
// With askPrinter the printer dialog comes first (through the seam), and a
// cancel there prints nothing and returns false.
bool printReport(QWidget *parent, const Report &report, const ReportData &data, bool askPrinter);

// Shows a report in its preview window (ReportPreviewFrm), not modal; the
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
