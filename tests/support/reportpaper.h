#pragma once
// A report printed as a librarian prints it: its preview window's 打印, the
// printer dialog, the program's printer writing a PDF. What came out is read
// back from the PDF with poppler's pdftotext (page size, every word and its
// place), so that a paper that never reached the printer, a column beyond
// the page's edge and a value cut by its box all show.
#include "common/report/report.h"
#include "common/report/reportdata.h"
#include "support/longestvalues.h"

#include <QDate>
#include <QMap>
#include <QRect>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace korvel {
class ReportPreviewFrm;
}

namespace korvel::test {

// The papers reports and page forms name, as a PDF gives their pages in
// points (width × height as the page is held).
struct PaperSize {
    const char *name;
    double width, height;
};
inline constexpr PaperSize kA4Portrait{"A4 portrait", 595.3, 841.9};
inline constexpr PaperSize kA4Landscape{"A4 landscape", 841.9, 595.3};
inline constexpr PaperSize kLabels149x250{"149 × 250 mm", 422.4, 708.7};
inline constexpr PaperSize kLabels177x267{"177 × 267 mm", 501.7, 756.9};
inline constexpr PaperSize kCard150x75{"150 × 75 mm", 425.2, 212.6};

// One word of a PDF's text with its box, in points from the page's top left.
struct PdfWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int page = 0;  // 0-based
};

// A PDF's words and the size of its first page (pdftotext -bbox); an empty
// size when pdftotext fails.
struct PdfContent {
    QSizeF firstPage;  // points
    QList<PdfWord> words;
};
PdfContent readPdf(const QString &path);

// Whether a PDF page of `size` points is the paper (1 pt either way).
bool isPaper(const QSizeF &size, const PaperSize &paper);
// "595 × 842 pt" for messages.
QString pointsText(const QSizeF &size);

struct PrintedReport {
    bool printed = false;
    QSizeF dialogPaper;   // the paper the printer dialog opened on, points
    QSizeF previewPaper;  // the page the preview laid the report out on, points
    PdfContent pdf;
    // Every item of the preview's first page that reaches beyond the paper,
    // each as "band: text or field".
    QStringList offPage;
    // Each bound field on the first detail row of the first page: its box,
    // in twips from the paper's corner, and its format.
    struct FieldBox {
        QRect rect;
        QString format;
    };
    QMap<QString, FieldBox> fieldBoxes;  // by the field's name in lower case
};

// How the printer dialog is answered: Qt's own dialog, shown and accepted
// as it opens (what a librarian's OK does), or the test seam's answer
// (acceptPrinter, printerDialogHandler).
enum class PrinterDialog { Qt, Seam };

// Prints a report from its preview window onto a PDF at path: the preview
// is opened as the forms open it, its 打印 pressed, the printer dialog
// answered, and the PDF read back.
PrintedReport printFromPreview(const Report &report, const ReportData &data, const QString &path,
                               PrinterDialog dialog = PrinterDialog::Qt);
// The same with a preview a form has opened; the preview is closed.
PrintedReport printPreview(ReportPreviewFrm *preview, const QString &path, PrinterDialog dialog = PrinterDialog::Qt);
// The preview window opened last and still shown, if any.
ReportPreviewFrm *newestPreview();

// A data set for a report: every field it binds (fields, functions and
// group keys) empty, but for the values `values` gives, so that each value
// stands apart in the PDF's text.
ReportData sampleRows(const Report &report, const QVariantMap &values = {}, int rows = 1);

// Empty when `text` is printed whole inside the box of `field` on the first
// detail row of the first page; else what was printed there instead.
QString cutValue(const PrintedReport &printed, const QString &field, const QString &text);

// One row of a report's paper family: a report printed from its preview
// (with `longest` in the first row) lands on `paper` in the preview, the
// printer dialog and the PDF, puts nothing beyond the paper's edge, and
// prints each value of `longest` whole in its box.
void expectPrintedOn(const PrintedReport &printed, const PaperSize &paper, const QVariantMap &longest);

// A program's reports and the papers they name, as its paper table lists
// them; expectEachOnItsPaper prints each from its preview through Qt's
// printer dialog and checks it as expectPrintedOn does.
struct ReportPaperRow {
    const char *name;
    Report report;
    PaperSize paper;
    QVariantMap longest;  // the longest values of its rightmost columns
};
void expectEachOnItsPaper(const QList<ReportPaperRow> &rows);

// Runs a page-shaped form's print on the program's printer set to write a
// PDF at path, and reads the PDF back.
PdfContent printPageForm(const std::function<void()> &print, const QString &path);

} // namespace korvel::test
