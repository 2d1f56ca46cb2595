#include "common/excel/excelexport.h"

#include <QLocale>
#include "common/sharedlibrary.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace korvel {

namespace {
qint64 g_rowsPerSheetForTesting = 0;
}

qint64 defaultRowsPerSheet()
{
    return g_rowsPerSheetForTesting > 0 ? g_rowsPerSheetForTesting : 50000;
}

void setDefaultRowsPerSheetForTesting(qint64 rows)
{
    g_rowsPerSheetForTesting = rows;
}

quint32 excelPaletteColor(int index)
{
    static const quint32 palette[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
    return index >= 1 && index <= 56 ? palette[index - 1] : 0x000000;
}

namespace {

// libxlsxwriter's calls. The programs do not link the library: with the zip
// and cryptography libraries it brings it cost every start of the programs
// that export several milliseconds. It is opened by the first export.
#define KORVEL_XLSX_CALLS(X)                                                                                     \
    X(format_set_align) X(format_set_bg_color) X(format_set_bold) X(format_set_font_name)                        \
    X(format_set_font_size) X(format_set_num_format) X(format_set_pattern) X(lxw_strerror)                       \
    X(workbook_add_format) X(workbook_add_worksheet) X(workbook_close) X(workbook_new_opt)                       \
    X(worksheet_merge_range) X(worksheet_set_column) X(worksheet_write_blank) X(worksheet_write_number)          \
    X(worksheet_write_string)

struct LibXlsx {
    KORVEL_XLSX_CALLS(KORVEL_CALL_MEMBER)
};

// The calls, loaded on the first use.
const LoadedCalls<LibXlsx> &loadedXlsx()
{
    // The library's name as the package libxlsxwriter4 installs it.
    static const auto once = KORVEL_LOAD_CALLS(LibXlsx, "libxlsxwriter.so.4", KORVEL_XLSX_CALLS);
    return once;
}

// The calls once Book::open has found them.
const LibXlsx &xlsx() { return loadedXlsx().calls; }

constexpr qint64 kExcelRows = LXW_ROW_MAX;  // rows of a sheet
constexpr int kMaxCellText = 32767;         // characters of a cell

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString cellText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString().trimmed();
}

QString lxwText(lxw_error e)
{
    return QString::fromLocal8Bit(xlsx().lxw_strerror(e));
}

// One workbook in the making: its sheets and formats.
class Book {
public:
    Book(const ExcelExport &layout) : m_layout(layout) {}
    ~Book()
    {
        if (m_wb)
            xlsx().workbook_close(m_wb);
    }

    bool open(const QString &file, QString *error)
    {
        if (!loadedXlsx().ok) {
            *error = QStringLiteral("无法载入Excel文件的写入库：%1").arg(loadedXlsx().error);
            return false;
        }
        lxw_workbook_options opt{};
        opt.constant_memory = 1;
        m_tmpdir = QFile::encodeName(QDir::tempPath());
        opt.tmpdir = m_tmpdir.data();
        m_wb = xlsx().workbook_new_opt(QFile::encodeName(file).constData(), &opt);
        if (!m_wb) {
            *error = QStringLiteral("无法建立Excel工作簿。");
            return false;
        }
        const QByteArray font = m_layout.fontName.toUtf8();
        m_title = xlsx().workbook_add_format(m_wb);
        xlsx().format_set_font_name(m_title, font.constData());
        xlsx().format_set_font_size(m_title, m_layout.titleSize);
        if (m_layout.titleBold)
            xlsx().format_set_bold(m_title);
        xlsx().format_set_align(m_title, LXW_ALIGN_CENTER);
        xlsx().format_set_align(m_title, LXW_ALIGN_VERTICAL_CENTER);

        m_headFirst = xlsx().workbook_add_format(m_wb);
        m_headOther = xlsx().workbook_add_format(m_wb);
        for (lxw_format *f : {m_headFirst, m_headOther}) {
            xlsx().format_set_font_name(f, font.constData());
            xlsx().format_set_font_size(f, m_layout.bodySize);
            xlsx().format_set_pattern(f, LXW_PATTERN_SOLID);
            xlsx().format_set_bg_color(f, m_layout.headerFill);
        }
        const Qt::Alignment a = m_layout.headerAlignment;
        if (a & Qt::AlignHCenter)
            xlsx().format_set_align(m_headFirst, LXW_ALIGN_CENTER);
        else if (a & Qt::AlignLeft)
            xlsx().format_set_align(m_headFirst, LXW_ALIGN_LEFT);
        else if (a & Qt::AlignRight)
            xlsx().format_set_align(m_headFirst, LXW_ALIGN_RIGHT);
        if (a & Qt::AlignVCenter)
            xlsx().format_set_align(m_headFirst, LXW_ALIGN_VERTICAL_CENTER);
        else if (a & Qt::AlignBottom)
            xlsx().format_set_align(m_headFirst, LXW_ALIGN_VERTICAL_BOTTOM);
        else if (a & Qt::AlignTop)
            xlsx().format_set_align(m_headFirst, LXW_ALIGN_VERTICAL_TOP);

        for (const ExcelColumn &c : m_layout.columns) {
            lxw_format *f = xlsx().workbook_add_format(m_wb);
            xlsx().format_set_font_name(f, font.constData());
            xlsx().format_set_font_size(f, m_layout.bodySize);
            if (!c.numberFormat.isEmpty())
                xlsx().format_set_num_format(f, c.numberFormat.toUtf8().constData());
            m_cells.append(f);
        }
        return true;
    }

    // Starts sheet number `index` (1-based) with its widths, title and headers.
    bool addSheet(int index, QString *error)
    {
        const QByteArray name = QStringLiteral("Sheet%1").arg(index).toUtf8();
        m_ws = xlsx().workbook_add_worksheet(m_wb, name.constData());
        if (!m_ws) {
            *error = QStringLiteral("无法建立工作表%1。").arg(QString::fromUtf8(name));
            return false;
        }
        const int ncols = int(m_layout.columns.size());
        for (int c = 0; c < ncols; ++c)
            if (m_layout.columns[c].width > 0)
                xlsx().worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), m_layout.columns[c].width, nullptr);
        m_row = 0;
        lxw_format *head = m_headOther;
        if (index == 1) {
            const QByteArray title = m_layout.title.toUtf8();
            xlsx().worksheet_merge_range(m_ws, 0, 0, 1, lxw_col_t(std::max(0, ncols - 1)), title.constData(),
                                  m_title);
            m_row = 2;
            head = m_headFirst;
        }
        for (int c = 0; c < ncols; ++c) {
            const QByteArray h = m_layout.columns[c].header.toUtf8();
            lxw_error e = xlsx().worksheet_write_string(m_ws, m_row, lxw_col_t(c), h.constData(), head);
            if (e != LXW_NO_ERROR) {
                *error = lxwText(e);
                return false;
            }
        }
        ++m_row;
        m_rowsOnSheet = 0;
        return true;
    }

    // Writes data row n (from 1) of the export; a text longer than a cell
    // holds fails the row, naming it, rather than being cut.
    bool writeRow(const QVariantList &values, qint64 n, QString *error)
    {
        for (int c = 0; c < m_layout.columns.size(); ++c) {
            const ExcelColumn &col = m_layout.columns[c];
            const QVariant v = c < values.size() ? values[c] : QVariant();
            lxw_format *f = m_cells[c];
            lxw_error e = LXW_NO_ERROR;
            if (v.isNull() || !v.isValid()) {
                if (!col.numberFormat.isEmpty())
                    e = xlsx().worksheet_write_blank(m_ws, m_row, lxw_col_t(c), f);
            } else if (col.kind != ExcelColumn::Kind::Text && isNumeric(v)) {
                e = xlsx().worksheet_write_number(m_ws, m_row, lxw_col_t(c), v.toDouble(), f);
            } else {
                const QString text = cellText(v);
                bool num = false;
                double d = 0;
                if (col.kind == ExcelColumn::Kind::Number) {
                    d = text.toDouble(&num);
                    // A figure shown with thousands separators ("1,234.50").
                    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
                    if (!num && !text.isEmpty())
                        d = grouped.toDouble(text, &num);
                }
                if (num) {
                    e = xlsx().worksheet_write_number(m_ws, m_row, lxw_col_t(c), d, f);
                } else if (text.isEmpty()) {
                    if (!col.numberFormat.isEmpty())
                        e = xlsx().worksheet_write_blank(m_ws, m_row, lxw_col_t(c), f);
                } else {
                    if (text.size() > kMaxCellText) {
                        *error = QStringLiteral("第%1行“%2”列的文字有%3个字符，超过了Excel单元格能容纳的%4个字符。")
                                     .arg(n)
                                     .arg(col.header)
                                     .arg(text.size())
                                     .arg(kMaxCellText);
                        return false;
                    }
                    e = xlsx().worksheet_write_string(m_ws, m_row, lxw_col_t(c), text.toUtf8().constData(), f);
                }
            }
            if (e != LXW_NO_ERROR) {
                *error = lxwText(e);
                return false;
            }
        }
        ++m_row;
        ++m_rowsOnSheet;
        return true;
    }

    // Writes the file; the workbook is gone afterwards.
    lxw_error close()
    {
        lxw_error e = xlsx().workbook_close(m_wb);
        m_wb = nullptr;
        return e;
    }

    qint64 row() const { return m_row; }
    qint64 rowsOnSheet() const { return m_rowsOnSheet; }

