#include "cataloguing/holdings/cataloguebrowser.h"
#include "cataloguing/holdings/ui/bmtjfrm.h"
#include "cataloguing/workstation/catglobals.h"
#include "common/money.h"
#include "common/querybuilder.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"

#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QTableView>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;
using korvel::test::workbookCell;

// Title 1 with held copies at 20.00 and 30.00 (and a lost one at 99.00);
// title 2 whose only copy is written off; title 3 without copies.
class CatalogueBrowserTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        setCataloguingValues();
        exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author, isbn, classcode, zch, fzqfh) VALUES "
                            "(1, '围城', '钱锺书', '7-020-1', 'I246', 7, '-2'), (2, '子夜', '茅盾', '7-020-2', 'I246', 8, NULL), "
                            "(3, '家', '巴金', '7-020-3', 'I246', 9, NULL)"));
        exec(QStringLiteral("INSERT INTO sck (barcode, zskid, price, bookstatus) VALUES ('A1', 1, 20, '库本'), "
                            "('A2', 1, 30, '借出'), ('A3', 1, 99, '丢失'), ('B1', 2, 15, '注销')"));
    }

    SqlWhere byTitle(Connection &c, const QString &title)
    {
        QueryBuilder q{c.dialect()};
        q.setFields(QueryBuilder::parseFields(CatalogueBrowser::fields(), CatalogueBrowser::captions(),
                                              CatalogueBrowser::types()));
        EXPECT_TRUE(q.addCondition(4, QStringLiteral("等于"), title));
        return q.where();
    }

    QStringList rows(const BmtjFrm &form) { return korvel::test::tableRows(form.Grid1()->model()); }
};

TEST_P(CatalogueBrowserTest, RowsPerTitleAndPriceWithTotals)
{
    BmtjFrm form;
    EXPECT_EQ(form.types(), QStringLiteral("种类：0种"));
    Connection c = connect();

    form.loadData(byTitle(c, QStringLiteral("围城")), QStringLiteral("zsk.zskid Asc"));
    QStringList two = rows(form);
    two.sort();
    EXPECT_EQ(two, (QStringList{QStringLiteral("1|围城|钱锺书|7-020-1|I246|7|1|20.00|20.00"),
                                       QStringLiteral("1|围城|钱锺书|7-020-1|I246|7|1|30.00|30.00")}));
    EXPECT_EQ(form.types(), QStringLiteral("种类：1种"));
    EXPECT_EQ(form.counts(), QStringLiteral("册数：2册"));
    EXPECT_EQ(form.amount(), QStringLiteral("金额：50.00元"));

    // Titles without a held copy count as titles, not as copies; their
    // money is "0.00".
    QueryBuilder q{c.dialect()};
    q.setFields(QueryBuilder::parseFields(CatalogueBrowser::fields(), CatalogueBrowser::captions(),
                                          CatalogueBrowser::types()));
    ASSERT_TRUE(q.addCondition(0, QStringLiteral("大于"), QStringLiteral("1")));
    form.loadData(q.where(), QStringLiteral("zsk.zskid Desc"));
    EXPECT_EQ(rows(form), (QStringList{QStringLiteral("3|家|巴金|7-020-3|I246|9|0||"),
                                       QStringLiteral("2|子夜|茅盾|7-020-2|I246|8|0||")}));
    EXPECT_EQ(form.types(), QStringLiteral("种类：2种"));
    EXPECT_EQ(form.counts(), QStringLiteral("册数：0册"));
    EXPECT_EQ(form.amount(), QStringLiteral("金额：0.00元"));

    // No condition: every title; by 编目日期, a grouping column.
    form.loadData(SqlWhere(), QStringLiteral("zsk.catatime Desc"));
    EXPECT_EQ(form.types(), QStringLiteral("种类：3种"));
    EXPECT_EQ(form.amount(), QStringLiteral("金额：50.00元"));

    // Nothing matches: one empty row, the zero labels, nothing to print.
    form.loadData(byTitle(c, QStringLiteral("无此书")), QString());
    EXPECT_EQ(rows(form), QStringList{QStringLiteral("||||||||")});
    EXPECT_EQ(form.types(), QStringLiteral("种类：0种"));
    EXPECT_EQ(form.counts(), QStringLiteral("册数：0册"));
    EXPECT_EQ(form.amount(), QStringLiteral("金额：0元"));
    EXPECT_TRUE(form.printSql().isEmpty());
    form.PrintList();
    form.PrintTjToExcel();
    EXPECT_EQ(form.lastReportWindow(), nullptr);
    EXPECT_TRUE(fakeUi().urls.empty());
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();

    // A broken condition is reported, not shown as an empty list.
    form.loadData({QStringLiteral("nosuchcolumn = ?"), {1}}, QString());
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
}

