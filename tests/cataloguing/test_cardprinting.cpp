#include "cataloguing/printing/ui/frmkapianprint.h"
#include "cataloguing/printing/ui/frmtushukapianprint.h"
#include "cataloguing/workstation/catglobals.h"
#include "common/marc/iso2709.h"
#include "common/marc/marctext.h"
#include "common/ui/queryfrm.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"
#include "support/gridfit.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;
using korvel::test::pdfInfo;
using korvel::test::pdfText;
using korvel::test::ProgramPrinterToPdf;

namespace {

const QString kNotFound = QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致!");

marc::Field field(const char *tag, std::initializer_list<std::pair<char, QString>> subfields)
{
    marc::Field f;
    f.tag = tag;
    f.indicators = "  ";
    for (const auto &[code, value] : subfields)
        f.subfields.append({code, marc::toGbk(value)});
    return f;
}

QByteArray record(const QList<marc::Field> &fields)
{
    marc::Record r;
    r.leader = "     nam  22        450 ";
    r.fields = fields;
    return marc::writeRecord(r);
}

QString tracing(const QString &card) { return card.split(QStringLiteral("\r\n")).last(); }

} // namespace

TEST(CardPrintForm, CardTextOfCatDesk)
{
    const auto subjects = [](int n) {
        QList<marc::Field> out{field("200", {{'a', QStringLiteral("书")}})};
        for (int i = 1; i <= n; ++i)
            out << field("606", {{'a', QStringLiteral("s%1").arg(i)}});
        return out;
    };
    struct Case { const char *name; QByteArray record; QString expect; bool tracingOnly; };
    const Case cases[] = {
        {"second 200 wins",
         record({field("200", {{'a', QStringLiteral("甲书")}}), field("200", {{'a', QStringLiteral("乙书")}})}),
         QStringLiteral("  乙书"), false},
        {"one subject", record(subjects(1)), QStringLiteral("  Ⅰ.书···Ⅲ.s1 "), true},
        {"ten of twelve subjects", record(subjects(12)),
         QStringLiteral("  Ⅰ.书···Ⅲ.①s1 ②s2③s3④s4⑤s5⑥s6⑦s7⑧s8⑨s9⑩s10 "), true},
        {"series in the tracing",
         record({field("200", {{'a', QStringLiteral("围城")}}), field("225", {{'a', QStringLiteral("文学丛书")}})}),
         QStringLiteral("  Ⅰ.①围···②文··· "), true},
        {"ISBN and price", record({field("200", {{'a', QStringLiteral("书")}}),
                                   field("010", {{'a', QStringLiteral("7-5327-0001-1")}, {'d', QStringLiteral("12.50")}})}),
         QStringLiteral("  ISBN 7-5327-0001-1:￥12.50"), false},
    };
    FrmKaPianPrint form;
    for (const Case &k : cases) {
        form.MarcShuju = k.record;
        ASSERT_EQ(form.kapianyuedu(), FrmKaPianPrint::Rendered::Card) << k.name;
        const QString text = form.text();
        if (k.tracingOnly)
            EXPECT_EQ(tracing(text), k.expect) << k.name;
        else
            EXPECT_TRUE(text.split(QStringLiteral("\r\n")).contains(k.expect)) << k.name << " " << text.toStdString();
        EXPECT_EQ(form.Text1()->toPlainText(), QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    // A directory of 37 characters: no card, the last one stays.
    const QString before = form.text();
    QByteArray bad = record({field("200", {{'a', QStringLiteral("书")}})});
    bad.insert(24, "0");
    form.MarcShuju = bad;
    EXPECT_EQ(form.kapianyuedu(), FrmKaPianPrint::Rendered::BadDirectory);
    EXPECT_EQ(form.text(), before);
    EXPECT_TRUE(fakeUi().messages.empty());
}

// Five titles, each with a copy; 子夜's copies are all written off.
class CardSearchTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        gCallNoByAuthor.clear();
        struct Title { int id; const char *cls; int zch; const char *author; const char16_t *name; };
        const Title titles[] = {{1, "I247", 5, "Q1", u"围城"}, {2, "I24", 2, "M2", u"子夜"},
                                {3, "K20", 1, "F3", u"通史"},  {4, "TP3", 7, "T4", u"编程"},
                                {5, "O1", 3, "S5", u"数学"}};
        for (const Title &t : titles) {
            exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, zch, authorcode, bookname, isbn, cataman, catatime) "
                                "VALUES (?, ?, ?, ?, ?, '7-5327-0001-1', 'wang', ?)"),
                 {t.id, QString::fromLatin1(t.cls), t.zch, QString::fromLatin1(t.author), QString::fromUtf16(t.name),
                  connect().dialect().dateParam(QDate(2003, 5, 6))});
            exec(QStringLiteral("INSERT INTO sck (zskid, barcode, bookstatus, price) VALUES (?, ?, ?, '12.50')"),
                 {t.id, QStringLiteral("B%1").arg(t.id), t.id == 2 ? QStringLiteral("注销") : QStringLiteral("库本")});
        }
        // Every query offers the whole catalogue by title id.
        fakeUi().dialogHandlers[QStringLiteral("QueryFrm")] = [](QDialog *d) {
            auto *q = static_cast<QueryFrm *>(d);
            q->passForm->loadData(SqlWhere(), QStringLiteral("zskid"));
            return 1;
        };
    }
    void TearDown() override
    {
        gCallNoByAuthor.clear();
        DbTest::TearDown();
    }
    QStringList column(const QTableWidget *grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return out;
    }
    QTemporaryDir m_dir;
};

