#include "circulation/desk/ui/circforms.h"
#include "circulation/desk/ui/ltmainfrm.h"
#include "circulation/reports/overdue.h"
#include "circulation/reports/ui/chaoqifrm.h"
#include "circulation/reports/ui/cqlistfrm.h"
#include "circulation/reports/ui/cqtjfrm.h"
#include "circulation/reports/ui/overdueforms.h"
#include "circulation/reports/ui/overdueprint.h"
#include "circulation/reports/ui/showstylefrm.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "common/ui/workingfrm.h"
#include "support/documents.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "overduedata.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QRegularExpression>

using namespace korvel;
using korvel::test::addOverdueLoan;
using korvel::test::addOverdueReaders;
using korvel::test::fakeUi;

namespace {

const QString kPrompt = QStringLiteral("操作提示");

QString cell(const QTableWidget *g, int row, int column)
{
    const QTableWidgetItem *item = g->item(row, column);
    return item ? item->text() : QString();
}

QStringList column(const QTableWidget *g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << cell(g, r, c);
    return out;
}

// The report previews open now; closing them deletes them.
QList<QWidget *> previews()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("reportPreview") && w->isVisible())
            out << w;
    return out;
}

void closePreviews()
{
    for (QWidget *w : previews())
        delete w;
}

template <class T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Reads back what an export wrote: per sheet its name, last row and the
// cells asked for, with the header fill of the first one.
QJsonObject readBack(const QString &path, const QStringList &cells)
{
    static const char *script = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
out = {"sheets": []}
for ws in wb.worksheets:
    rows = list(ws.iter_rows(values_only=True))
    while rows and all(v is None for v in rows[-1]):
        rows.pop()
    sheet = {"name": ws.title, "lastRow": len(rows), "cells": {}}
    for ref in sys.argv[2:]:
        col = ord(ref[0]) - 65
        r = int(ref[1:])
        if r <= len(rows) and col < len(rows[r - 1]):
            sheet["cells"][ref] = rows[r - 1][col]
    out["sheets"].append(sheet)
wb.close()
full = openpyxl.load_workbook(sys.argv[1]) if out["sheets"][0]["lastRow"] < 1000 else None
if full:
    c = full.worksheets[0]["A3"]
    out["fill"] = c.fill.fgColor.rgb
    out["merged"] = [str(m) for m in full.worksheets[0].merged_cells.ranges]
    out["widths"] = [full.worksheets[0].column_dimensions[x].width for x in "ABCDEFG"]
print(json.dumps(out, ensure_ascii=False, default=str))
)PY";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script), path} + cells);
    if (!p.waitForFinished(300000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject sheet(const QJsonObject &book, int i)
{
    return book[QStringLiteral("sheets")].toArray()[i].toObject();
}

QString sheetCell(const QJsonObject &book, int i, const char *ref)
{
    return sheet(book, i)[QStringLiteral("cells")].toObject()[QLatin1String(ref)].toVariant().toString();
}

class OverdueFormsTest : public korvel::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        circForms().clear();
        gOperatorName = QStringLiteral("op");
        CQListFrm::GroupKey.clear();
    }
    void TearDown() override
    {
        delete CQListFrm::openInstance();
        closePreviews();
        circForms().clear();
        DbTest::TearDown();
    }
    // 30 overdue loans of readers of 计算机系, cqday 1 … 30, and one of 物理系.
    void seedThirty()
    {
        Connection c = connect();
        addOverdueReaders(c, {{"R01", "张三", "计算机系", "教师"}, {"R02", "李四", "计算机系", "学生"},
                              {"R03", "王五", "物理系", "教师"}});
        for (int i = 1; i <= 30; ++i)
            addOverdueLoan(c, i % 2 ? QStringLiteral("R01") : QStringLiteral("R02"),
                           QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')), -i);
        addOverdueLoan(c, QStringLiteral("R03"), QStringLiteral("P1"), -4);
    }
};

} // namespace