TEST_P(CatalogueBrowserTest, ReportAndExportOfTheList)
{
    BmtjFrm form;
    form.loadData(SqlWhere(), QStringLiteral("zsk.zskid Asc,sck.price Asc"));
    form.PrintList();
    EXPECT_NE(form.lastReportWindow(), nullptr);
    EXPECT_TRUE(fakeUi().messages.empty());   // no paper notice

    Connection c = connect();
    ReportData data;
    ASSERT_TRUE(CatalogueBrowser::reportData(c, form.printSql(), &data));
    ASSERT_EQ(data.rowCount(), 4);
    const QString pdf = m_dir.filePath(QStringLiteral("tj.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(CatalogueBrowser::report(gOwnerName), data, pdf, &error)) << error.toStdString();
    const QStringList lines = korvel::test::pdfLines(pdf);
    const std::string all = lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(gOwnerName + QStringLiteral("编目统计表"))) << all;
    EXPECT_TRUE(lines.contains(QStringLiteral("控制号 正题名 索书号 册 数 单价 总计"))) << all;
    EXPECT_TRUE(lines.contains(QStringLiteral("1 围城 I246/7-2 1 30.00 30.00"))) << all;
    EXPECT_TRUE(lines.contains(QStringLiteral("3 家 I246/9 0"))) << all;
    EXPECT_TRUE(lines.contains(QStringLiteral("合计： 4 2 50.00"))) << all;

    form.CmdDcgl(4)->click();
    ASSERT_EQ(fakeUi().urls.size(), 1u) << fakeUi().lastText().toStdString();
    const QString path = fakeUi().urls[0].toLocalFile();
    const QJsonObject book = korvel::test::readWorkbook(
        path, {QStringLiteral("A1"), QStringLiteral("A3"), QStringLiteral("E3"), QStringLiteral("A4"),
               QStringLiteral("B4"), QStringLiteral("C4"), QStringLiteral("D4"), QStringLiteral("E4"),
               QStringLiteral("C7"), QStringLiteral("D7"), QStringLiteral("E7")});
    QFile::remove(path);
    const QJsonArray sheets = book[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].toObject()[QStringLiteral("merges")].toArray(), QJsonArray{QStringLiteral("A1:E2")});
    EXPECT_EQ(workbookCell(book, 0, QStringLiteral("A1"))[QStringLiteral("v")].toString(), QStringLiteral("编目统计表"));
    const QJsonObject header = workbookCell(book, 0, QStringLiteral("E3"));
    EXPECT_EQ(header[QStringLiteral("v")].toString(), QStringLiteral("总计"));
    EXPECT_EQ(header[QStringLiteral("h")].toString(), QStringLiteral("center"));
    // Bottom is the cell's default, which a reader may leave unnamed.
    EXPECT_TRUE(QStringList({QString(), QStringLiteral("bottom")}).contains(header[QStringLiteral("va")].toString()));
    // Texts as text, numbers as numbers, no value as an empty cell.
    struct Cell { const char *ref; QVariant v; };
    const Cell cells[] = {{"A4", QStringLiteral("围城")}, {"B4", QStringLiteral("I246/7-2")}, {"C4", 1.0},
                          {"D4", 20.0}, {"E4", 20.0}, {"C7", 0.0}, {"D7", QVariant()}, {"E7", QVariant()}};
    for (const Cell &k : cells) {
        const QJsonObject got = workbookCell(book, 0, QString::fromLatin1(k.ref));
        const QJsonValue v = got[QStringLiteral("v")];
        if (k.v.isNull())
            EXPECT_TRUE(v.isNull()) << k.ref;
        else if (k.v.typeId() == QMetaType::Double)
            EXPECT_TRUE(v.isDouble() && v.toDouble() == k.v.toDouble()) << k.ref;
        else
            EXPECT_EQ(v.toString(), k.v.toString()) << k.ref;
        EXPECT_EQ(got[QStringLiteral("fmt")].toString(), QStringLiteral("General")) << k.ref;
    }
}

TEST_P(CatalogueBrowserTest, CardOfTheCurrentTitle)
{
    BmtjFrm form;
    int cards = 0;
    fakeUi().dialogHandlers[QStringLiteral("frmMarcKaPian")] = [&cards](QDialog *) { ++cards; return 0; };
    form.ShowCard();   // empty list
    form.loadData(SqlWhere(), QStringLiteral("zsk.zskid Asc"));
    form.CmdDcgl(3)->click();
    EXPECT_EQ(cards, 1);
    EXPECT_TRUE(fakeUi().messages.empty());
    form.Grid1()->setCurrentIndex(form.Grid1()->model()->index(3, 0));   // 家: no copy
    form.ShowCard();
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致!"));
}

KORVEL_DB_TESTS(CatalogueBrowserTest);