private:
    const ExcelExport &m_layout;
    QByteArray m_tmpdir;
    lxw_workbook *m_wb = nullptr;
    lxw_worksheet *m_ws = nullptr;
    lxw_format *m_title = nullptr, *m_headFirst = nullptr, *m_headOther = nullptr;
    QList<lxw_format *> m_cells;
    qint64 m_row = 0;
    qint64 m_rowsOnSheet = 0;
};

} // namespace

ExportResult ExcelWriter::write(const ExcelExport &layout, RowSource &rows, const QString &path,
                                ExportProgress *progress)
{
    ExportResult result;
    if (!rows.open()) {
        result.outcome = ExportOutcome::NoSource;
        result.error = rows.errorString();
        return result;
    }
    const qint64 total = rows.count();
    if (total <= 0) {
        result.outcome = ExportOutcome::NoRows;
        return result;
    }
    if (progress)
        progress->setTotal(total);

    // The workbook is made under a temporary name beside the target.
    const QFileInfo target(path);
    QString part;
    {
        QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName()
                               + QStringLiteral("-XXXXXX.part"));
        reserve.setAutoRemove(false);
        if (!reserve.open()) {
            result.error = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path),
                                                                   reserve.errorString());
            return result;
        }
        // Owner-only from the first byte (QTemporaryFile's 0600): exports
        // carry readers' names and card numbers.
        part = reserve.fileName();
    }
    auto fail = [&](const QString &why) {
        result.outcome = ExportOutcome::Failed;
        result.error = QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), why);
        QFile::remove(part);
        return result;
    };

    Book book(layout);
    QString error;
    if (!book.open(part, &error) || !book.addSheet(1, &error))
        return fail(error);
    if (progress)
        progress->beginRows();

    int sheet = 1;
    QVariantList row;
    bool cancelled = false;
    qint64 written = 0;
    for (;;) {
        if (progress && progress->cancelRequested()) {
            cancelled = true;
            break;
        }
        if (!rows.next(&row)) {
            if (!rows.errorString().isEmpty()) {
                book.close();
                return fail(rows.errorString());
            }
            break;
        }
        const bool lastNamed = sheet >= layout.namedSheets;
        if ((!lastNamed && book.rowsOnSheet() >= layout.rowsPerSheet) || book.row() >= kExcelRows) {
            if (!book.addSheet(++sheet, &error)) {
                book.close();
                return fail(error);
            }
        }
        if (!book.writeRow(row, written + 1, &error)) {
            book.close();
            return fail(error);
        }
        ++written;
        if (progress)
            progress->setDone(written, int(std::min<qint64>(100, written * 100 / total)));
    }
    result.rowsWritten = written;
    const lxw_error e = book.close();
    if (cancelled) {
        QFile::remove(part);
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    if (e != LXW_NO_ERROR)
        return fail(lxwText(e));
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    result.outcome = ExportOutcome::Written;
    return result;
}

} // namespace korvel
