#include "cataloguing/holdings/holdingsquery.h"
#include "cataloguing/holdings/ui/dcglfrm.h"
#include "cataloguing/holdings/ui/holdingsforms.h"
#include "cataloguing/holdings/ui/listgrid.h"
#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/ui/bmmainfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/ui/lazyrowsmodel.h"
#include "common/money.h"
#include "common/querybuilder.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

QStringList gridRows(const QTableView *grid)
{
    return korvel::test::tableRows(grid->model());
}

// The dialog's condition as the query-condition dialog builds it.
SqlWhere condition(Connection &c, int field, const QString &word, const QString &value)
{
    QueryBuilder q{c.dialect()};
    q.setFields(QueryBuilder::parseFields(HoldingsList::fields(), HoldingsList::captions(), HoldingsList::types()));
    EXPECT_TRUE(q.addCondition(field, word, value));
    return q.where();
}

} // namespace

// Titles: 1 TP312 with three live copies at 25.00, one lost, one written
// off; 2 TP312 whose only copy is lost; 3 I247 with two live copies.
class HoldingsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        setCataloguingValues();
        struct Title { int id; const char16_t *cls; int zch; const char16_t *name; const char *isbn; const char16_t *mark; };
        const Title titles[] = {{1, u"TP312", 1, u"程序设计", "7-111-1", u":2"},
                                {2, u"TP312", 2, u"算法导论", "7-111-2", nullptr},
                                {3, u"I247", 5, u"红岩", "7-020-3", nullptr}};
        for (const Title &t : titles)
            exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, zch, bookname, isbn, author, publisher, fzqfh) "
                                "VALUES (?, ?, ?, ?, ?, '张三', '清华大学出版社', ?)"),
                 {t.id, QString::fromUtf16(t.cls), t.zch, QString::fromUtf16(t.name), QString::fromLatin1(t.isbn),
                  t.mark ? QVariant(QString::fromUtf16(t.mark)) : QVariant(QMetaType(QMetaType::QString))});
        struct Copy { const char *barcode; int zskid; const char *price; const char16_t *status; const char16_t *roll; };
        const Copy copies[] = {{"000123", 1, "25.00", u"库本", u"上册"}, {"A2", 1, "25.00", u"借出", nullptr},
                               {"A3", 1, "25.00", u"典藏", nullptr},    {"A4", 1, "25.00", u"丢失", nullptr},
                               {"A5", 1, "25.00", u"注销", nullptr},    {"B1", 2, "40.00", u"丢失", nullptr},
                               {"C1", 3, "12.50", u"库本", nullptr},    {"C2", 3, "30.00", u"库本", nullptr}};
        for (const Copy &k : copies)
            exec(QStringLiteral("INSERT INTO sck (barcode, zskid, price, bookstatus, bookplace, rollcode) "
                                "VALUES (?, ?, ?, ?, '基藏书库', ?)"),
                 {QString::fromLatin1(k.barcode), k.zskid, QString::fromLatin1(k.price), QString::fromUtf16(k.status),
                  k.roll ? QVariant(QString::fromUtf16(k.roll)) : QVariant(QMetaType(QMetaType::QString))});
        exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES ('新书库'), ('O''Brien 库')"));
    }

    QString place(const char *barcode)
    {
        return scalar(QStringLiteral("SELECT bookplace FROM sck WHERE barcode = ?"), {QString::fromLatin1(barcode)})
            .toString();
    }
};

