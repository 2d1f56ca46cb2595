#include "acquisitions/acceptance.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/app/buydeskforms.h"
#include "acquisitions/ui/buyforms.h"
#include "acquisitions/ui/statprintrun.h"
#include "acquisitions/ui/totalprintfrm.h"
#include "acquisitions/ui/yanshoubrowerdofrm.h"
#include "acquisitions/ui/yanshoubrowerfrm.h"
#include "common/database.h"
#include "common/report/reportlayout.h"
#include "common/ui/textguard.h"
#include "common/ui/report/reportpreview.h"
#include "support/connectionbox.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace korvel;
using namespace korvel::acquisitions;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

const QString kNoRows = QStringLiteral("没有符合条件的记录！");
const QString kPortrait = QStringLiteral("请将打印机设置为A4纵向(窄行)打印！");
const QString kLandscape = QStringLiteral("请将打印机设置为A4横向打印！");

} // namespace

class AcceptanceBrowserTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        registerBuyForms();
    }
    void TearDown() override
    {
        for (const char *d : {"printYStotal", "printYSmx", "printLeibie", "printJinECB", "printJinEYFZ",
                              "printJinELV", "printTotalJine"})
            delete statPreview(QString::fromLatin1(d));
        buyForms().clear();
        DbTest::TearDown();
    }
    void add(qint64 id, const QString &title, int status, const QString &batch, const QString &supplier, int copies,
             const QString &author = QString())
    {
        exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, author, status, batch, bookfrom, yscount, ysprice, "
                            "bookcount, price, ysdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, title, author.isNull() ? QVariant() : QVariant(author), status, batch, supplier, copies,
              QStringLiteral("10.00"), copies, QStringLiteral("10.00"), connect().dialect().dateParam(QDate(2024, 3, 5))});
    }
    QStringList keys(const YanShouBrowerfrm &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.keyCell(r);
        return out;
    }
};

// Before any search one empty row, where both prints still cover status 1
// and 2; 打印's menu runs the voucher or the batch detail; a search finding
// nothing leaves one empty row and both prints say so.
TEST_P(AcceptanceBrowserTest, PrintsFollowTheConditionInForce)
{
    add(1, QStringLiteral("X"), 1, QStringLiteral("3"), QStringLiteral("A"), 2, QStringLiteral("甲"));
    add(2, QStringLiteral("X"), 2, QStringLiteral("3"), QStringLiteral("A"), 1, QStringLiteral("乙"));
    add(3, QStringLiteral("Y"), 1, QStringLiteral("3"), QStringLiteral("B"), 1);
    add(4, QStringLiteral("Z"), 0, QStringLiteral("3"), QStringLiteral("A"), 5);
    YanShouBrowerfrm w;
    EXPECT_EQ(keys(w), QStringList{QString()});
    fakeUi().reset();
    w.runCommand(1);  // 显示明细 on the empty row: nothing
    EXPECT_TRUE(fakeUi().dialogsShown.empty());

    fakeUi().menuAnswers = {1, 3};
    w.runCommand(3);
    w.runCommand(3);
    EXPECT_EQ(fakeUi().menus.front(), (QStringList{QStringLiteral("验收传票"), QStringLiteral("-"),
                                                   QStringLiteral("验收明细"), QStringLiteral("-"),
                                                   QStringLiteral("打印设置")}));
    EXPECT_EQ(fakeUi().texts(), (QStringList{kPortrait, kLandscape}));
    ASSERT_TRUE(statPreview(QStringLiteral("printYStotal")) && statPreview(QStringLiteral("printYSmx")));
    const ReportData &v = statPreview(QStringLiteral("printYStotal"))->layout().data();
    ASSERT_EQ(v.rowCount(), 2);
    EXPECT_EQ(v.value(0, QStringLiteral("batch")).toString(), QStringLiteral("第 3 批采购验收传票"));
    EXPECT_EQ(v.value(0, QStringLiteral("counts")).toLongLong(), 3);
    EXPECT_EQ(formatReportValue(v.value(0, QStringLiteral("jine")), QStringLiteral("0.00")), QStringLiteral("30.00"));
    EXPECT_EQ(statPreview(QStringLiteral("printYSmx"))->layout().data().rowCount(), 3);

    ASSERT_TRUE(w.loadGridData({w.fixture_Where() + QStringLiteral(" AND (bookfrom = ?)"), {QStringLiteral("B")}},
                               QString()));
    EXPECT_EQ(keys(w), QStringList{QStringLiteral("3")});
    ASSERT_TRUE(w.loadGridData({w.fixture_Where() + QStringLiteral(" AND (bookfrom = ?)"), {QStringLiteral("Q")}},
                               QString()));
    EXPECT_EQ(keys(w), QStringList{QString()});
    fakeUi().reset();
    fakeUi().menuAnswers = {1, 3};
    w.runCommand(3);
    w.runCommand(3);
    EXPECT_EQ(fakeUi().texts(), (QStringList{kPortrait, kNoRows, kLandscape, kNoRows}));

    // A failing read is told and keeps the condition in force.
    fakeUi().reset();
    EXPECT_FALSE(w.loadGridData({QStringLiteral(" Where nosuchcolumn = 1"), {}}, QString()));
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));
    EXPECT_EQ(w.total_Where().values, QVariantList{QStringLiteral("Q")});
}

