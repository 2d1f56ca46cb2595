#include "common/excel/excelexport.h"
#include "common/excel/sqlrowsource.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvel;

namespace {

// Reads a workbook back with openpyxl, an reader independent of ours:
// per sheet its merged ranges, column widths and every cell's value,
// number format, font and fill.
QJsonObject readWorkbook(const QString &path)
{
    static const char *script = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": []}
for ws in wb.worksheets:
    sheet = {"name": ws.title, "merges": [str(m) for m in ws.merged_cells.ranges],
             "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.width},
             "maxRow": ws.max_row, "cells": {}}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and c.coordinate not in ("A2", "B2"):
                continue
            sheet["cells"][c.coordinate] = {
                "v": c.value, "type": type(c.value).__name__, "fmt": c.number_format,
                "font": c.font.name, "size": c.font.sz, "bold": bool(c.font.b),
                "pattern": c.fill.patternType, "fill": c.fill.fgColor.rgb if c.fill.patternType else None,
                "h": c.alignment.horizontal, "v_align": c.alignment.vertical}
    out["sheets"].append(sheet)
print(json.dumps(out, ensure_ascii=False, default=str))
)PY";
    QProcess p;
    // Debian's own Python, which has python3-openpyxl.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject cell(const QJsonObject &book, int sheet, const char *ref)
{
    return book[QStringLiteral("sheets")].toArray()[sheet].toObject()[QStringLiteral("cells")]
        .toObject()[QLatin1String(ref)].toObject();
}

ExcelExport holdings()
{
    ExcelExport e;
    e.title = QStringLiteral("典藏统计表");
    e.columns = {{QStringLiteral("索书号"), 10.63}, {QStringLiteral("正题名"), 25.25},
                 {QStringLiteral("价格"), 7.5, QStringLiteral("#,##0.00")},
                 {QStringLiteral("条形码"), 14.5, QStringLiteral("@")}};
    e.headerAlignment = Qt::AlignVCenter;  // General horizontally
    return e;
}

// Row i: call number, title with blanks around it, price, barcode with
// leading zeros; row 1 has no price.
void holdingRow(qint64 i, QVariantList *row)
{
    *row << QStringLiteral("I247/%1").arg(i + 1) << QStringLiteral("  书名%1  ").arg(i + 1)
         << (i == 1 ? QVariant() : QVariant(12.5 + i)) << QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0'));
}

// Progress that records the protocol and cancels on the k-th check.
struct ScriptedProgress : ExportProgress {
    qint64 total = -1;
    bool begun = false;
    int checks = 0;
    int cancelAt = 0;  // 0: never
    std::vector<std::pair<qint64, int>> done;
    void setTotal(qint64 t) override { total = t; }
    void beginRows() override { begun = true; }
    bool cancelRequested() override { return ++checks == cancelAt || (cancelAt && checks > cancelAt); }
    void setDone(qint64 n, int pct) override { done.emplace_back(n, pct); }
};

} // namespace

