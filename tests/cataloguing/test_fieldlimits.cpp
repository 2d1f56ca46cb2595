// Lengths and control characters between the title form's boxes and the
// catalogue: boxes limit typing only, values the program fills in stay
// whole, and the save refuses what the columns cannot hold.
#include "cataloguing/copycat/ui/bmccfrm.h"
#include "cataloguing/workstation/titlelimits.h"
#include "cataloguing/workstation/titlesave.h"
#include "cataloguing/workstation/ui/bmfindfrm.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "cataloguing/workstation/ui/titleformhooks.h"
#include "common/globals.h"
#include "common/schema.h"
#include "common/textcheck.h"
#include "common/ui/textguard.h"

#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <memory>

using namespace korvel;
using namespace korvel::test;

namespace {

const QString kIsbn13 = QStringLiteral("978-7-302-02368-5");

TitleEntry newTitle()
{
    TitleEntry e;
    e.mode = QStringLiteral("N");
    e.fields[TitleEntry::ControlNumber] = QStringLiteral("New");
    e.fields[TitleEntry::Cataloguer] = QStringLiteral("cat1");
    e.fields[TitleEntry::Title] = QStringLiteral("红楼梦");
    e.fields[TitleEntry::ClassCode] = QStringLiteral("I242");
    e.fields[TitleEntry::BookNumber] = QStringLiteral("1");
    e.fields[TitleEntry::CatalogueDate] = QStringLiteral("2024-03-05");
    e.fields[TitleEntry::CopyCount] = QStringLiteral("1");
    CopyRow c;
    c.barcode = QStringLiteral("A01");
    c.price = QStringLiteral("12.50");
    c.lendable = QStringLiteral("是");
    c.status = QStringLiteral("库本");
    e.copies << c;
    return e;
}

QString cell(const QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *i = g->item(row, col);
    return i ? i->text() : QString();
}

class FieldLimitsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gOperatorName = QStringLiteral("cat1");
    }
    void TearDown() override
    {
        delete search;
        form.reset();
        BMmangerfrm::setHooks({});
        catforms::clear();
        DbTest::TearDown();
    }
    TitleSave::Result save(const TitleEntry &e) { return TitleSave(m_setting, QStringLiteral("cat1")).save(e); }
    int titles() { return scalar(QStringLiteral("SELECT COUNT(*) FROM zsk")).toInt(); }
    int copies() { return scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toInt(); }

    BMmangerfrm *openForm()
    {
        installTitleFormHooks();
        form.reset(new BMmangerfrm);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        fakeUi().reset();
        return form.get();
    }

    std::unique_ptr<BMmangerfrm> form;
    QPointer<BmccFrm> search;
};

