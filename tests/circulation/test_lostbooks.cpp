#include "circulation/desk/ui/circforms.h"
#include "circulation/fines/ui/fkmangerfrm.h"
#include "circulation/losses/lostbooks.h"
#include "circulation/losses/ui/addbookoutfrm.h"
#include "circulation/losses/ui/lostmangeraddfrm.h"
#include "circulation/losses/ui/lostmangerfrm.h"
#include "circulation/lendingdata.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "support/fakeui.h"
#include "support/listdeleterace.h"

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QTest>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <functional>
#include <memory>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::fakeUi;
using korvel::test::lendDay;

namespace {

QString cell(const QTableWidget *g, int row, int column)
{
    const QTableWidgetItem *item = g->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class LostBookTest : public korvel::test::LendingFixture {
protected:
    void SetUp() override
    {
        LendingFixture::SetUp();
        if (IsSkipped())
            return;
        gOperatorName = QStringLiteral("op");
        SubLib::setServerDateForTesting(QDateTime(lendDay(), QTime(10, 0)));
        // R1 loses 2.5 times the price; B6 costs 5.
        exec(QStringLiteral("UPDATE dzk SET lost = 2.5, readunit = '计算机系' WHERE readercode = 'R1'"));
        exec(QStringLiteral("UPDATE sck SET price = 5 WHERE barcode = 'B6'"));
        lent(QStringLiteral("R1"), QStringLiteral("B6"), lendDay().addDays(10));
        lent(QStringLiteral("R2"), QStringLiteral("B1"), lendDay().addDays(10));
    }

    LostRegistration registration(const char *reader, const char *barcode)
    {
        LostRegistration r;
        r.readercode = QString::fromLatin1(reader);
        r.name = QStringLiteral("读者") + r.readercode;
        r.barcode = QString::fromLatin1(barcode);
        r.bookname = QStringLiteral("书");
        r.amount = Money::fromFen(1250);
        r.createdate = QDate(2003, 1, 5);
        return r;
    }
    LostBooks::Result add(const char *reader, const char *barcode)
    {
        Connection c = connect();
        LostRegistration r = registration(reader, barcode);
        return LostBooks(c).add(&r);
    }
    QStringList stored()
    {
        Connection c = connect();
        QList<QStringList> rows;
        EXPECT_TRUE(LostBooks(c).list({}, QStringLiteral("readercode,barcode"), &rows));
        QStringList out;
        for (const QStringList &r : rows)
            out << r.join(QLatin1Char('|'));
        return out;
    }
};
KORVEL_DB_TESTS(LostBookTest);

TEST_P(LostBookTest, OneRegistrationPerReaderAndBarcode)
{
    ASSERT_EQ(add("R1", "B6"), LostBooks::Result::Done);
    // The key refuses a second one, as from a desk that checked before the
    // first was stored; another reader's registration of the copy is kept.
    EXPECT_EQ(add("R1", "B6"), LostBooks::Result::Duplicate);
    ASSERT_EQ(add("R2", "B6"), LostBooks::Result::Done);
    EXPECT_EQ(stored(), QStringList({QStringLiteral("B6|书|计算机系|R1|读者R1|12.50|2003-01-05"),
                                     QStringLiteral("B6|书||R2|读者R2|12.50|2003-01-05")}));
    Connection c = connect();
    LostBooks books(c);
    bool found = false;
    ASSERT_EQ(books.exists({QStringLiteral("R2"), QStringLiteral("B6")}, &found), LostBooks::Result::Done);
    EXPECT_TRUE(found);
    EXPECT_EQ(books.redate({QStringLiteral("R2"), QStringLiteral("B6")}, QDate(2004, 2, 29)), LostBooks::Result::Done);
    EXPECT_EQ(books.redate({QStringLiteral("R3"), QStringLiteral("B6")}, QDate(2004, 2, 29)), LostBooks::Result::Gone);
    ASSERT_TRUE(books.remove({{QStringLiteral("R1"), QStringLiteral("B6")}})) << books.errorText().toStdString();
    EXPECT_EQ(stored(), QStringList({QStringLiteral("B6|书||R2|读者R2|12.50|2004-02-29")}));
}

TEST_P(LostBookTest, RegistrationFillsTheAmountAndTellsTheList)
{
    LostMangerfrm list;
    auto *grid = list.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    auto *count = list.findChild<QLabel *>(QStringLiteral("lCounts"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(count->text(), QStringLiteral("记录数：0"));

    fakeUi().menuAnswers.push_back(1);
    list.basicOperations();
    LostMangerAddfrm *form = list.registrationForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("丢失登记-->增加"));
    EXPECT_EQ(form->box(5)->text(), QStringLiteral("2024-03-05"));
    // A reader typed first gives way to the copy's borrower.
    form->box(0)->setText(QStringLiteral("R3"));
    form->Text1_LostFocus(0);
    EXPECT_EQ(form->box(1)->text(), QStringLiteral("读者R3"));
    form->box(2)->setText(QStringLiteral("B6"));
    form->Text1_LostFocus(2);
    EXPECT_EQ(form->box(0)->text(), QStringLiteral("R1"));
    EXPECT_EQ(form->box(3)->text(), QStringLiteral("水浒传"));
    EXPECT_EQ(form->box(4)->text(), QStringLiteral("12.50"));
    EXPECT_TRUE(form->lookedUp());
    form->box(5)->setText(QStringLiteral("2003-1-5"));
    form->Command1_Click(0);
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("B6"));
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("计算机系"));
    EXPECT_EQ(cell(grid, 0, 5), QStringLiteral("12.50"));
    EXPECT_EQ(count->text(), QStringLiteral("记录数：1"));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("B6|水浒传|计算机系|R1|读者R1|12.50|2003-01-05")}));
    // Saved and ready for the next, with the same date.
    EXPECT_TRUE(form->box(0)->text().isEmpty());
    EXPECT_EQ(form->box(5)->text(), QStringLiteral("2003-1-5"));

    // The same reader and copy again.
    form->box(3)->setText(QStringLiteral("水浒传"));
    form->Text1_LostFocus(3);
    EXPECT_EQ(form->box(2)->text(), QStringLiteral("B6"));
    fakeUi().messages.clear();
    form->Command1_Click(1);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("已经存在此书的丢失登记资料。"));
    EXPECT_TRUE(form->box(0)->text().isEmpty());
    EXPECT_EQ(list.registrationForm(), form);

    // Look-ups that find nothing.
    const struct {
        int box;
        const char *text;
        const char *message;
    } misses[] = {{0, "R9", "无效读者证号，取消该操作。"},
                  {1, "无名", "无效读者姓名，取消该操作。"},
                  {2, "B3", "此条形码不存在 或 不存在借阅信息。"},
                  {3, "无此书", "此图书名不存在 或 不存在借阅信息。"}};
    for (const auto &m : misses) {
        form->box(m.box)->setText(QString::fromUtf8(m.text));
        form->Text1_LostFocus(m.box);
        EXPECT_EQ(fakeUi().lastText(), QString::fromUtf8(m.message));
        EXPECT_TRUE(form->box(m.box)->text().isEmpty());
    }
    form->box(2)->setText(QStringLiteral("B1"));
    form->box(0)->setText(QStringLiteral("R3"));
    form->Text1_LostFocus(0);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("该读者并不存在此书刊的节阅信息。"));
    EXPECT_TRUE(form->box(2)->text().isEmpty());
    EXPECT_FALSE(form->lookedUp());

    // With another reader's registration of B1 stored, the borrower's is
    // accepted.
    ASSERT_EQ(add("R3", "B1"), LostBooks::Result::Done);
    form->box(2)->setText(QStringLiteral("B1"));
    form->Text1_LostFocus(2);
    fakeUi().messages.clear();
    form->Command1_Click(1);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(count->text(), QStringLiteral("记录数：2"));
    EXPECT_EQ(stored().size(), 3);
}