TEST_P(OverdueFormsTest, ResultWindowListsAndRefusesWhenNothingWasFound)
{
    seedThirty();
    CQListFrm *w = CQListFrm::instance();
    auto *grid = child<QTableWidget>(w, "Grid1");
    auto *count = child<QLabel>(w, "iRowCount");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("超期统计结果"));

    const SqlWhere unit{QStringLiteral("readunit = ?"), {QStringLiteral("计算机系")}};
    w->loadData(unit, QStringLiteral("barcode"));
    EXPECT_EQ(grid->rowCount() + 1, 31);  // with the header row
    EXPECT_EQ(count->text(), QStringLiteral("30"));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("读者证号  "));
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("R01"));
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("张三"));
    EXPECT_EQ(cell(grid, 0, 3), QStringLiteral("B01之书"));
    EXPECT_EQ(cell(grid, 0, 5), QStringLiteral("B01"));
    EXPECT_EQ(cell(grid, 0, 7), QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(cell(grid, 29, 5), QStringLiteral("B30"));
    EXPECT_TRUE(w->hasSavedSql());

    // The prints run the saved statement: a preview per press.
    child<QPushButton>(w, "CmdList")->click();
    child<QPushButton>(w, "CmdList")->click();
    EXPECT_EQ(previews().size(), 2);
    EXPECT_TRUE(fakeUi().messages.empty());

    // Nothing found: the empty grid, 0, and the three refusals.
    w->loadData({QStringLiteral("readunit = ?"), {QStringLiteral("化学系")}}, {});
    EXPECT_EQ(grid->rowCount() + 1, 24);
    EXPECT_EQ(count->text(), QStringLiteral("0"));
    EXPECT_EQ(cell(grid, 0, 0), QString());
    EXPECT_FALSE(w->hasSavedSql());
    closePreviews();
    child<QPushButton>(w, "CmdList")->click();
    child<QPushButton>(w, "CmdPrintRpt")->click();
    child<QPushButton>(w, "cmdToExcel")->click();
    EXPECT_EQ(fakeUi().texts(), (QStringList{"没有需要打印的信息！", "没有需要打印的信息！", "没有需要输出的信息！"}));
    for (const auto &m : fakeUi().messages) {
        EXPECT_EQ(m.title, kPrompt);
        EXPECT_EQ(m.icon, MsgIcon::Information);
    }
    EXPECT_TRUE(fakeUi().dialogsShown.empty());
    EXPECT_TRUE(previews().isEmpty());
    EXPECT_TRUE(fakeUi().urls.empty());

    // A statement that fails: the empty list, 0 and the reason.
    w->loadData(unit, QStringLiteral("barcode"));
    fakeUi().reset();
    w->loadData({QStringLiteral("nosuchcolumn = ?"), {1}}, {});
    EXPECT_EQ(grid->rowCount() + 1, 24);
    EXPECT_EQ(cell(grid, 0, 0), QString());
    EXPECT_EQ(count->text(), QStringLiteral("0"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().messages[0].text.startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    EXPECT_FALSE(w->hasSavedSql());
}

TEST_P(OverdueFormsTest, PrintsThatFailSayWhy)
{
    seedThirty();
    QWidget parent;
    EXPECT_EQ(overdue::printList(&parent, {QStringLiteral("select nosuch from JhskCqV"), {}}), nullptr);
    EXPECT_EQ(overdue::printNotices(&parent, circulation::kPersonalNotices, {QStringLiteral("nosuch = 1"), {}}, {}),
              nullptr);
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    for (const auto &m : fakeUi().messages)
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("出现意外错误！详细信息如下："))) << m.text.toStdString();
    EXPECT_TRUE(previews().isEmpty());
}