// Control characters and values longer than their columns never reach the
// catalogue, whichever field holds them; nothing is written, no title id
// is spent, and the message names the field.
TEST_P(FieldLimitsTest, SaveRefusesWhatTheCatalogueCannotStore)
{
    const QChar nul(0);
    struct Case {
        const char *what;
        std::function<void(TitleEntry &)> change;
        QString message;
        int field, row, column;
    };
    const QList<Case> cases{
        {"NUL in the title", [&](TitleEntry &e) { e.fields[TitleEntry::Title] = QStringLiteral("红楼") + nul + QStringLiteral("梦"); },
         controlCharacterMessage(QStringLiteral("正题名")), TitleEntry::Title, -1, -1},
        {"record separator in the title", [](TitleEntry &e) { e.fields[TitleEntry::Title] += QChar(0x1e); },
         controlCharacterMessage(QStringLiteral("正题名")), TitleEntry::Title, -1, -1},
        {"a publication date longer than any box", [](TitleEntry &e) { e.fields[TitleEntry::PubDate] = QStringLiteral("2024年05月第10版"); },
         tooLongMessage(QStringLiteral("出版日期"), 11, 12), TitleEntry::PubDate, -1, -1},
        {"an ISBN longer than ISBN-13", [](TitleEntry &e) { e.fields[TitleEntry::Isbn] = kIsbn13 + QStringLiteral("X"); },
         tooLongMessage(QStringLiteral("ISBN"), 17, 18), TitleEntry::Isbn, -1, -1},
        {"unit separator in the mark", [](TitleEntry &e) { e.mark = QStringLiteral(":") + QChar(0x1f) + QStringLiteral("a"); },
         controlCharacterMessage(QStringLiteral("辅助区分号")), -1, -1, -1},
        {"a long barcode", [](TitleEntry &e) { e.copies[0].barcode = QString(51, QLatin1Char('7')); },
         tooLongMessage(QStringLiteral("第1册的条形码"), 50, 51), -1, 0, 1},
        {"group separator in a volume", [](TitleEntry &e) { e.copies[0].volume = QStringLiteral("上") + QChar(0x1d); },
         controlCharacterMessage(QStringLiteral("第1册的卷次")), -1, 0, 2},
    };
    for (const QString mode : {QStringLiteral("N"), QStringLiteral("W")}) {
        for (const Case &c : cases) {
            TitleEntry e = newTitle();
            e.mode = mode;
            c.change(e);
            const TitleSave::Result r = save(e);
            EXPECT_EQ(r.outcome, TitleSave::Result::Outcome::Refused) << c.what;
            EXPECT_EQ(r.message, c.message) << c.what;
            EXPECT_EQ(r.field, c.field) << c.what;
            EXPECT_EQ(r.row, c.row) << c.what;
            EXPECT_EQ(r.column, c.column) << c.what;
        }
    }
    EXPECT_EQ(titles(), 0);
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'zskid'")).toString(), QStringLiteral("1"));

    // Values as long as their columns are stored whole.
    TitleEntry e = newTitle();
    e.fields[TitleEntry::Title] = QString(50, QChar(0x6587));
    e.fields[TitleEntry::Isbn] = kIsbn13;
    e.fields[TitleEntry::PubDate] = QStringLiteral("2024年05月第1版"); // an order's: its box takes 11
    e.fields[TitleEntry::Notes] = QStringLiteral("附注\t第二部分");
    e.mark = QStringLiteral(":") + QString(30, QChar(0x5377));
    e.copies[0].barcode = QStringLiteral("B00000000000000000001");
    e.copies[0].volume = QString(50, QChar(0x5377));
    const TitleSave::Result r = save(e);
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT isbn FROM zsk")).toString(), kIsbn13);
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookname FROM zsk")).toString(), e.fields[TitleEntry::Title]);
    EXPECT_EQ(scalar(QStringLiteral("SELECT fzqfh FROM zsk")).toString(), e.mark);
    EXPECT_EQ(scalar(QStringLiteral("SELECT rollcode FROM sck WHERE barcode = 'B00000000000000000001'")).toString(),
              e.copies[0].volume);
}