TEST_P(HoldingsTest, QueryListsTitlesWithTheirListedCopiesAndTotals)
{
    DcglFrm form;
    EXPECT_EQ(gridRows(form.Grid1()), QStringList{QStringLiteral("|||||||")});
    EXPECT_EQ(form.counts(), QStringLiteral("总册数：0册"));
    EXPECT_EQ(form.amount(), QStringLiteral("合计：0元"));
    Connection c = connect();

    // 分类号 = TP312: three live copies at 25.00; the lost and written-off
    // copies are not listed; a title whose only copy is lost shows once
    // without a copy.
    form.loadData(condition(c, 5, QStringLiteral("等于"), QStringLiteral("TP312")), QStringLiteral("sck.barcode Asc"));
    EXPECT_EQ(form.counts(), QStringLiteral("总册数：3册"));
    EXPECT_EQ(form.amount(), QStringLiteral("合计：75.00元"));
    const QStringList rows = gridRows(form.Grid1());
    EXPECT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.contains(QStringLiteral("7-111-1|程序设计|TP312|1|000123|上册|25.00|基藏书库")));
    EXPECT_TRUE(rows.contains(QStringLiteral("7-111-2|算法导论|TP312|2||||")));
    EXPECT_FALSE(rows.join(QLatin1Char(' ')).contains(QStringLiteral("A4")));
    EXPECT_FALSE(rows.join(QLatin1Char(' ')).contains(QStringLiteral("A5")));
    EXPECT_EQ(form.copyCount(), 3);
    EXPECT_FALSE(form.printSql().isEmpty());

    // Titles without a listed copy: zero copies and a sum of "0.00".
    form.loadData(condition(c, 7, QStringLiteral("等于"), QStringLiteral("算法导论")), QString());
    EXPECT_EQ(form.counts(), QStringLiteral("总册数：0册"));
    EXPECT_EQ(form.amount(), QStringLiteral("合计：0.00元"));

    // Nothing found: one empty row, the design texts, no copy list.
    form.loadData(condition(c, 5, QStringLiteral("等于"), QStringLiteral("Z9")), QString());
    EXPECT_EQ(gridRows(form.Grid1()), QStringList{QStringLiteral("|||||||")});
    EXPECT_EQ(form.amount(), QStringLiteral("合计：0元"));
    EXPECT_TRUE(form.printSql().isEmpty());
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();

    // A condition on a copy column drops the titles without a listed copy.
    HoldingsResult r;
    ASSERT_TRUE(HoldingsList::query(c, condition(c, 3, QStringLiteral("等于"), QStringLiteral("基藏书库")),
                                    QStringLiteral("sck.price Desc"), &r));
    ASSERT_EQ(r.rows.size(), 5u);
    EXPECT_EQ(r.rows.front().barcode, QStringLiteral("C2"));
    EXPECT_EQ(r.total.fen(), 3 * 2500 + 1250 + 3000);
}