TEST(ExcelExportTest, WorkbookCarriesTitleHeadersFormatsAndTheSheetSplit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("典藏.xlsx"));
    ExcelExport e = holdings();
    e.rowsPerSheet = 3;
    FunctionRowSource rows(8, holdingRow);
    ScriptedProgress progress;
    const ExportResult r = ExcelWriter::write(e, rows, path, &progress);
    ASSERT_EQ(r.outcome, ExportOutcome::Written) << r.error.toStdString();
    EXPECT_EQ(r.rowsWritten, 8);
    EXPECT_EQ(progress.total, 8);
    EXPECT_TRUE(progress.begun);
    ASSERT_EQ(progress.done.size(), 8u);
    EXPECT_EQ(progress.done[2], std::make_pair(qint64(3), 37));
    EXPECT_EQ(progress.done[7], std::make_pair(qint64(8), 100));
    // Nothing but the workbook is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("典藏.xlsx")});

    const QJsonObject book = readWorkbook(path);
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sheet1"));
    EXPECT_EQ(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sheet2"));
    EXPECT_EQ(sheets[2].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sheet3"));
    EXPECT_EQ(sheets[0].toObject()[QStringLiteral("merges")].toArray(), QJsonArray{QStringLiteral("A1:D2")});
    EXPECT_TRUE(sheets[1].toObject()[QStringLiteral("merges")].toArray().isEmpty());

    // The title: merged, centred both ways, 宋体 bold 14.
    const QJsonObject title = cell(book, 0, "A1");
    EXPECT_EQ(title[QStringLiteral("v")].toString(), QStringLiteral("典藏统计表"));
    EXPECT_EQ(title[QStringLiteral("font")].toString(), QStringLiteral("宋体"));
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 14);
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_EQ(title[QStringLiteral("h")].toString(), QStringLiteral("center"));
    EXPECT_EQ(title[QStringLiteral("v_align")].toString(), QStringLiteral("center"));

    // Headers: Sheet1 row 3 with the fill of colour index 42 and its alignment,
    // Sheet2/3 row 1 with the fill alone.
    for (auto [sheet, ref, valign] : {std::tuple{0, "A3", "center"}, std::tuple{1, "A1", ""},
                                      std::tuple{2, "D1", ""}}) {
        const QJsonObject h = cell(book, sheet, ref);
        EXPECT_EQ(h[QStringLiteral("pattern")].toString(), QStringLiteral("solid")) << ref;
        EXPECT_EQ(h[QStringLiteral("fill")].toString().right(6), QStringLiteral("33CCCC")) << ref;
        EXPECT_EQ(h[QStringLiteral("v_align")].toString(), QString::fromLatin1(valign)) << sheet << ref;
        EXPECT_TRUE(h[QStringLiteral("h")].toString().isEmpty()) << ref;
    }
    EXPECT_EQ(cell(book, 2, "D1")[QStringLiteral("v")].toString(), QStringLiteral("条形码"));
    EXPECT_EQ(excelPaletteColor(42), 0x33CCCCu);

    // Data: Sheet1 rows 4–6, Sheet2 rows 2–4, Sheet3 rows 2–3.
    struct Where { int sheet; const char *ref; const char16_t *text; };
    for (const Where &w : {Where{0, "A4", u"I247/1"}, Where{0, "A6", u"I247/3"}, Where{1, "A2", u"I247/4"},
                           Where{1, "A4", u"I247/6"}, Where{2, "A2", u"I247/7"}, Where{2, "A3", u"I247/8"}})
        EXPECT_EQ(cell(book, w.sheet, w.ref)[QStringLiteral("v")].toString(), QString::fromUtf16(w.text))
            << w.sheet << w.ref;
    EXPECT_EQ(sheets[0].toObject()[QStringLiteral("maxRow")].toInt(), 6);
    EXPECT_EQ(sheets[2].toObject()[QStringLiteral("maxRow")].toInt(), 3);

    // Trimmed text, money as a number under "#,##0.00", barcodes as text
    // with their zeros, a missing price an empty cell.
    EXPECT_EQ(cell(book, 0, "B4")[QStringLiteral("v")].toString(), QStringLiteral("书名1"));
    const QJsonObject price = cell(book, 0, "C4");
    EXPECT_EQ(price[QStringLiteral("v")].toDouble(), 12.5);
    EXPECT_EQ(price[QStringLiteral("fmt")].toString(), QStringLiteral("#,##0.00"));
    EXPECT_TRUE(cell(book, 0, "C5")[QStringLiteral("v")].isNull());
    const QJsonObject barcode = cell(book, 1, "D2");
    EXPECT_EQ(barcode[QStringLiteral("v")].toString(), QStringLiteral("00000004"));
    EXPECT_EQ(barcode[QStringLiteral("type")].toString(), QStringLiteral("str"));
    EXPECT_EQ(barcode[QStringLiteral("fmt")].toString(), QStringLiteral("@"));

    // The same widths on every sheet.
    for (int s = 0; s < 3; ++s) {
        const QJsonObject widths = sheets[s].toObject()[QStringLiteral("widths")].toObject();
        const double b = widths[QStringLiteral("B")].toDouble();
        EXPECT_GE(b, 25.25) << s;
        EXPECT_LT(b, 26.5) << s;
    }
}