// Each title box limits typing to its column's width; what the program puts
// in stays whole, and the save names the field that is too long.
TEST_P(FieldLimitsTest, TitleBoxesLimitTypingOnly)
{
    BMmangerfrm *f = openForm();
    for (int i = 0; i < TitleEntry::FieldCount; ++i) {
        const QString column = titleFieldColumn(i);
        EXPECT_EQ(typingLimit(f->txtZSK(i)), titleFieldLimit(i)) << i;
        // The publication date's column takes the order form's 11 as well.
        if (titleFieldLimit(i) > 0 && !column.isEmpty())
            EXPECT_EQ(columnWidth(QStringLiteral("zsk"), column), i == TitleEntry::PubDate ? 11 : titleFieldLimit(i)) << i;
    }
    EXPECT_EQ(typingLimit(f->Text1()), columnWidth(QStringLiteral("sck"), QStringLiteral("barcode")));
    EXPECT_EQ(typingLimit(f->Text1()), columnWidth(QStringLiteral("sck"), QStringLiteral("rollcode")));

    f->txtZSK(2)->clear();
    QTest::keyClicks(f->txtZSK(2), QString(60, QLatin1Char('t')));
    EXPECT_EQ(f->txtZSK(2)->text().size(), 50);
    QTest::keyClicks(f->txtZSK(7), QStringLiteral("978-7-302-02368-5-1"));
    EXPECT_EQ(f->txtZSK(7)->text(), kIsbn13);

    // The copy grid: typing in place stops where the cell editor does.
    f->doStatus = QStringLiteral("N");
    f->setCopies({CopyRow{QString(), QString(), QStringLiteral("1.00"), QString(), QStringLiteral("是"),
                          QStringLiteral("库本"), QString()}});
    f->Grid1()->setFocus();
    f->Grid1()->setCurrentCell(0, 1);
    f->setReplaceOnType(false);
    QTest::keyClicks(f->Grid1(), QString(55, QLatin1Char('9')));
    EXPECT_EQ(cell(f->Grid1(), 0, 1), QString(50, QLatin1Char('9')));

    // A publication date longer than any box, put in by the program, is kept
    // whole and refused by the save, which puts the focus on it.
    f->txtZSK(0)->setText(QStringLiteral("New"));
    f->txtZSK(1)->setText(gOperatorName);
    f->txtZSK(2)->setText(QStringLiteral("红楼梦"));
    f->txtZSK(3)->setText(QStringLiteral("I242"));
    f->txtZSK(7)->clear();
    f->txtZSK(9)->setText(QStringLiteral("2024年05月第10版"));
    f->txtZSK(13)->setText(QStringLiteral("2024-03-05"));
    f->txtZSK(20)->setText(QStringLiteral("1"));
    EXPECT_EQ(f->txtZSK(9)->text(), QStringLiteral("2024年05月第10版"));
    f->showCopyPanel(true);
    f->Command2(3)->click();
    EXPECT_EQ(fakeUi().lastText(), tooLongMessage(QStringLiteral("出版日期"), 11, 12));
    EXPECT_EQ(f->doStatus, QStringLiteral("N"));
    EXPECT_EQ(titles(), 0);
    EXPECT_EQ(f->txtZSK(9)->text(), QStringLiteral("2024年05月第10版"));
}

// A hyphenated ISBN-13 typed into the pre-cataloguing search goes into the
// new title's ISBN box and into the catalogue unchanged.
TEST_P(FieldLimitsTest, HyphenatedIsbn13GoesFromTheSearchIntoTheCatalogue)
{
    BMmangerfrm *f = openForm();
    search = new BmccFrm(f);
    search->Option1(0)->setChecked(true);
    search->Text1()->setText(kIsbn13);
    search->Command1(0)->click();
    // No question about the ISBN: the search finds nothing and says so.
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("没有查到符合条件的数据！")});
    ASSERT_TRUE(search->Command1(1)->isEnabled()) << fakeUi().lastText().toStdString();
    search->Command1(1)->click();
    ASSERT_EQ(f->doStatus, QStringLiteral("N"));
    EXPECT_EQ(f->txtZSK(7)->text(), kIsbn13);

    f->txtZSK(2)->setText(QStringLiteral("C语言程序设计"));
    f->txtZSK(3)->setText(QStringLiteral("TP312"));
    f->txtZSK(4)->setText(QStringLiteral("1"));
    f->Grid1()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("A01")));
    f->Grid1()->setItem(0, 3, new QTableWidgetItem(QStringLiteral("25.00")));
    fakeUi().reset();
    f->Command2(3)->click();
    ASSERT_EQ(f->doStatus, QStringLiteral("L")) << fakeUi().lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT isbn FROM zsk WHERE zskid = ?"), {f->nowZSKID}).toString(), kIsbn13);
    EXPECT_EQ(f->txtZSK(7)->text(), kIsbn13);
}

// The ISBN columns of the finder and of the search show a hyphenated ISBN-13 in full.
TEST_P(FieldLimitsTest, IsbnColumnsShowAHyphenatedIsbn13)
{
    BMmangerfrm *f = openForm();
    BMfindfrm finder(f);
    finder.show();
    search = new BmccFrm(f);
    search->show();
    for (QTableView *grid : {static_cast<QTableView *>(finder.Grid1()), static_cast<QTableView *>(search->Grid1())}) {
        int isbn = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("ISBN"))
                isbn = c;
        ASSERT_GE(isbn, 0);
        EXPECT_GE(grid->columnWidth(isbn), grid->fontMetrics().horizontalAdvance(kIsbn13) + 8)
            << grid->window()->objectName().toStdString();
    }
}

} // namespace

KORVEL_DB_TESTS(FieldLimitsTest);