// The change of location moves the copies the list shows, after a question
// naming how many; lost and written-off copies and other titles stay.
TEST_P(HoldingsTest, ChangeOfLocationMovesOnlyTheListedCopies)
{
    DcglFrm form;
    Connection c = connect();
    form.ChangeBookPlace(QStringLiteral("新书库"));   // no list: nothing
    EXPECT_TRUE(fakeUi().messages.empty());

    form.loadData(condition(c, 5, QStringLiteral("等于"), QStringLiteral("TP312")), QString());
    fakeUi().answers = {MsgResult::No};
    form.ChangeBookPlace(QStringLiteral("新书库"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("确定要将列表中的3册图书的藏址改为【新书库】吗？"));
    EXPECT_EQ(fakeUi().messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(place("000123"), QStringLiteral("基藏书库"));

    // Through the dialog: OK without a pick does nothing; a pick and Yes move.
    QStringList offered;
    bool stayedOpen = false;
    fakeUi().answers = {MsgResult::Yes};
    fakeUi().dialogHandlers[QStringLiteral("DcglFrmAdd")] = [&](QDialog *d) {
        auto *dlg = static_cast<DcglFrmAdd *>(d);
        for (int i = 0; i < dlg->Combo1()->count(); ++i)
            offered << dlg->Combo1()->itemText(i);
        dlg->okClicked();
        stayedOpen = dlg->result() == 0 && fakeUi().messages.size() == 1;
        dlg->Combo1()->setCurrentIndex(1);
        dlg->okClicked();
        return dlg->result();
    };
    form.CmdDcgl(3)->click();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("新书库"), QStringLiteral("O'Brien 库")}));
    EXPECT_TRUE(stayedOpen);
    for (const char *moved : {"000123", "A2", "A3"})
        EXPECT_EQ(place(moved), QStringLiteral("O'Brien 库")) << moved;
    for (const char *kept : {"A4", "A5", "B1", "C1", "C2"})
        EXPECT_EQ(place(kept), QStringLiteral("基藏书库")) << kept;
    const QStringList rows = gridRows(form.Grid1());
    EXPECT_TRUE(rows.contains(QStringLiteral("7-111-1|程序设计|TP312|1|000123|上册|25.00|O'Brien 库")));
    EXPECT_TRUE(rows.contains(QStringLiteral("7-111-2|算法导论|TP312|2||||")));   // no copy, no location
    EXPECT_EQ(form.counts(), QStringLiteral("总册数：3册"));

    // Without a condition: every listed copy of the database, never a lost one.
    form.loadData(SqlWhere(), QString());
    fakeUi().answers = {MsgResult::Yes};
    form.ChangeBookPlace(QStringLiteral("新书库"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("确定要将列表中的5册图书的藏址改为【新书库】吗？"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE bookplace = '新书库'")).toInt(), 5);
    for (const char *kept : {"A4", "A5", "B1"})
        EXPECT_EQ(place(kept), QStringLiteral("基藏书库")) << kept;
}

TEST_P(HoldingsTest, PrintShowsThePaperNoticeAndTheCopyList)
{
    DcglFrm form;
    form.PrintList();   // no list: only the notice
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text,
              QStringLiteral("请将打印机设置为【A4--横向（宽行）打印】\n设置正确后点击确定按钮！"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    EXPECT_EQ(form.lastReportWindow(), nullptr);

    Connection c = connect();
    form.loadData(condition(c, 5, QStringLiteral("等于"), QStringLiteral("TP312")), QStringLiteral("sck.barcode Asc"));
    form.PrintList();
    EXPECT_NE(form.lastReportWindow(), nullptr);
    EXPECT_EQ(fakeUi().messages.size(), 2u);

    ReportData data;
    ASSERT_TRUE(HoldingsList::reportData(c, form.printSql(), &data));
    ASSERT_EQ(data.rowCount(), 3);
    const QString pdf = m_dir.filePath(QStringLiteral("cz.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(HoldingsList::report(gOwnerName, form.copyCount()), data, pdf, &error))
        << error.toStdString();
    const QStringList lines = korvel::test::pdfLines(pdf);
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(gOwnerName + QStringLiteral("典藏统计表"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("索书号 正 题 名 著 者 出 版 社 价 格 藏 址 条 形 码"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("TP312/1:2 程序设计上册 张三 清华大学出版社 25.00 基藏书库 000123")))
        << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("册数总计： 3 价格总计： 75.00"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("A4")));
}

// One copy more than a sheet takes (five here, 50,000 in the programs): the
// title and headers on Sheet1, the last copy in row 2 of Sheet2, barcodes as
// text, prices under "#,##0.00".
TEST_P(HoldingsTest, ExportSplitsOneCopyMoreThanASheetTakesOverTwoSheets)
{
    const korvel::test::SmallSheets sheetsOfFive(5);
    exec(QStringLiteral("DELETE FROM sck WHERE barcode <> '000123'"));
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                        "INSERT INTO sck (barcode, zskid, price, bookstatus, bookplace) "
                        "SELECT 'K' || CAST(100000 + i AS VARCHAR(12)), 3, 12.5, '库本', ' 流通库 ' FROM n"));
    DcglFrm form;
    form.PrintToExcel();   // no list: nothing
    EXPECT_TRUE(fakeUi().urls.empty());
    form.loadData(SqlWhere(), QStringLiteral("sck.barcode Asc"));
    EXPECT_EQ(form.counts(), QStringLiteral("总册数：6册"));
    form.CmdDcgl(5)->click();
    ASSERT_EQ(fakeUi().urls.size(), 1u) << fakeUi().lastText().toStdString();
    const QString path = fakeUi().urls[0].toLocalFile();
    const QJsonObject book = korvel::test::readWorkbook(
        path, {QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("G3"), QStringLiteral("A4"),
               QStringLiteral("B4"), QStringLiteral("E4"), QStringLiteral("F4"), QStringLiteral("G4"),
               QStringLiteral("A2"), QStringLiteral("E2"), QStringLiteral("F2"), QStringLiteral("G2")});
    QFile::remove(path);
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].toObject()[QStringLiteral("merges")].toArray(), QJsonArray{QStringLiteral("A1:G2")});
    EXPECT_EQ(sheets[0].toObject()[QStringLiteral("maxRow")].toInt(), 8);
    EXPECT_EQ(sheets[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Sheet2"));
    EXPECT_EQ(sheets[1].toObject()[QStringLiteral("maxRow")].toInt(), 2);
    using korvel::test::workbookCell;
    const QJsonObject title = workbookCell(book, 0, QStringLiteral("A1"));
    EXPECT_EQ(title[QStringLiteral("v")].toString(), QStringLiteral("典藏统计表"));
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 14);
    EXPECT_EQ(workbookCell(book, 0, QStringLiteral("A3"))[QStringLiteral("v")].toString(), QStringLiteral("索书号"));
    EXPECT_EQ(workbookCell(book, 0, QStringLiteral("G3"))[QStringLiteral("v")].toString(), QStringLiteral("条形码"));
    EXPECT_EQ(workbookCell(book, 0, QStringLiteral("G3"))[QStringLiteral("fill")].toString(), QStringLiteral("FF33CCCC"));
    EXPECT_EQ(workbookCell(book, 0, QStringLiteral("G3"))[QStringLiteral("va")].toString(), QStringLiteral("center"));
    const QJsonObject barcode = workbookCell(book, 0, QStringLiteral("G4"));
    EXPECT_EQ(barcode[QStringLiteral("v")].toString(), QStringLiteral("000123"));
    EXPECT_EQ(barcode[QStringLiteral("type")].toString(), QStringLiteral("str"));
    EXPECT_EQ(barcode[QStringLiteral("fmt")].toString(), QStringLiteral("@"));
    EXPECT_EQ(workbookCell(book, 0, QStringLiteral("A4"))[QStringLiteral("v")].toString(), QStringLiteral("TP312/1:2"));
    EXPECT_EQ(workbookCell(book, 0, QStringLiteral("B4"))[QStringLiteral("v")].toString(), QStringLiteral("程序设计上册"));
    const QJsonObject price = workbookCell(book, 0, QStringLiteral("E4"));
    EXPECT_EQ(price[QStringLiteral("v")].toDouble(), 25.0);
    EXPECT_EQ(price[QStringLiteral("fmt")].toString(), QStringLiteral("#,##0.00"));
    // The last copy, under Sheet2's header row; blanks around values go.
    EXPECT_EQ(workbookCell(book, 1, QStringLiteral("A1"))[QStringLiteral("v")].toString(), QStringLiteral("索书号"));
    EXPECT_EQ(workbookCell(book, 1, QStringLiteral("G2"))[QStringLiteral("v")].toString(), QStringLiteral("K100005"));
    EXPECT_EQ(workbookCell(book, 1, QStringLiteral("E2"))[QStringLiteral("v")].toDouble(), 12.5);
    EXPECT_EQ(workbookCell(book, 1, QStringLiteral("A2"))[QStringLiteral("v")].toString(), QStringLiteral("I247/5"));
    EXPECT_EQ(workbookCell(book, 1, QStringLiteral("F2"))[QStringLiteral("v")].toString(), QStringLiteral("流通库"));
}

// A list longer than the grid's first batch: the totals count every copy,
// the grid reads further rows as it scrolls, and a change of location
// shows on the rows read after it as well.
TEST_P(HoldingsTest, LongListIsReadAsTheGridScrolls)
{
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                        "INSERT INTO sck (barcode, zskid, price, bookstatus, bookplace) "
                        "SELECT 'K' || CAST(100000 + i AS VARCHAR(12)), 3, 1.5, '库本', '基藏书库' FROM n"));
    DcglFrm form;
    form.resize(900, 400);
    form.show();
    QCoreApplication::processEvents();
    form.loadData(SqlWhere(), QStringLiteral("sck.barcode Asc"));
    QCoreApplication::processEvents();
    // 3 + 2 + 600 listed copies; 606 rows with the title whose only copy is lost.
    EXPECT_EQ(form.counts(), QStringLiteral("总册数：605册"));
    EXPECT_EQ(form.amount(), QStringLiteral("合计：1017.50元"));
    QAbstractItemModel *grid = form.Grid1()->model();
    const int first = grid->rowCount();
    EXPECT_LT(first, 606);
    QScrollBar *bar = form.Grid1()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(grid->rowCount(), first);
    EXPECT_LT(grid->rowCount(), 606);

    fakeUi().answers = {MsgResult::Yes};
    form.ChangeBookPlace(QStringLiteral("新书库"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("确定要将列表中的605册图书的藏址改为【新书库】吗？"));
    ASSERT_TRUE(form.gridModel()->fetchAll());
    const QStringList rows = gridRows(form.Grid1());
    ASSERT_EQ(rows.size(), 606);
    EXPECT_EQ(rows.filter(QStringLiteral("|新书库")).size(), 605);
    EXPECT_TRUE(rows.contains(QStringLiteral("7-111-2|算法导论|TP312|2||||")));
    EXPECT_TRUE(rows.contains(QStringLiteral("7-020-3|红岩|I247|5|K100600||1.50|新书库")));

    // The card of a row read last.
    int cards = 0;
    fakeUi().dialogHandlers[QStringLiteral("frmMarcKaPian")] = [&cards](QDialog *) { ++cards; return 0; };
    form.Grid1()->setCurrentIndex(grid->index(rows.indexOf(QStringLiteral("7-020-3|红岩|I247|5|K100600||1.50|新书库")), 0));
    form.ShowCard();
    EXPECT_EQ(cards, 1);
}

// A query the database refuses is reported, and the form then lists
// nothing it could print, export or move. A print that fails is reported
// as a prompt: "操作提示" with the information icon.
TEST_P(HoldingsTest, AFailedQueryIsReportedAndListsNothing)
{
    DcglFrm form;
    form.loadData(SqlWhere(), QString());
    ASSERT_FALSE(form.printSql().isEmpty());
    form.loadData(SqlWhere{QStringLiteral("zsk.nosuchcolumn = ?"), {1}}, QString());
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下："))) << fakeUi().lastText().toStdString();
    // The shared box: the program's title, the critical icon.
    EXPECT_EQ(fakeUi().messages.back().title, QString());
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    EXPECT_EQ(gridRows(form.Grid1()), QStringList{QStringLiteral("|||||||")});
    EXPECT_EQ(form.counts(), QStringLiteral("总册数：0册"));
    EXPECT_TRUE(form.printSql().isEmpty());
    fakeUi().answers = {MsgResult::Yes};
    form.ChangeBookPlace(QStringLiteral("新书库"));
    EXPECT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(place("000123"), QStringLiteral("基藏书库"));

    form.loadData(SqlWhere(), QString());
    ASSERT_TRUE(form.gridModel()->fetchAll());
    fakeUi().reset();
    exec(QStringLiteral("ALTER TABLE sck RENAME TO sck_gone"));
    form.PrintList();
    exec(QStringLiteral("ALTER TABLE sck_gone RENAME TO sck"));
    ASSERT_EQ(fakeUi().messages.size(), 2u); // the paper hint, the failure
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下："))) << fakeUi().lastText().toStdString();
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Information);
}

