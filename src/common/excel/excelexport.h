#pragma once
#include "common/excel/exportprogress.h"
#include "common/excel/rowsource.h"

#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>

namespace korvel {

// One column of an export sheet.
struct ExcelColumn {
    // How a value becomes a cell: Auto writes numbers (numeric values) as
    // numbers and everything else as text; Text always text (barcodes, card
    // numbers: leading zeros stay); Number writes texts that read as numbers,
    // with or without thousands separators, as numbers (counts shown in a
    // grid, money under "#,##0.00").
    enum class Kind { Auto, Text, Number };

    QString header;
    double width = 0;       // Excel column width in characters; 0 keeps the default
    QString numberFormat;   // "#,##0.00", "@" (text) … ; empty: General
    Kind kind = Kind::Auto;

    ExcelColumn(const QString &h = QString(), double w = 0, const QString &fmt = QString())
        : header(h), width(w), numberFormat(fmt)
    {
        if (fmt == QLatin1String("@"))
            kind = Kind::Text;
        else if (!fmt.isEmpty())
            kind = Kind::Number;
    }
};

// The rows each of an export's first sheets takes unless the export says
// otherwise: 50,000. The test programs make it small, so that a window's
// split across sheets shows on a few rows.
qint64 defaultRowsPerSheet();
void setDefaultRowsPerSheetForTesting(qint64 rows);  // 0: back to 50,000

// What an export writes, following the suite's convention: on the first
// sheet a title merged over the first two rows, the headers in row 3 and
// the data from row 4; further sheets ("Sheet2", "Sheet3") with the headers
// in row 1 and the data from row 2. Every value is trimmed; a missing value
// leaves its cell empty.
struct ExcelExport {
    QString title;
    QList<ExcelColumn> columns;
    QString fontName = QStringLiteral("宋体");
    double titleSize = 14;
    bool titleBold = true;
    double bodySize = 11;
    // The first sheet's header alignment: no horizontal flag keeps Excel's
    // General; the vertical flag AlignVCenter or AlignBottom.
    Qt::Alignment headerAlignment = Qt::AlignHCenter | Qt::AlignBottom;
    quint32 headerFill = 0x33CCCC;  // Excel colour index 42, solid
    // The first sheets take rowsPerSheet rows each; the last of the
    // namedSheets takes the rest. Past Excel's row limit further sheets
    // (Sheet4…) take the overflow rather than losing it.
    qint64 rowsPerSheet = defaultRowsPerSheet();
    int namedSheets = 3;
};

// The colour of an index of Excel's default 56-colour palette (1…56),
// as 0xRRGGBB; black for an index outside it.
quint32 excelPaletteColor(int index);

enum class ExportOutcome {
    Written,    // the file is complete
    Cancelled,  // the user stopped it; no file was left
    NoRows,     // the source had no rows; no file was written
    NoSource,   // the rows could not be had (see error)
    Failed      // the file could not be written or a row could not be read (see error)
};

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Failed;
    qint64 rowsWritten = 0;
    QString error;  // in Chinese, for the message box
};

// Writes exports as .xlsx files through libxlsxwriter in constant-memory
// mode: each row goes to disk as it is written, so memory does not grow
// with the number of rows. Text is written whole, in UTF-8: a text longer
// than a cell holds (32,767 characters) fails the export with an error
// naming its row and column, and is never cut.
class ExcelWriter {
public:
    // Opens the rows, reports their count, writes them and reports each
    // one to progress (which may be null), checking for a cancel before
    // every row. The workbook is built beside `path` under a temporary
    // name and takes its place only when complete, so a cancelled or failed
    // export leaves no file (and an existing file at path untouched).
    static ExportResult write(const ExcelExport &layout, RowSource &rows, const QString &path,
                              ExportProgress *progress = nullptr);
};

} // namespace korvel