TEST_P(OverdueFormsTest, StyleDialogChoosesTheNotices)
{
    seedThirty();
    CQListFrm *w = CQListFrm::instance();
    w->loadData({}, {});
    auto *print = child<QPushButton>(w, "CmdPrintRpt");

    struct Case {
        const char *what;
        std::function<void(QDialog *)> act;
        QString groupKey;
        int previews;
    };
    const Case cases[] = {
        {"Enter at once", [](QDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, "readercode", 1},
        {"collective",
         [](QDialog *d) {
             auto *label = child<QLabel>(d, "Label1");
             EXPECT_EQ(label->text(), QStringLiteral("针对某个读者打印催还单"));
             child<QRadioButton>(d, "Option1_1")->click();
             EXPECT_EQ(label->text(), QStringLiteral("针对某个单位打印催还单"));
             child<QRadioButton>(d, "Option1_0")->click();
             EXPECT_EQ(label->text(), QStringLiteral("针对某个读者打印催还单"));
             child<QRadioButton>(d, "Option1_1")->click();
             child<QPushButton>(d, "CmdOK")->click();
         },
         "readunit", 1},
        {"Esc", [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, "", 0},
        {"cancel button", [](QDialog *d) { child<QPushButton>(d, "CmdCancel")->click(); }, "", 0},
        {"close box", [](QDialog *d) { d->close(); }, "", 0},
    };
    for (const Case &k : cases) {
        closePreviews();
        CQListFrm::GroupKey = QStringLiteral("readunit");  // a style chosen before
        fakeUi().dialogHandlers[QStringLiteral("ShowStyleFrm")] = [&k](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("催还单打印设置"));
            EXPECT_TRUE(child<QRadioButton>(d, "Option1_0")->isChecked());
            d->show();
            k.act(d);
            return d->result();
        };
        print->click();
        EXPECT_EQ(CQListFrm::GroupKey, k.groupKey) << k.what;
        EXPECT_EQ(previews().size(), k.previews) << k.what;
    }
    EXPECT_TRUE(fakeUi().messages.empty());
}

TEST_P(OverdueFormsTest, CriteriaDialogHandsItsFilterToTheResultWindow)
{
    Connection c = connect();
    exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('计算机系'), ('物理系')"));
    exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('教师')"));
    addOverdueReaders(c, {{"R2031", "张三", "计算机系", "教师"}, {"X1", "O'Neil", "计算机系", "教师"},
                          {"R2032", "王五", "物理系", "教师"}, {"R2033", "赵六", "计算机系", "学生"}});
    addOverdueLoan(c, QStringLiteral("R2031"), QStringLiteral("C1"), -2);
    addOverdueLoan(c, QStringLiteral("X1"), QStringLiteral("C2"), -2);
    addOverdueLoan(c, QStringLiteral("R2032"), QStringLiteral("C3"), -2);
    addOverdueLoan(c, QStringLiteral("R2033"), QStringLiteral("C4"), -2);

    auto *d = new CqTjFrm;
    d->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<CqTjFrm> alive(d);
    d->show();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("超期统计"));
    auto *reader = child<QLineEdit>(d, "Text1");
    auto *unit = child<QComboBox>(d, "Combo1");
    auto *type = child<QComboBox>(d, "Combo2");
    EXPECT_EQ(unit->count(), 0);

    // Enter in the reader box moves on and starts nothing.
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    reader->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), reader);
    QTest::keyClick(reader, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), reader);
    EXPECT_EQ(CQListFrm::openInstance(), nullptr);
    EXPECT_TRUE(alive);

    // Ticking fills the list; unticking empties list and text.
    child<QCheckBox>(d, "Check1_1")->click();
    EXPECT_EQ(unit->count(), 2);
    EXPECT_EQ(unit->itemText(1), QStringLiteral("物理系"));
    EXPECT_EQ(unit->currentText(), QString());
    unit->setEditText(QStringLiteral("外语系"));
    child<QCheckBox>(d, "Check1_1")->click();
    EXPECT_EQ(unit->count(), 0);
    EXPECT_EQ(unit->currentText(), QString());

    child<QCheckBox>(d, "Check1_0")->click();
    reader->setText(QStringLiteral("203"));
    child<QCheckBox>(d, "Check1_1")->click();
    unit->setEditText(QStringLiteral("计算机系"));
    child<QCheckBox>(d, "Check1_2")->click();
    EXPECT_EQ(type->count(), 1);
    type->setEditText(QStringLiteral("教师"));
    child<QPushButton>(d, "CmdOK")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    CQListFrm *list = CQListFrm::openInstance();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(column(child<QTableWidget>(list, "Grid1"), 5).mid(0, 2), (QStringList{"C1", ""}));
    EXPECT_EQ(child<QLabel>(list, "iRowCount")->text(), QStringLiteral("1"));

    // A second run with an apostrophe refills the same window.
    auto *again = new CqTjFrm;
    child<QCheckBox>(again, "Check1_0")->click();
    child<QLineEdit>(again, "Text1")->setText(QStringLiteral("O'Neil"));
    again->CmdOK_Click();
    EXPECT_EQ(CQListFrm::openInstance(), list);
    EXPECT_EQ(cell(child<QTableWidget>(list, "Grid1"), 0, 5), QStringLiteral("C2"));
    EXPECT_EQ(child<QLabel>(list, "iRowCount")->text(), QStringLiteral("1"));
    delete again;
}

