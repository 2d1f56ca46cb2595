#include "circulation/readers/readerexport.h"
#include "circulation/readers/readerlist.h"
#include "common/ui/report/reportprinter.h"
#include "readerlistfixture.h"
#include "support/documents.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::ReaderListFixture;

namespace {

// The lines of a PDF's text as pdftotext lays it out, blanks collapsed.
// Qt's PDF writer maps some ideographs back to the radical that shares
// their glyph; undo that.
QStringList pdfLines(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (QChar &c : text)
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF)
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
    text.replace(QChar(0x2EDA), QChar(u'页'));
    QStringList lines;
    for (const QString &l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}

// Reads a workbook back with openpyxl. "full": per sheet its merged ranges,
// widths and the cells of the first five rows with font, fill and
// alignment; "rows": per sheet its last row and the values of rows 1, 2
// and 4 (read-only, for large workbooks).
QJsonArray readWorkbook(const QString &path, const QString &mode)
{
    static const char *script = R"PY(
import json, sys, openpyxl
full = sys.argv[2] == "full"
wb = openpyxl.load_workbook(sys.argv[1], read_only=not full)
out = []
for ws in wb.worksheets:
    sheet = {"name": ws.title, "maxRow": ws.max_row, "rows": {}}
    for r, row in enumerate(ws.iter_rows(min_row=1, max_row=5), start=1):
        if not full and r in (3, 5):
            continue
        sheet["rows"][str(r)] = [c.value for c in row]
        if full:
            for c in row:
                sheet[c.coordinate] = {"font": c.font.name, "size": c.font.sz, "bold": bool(c.font.b),
                    "pattern": c.fill.patternType, "fill": c.fill.fgColor.rgb if c.fill.patternType else None,
                    "h": c.alignment.horizontal, "v": c.alignment.vertical}
    if full:
        sheet["merges"] = [str(m) for m in ws.merged_cells.ranges]
        sheet["widths"] = {k: v.width for k, v in ws.column_dimensions.items() if v.width}
    out.append(sheet)
print(json.dumps(out, ensure_ascii=False, default=str))
)PY";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path, mode});
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QStringList rowValues(const QJsonObject &sheet, int row)
{
    QStringList values;
    for (const QJsonValue &v : sheet[QStringLiteral("rows")].toObject()[QString::number(row)].toArray())
        values << (v.isNull() ? QStringLiteral("<none>") : v.toString(QStringLiteral("<number>")));
    return values;
}

} // namespace

class ReaderListTest : public ReaderListFixture {};

TEST_P(ReaderListTest, ALoadSwitchesCardStatesByDateAndStoresThem)
{
    const QDate yesterday = today().addDays(-1);
    const struct {
        const char *code, *state;
        QDate term;
        const char *expected;
    } cases[] = {
        {"V-past", "有效", yesterday, "超期"},     {"V-today", "有效", today(), "有效"},
        {"V-next", "有效", today().addDays(1), "有效"}, {"E-today", "超期", today(), "有效"},
        {"E-past", "超期", yesterday, "超期"},     {"L-past", "挂失", yesterday, "挂失"},
        {"W-future", "无效", today().addYears(1), "无效"}, {"V-noterm", "有效", QDate(), "有效"},
        {"O'past", "有效", yesterday, "超期"},
    };
    for (const auto &c : cases)
        addReader(QString::fromUtf8(c.code), QStringLiteral("一班"), QString::fromUtf8(c.state), c.term);

    Connection conn = connect();
    ReaderList list(conn);
    QList<ReaderListRow> rows;
    ASSERT_TRUE(list.load({}, QString(), today(), &rows)) << list.errorText().toStdString();
    ASSERT_EQ(rows.size(), qsizetype(std::size(cases)));
    for (const auto &c : cases) {
        const QString code = QString::fromUtf8(c.code);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const ReaderListRow &r) { return r.readercode == code; });
        ASSERT_NE(row, rows.end()) << c.code;
        EXPECT_EQ(row->readstatus, QString::fromUtf8(c.expected)) << c.code;
        EXPECT_EQ(stored(QStringLiteral("readstatus"), code), QString::fromUtf8(c.expected)) << c.code;
        EXPECT_EQ(row->term, c.term) << c.code;
    }
}