TEST_P(HoldingsTest, ExportOfTitlesWithoutCopiesReportsNoRecords)
{
    DcglFrm form;
    Connection c = connect();
    form.loadData(condition(c, 7, QStringLiteral("等于"), QStringLiteral("算法导论")), QString());
    form.PrintToExcel();
    EXPECT_TRUE(fakeUi().urls.empty());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有符合条件的记录！"));
}

// The card of a listed copy opens the card view; a title row without a
// copy says the catalogue and the copies disagree; an empty row does nothing.
TEST_P(HoldingsTest, CardOfTheCurrentRow)
{
    DcglFrm form;
    int cards = 0;
    fakeUi().dialogHandlers[QStringLiteral("frmMarcKaPian")] = [&cards](QDialog *) { ++cards; return 0; };
    form.ShowCard();
    EXPECT_EQ(cards, 0);
    EXPECT_TRUE(fakeUi().messages.empty());

    Connection c = connect();
    form.loadData(condition(c, 5, QStringLiteral("等于"), QStringLiteral("TP312")), QStringLiteral("zsk.zskid Asc,sck.barcode Asc"));
    form.ShowCard();
    EXPECT_EQ(cards, 1);
    form.Grid1()->setCurrentIndex(form.Grid1()->model()->index(3, 0));
    form.ShowCard();
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致!"));
}