TEST_P(CardSearchTest, ListsInBothCallNumberForms)
{
    FrmTuShuKaPianprint form;
    EXPECT_FALSE(form.cmdClick(1)->isEnabled());
    EXPECT_FALSE(form.cmdClick(3)->isEnabled());
    form.cmdClick(0)->click();
    EXPECT_EQ(column(form.Grid1(), 1),
              (QStringList{"I247/5", "I24/2", "K20/1", "TP3/7", "O1/3"}));
    EXPECT_EQ(column(form.Grid1(), 4).first(), QStringLiteral("2003/05/06"));
    EXPECT_TRUE(form.cmdClick(1)->isEnabled());
    EXPECT_TRUE(form.cmdClick(3)->isEnabled());

    gCallNoByAuthor = QStringLiteral("yes");
    EXPECT_TRUE(CardSearch::captions(true).contains(QStringLiteral("著者号")));
    EXPECT_EQ(CardSearch::types(true).split(QLatin1Char(','))[2], QStringLiteral("字符"));
    EXPECT_EQ(CardSearch::types(false).split(QLatin1Char(','))[2], QStringLiteral("数字"));
    form.cmdClick(0)->click();
    EXPECT_EQ(column(form.Grid1(), 1).first(), QStringLiteral("I247/Q1"));

    // Nothing found: the header and one empty row, both buttons off.
    form.loadData({QStringLiteral("zskid = ?"), {99}}, QString());
    EXPECT_EQ(column(form.Grid1(), 0), QStringList{QString()});
    fakeUi().dialogHandlers.clear();   // the dialog closed without OK keeps the list
    form.cmdClick(0)->click();
    EXPECT_FALSE(form.cmdClick(1)->isEnabled());
    EXPECT_FALSE(form.cmdClick(3)->isEnabled());

    // A failing list query tells the database's reason.
    exec(QStringLiteral("ALTER TABLE zsk RENAME TO zsk_gone"));
    form.loadData(SqlWhere(), QString());
    EXPECT_TRUE(fakeUi().lastText().contains(QStringLiteral("zsk"), Qt::CaseInsensitive)) << fakeUi().lastText().toStdString();
}