// Counts and amounts that a grid shows as text reach the sheet as numbers,
// also with thousands separators; a text that is no number stays text.
TEST(ExcelExportTest, NumberColumnsTakeFiguresAsTheGridShowsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("figures.xlsx"));
    ExcelExport e;
    e.title = QStringLiteral("图书借出统计报表");
    e.columns = {{QStringLiteral("月份"), 5}, {QStringLiteral("借出册数"), 5}};
    e.columns[1].kind = ExcelColumn::Kind::Number;
    const QStringList shown{QStringLiteral("3"), QStringLiteral("1,234.50"), QStringLiteral("1,234,567"),
                            QStringLiteral("-2.5"), QStringLiteral("合计")};
    FunctionRowSource rows(shown.size(), [&](qint64 i, QVariantList *row) {
        *row << QStringLiteral("%1月").arg(i + 1) << shown[i];
    });
    ASSERT_EQ(ExcelWriter::write(e, rows, path).outcome, ExportOutcome::Written);
    const QJsonObject book = readWorkbook(path);
    const struct { const char *ref; const char *type; double value; } cells[] = {
        {"B4", "int", 3}, {"B5", "float", 1234.5}, {"B6", "int", 1234567}, {"B7", "float", -2.5}, {"B8", "str", 0},
        {"A4", "str", 0},
    };
    for (const auto &k : cells) {
        const QJsonObject c = cell(book, 0, k.ref);
        EXPECT_EQ(c[QStringLiteral("type")].toString(), QLatin1String(k.type)) << k.ref;
        if (qstrcmp(k.type, "str") != 0)
            EXPECT_EQ(c[QStringLiteral("v")].toDouble(), k.value) << k.ref;
    }
}

TEST(ExcelExportTest, SplitFollowsTheConventionAtItsBoundaries)
{
    // rowsPerSheet N: N rows stay on Sheet1, N+1 open Sheet2, 2N+1 Sheet3,
    // and Sheet3 takes all the rest.
    struct Case { int rows; int sheets; int lastSheetRows; };
    const Case cases[] = {{1, 1, 1}, {4, 1, 4}, {5, 2, 1}, {8, 2, 4}, {9, 3, 1}, {20, 3, 12}};
    QTemporaryDir dir;
    for (const Case &c : cases) {
        ExcelExport e = holdings();
        e.rowsPerSheet = 4;
        FunctionRowSource rows(c.rows, holdingRow);
        const QString path = dir.filePath(QStringLiteral("split%1.xlsx").arg(c.rows));
        ASSERT_EQ(ExcelWriter::write(e, rows, path).outcome, ExportOutcome::Written);
        const QJsonArray sheets = readWorkbook(path)[QStringLiteral("sheets")].toArray();
        ASSERT_EQ(sheets.size(), c.sheets) << c.rows;
        const int headerRows = c.sheets == 1 ? 3 : 1;
        EXPECT_EQ(sheets.last().toObject()[QStringLiteral("maxRow")].toInt(), headerRows + c.lastSheetRows)
            << c.rows;
    }
}

TEST(ExcelExportTest, CancelNoRowsAndFailuresLeaveNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));

    // Cancelled at the check before row k: k − 1 rows were written, no file.
    for (int k : {1, 2, 5}) {
        FunctionRowSource rows(10, holdingRow);
        ScriptedProgress progress;
        progress.cancelAt = k;
        const ExportResult r = ExcelWriter::write(holdings(), rows, path, &progress);
        EXPECT_EQ(r.outcome, ExportOutcome::Cancelled);
        EXPECT_EQ(r.rowsWritten, k - 1);
        EXPECT_EQ(progress.done.size(), size_t(k - 1));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << k;
    }

    // A cancel leaves an earlier file of that name as it was.
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    FunctionRowSource some(3, holdingRow);
    ScriptedProgress stop;
    stop.cancelAt = 2;
    EXPECT_EQ(ExcelWriter::write(holdings(), some, path, &stop).outcome, ExportOutcome::Cancelled);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("earlier"));
    again.close();
    QFile::remove(path);

    FunctionRowSource none(0, holdingRow);
    ScriptedProgress quiet;
    EXPECT_EQ(ExcelWriter::write(holdings(), none, path, &quiet).outcome, ExportOutcome::NoRows);
    EXPECT_EQ(quiet.total, -1);
    EXPECT_FALSE(QFile::exists(path));

    FunctionRowSource one(1, holdingRow);
    const ExportResult bad = ExcelWriter::write(holdings(), one, dir.filePath(QStringLiteral("no/such/dir/x.xlsx")));
    EXPECT_EQ(bad.outcome, ExportOutcome::Failed);
    EXPECT_TRUE(bad.error.startsWith(QStringLiteral("无法写入文件"))) << bad.error.toStdString();
}