TEST_P(LostBookTest, DatesAreCheckedAndStoredAsDates)
{
    LostMangerAddfrm form(QStringLiteral("A"), {});
    const struct {
        const char *typed;
        const char *message;
    } cases[] = {{"1-1-2003", "请输入完整的日期格式!(例如:2003-01-01)"},
                 {"abc", "请输入正确的日期格式(例如:2003-01-01)"},
                 {"2003-02-30", "请输入正确的日期格式(例如:2003-01-01)"},
                 {"2003-1-5", ""}};
    for (const auto &c : cases) {
        fakeUi().messages.clear();
        form.box(5)->setText(QString::fromLatin1(c.typed));
        form.Text1_LostFocus(5);
        EXPECT_EQ(fakeUi().lastText(), QString::fromUtf8(c.message)) << c.typed;
    }
    // An empty box passes when left; the save refuses it.
    form.box(2)->setText(QStringLiteral("B6"));
    form.Text1_LostFocus(2);
    form.box(5)->clear();
    fakeUi().messages.clear();
    form.Text1_LostFocus(5);
    EXPECT_TRUE(fakeUi().messages.empty());
    form.Command1_Click(1);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效数据输入，取消该操作。"));
    form.box(5)->setText(QStringLiteral("1-1-2003"));
    form.Command1_Click(1);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请输入完整的日期格式!(例如:2003-01-01)"));
    EXPECT_TRUE(stored().isEmpty());
}