// A typed location and condition are bound: an apostrophe matches itself.
TEST_P(HoldingsTest, ApostrophesInValuesMatchThemselves)
{
    exec(QStringLiteral("UPDATE sck SET barcode = 'O''1' WHERE barcode = 'C1'"));
    Connection c = connect();
    const SqlWhere where = condition(c, 0, QStringLiteral("等于"), QStringLiteral("O'1"));
    qint64 moved = 0;
    ASSERT_TRUE(HoldingsList::changeBookPlace(c, where, QStringLiteral("L'Aquila"), &moved));
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(place("O'1"), QStringLiteral("L'Aquila"));
    EXPECT_EQ(place("C2"), QStringLiteral("基藏书库"));
}

TEST_P(HoldingsTest, MainWindowOffersTheRegisteredForms)
{
    catforms::clear();
    {
        BmMainFrm main;
        for (const char *name : {"mnuDcgl", "Dcgl", "mnuBmList", "BmList", "mnuBmtj", "Bmtj"})
            EXPECT_FALSE(main.action(QString::fromLatin1(name))->isEnabled()) << name;
    }
    registerHoldingsForms();
    BmMainFrm main;
    for (const char *name : {"mnuDcgl", "Dcgl", "mnuBmList", "BmList", "mnuBmtj", "Bmtj"})
        EXPECT_TRUE(main.action(QString::fromLatin1(name))->isEnabled()) << name;
    main.action(QStringLiteral("Dcgl"))->trigger();
    main.action(QStringLiteral("BmList"))->trigger();
    DcglFrm *holdings = nullptr;
    bool browser = false;
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList()) {
        holdings = holdings ? holdings : qobject_cast<DcglFrm *>(sub->widget());
        browser = browser || sub->widget()->objectName() == QStringLiteral("BmtjFrm");
    }
    ASSERT_NE(holdings, nullptr);
    EXPECT_TRUE(browser);
    EXPECT_EQ(holdings->windowTitle(), QStringLiteral("典藏管理"));
    // 关闭 closes the child window.
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(holdings->parentWidget());
    ASSERT_FALSE(sub.isNull());
    holdings->CmdDcgl(2)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull() || !sub->isVisible());
    catforms::clear();
}

KORVEL_DB_TESTS(HoldingsTest);