// The detail follows the browser: a save writes the changed field alone
// and refreshes the browser's row; past either end it shows the empty
// detail with the end row still selected; a line deleted meanwhile is told.
TEST_P(AcceptanceBrowserTest, DetailSavesChangedFieldsAndStepsThroughTheBrowser)
{
    add(1, QStringLiteral("甲"), 1, QStringLiteral("1"), QStringLiteral("A"), 3);
    add(2, QStringLiteral("乙"), 2, QStringLiteral("1"), QStringLiteral("A"), 1);
    YanShouBrowerfrm w;
    ASSERT_TRUE(w.loadGridData({w.fixture_Where(), {}}, QStringLiteral(" Order By cgkid")));
    YanShouBrowerdofrm d(&w);
    d.iRow = 1;
    d.loadDate(1);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("验收明细资料--批号:1;来源:A"));
    EXPECT_EQ(d.label(1)->text(), QStringLiteral("验收日期 2024-03-05"));
    EXPECT_FALSE(d.saveButton()->isEnabled());
    exec(QStringLiteral("UPDATE cgk SET author = ? WHERE cgkid = 1"), {QStringLiteral("别处改的")});
    d.field(AcceptanceStore::kCopies)->setText(QStringLiteral("2"));
    EXPECT_TRUE(d.saveButton()->isEnabled());
    fakeUi().reset();
    ASSERT_TRUE(d.save());
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT yscount FROM cgk WHERE cgkid = 1")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT author FROM cgk WHERE cgkid = 1")).toString(), QStringLiteral("别处改的"));
    EXPECT_EQ(w.grid()->cellText(0, 5), QStringLiteral("2"));

    d.navigate(1);  // << on row 1
    EXPECT_EQ(d.windowTitle(), QStringLiteral("验收明细资料--空"));
    EXPECT_EQ(d.iRow, 0);
    EXPECT_EQ(w.currentRow(), 0);
    d.navigate(2);  // >> shows row 1 again
    EXPECT_EQ(d.doIDs, 1);
    EXPECT_EQ(d.field(0)->text(), QStringLiteral("甲"));
    d.navigate(3);
    EXPECT_EQ(d.doIDs, 2);
    EXPECT_EQ(w.currentRow(), 1);

    // An edit left pending: Alt+N's question saves, and the number check
    // refuses a count that is no number even though the field was not left.
    d.field(AcceptanceStore::kCopies)->setText(QStringLiteral("两本"));
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    d.navigate(2);
    EXPECT_EQ(fakeUi().texts(), (QStringList{QStringLiteral("该采购验收已经发生修改，是否保存修改？"),
                                             QStringLiteral("无效数字格式，取消该操作。")}));
    EXPECT_EQ(d.doIDs, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT yscount FROM cgk WHERE cgkid = 2")).toInt(), 1);

    // The line deleted meanwhile: said, and the browser row stays.
    d.field(AcceptanceStore::kCopies)->setText(QStringLiteral("4"));
    exec(QStringLiteral("DELETE FROM cgk WHERE cgkid = 2"));
    fakeUi().reset();
    EXPECT_TRUE(d.save());
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("该验收资料已不存在，修改未能保存！")});
    EXPECT_EQ(w.grid()->cellText(1, 5), QStringLiteral("1"));
}