TEST_P(OverdueFormsTest, ManagerListsSortsFindsAndPrints)
{
    {
        ChaoQifrm empty;
        auto *grid = child<QTableWidget>(&empty, "Grid1");
        EXPECT_EQ(empty.windowTitle(), QStringLiteral("超期书刊管理"));
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(cell(grid, 0, 0), QString());
        EXPECT_EQ(child<QLabel>(&empty, "lCounts")->text(), QStringLiteral("记录数：0"));
    }

    Connection c = connect();
    addOverdueReaders(c, {{"R3", "张三", "计算机系", "教师"}, {"R1", "李四", "物理系", "学生"},
                          {"R2", "王五", "计算机系", "学生"}});
    addOverdueLoan(c, QStringLiteral("R3"), QStringLiteral("B1"), -10);
    addOverdueLoan(c, QStringLiteral("R1"), QStringLiteral("B2"), -9);
    addOverdueLoan(c, QStringLiteral("R2"), QStringLiteral("B3"), -100);
    addOverdueLoan(c, QStringLiteral("R2"), QStringLiteral("B4"), 3);
    ChaoQifrm form;
    auto *grid = child<QTableWidget>(&form, "Grid1");
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(child<QLabel>(&form, "lCounts")->text(), QStringLiteral("记录数：3"));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("书     名"));

    // 超期天数 compares as numbers, dates by date.
    fakeUi().menuAnswers = {15};
    child<QPushButton>(&form, "Command1_0")->click();
    EXPECT_EQ(fakeUi().menus.back().size(), 15);
    EXPECT_EQ(column(grid, 7), (QStringList{"9", "10", "100"}));
    EXPECT_EQ(form.listOrderby(), QStringLiteral("cqday"));
    fakeUi().menuAnswers = {11};
    child<QPushButton>(&form, "Command1_0")->click();
    EXPECT_EQ(column(grid, 0), (QStringList{"B3", "B1", "B2"}));
    EXPECT_EQ(form.listOrderby(), QStringLiteral("orderdate"));
    // Dismissed: sorts on the selection (every column), order unchanged.
    child<QPushButton>(&form, "Command1_0")->click();
    EXPECT_EQ(column(grid, 0), (QStringList{"B1", "B2", "B3"}));
    EXPECT_EQ(form.listOrderby(), QStringLiteral("orderdate"));

    // The find goes through the query-condition dialog.
    fakeUi().dialogHandlers[QStringLiteral("QueryFrm")] = [](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("统计条件"));
        return int(QDialog::Rejected);
    };
    child<QPushButton>(&form, "Command1_3")->click();
    ASSERT_EQ(fakeUi().dialogsShown.size(), 1u);

    // A find C, then a sort by 读者证号: the print keeps C, ordered by
    // readercode alone.
    const SqlWhere find{QStringLiteral("readunit = ?"), {QStringLiteral("计算机系")}};
    form.loadData(find, QStringLiteral("barcode DESC"));
    EXPECT_EQ(column(grid, 0), (QStringList{"B3", "B1"}));
    fakeUi().menuAnswers = {7};
    child<QPushButton>(&form, "Command1_0")->click();
    EXPECT_EQ(form.listWhere(), find);
    EXPECT_EQ(form.listOrderby(), QStringLiteral("readercode"));
    const circulation::OverdueStatement s = circulation::OverdueLoans::managerList(form.listWhere(), form.listOrderby());
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral(" where readunit = ? order by readercode"))) << s.sql.toStdString();
    fakeUi().menuAnswers = {1, 3, 5, 0};
    for (int i = 0; i < 4; ++i)
        child<QPushButton>(&form, "Command1_1")->click();
    EXPECT_EQ(fakeUi().menus.back(),
              (QStringList{"超期书刊列表", "-", "个人催还单据", "-", "集体催还单据"}));
    EXPECT_EQ(previews().size(), 3);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();

    // The export still holds every overdue loan.
    child<QPushButton>(&form, "Command1_4")->click();
    ASSERT_EQ(fakeUi().urls.size(), 1u);
    const QString path = fakeUi().urls[0].toLocalFile();
    const QJsonObject book = readBack(path, {QStringLiteral("A3"), QStringLiteral("E4")});
    QFile::remove(path);
    EXPECT_EQ(sheet(book, 0)[QStringLiteral("lastRow")].toInt(), 6);
    EXPECT_EQ(sheetCell(book, 0, "A3"), QStringLiteral("读者证号"));
    EXPECT_EQ(book[QStringLiteral("fill")].toString(), QStringLiteral("FF33CCCC"));
    EXPECT_EQ(book[QStringLiteral("merged")].toArray().first().toString(), QStringLiteral("A1:G2"));
    const QJsonArray widths = book[QStringLiteral("widths")].toArray();
    ASSERT_EQ(widths.size(), 7);
    const double expected[] = {13, 13, 40, 13, 10, 10, 10};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(widths[i].toDouble(), expected[i], 0.75) << i;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$")).match(sheetCell(book, 0, "E4")).hasMatch())
        << sheetCell(book, 0, "E4").toStdString();

    // Closing unloads the form.
    QPointer<ChaoQifrm> open(new ChaoQifrm);
    open->setAttribute(Qt::WA_DeleteOnClose);
    open->show();
    child<QPushButton>(open, "Command1_2")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);
}