TEST_P(CardSearchTest, PrintsTheSelectedRowsOneCardAPage)
{
    FrmTuShuKaPianprint form;
    form.cmdClick(0)->click();
    QTableWidget *grid = form.Grid1();
    const auto selectUpwards = [grid](int from, int to) {
        grid->setCurrentCell(from, 1);
        grid->selectionModel()->select(QItemSelection(grid->model()->index(to, 0), grid->model()->index(from, 5)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    // Rows 5 → 2 with 子夜 (row 2) changed to have a copy in stock.
    exec(QStringLiteral("UPDATE sck SET bookstatus = '库本'"));
    selectUpwards(4, 1);
    const QString pdf = m_dir.filePath(QStringLiteral("cards.pdf"));
    // The cards go on their own paper; the printer keeps the user's set-up.
    QPrinter &printer = programPrinter();
    const QPageLayout setUp = printer.pageLayout();
    const auto keepSetUp = qScopeGuard([&printer, setUp] { printer.setPageLayout(setUp); });
    printer.setPageLayout(pageLayoutOf(Paper::a4Landscape()));
    {
        ProgramPrinterToPdf to(pdf);
        form.cmdClick(1)->click();
    }
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(pageLayoutOf(Paper::a4Landscape())));
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请将打印机设置为【宽150毫米，长75毫米，纵向打印】\r\n"
                                                           "设置完成后请点击确定按钮！")});
    EXPECT_EQ(pdfInfo(pdf), QStringLiteral("Pages: 4;Page size: 425 x 213 pts"));
    const QString text = pdfText(pdf);
    QStringList order;
    for (const char16_t *name : {u"子夜", u"通史", u"编程", u"数学"})
        order << QString::number(text.indexOf(QString::fromUtf16(name)));
    EXPECT_FALSE(order.contains(QStringLiteral("-1"))) << text.toStdString();
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(), [](const QString &a, const QString &b) {
        return a.toInt() < b.toInt();
    })) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ISBN 7-5327-0001-1:￥12.5"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("围城")));

    // 子夜 written off: its message, and the run goes on with the others.
    exec(QStringLiteral("UPDATE sck SET bookstatus = '注销' WHERE zskid = 2"));
    fakeUi().reset();
    selectUpwards(1, 3);
    {
        ProgramPrinterToPdf to(pdf);
        form.cmdClick(1)->click();
    }
    ASSERT_EQ(fakeUi().texts().size(), 2);
    EXPECT_EQ(fakeUi().texts()[1], kNotFound);
    EXPECT_TRUE(pdfInfo(pdf).startsWith(QStringLiteral("Pages: 2;")));

    // A card whose record cannot be read is skipped with the title named.
    fakeUi().reset();
    EXPECT_FALSE(form.renderForPrint("00026nam  2200025   450 0\x1E\x1D", QStringLiteral("坏书")));
    EXPECT_TRUE(fakeUi().lastText().contains(QStringLiteral("《坏书》"))) << fakeUi().lastText().toStdString();

    // A database failure ends the run with its reason.
    fakeUi().reset();
    exec(QStringLiteral("ALTER TABLE sck RENAME TO sck_gone"));
    form.cmdClick(1)->click();
    ASSERT_EQ(fakeUi().texts().size(), 2);
    EXPECT_TRUE(fakeUi().texts()[1].startsWith(QStringLiteral("出错！错误原因如下：\r\n")));
}

TEST_P(CardSearchTest, CardViewOfTheCurrentRow)
{
    FrmTuShuKaPianprint form;
    int cards = 0;
    fakeUi().dialogHandlers[QStringLiteral("frmMarcKaPian")] = [&cards](QDialog *) { ++cards; return 0; };
    form.showCard();   // no row: nothing
    form.cmdClick(0)->click();
    form.cmdClick(3)->click();
    EXPECT_EQ(cards, 1);
    form.Grid1()->setCurrentCell(1, 1);   // 子夜: written off
    form.cmdClick(3)->click();
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(fakeUi().lastText(), kNotFound);
}

KORVEL_DB_TESTS(CardSearchTest);

// The notes in the right column are as high as their wrapped text needs and
// end inside the window, in the designed font's stand-in and in a taller face.
TEST(CardSearchForm, NotesAreNotCutAtTheWindowsEdge)
{
    const struct Restore {
        QFont designed = QApplication::font();
        ~Restore() { QApplication::setFont(designed); }
    } restore;
    const QFont &designed = restore.designed;
    for (const QFont &font : {designed, QFont(QStringLiteral("Noto Sans CJK SC"), 9)}) {
        SCOPED_TRACE(font.family().toStdString());
        QApplication::setFont(font);
        FrmTuShuKaPianprint form;
        form.show();
        for (int i = 0; i < 4; ++i) {
            auto *note = form.findChild<QLabel *>(QStringLiteral("Label1_%1").arg(i));
            ASSERT_TRUE(note);
            SCOPED_TRACE(note->text().toStdString());
            EXPECT_LE(note->heightForWidth(note->width()), note->height());
            EXPECT_LE(note->geometry().bottom(), form.height() - 1);
        }
    }
}

// The list shows a call number (a class number as long as the catalogue
// stores, 10 characters, with a book number or an author number) and a
// hyphenated 13-digit ISBN whole in their columns.
TEST(CardSearchForm, CallNumberAndIsbnFitTheirColumns)
{
    FrmTuShuKaPianprint form;
    form.show();
    auto *grid = form.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    ASSERT_TRUE(grid);
    const struct {
        int column;
        const char *text;
    } cases[] = {{1, "TP311.13/1"}, {1, "TP311.1302/123"}, {1, "TP311.1302/ZH123"}, {3, "978-7-111-12345-6"}};
    for (const auto &c : cases)
        EXPECT_LE(korvel::test::neededCellWidth(grid, QString::fromLatin1(c.text)), grid->columnWidth(c.column))
            << c.text;
}