// Field checks on leaving: a wrong ISBN answered No empties the field, a
// right one fills the publisher from its prefix; numbers are shown plainly
// or refused; a new document type answered Yes is added at once.
TEST_P(AcceptanceBrowserTest, DetailChecksFieldsOnLeaving)
{
    add(1, QStringLiteral("甲"), 1, QStringLiteral("1"), QStringLiteral("A"), 3);
    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbs) VALUES (?, ?)"), {QStringLiteral("7-5004"),
                                                                         QStringLiteral("中国社会科学出版社")});
    YanShouBrowerfrm w;
    ASSERT_TRUE(w.loadGridData({w.fixture_Where(), {}}, QString()));
    YanShouBrowerdofrm d(&w);
    d.iRow = 1;
    d.loadDate(1);

    QLineEdit *isbn = d.field(AcceptanceStore::kIsbn);
    isbn->setText(QStringLiteral("7-5004-0001-1"));
    fakeUi().reset();
    fakeUi().answers = {MsgResult::No};
    d.fieldLeft(AcceptanceStore::kIsbn);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().endsWith(QStringLiteral("\r\n是否使用该错误的ISBN号？(y/n)")));
    EXPECT_TRUE(isbn->text().isEmpty());
    isbn->setText(QStringLiteral("7-5004-0001-2"));
    fakeUi().reset();
    d.fieldLeft(AcceptanceStore::kIsbn);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(isbn->text(), QStringLiteral("7-5004-0001-2"));
    EXPECT_EQ(d.field(AcceptanceStore::kPublisher)->text(), QStringLiteral("中国社会科学出版社"));
    // An ISBN-13 is taken as typed when its check digit is right.
    isbn->setText(QStringLiteral("9787530000021"));
    d.fieldLeft(AcceptanceStore::kIsbn);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(isbn->text(), QStringLiteral("9787530000021"));
    isbn->setText(QStringLiteral("9787530000022"));
    fakeUi().answers = {MsgResult::No};
    d.fieldLeft(AcceptanceStore::kIsbn);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("ISBN号校验位错误\r\n是否使用该错误的ISBN号？(y/n)"));
    EXPECT_TRUE(isbn->text().isEmpty());

    struct NumberCase {
        int field;
        const char *typed;
        const char *shown;  // nullptr: refused and emptied
    };
    for (const NumberCase &c : {NumberCase{AcceptanceStore::kPages, "012", "12"},
                                NumberCase{AcceptanceStore::kPrice, "12.5", "12.50"},
                                NumberCase{AcceptanceStore::kCopies, "1.5", nullptr},
                                NumberCase{AcceptanceStore::kPrice, "abc", nullptr}}) {
        d.field(c.field)->setText(QString::fromLatin1(c.typed));
        fakeUi().reset();
        d.fieldLeft(c.field);
        EXPECT_EQ(d.field(c.field)->text(), QString::fromLatin1(c.shown ? c.shown : "")) << c.typed;
        EXPECT_EQ(fakeUi().messages.size(), c.shown ? 0u : 1u) << c.typed;
    }

    d.field(AcceptanceStore::kDocClass)->setText(QStringLiteral("地图"));
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    d.fieldLeft(AcceptanceStore::kDocClass);
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("文献类型：‘地图’不存在，是否添加。")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM wxlx WHERE docclass = ?"), {QStringLiteral("地图")}).toInt(), 1);
    d.field(AcceptanceStore::kLanguage)->setText(QStringLiteral("世界语"));
    fakeUi().reset();
    fakeUi().answers = {MsgResult::No};
    d.fieldLeft(AcceptanceStore::kLanguage);
    EXPECT_TRUE(d.field(AcceptanceStore::kLanguage)->text().isEmpty());

    // Emptied fields are written as NULL; 书名 may not be empty.
    d.field(AcceptanceStore::kCopies)->setText(QStringLiteral("3"));
    d.field(AcceptanceStore::kPrice)->setText(QStringLiteral("10.00"));
    d.field(1)->setText(QString());
    ASSERT_TRUE(d.save());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT author FROM cgk WHERE cgkid = 1")).isNull());
    d.field(0)->setText(QString());
    fakeUi().reset();
    EXPECT_FALSE(d.save());
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("图书采购'书  名'不能为空，取消该操作。")});
}