// Every letter reaches the workbook as it is, GBK's or not; a text a cell
// cannot hold fails the export with its row and column named, never cut.
TEST(ExcelExportTest, TextIsWrittenWholeOrTheExportFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("letters.xlsx"));
    const QStringList titles = {QStringLiteral("Straße ẞ ſ ς"), QStringLiteral("İzmir ı \u212A É Æ ί"),
                                QStringLiteral("数据结构 \U0001F600")};
    FunctionRowSource rows(titles.size(), [&](qint64 i, QVariantList *row) {
        *row << QStringLiteral("I247") << titles[i] << 1.5 << QStringLiteral("0001");
    });
    ASSERT_EQ(ExcelWriter::write(holdings(), rows, path).outcome, ExportOutcome::Written);
    const QJsonObject book = readWorkbook(path);
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(cell(book, 0, QStringLiteral("B%1").arg(4 + i).toLatin1().constData())[QStringLiteral("v")].toString(),
                  titles[i]);

    const QString longText = QString(32767, u'长') + QStringLiteral("尾");
    FunctionRowSource tooLong(3, [&](qint64 i, QVariantList *row) {
        *row << QStringLiteral("I247") << (i == 1 ? longText : QStringLiteral("短")) << 1.5 << QStringLiteral("0001");
    });
    const QString refused = dir.filePath(QStringLiteral("long.xlsx"));
    const ExportResult r = ExcelWriter::write(holdings(), tooLong, refused);
    EXPECT_EQ(r.outcome, ExportOutcome::Failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("第2行“正题名”列的文字有32768个字符"))) << r.error.toStdString();
    EXPECT_FALSE(QFile::exists(refused));
}

class SqlRowSourceTest : public korvel::test::DbTest {};

TEST_P(SqlRowSourceTest, CountsAndStreamsABoundStatement)
{
    exec(QStringLiteral("CREATE TABLE exp (code VARCHAR(20), price NUMERIC(12,2))"));
    for (int i = 1; i <= 5; ++i)
        exec(QStringLiteral("INSERT INTO exp VALUES (?, ?)"),
             {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), i * 1.5});
    SqlRowSource src(setting(), QStringLiteral("SELECT code, price FROM exp WHERE price > ? ORDER BY code DESC;"),
                     {2.0});
    ASSERT_TRUE(src.open()) << src.errorString().toStdString();
    EXPECT_EQ(src.count(), 4);
    QVariantList row;
    QStringList codes;
    while (src.next(&row))
        codes << row[0].toString();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("0005"), QStringLiteral("0004"), QStringLiteral("0003"),
                                  QStringLiteral("0002")}));
    EXPECT_TRUE(src.errorString().isEmpty());

    SqlRowSource broken(setting(), QStringLiteral("SELECT nothing FROM nowhere"));
    EXPECT_FALSE(broken.open());
    EXPECT_FALSE(broken.errorString().isEmpty());
    QTemporaryDir dir;
    const ExportResult r = ExcelWriter::write(holdings(), broken, dir.filePath(QStringLiteral("x.xlsx")));
    EXPECT_EQ(r.outcome, ExportOutcome::NoSource);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.xlsx"))));
}

KORVEL_DB_TESTS(SqlRowSourceTest);