// Sheets of five rows here, 50,000 in the programs.
TEST_P(OverdueFormsTest, ExportSplitsSheetsAtTheSheetSize)
{
    const korvel::test::SmallSheets sheetsOfFive(5);
    Connection c = connect();
    const Dialect &d = c.dialect();
    // Loans only: the view keeps a loan whose reader or copy is unknown.
    auto addLoans = [&](int from, int to) {
        ASSERT_TRUE(c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                          "INSERT INTO jhsk (readercode, barcode, orderdate, yhdate, operater) "
                                          "SELECT 'R' || i, 'B' || i, %3, %4, 'op' FROM n")
                               .arg(from)
                               .arg(to)
                               .arg(d.isPostgres() ? QStringLiteral("DATE '2020-01-02'") : QStringLiteral("'2020-01-02'"),
                                    d.isPostgres() ? QStringLiteral("DATE '2020-02-01'") : QStringLiteral("'2020-02-01'"))))
            << c.errorText().toStdString();
    };
    auto exportAll = [&](const QStringList &cells) {
        fakeUi().urls.clear();
        const ExportResult r = overdue::exportList(nullptr, {}, {});
        EXPECT_EQ(r.outcome, ExportOutcome::Written) << r.error.toStdString();
        EXPECT_EQ(fakeUi().urls.size(), 1u);
        if (fakeUi().urls.empty())
            return std::make_pair(r, QJsonObject());
        const QString path = fakeUi().urls[0].toLocalFile();
        const QJsonObject book = readBack(path, cells);
        QFile::remove(path);
        return std::make_pair(r, book);
    };
    auto sheets = [](const QJsonObject &book) { return book[QStringLiteral("sheets")].toArray().size(); };

    addLoans(1, 5);
    auto [r1, b1] = exportAll({QStringLiteral("E4"), QStringLiteral("F4")});
    EXPECT_EQ(r1.rowsWritten, 5);
    EXPECT_EQ(sheets(b1), 1);
    EXPECT_EQ(sheet(b1, 0)[QStringLiteral("lastRow")].toInt(), 8);
    EXPECT_EQ(sheetCell(b1, 0, "E4"), QStringLiteral("2020-01-02"));
    EXPECT_EQ(sheetCell(b1, 0, "F4"), QStringLiteral("2020-02-01"));

    addLoans(6, 6);
    auto [r2, b2] = exportAll({QStringLiteral("A1"), QStringLiteral("A2")});
    EXPECT_EQ(r2.rowsWritten, 6);
    ASSERT_EQ(sheets(b2), 2);
    EXPECT_EQ(sheet(b2, 1)[QStringLiteral("name")].toString(), QStringLiteral("Sheet2"));
    EXPECT_EQ(sheet(b2, 1)[QStringLiteral("lastRow")].toInt(), 2);
    EXPECT_EQ(sheetCell(b2, 1, "A1"), QStringLiteral("读者证号"));
    EXPECT_FALSE(sheetCell(b2, 1, "A2").isEmpty());

    addLoans(7, 12);
    auto [r3, b3] = exportAll({});
    EXPECT_EQ(r3.rowsWritten, 12);
    ASSERT_EQ(sheets(b3), 3);
    EXPECT_EQ(sheet(b3, 0)[QStringLiteral("lastRow")].toInt(), 8);
    EXPECT_EQ(sheet(b3, 1)[QStringLiteral("lastRow")].toInt(), 6);
    EXPECT_EQ(sheet(b3, 2)[QStringLiteral("name")].toString(), QStringLiteral("Sheet3"));
    EXPECT_EQ(sheet(b3, 2)[QStringLiteral("lastRow")].toInt(), 3);

    // A cancel leaves no file; a long list, so that the cancel comes first.
    addLoans(13, 120000);
    fakeUi().urls.clear();
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *frm = qobject_cast<WorkingFrm *>(w); frm && frm->isVisible())
                if (auto *quit = frm->findChild<QPushButton *>(QStringLiteral("cmdQuit")); quit && quit->isEnabled())
                    quit->click();
    });
    press.start(0);
    const ExportResult cancelled = overdue::exportList(nullptr, {}, {});
    press.stop();
    EXPECT_EQ(cancelled.outcome, ExportOutcome::Cancelled);
    EXPECT_LT(cancelled.rowsWritten, 120000);
    EXPECT_TRUE(fakeUi().urls.empty());
}