TEST_P(ReaderListTest, ALoadReadsTheQueryInItsOrder)
{
    addReader(QStringLiteral("A1"));
    addReader(QStringLiteral("A2"), QStringLiteral("二班"));
    addReader(QStringLiteral("A3"));
    exec(QStringLiteral("UPDATE dzk SET orderbook = 2 WHERE readercode = 'A3'"));

    Connection conn = connect();
    ReaderList list(conn);
    QueryBuilder q(conn.dialect());
    q.setFields(QueryBuilder::parseFields(ReaderList::queryFields(), ReaderList::queryCaptions(),
                                          ReaderList::queryTypes()));
    ASSERT_TRUE(q.addCondition(4, QStringLiteral("等于"), QStringLiteral("一班")));
    ASSERT_TRUE(q.addOrder(QStringLiteral("读者号"), false));
    QList<ReaderListRow> rows;
    ASSERT_TRUE(list.load(q.where(), q.orderBy(), today(), &rows)) << list.errorText().toStdString();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].readercode, QStringLiteral("A3"));
    EXPECT_EQ(rows[0].name, QStringLiteral("李四"));
    EXPECT_EQ(rows[0].sex, QStringLiteral("女"));
    EXPECT_EQ(rows[0].readerclass, QStringLiteral("教师"));
    EXPECT_EQ(rows[0].bookcount, QStringLiteral("8"));
    EXPECT_EQ(rows[0].orderbook, QStringLiteral("2"));
    EXPECT_EQ(rows[0].paperdate, QDate(2026, 3, 5));
    EXPECT_EQ(rows[1].readercode, QStringLiteral("A1"));

    // A failing query is reported and lists nothing.
    EXPECT_FALSE(list.load({QStringLiteral("nosuchcolumn = ?"), {1}}, QString(), today(), &rows));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_FALSE(list.errorText().isEmpty());
}

TEST_P(ReaderListTest, DeleteIsRefusedForLoansAndReservationsAndTakesOnlyTheReader)
{
    addReaderWithHistory(QStringLiteral("LOAN"));     // a loan and a reservation
    addReader(QStringLiteral("RES"));
    exec(QStringLiteral("INSERT INTO yyk (readercode, zskid) VALUES ('RES', 7)"));
    addReader(QStringLiteral("O'K"));
    exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode) VALUES ('O''K', 'B9')"));
    exec(QStringLiteral("INSERT INTO fkk (readercode, barcode, yfmoney) VALUES ('O''K', 'B9', 1)"));

    Connection conn = connect();
    ReaderList list(conn);
    EXPECT_EQ(list.checkRemove(QStringLiteral("LOAN")).kind, ReaderDeleteResult::HasLoans);
    EXPECT_EQ(list.remove(QStringLiteral("LOAN")).kind, ReaderDeleteResult::HasLoans);
    EXPECT_EQ(list.checkRemove(QStringLiteral("RES")).kind, ReaderDeleteResult::HasReservations);
    EXPECT_EQ(list.remove(QStringLiteral("RES")).kind, ReaderDeleteResult::HasReservations);
    EXPECT_EQ(list.checkRemove(QStringLiteral("O'K")).kind, ReaderDeleteResult::Deleted);
    EXPECT_EQ(list.remove(QStringLiteral("O'K")).kind, ReaderDeleteResult::Deleted);
    for (const QString &code : {QStringLiteral("LOAN"), QStringLiteral("RES")}) {
        EXPECT_EQ(count(QStringLiteral("dzk"), code), 1) << code.toStdString();
        EXPECT_EQ(count(QStringLiteral("dzkx"), code), 1) << code.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("O'K")), 0);
    EXPECT_EQ(count(QStringLiteral("dzkx"), QStringLiteral("O'K")), 0);
    // History and fines stay.
    EXPECT_EQ(count(QStringLiteral("jhslsk"), QStringLiteral("O'K")), 1);
    EXPECT_EQ(count(QStringLiteral("fkk"), QStringLiteral("O'K")), 1);
    EXPECT_FALSE(conn.inTransaction());

    // A delete that fails halfway leaves the reader whole.
    addReader(QStringLiteral("F1"));
    forbidExisting(QStringLiteral("dzkx"), QStringLiteral("DELETE"), QStringLiteral("F1"));
    const ReaderDeleteResult failed = list.remove(QStringLiteral("F1"));
    EXPECT_EQ(failed.kind, ReaderDeleteResult::Failed);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("F1")), 1);
    EXPECT_EQ(count(QStringLiteral("dzkx"), QStringLiteral("F1")), 1);
}

