#include "support/documents.h"
#include "common/excel/excelexport.h"
#include "common/ui/report/reportprinter.h"

#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPrinter>
#include <QProcess>
#include <gtest/gtest.h>

namespace korvel::test {

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QStringList pdfLines(const QString &path)
{
    QStringList lines;
    for (const QString &l : pdfText(path).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}

QString pdfInfo(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    QStringList keep;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:")) || line.startsWith(QStringLiteral("Page size:")))
            keep << line.simplified();
    return keep.join(QLatin1Char(';'));
}

ProgramPrinterToPdf::ProgramPrinterToPdf(const QString &path)
{
    programPrinter().setOutputFormat(QPrinter::PdfFormat);
    programPrinter().setOutputFileName(path);
}

ProgramPrinterToPdf::~ProgramPrinterToPdf()
{
    programPrinter().setOutputFileName(QString());
}

QJsonObject readWorkbook(const QString &path, const QStringList &cells)
{
    static const char *script = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": []}
for ws in wb.worksheets:
    sheet = {"name": ws.title, "merges": [str(m) for m in ws.merged_cells.ranges], "maxRow": ws.max_row, "cells": {}}
    for ref in sys.argv[2:]:
        c = ws[ref]
        sheet["cells"][ref] = {
            "v": c.value, "type": type(c.value).__name__, "fmt": c.number_format, "font": c.font.name,
            "size": c.font.sz, "bold": bool(c.font.b),
            "fill": c.fill.fgColor.rgb if c.fill.patternType == "solid" else None,
            "h": c.alignment.horizontal, "va": c.alignment.vertical}
    out["sheets"].append(sheet)
print(json.dumps(out, ensure_ascii=False, default=str))
)PY";
    QProcess p;
    // Debian's own Python, which has python3-openpyxl.
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script), path} + cells);
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject workbookCell(const QJsonObject &book, int sheet, const QString &cell)
{
    return book[QStringLiteral("sheets")].toArray()[sheet].toObject()[QStringLiteral("cells")].toObject()[cell].toObject();
}

QStringList tableRows(const QAbstractItemModel *model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

SmallSheets::SmallSheets(qint64 rows)
{
    setDefaultRowsPerSheetForTesting(rows);
}

SmallSheets::~SmallSheets()
{
    setDefaultRowsPerSheetForTesting(0);
}

} // namespace korvel::test