// The boxes of both loss dialogs: entering one by Tab selects its text and
// leaving it runs its check; a message over the dialog is neither leaving
// nor entering, so the text stays as the user had it, unchecked.
TEST(LossDialogBoxes, AMessageOverTheDialogNeitherLeavesNorSelectsTheBox)
{
    const struct {
        const char *dialog;
        std::function<QWidget *()> make;
        int box;
        std::function<bool(QLineEdit *)> checked;
    } cases[] = {
        {"AddBookOutFrm", [] { return new AddBookOutFrm; }, 4,
         [](QLineEdit *box) { return box->text() == QStringLiteral("0"); }},
        {"lostMangerAddfrm", [] { return new LostMangerAddfrm(QStringLiteral("A"), {}); }, 5,
         [](QLineEdit *) { return !fakeUi().messages.empty(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<QWidget> w(c.make());
        QLineEdit *box = w->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(c.box));
        ASSERT_TRUE(box);
        w->show();
        QApplication::setActiveWindow(w.get());
        box->setText(QStringLiteral("abc"));
        box->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(box->selectedText(), QStringLiteral("abc"));

        fakeUi().reset();
        box->setCursorPosition(1);
        for (QEvent::Type t : {QEvent::FocusOut, QEvent::FocusIn}) {
            QFocusEvent message(t, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(box, &message);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(box->hasSelectedText());
        EXPECT_FALSE(c.checked(box));

        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_TRUE(c.checked(box));
    }
}

TEST_P(LostBookTest, DeleteTakesTheSelectedRegistrationsOnly)
{
    ASSERT_EQ(add("R1", "B6"), LostBooks::Result::Done);
    ASSERT_EQ(add("R2", "B6"), LostBooks::Result::Done);
    ASSERT_EQ(add("R3", "B1"), LostBooks::Result::Done);
    LostMangerfrm list;
    auto *grid = list.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    auto *count = list.findChild<QLabel *>(QStringLiteral("lCounts"));
    list.loadData({}, QStringLiteral("readercode"));
    EXPECT_EQ(count->text(), QStringLiteral("记录数：3"));

    // Rows 3 and 2 selected from the bottom up: R2's B6 and R3's B1 go,
    // R1's registration of B6 stays.
    grid->setCurrentCell(2, 0);
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 6), true);
    fakeUi().answers.push_back(MsgResult::No);
    list.deleteRegistrations();
    EXPECT_EQ(stored().size(), 3);
    fakeUi().answers.push_back(MsgResult::Yes);
    list.deleteRegistrations();
    EXPECT_EQ(count->text(), QStringLiteral("记录数：1"));
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(cell(grid, 0, 3), QStringLiteral("R1"));
    EXPECT_EQ(stored(), QStringList({QStringLiteral("B6|书|计算机系|R1|读者R1|12.50|2003-01-05")}));

    // The only row: one blank row stays.
    grid->setCurrentCell(0, 0);
    fakeUi().answers.push_back(MsgResult::Yes);
    list.deleteRegistrations();
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_TRUE(cell(grid, 0, 0).isEmpty());
    EXPECT_EQ(count->text(), QStringLiteral("记录数：0"));
    EXPECT_TRUE(stored().isEmpty());
    fakeUi().messages.clear();
    list.deleteRegistrations();
    EXPECT_TRUE(fakeUi().messages.empty());
}

// Three registrations deleted while another desk deletes two of them,
// taking them in the opposite order; each is named by its reader and
// barcode, and R1's registration of B1 shares its barcode with R3's and its
// reader with R1's of B6.
TEST_P(LostBookTest, ADeleteMetByAnotherDesksDeleteSaysWhichRowsWereGone)
{
    const korvel::test::ListDeleteRace race{
        "丢失管理",
        [this] {
            exec(QStringLiteral("DELETE FROM diushik"));
            for (const auto &[reader, barcode] : {std::pair{"R1", "B6"}, {"R2", "B6"}, {"R3", "B1"}, {"R1", "B1"}})
                ASSERT_EQ(add(reader, barcode), LostBooks::Result::Done);
        },
        [] {
            // By card number: R1's B1 and B6, R2's B6, R3's B1. The last three
            // selected, deleted bottom up.
            auto list = std::make_shared<LostMangerfrm>();
            list->loadData({}, QStringLiteral("readercode, barcode"));
            auto *grid = list->findChild<QTableWidget *>(QStringLiteral("Grid1"));
            grid->setCurrentCell(3, 0);
            grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 6), true);
            return std::function<void()>([list] { list->deleteRegistrations(); });
        },
        [](Connection &c) {
            return LostBooks(c).remove({{QStringLiteral("R2"), QStringLiteral("B6")}, {QStringLiteral("R1"), QStringLiteral("B6")}});
        },
        QStringLiteral("已删除1条记录；另有2条记录已经不存在（已在另一台电脑上删除）。"),
        QStringLiteral("操作提示"),
        [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM diushik WHERE NOT (readercode = 'R1' AND barcode = 'B1')")).toInt(); },
    };
    korvel::test::expectSlowOrderWords(race, setting(), backend());
    EXPECT_EQ(stored(), QStringList({QStringLiteral("B1|书|计算机系|R1|读者R1|12.50|2003-01-05")}));
}

TEST_P(LostBookTest, AnEditRedatesTheRowItWasOpenedOn)
{
    for (const char *r : {"R1", "R2", "R3", "R4"})
        ASSERT_EQ(add(r, "B6"), LostBooks::Result::Done);
    LostMangerfrm list;
    list.loadData({}, QStringLiteral("readercode"));
    auto *grid = list.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    grid->setCurrentCell(1, 0);
    fakeUi().menuAnswers.push_back(5);
    list.basicOperations();
    LostMangerAddfrm *form = list.registrationForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("丢失登记-->修改"));
    EXPECT_EQ(form->box(0)->text(), QStringLiteral("R2"));
    EXPECT_FALSE(form->box(0)->isEnabled());
    grid->setCurrentCell(3, 0);
    form->box(5)->setText(QStringLiteral("2004-2-29"));
    form->Command1_Click(0);
    EXPECT_EQ(cell(grid, 1, 6), QStringLiteral("2004-2-29"));
    EXPECT_EQ(cell(grid, 3, 6), QStringLiteral("2003-01-05"));
    EXPECT_EQ(toDate(scalar(QStringLiteral("SELECT createdate FROM diushik WHERE readercode = 'R2'"))), QDate(2004, 2, 29));
    EXPECT_EQ(toDate(scalar(QStringLiteral("SELECT createdate FROM diushik WHERE readercode = 'R4'"))), QDate(2003, 1, 5));
    // "保存增加" leaves the form ready for a new registration.
    EXPECT_EQ(form->doLeiBie(), QStringLiteral("A"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("丢失登记-->增加"));
    EXPECT_TRUE(form->box(0)->isEnabled());
    EXPECT_TRUE(form->box(0)->text().isEmpty());
    EXPECT_FALSE(form->box(4)->isEnabled());
    EXPECT_EQ(form->box(5)->text(), QStringLiteral("2004-2-29"));
}

TEST_P(LostBookTest, TheFineFormChargesARegisteredLoss)
{
    QPointer<LostMangerAddfrm> form = new LostMangerAddfrm(QStringLiteral("A"), {});
    form->box(2)->setText(QStringLiteral("B6"));
    form->Text1_LostFocus(2);
    form->Command1_Click(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    ASSERT_EQ(stored().size(), 1);
    FKmangerFrm fine(nullptr, QStringLiteral("E"));
    fine.openForReturn(QStringLiteral("B6"));
    auto *lost = fine.findChild<QCheckBox *>(QStringLiteral("Check1_2"));
    EXPECT_TRUE(lost->isChecked());
    EXPECT_FALSE(lost->isEnabled());
    EXPECT_EQ(fine.findChild<QLineEdit *>(QStringLiteral("Text1_10"))->text(), QStringLiteral("12.50"));
}