TEST_P(ReaderListTest, BatchDeletePassesOverReadersItMayNotDelete)
{
    addReader(QStringLiteral("B1"));
    addReaderWithHistory(QStringLiteral("B2"));
    addReader(QStringLiteral("B3"));
    addReader(QStringLiteral("B4"));
    exec(QStringLiteral("INSERT INTO yyk (readercode, zskid) VALUES ('B4', 7)"));

    Connection conn = connect();
    const BatchDeleteResult b = ReaderList(conn).removeAll(
        {QStringLiteral("B1"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("B4")});
    EXPECT_EQ(b.deleted, 2);
    EXPECT_EQ(b.withLoans, 1);
    EXPECT_EQ(b.withReservations, 1);
    EXPECT_EQ(b.failed, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzkx")).toInt(), 2);
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("B2")), 1);
}

TEST_P(ReaderListTest, LossReportAndBatchChangeOfUnit)
{
    addReader(QStringLiteral("U1"), QStringLiteral("一班"), QStringLiteral("超期"));
    addReader(QStringLiteral("U2"));
    addReader(QStringLiteral("U'3"));

    Connection conn = connect();
    ReaderList list(conn);
    ASSERT_TRUE(list.reportLoss(QStringLiteral("U1")));
    ASSERT_TRUE(list.reportLoss(QStringLiteral("U'3")));
    EXPECT_EQ(stored(QStringLiteral("readstatus"), QStringLiteral("U1")), QStringLiteral("挂失"));
    EXPECT_EQ(stored(QStringLiteral("readstatus"), QStringLiteral("U'3")), QStringLiteral("挂失"));
    EXPECT_EQ(stored(QStringLiteral("readstatus"), QStringLiteral("U2")), QStringLiteral("有效"));

    // The unit is stored exactly as typed.
    const QString unit = QStringLiteral(" 二班's ");
    ASSERT_TRUE(list.changeUnit({QStringLiteral("U1"), QStringLiteral("U'3")}, unit));
    EXPECT_EQ(stored(QStringLiteral("readunit"), QStringLiteral("U1")), unit);
    EXPECT_EQ(stored(QStringLiteral("readunit"), QStringLiteral("U'3")), unit);
    EXPECT_EQ(stored(QStringLiteral("readunit"), QStringLiteral("U2")), QStringLiteral("一班"));

    // The change stops at the first failure; the readers before keep theirs.
    forbidExisting(QStringLiteral("dzk"), QStringLiteral("UPDATE"), QStringLiteral("U2"));
    EXPECT_FALSE(list.changeUnit({QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("U'3")},
                                 QStringLiteral("三班")));
    EXPECT_FALSE(list.errorText().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("readunit"), QStringLiteral("U1")), QStringLiteral("三班"));
    EXPECT_EQ(stored(QStringLiteral("readunit"), QStringLiteral("U2")), QStringLiteral("一班"));
    EXPECT_EQ(stored(QStringLiteral("readunit"), QStringLiteral("U'3")), unit);
}