// A box limits what is typed, never what the detail loads: an edition
// longer than its box's limit shows and is saved whole, and a value longer
// than its column is refused on save, naming the field.
TEST_P(AcceptanceBrowserTest, DetailKeepsLoadedTextsWholeAndChecksColumnsOnSave)
{
    constexpr int kEdition = 11;
    add(1, QStringLiteral("甲"), 1, QStringLiteral("1"), QStringLiteral("A"), 3);
    const QString edition = QStringLiteral("第三版修订版第二次印刷本含光盘");  // 15 characters
    exec(QStringLiteral("UPDATE cgk SET edition = ? WHERE cgkid = 1"), {edition});
    YanShouBrowerfrm w;
    ASSERT_TRUE(w.loadGridData({w.fixture_Where(), {}}, QString()));
    YanShouBrowerdofrm d(&w);
    d.iRow = 1;
    d.loadDate(1);
    EXPECT_EQ(typingLimit(d.field(kEdition)), AcceptanceStore::fieldLimit(kEdition));
    EXPECT_LT(AcceptanceStore::fieldLimit(kEdition), edition.size());
    EXPECT_EQ(d.field(kEdition)->text(), edition);
    d.field(AcceptanceStore::kCopies)->setText(QStringLiteral("2"));
    d.field(kEdition)->setText(edition + QLatin1Char('X'));
    fakeUi().reset();
    ASSERT_TRUE(d.save());
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT edition FROM cgk WHERE cgkid = 1")).toString(), edition + QLatin1Char('X'));

    const QString tooLong(21, QChar(u'版'));
    d.field(kEdition)->setText(tooLong);
    fakeUi().reset();
    EXPECT_FALSE(d.save());
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("“版本”最多只能有 20 个字符，现有 21 个，请修改后再保存。")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT edition FROM cgk WHERE cgkid = 1")).toString(), edition + QLatin1Char('X'));
}

// The chooser hands each option to the find form with doType "totaltotal"
// and stays open; none chosen does nothing. The find form then runs the
// statistic.
TEST_P(AcceptanceBrowserTest, ChooserHandsTheStatisticToTheFindForm)
{
    add(1, QStringLiteral("甲"), 1, QStringLiteral("1"), QStringLiteral("A"), 3);
    totalPrintfrm t;
    QStringList seen;
    fakeUi().reset();
    fakeUi().dialogHandlers[QStringLiteral("Findfrm")] = [&](QDialog *dlg) {
        auto *f = qobject_cast<BuyFindfrm *>(dlg);
        seen << f->printType + QLatin1Char('/') + f->doType;
        return 0;
    };
    t.Command1_Click(0);
    EXPECT_TRUE(seen.isEmpty());
    for (int i = 0; i < 7; ++i) {
        t.option(i)->setChecked(true);
        t.Command1_Click(0);
    }
    EXPECT_EQ(seen, (QStringList{"tclasscode/totaltotal", "tbookfrom/totaltotal", "tzdcode/totaltotal",
                                 "tcgff/totaltotal", "tlagclass/totaltotal", "tyscount/totaltotal",
                                 "tjine/totaltotal"}));
    fakeUi().dialogHandlers.clear();

    BuyFindfrm f;
    f.doType = QStringLiteral("totaltotal");
    f.printType = QStringLiteral("tcgff");
    fakeUi().reset();
    f.loadGridData({}, QString());
    EXPECT_EQ(fakeUi().texts(), QStringList{kLandscape});
    ASSERT_TRUE(statPreview(QStringLiteral("printJinEYFZ")));
    EXPECT_EQ(statPreview(QStringLiteral("printJinEYFZ"))->layout().report().title, QStringLiteral("采购方式"));
    f.printType = QStringLiteral("totaltotal");
    fakeUi().reset();
    f.loadGridData({QStringLiteral(" Where nosuchcolumn = ?"), {1}}, QString());
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！详细信息如下：")));

    // A read-back that fails (the library went away while the paper hint
    // was up) is told as such, never as an empty print.
    delete statPreview(QStringLiteral("printJinEYFZ"));
    fakeUi().reset();
    fakeUi().whileShown = [this](const korvel::test::ShownMessage &) {
        fakeUi().whileShown = nullptr;
        loseLibrary(korvel::test::LibraryLoss::Moved);
    };
    f.printType = QStringLiteral("tcgff");
    f.loadGridData({}, QString());
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[0].text, kLandscape);
    korvel::test::expectConnectionFailureBox(fakeUi().messages[1]);
    EXPECT_FALSE(statPreview(QStringLiteral("printJinEYFZ")));
}

KORVEL_DB_TESTS(AcceptanceBrowserTest);
