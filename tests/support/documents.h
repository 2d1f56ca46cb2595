#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace korvel::test {

// The text of a PDF as pdftotext lays it out (-layout), tabs as blanks;
// empty when pdftotext fails.
QString pdfText(const QString &path);
// The non-empty lines of a PDF's text, each with its runs of blanks
// collapsed, so that a row reads as its values in order.
QStringList pdfLines(const QString &path);

// What pdfinfo says of a PDF's pages: its "Pages:" and "Page size:" lines,
// blanks collapsed, joined with ";".
QString pdfInfo(const QString &path);

// Points the program's printer (programPrinter()) at a PDF file while it
// lives, so that what a form prints can be read back.
class ProgramPrinterToPdf {
public:
    explicit ProgramPrinterToPdf(const QString &path);
    ~ProgramPrinterToPdf();
    ProgramPrinterToPdf(const ProgramPrinterToPdf &) = delete;
    ProgramPrinterToPdf &operator=(const ProgramPrinterToPdf &) = delete;
};

// Reads a workbook with openpyxl, a reader independent of ours. Per sheet
// (in order): "name", "merges" (ranges as "A1:G2"), "maxRow", and "cells",
// by coordinate, for the given cells only: "v" value, "type" (the Python
// type name), "fmt" number format, "font", "size", "bold", "fill"
// (ARGB of a solid fill), "h" and "va" (alignments). Fails the test and
// returns an empty object when the reader fails.
QJsonObject readWorkbook(const QString &path, const QStringList &cells);
// The description of one cell of readWorkbook's answer.
QJsonObject workbookCell(const QJsonObject &book, int sheet, const QString &cell);

// Makes every export that keeps the standard split put `rows` rows on each
// of its first sheets while it lives, so that a window's split shows on a
// few rows.
struct SmallSheets {
    explicit SmallSheets(qint64 rows);
    ~SmallSheets();
    SmallSheets(const SmallSheets &) = delete;
    SmallSheets &operator=(const SmallSheets &) = delete;
};

// The rows a table model shows, each as its cells' texts joined with "|".
QStringList tableRows(const QAbstractItemModel *model);

} // namespace korvel::test