TEST_P(ReaderListTest, PrintedListShowsTheQueriedReaders)
{
    addReader(QStringLiteral("P1"), QStringLiteral("一班"), QStringLiteral("有效"), QDate(2027, 3, 5),
              QStringLiteral("王五"));
    addReader(QStringLiteral("P2"), QStringLiteral("二班"), QStringLiteral("有效"), QDate(),
              QStringLiteral("赵六"));
    addReader(QStringLiteral("P3"), QStringLiteral("三班"));

    Connection conn = connect();
    ReaderList list(conn);
    ReportData data;
    ASSERT_TRUE(list.printData({QStringLiteral("readunit <> ?"), {QStringLiteral("三班")}},
                               QStringLiteral("readercode Desc"), &data))
        << list.errorText().toStdString();
    ASSERT_EQ(data.rowCount(), 2);
    EXPECT_EQ(data.value(0, QStringLiteral("readercode")).toString(), QStringLiteral("P2"));
    EXPECT_FALSE(data.value(0, QStringLiteral("term")).isValid());

    const QString pdf = m_dir.filePath(QStringLiteral("readers.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(ReaderList::printReport(), data, pdf, &error)) << error.toStdString();
    const QStringList lines = pdfLines(pdf);
    ASSERT_FALSE(lines.isEmpty()) << "pdftotext gave nothing";
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("读者资料一览表"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("读者证号 姓名 性别 读者类型 读者单位 办证日期 有效期限")))
        << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("P1 王五 女 教师 一班 2026-03-05 2027-03-05"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("P2 赵六 女 教师 二班 2026-03-05"))) << text.toStdString();
    EXPECT_LT(lines.indexOf(QStringLiteral("P2 赵六 女 教师 二班 2026-03-05")),
              lines.indexOf(QStringLiteral("P1 王五 女 教师 一班 2026-03-05 2027-03-05")));
    EXPECT_FALSE(text.contains(QStringLiteral("P3")));
    const QString footer = QStringLiteral("报表日期：%1 第1页 共1页").arg(QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(lines.contains(footer)) << text.toStdString();
}

TEST_P(ReaderListTest, WorkbookFollowsTheExportConvention)
{
    addReader(QStringLiteral("007"), QStringLiteral("  一班  "));
    addReader(QStringLiteral("008"), QStringLiteral("二班"), QStringLiteral("有效"), QDate());
    addReader(QStringLiteral("009"), QStringLiteral("三班"));

    ReaderExportRows rows(setting(), {QStringLiteral("readunit <> ?"), {QStringLiteral("三班")}},
                          QStringLiteral("readercode Asc"));
    const QString path = m_dir.filePath(QStringLiteral("readers.xlsx"));
    const ExportResult r = ExcelWriter::write(readerExportLayout(), rows, path);
    ASSERT_EQ(r.outcome, ExportOutcome::Written) << r.error.toStdString();
    EXPECT_EQ(r.rowsWritten, 2);

    const QJsonArray book = readWorkbook(path, QStringLiteral("full"));
    ASSERT_EQ(book.size(), 1);
    const QJsonObject s = book[0].toObject();
    EXPECT_EQ(s[QStringLiteral("merges")].toArray(), QJsonArray({QStringLiteral("A1:G2")}));
    EXPECT_EQ(rowValues(s, 1).value(0), QStringLiteral("读者资料一览表"));
    const QJsonObject title = s[QStringLiteral("A1")].toObject();
    EXPECT_EQ(title[QStringLiteral("font")].toString(), QStringLiteral("宋体"));
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 14);
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_EQ(title[QStringLiteral("h")].toString(), QStringLiteral("center"));
    EXPECT_EQ(title[QStringLiteral("v")].toString(), QStringLiteral("center"));
    EXPECT_EQ(rowValues(s, 3), QStringList({QStringLiteral("读者证号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                            QStringLiteral("读者类型"), QStringLiteral("读者单位"),
                                            QStringLiteral("办证日期"), QStringLiteral("有效期限")}));
    for (const char *ref : {"A3", "G3"}) {
        const QJsonObject head = s[QLatin1String(ref)].toObject();
        EXPECT_EQ(head[QStringLiteral("pattern")].toString(), QStringLiteral("solid")) << ref;
        EXPECT_EQ(head[QStringLiteral("fill")].toString(), QStringLiteral("FF33CCCC")) << ref;
        EXPECT_EQ(head[QStringLiteral("h")].toString(), QStringLiteral("center")) << ref;
        // Bottom is Excel's default, which openpyxl reads as none.
        const QString v = head[QStringLiteral("v")].toString();
        EXPECT_TRUE(v.isEmpty() || v == QStringLiteral("bottom")) << ref << v.toStdString();
    }
    const QJsonObject widths = s[QStringLiteral("widths")].toObject();
    const struct { const char *col; double width; } w[] = {{"A", 15}, {"B", 15}, {"C", 7}, {"D", 10},
                                                           {"E", 20}, {"F", 12}, {"G", 12}};
    for (const auto &x : w)
        EXPECT_NEAR(widths[QLatin1String(x.col)].toDouble(), x.width, 0.72) << x.col;
    // Every value as text, trimmed; a missing term leaves its cell empty.
    EXPECT_EQ(rowValues(s, 4), QStringList({QStringLiteral("007"), QStringLiteral("李四"), QStringLiteral("女"),
                                            QStringLiteral("教师"), QStringLiteral("一班"),
                                            QStringLiteral("2026-03-05"), QStringLiteral("2027-03-05")}));
    EXPECT_EQ(rowValues(s, 5).mid(4), QStringList({QStringLiteral("二班"), QStringLiteral("2026-03-05"),
                                                    QStringLiteral("<none>")}));
    EXPECT_EQ(s[QStringLiteral("maxRow")].toInt(), 5);
}

// The record after a full sheet (five here, 50,000 in the programs) goes to
// Sheet2 under the headers.
TEST_P(ReaderListTest, TheRecordAfterAFullSheetGoesToSheet2)
{
    const korvel::test::SmallSheets sheetsOfFive(5);
    exec(QStringLiteral("INSERT INTO dzk (readercode, name, readunit, readstatus, term) "
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6) "
                        "SELECT 'N' || (100000 + i), '读者', '一班', '有效', NULL FROM n"));
    ReaderExportRows rows(setting(), {}, QStringLiteral("readercode"));
    const QString path = m_dir.filePath(QStringLiteral("many.xlsx"));
    const ExportResult r = ExcelWriter::write(readerExportLayout(), rows, path);
    ASSERT_EQ(r.outcome, ExportOutcome::Written) << r.error.toStdString();
    EXPECT_EQ(r.rowsWritten, 6);

    const QJsonArray book = readWorkbook(path, QStringLiteral("rows"));
    ASSERT_EQ(book.size(), 2);
    const QJsonObject first = book[0].toObject();
    const QJsonObject second = book[1].toObject();
    EXPECT_EQ(first[QStringLiteral("maxRow")].toInt(), 8);
    EXPECT_EQ(rowValues(first, 4).value(0), QStringLiteral("N100001"));
    EXPECT_EQ(second[QStringLiteral("name")].toString(), QStringLiteral("Sheet2"));
    EXPECT_EQ(rowValues(second, 1).value(0), QStringLiteral("读者证号"));
    EXPECT_EQ(rowValues(second, 2).mid(0, 2), QStringList({QStringLiteral("N100006"), QStringLiteral("读者")}));
    EXPECT_EQ(second[QStringLiteral("maxRow")].toInt(), 2);
}

KORVEL_DB_TESTS(ReaderListTest);