TEST_P(OverdueFormsTest, MainWindowOpensTheOverdueForms)
{
    SubLib::setServerDateForTesting(QDateTime(QDate::currentDate(), QTime(9, 0)));
    Connection c = connect();
    addOverdueReaders(c, {{"R1", "张三", "计算机系", "教师"}});
    addOverdueLoan(c, QStringLiteral("R1"), QStringLiteral("B1"), -3);
    registerOverdueForms();
    LtMainFrm main;
    fakeUi().answers.push_back(MsgResult::Yes);
    main.askAboutOverdueLoans();
    auto *manager = qobject_cast<ChaoQifrm *>(main.openForm(QStringLiteral("ChaoQifrm")));
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->parentWidget()->isMaximized());
    EXPECT_EQ(child<QLabel>(manager, "lCounts")->text(), QStringLiteral("记录数：1"));
    main.findChild<QAction *>(QStringLiteral("mnuChaoQi"))->trigger();
    EXPECT_EQ(main.openForm(QStringLiteral("ChaoQifrm")), manager);

    QAction *stats = main.findChild<QAction *>(QStringLiteral("mnuCqTj"));
    ASSERT_TRUE(stats && stats->isEnabled());
    stats->trigger();
    QWidget *criteria = main.openForm(QStringLiteral("CqTjFrm"));
    ASSERT_NE(criteria, nullptr);
    EXPECT_TRUE(qobject_cast<CqTjFrm *>(criteria));
    stats->trigger();
    EXPECT_EQ(main.openForm(QStringLiteral("CqTjFrm")), criteria);
    delete criteria;
}

KORVEL_DB_TESTS(OverdueFormsTest);
