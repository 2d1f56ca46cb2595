// The entry aids of the leader and of 100 $a: their rules without widgets,
// the two forms offscreen with the scripted seam, and the hand-over through
// CatDesk's editor window.
#include "cataloguing/editor/entryaid.h"
#include "cataloguing/editor/ui/frmhelplr.h"
#include "cataloguing/editor/ui/frmmarcbm.h"
#include "cataloguing/marcxmltestutil.h"
#include "support/entryaidhost.h"
#include "support/fakeui.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::marced;
using korvel::test::fakeUi;
using Key = EntryAidRules::Key;

namespace {

// The opener: what the aid hands back, and how often.
struct Receiver : EntryAidReceiver {
    QStringList leaders;
    QStringList values100;
    void setPublicTouBiao(const QString &leader) override { leaders << leader; }
    void setPublic100ZD(const QString &value) override { values100 << value; }
};

} // namespace

// ---- Rules --------------------------------------------------------------------

TEST(EntryAidRules, LoadingAndRebuildGiveTheFixedPartsAndFillers)
{
    struct Case {
        const AidTable &table;
        QString incoming;
        QString value;
    };
    const Case cases[] = {
        // The fixed parts are the aid's whatever the leader held there.
        {leaderAidTable(), QStringLiteral("01234nam0#2200277###450#"), QStringLiteral("?????nam0#22?????###450#")},
        {leaderAidTable(), QStringLiteral("99999cam3x9999999i1x999x"), QStringLiteral("?????cam3#22?????i1#450#")},
        // Missing and blank coded positions become "#"; case stays as it came.
        {leaderAidTable(), QStringLiteral("00000Nam 220000011"), QStringLiteral("?????Nam##22?????1##450#")},
        {leaderAidTable(), QString(), QStringLiteral("?????#####22?????###450#")},
        {field100AidTable(), QStringLiteral("20050301d2005####em#y0chiy50######ea"),
         QStringLiteral("????????d2005####em#y0chiy50######ea")},
        {field100AidTable(), QString(), QStringLiteral("????????##############chi###########")},
        // One blank is a blank element; more blanks stay as they are.
        {field100AidTable(), QStringLiteral("20050301 2005    em y0   y50  ####EA"),
         QStringLiteral("????????#2005    em#y0   y50  ####EA")},
        {field100AidTable(), QStringLiteral("20050301d2005    em y0chi "),
         QStringLiteral("????????d2005    em#y0chi###########")},
    };
    for (const Case &c : cases) {
        EntryAidRules rules(c.table);
        rules.load(c.incoming);
        EXPECT_EQ(rules.value(), c.value) << c.incoming.toStdString();
        EXPECT_EQ(rules.nowIndex(), -10);
    }
}

TEST(EntryAidRules, SingleCharactersAreTheListsCodesAndTheBlank)
{
    for (const AidTable *t : {&leaderAidTable(), &field100AidTable()}) {
        for (const AidElement &e : t->elements) {
            if (e.kind != AidKind::Single)
                continue;
            QString expected = codesOf(e).join(QString());
            if (!expected.contains(QLatin1Char('#')))
                expected += QLatin1Char('#');
            QString accepted = e.accepted;
            std::sort(expected.begin(), expected.end());
            std::sort(accepted.begin(), accepted.end());
            EXPECT_EQ(accepted, expected) << t->formName.toStdString() << " at " << e.position;
        }
    }
}

TEST(EntryAidRules, KeysByKindOfElement)
{
    struct Case {
        const AidTable &table;
        int box;
        QString before;
        int key;
        Key result;
        QString after;
    };
    const Case cases[] = {
        {leaderAidTable(), 1, QStringLiteral("c"), 'N', Key::Handled, QStringLiteral("n")},
        {leaderAidTable(), 1, QStringLiteral("c"), '#', Key::Handled, QStringLiteral("#")},
        {leaderAidTable(), 1, QStringLiteral("c"), 'x', Key::AskChar, QStringLiteral("x")},
        {leaderAidTable(), 4, QStringLiteral("0"), '3', Key::AskChar, QStringLiteral("3")},
        {leaderAidTable(), 10, QStringLiteral("i"), 13, Key::MoveOn, QStringLiteral("i")},
        {leaderAidTable(), 2, QString(), ' ', Key::Pass, QString()},
        {leaderAidTable(), 2, QString(), 0x4E2D, Key::Pass, QString()},
        {field100AidTable(), 5, QStringLiteral("#"), 'K', Key::Handled, QStringLiteral("k")},
        {field100AidTable(), 8, QStringLiteral("0"), '2', Key::AskChar, QStringLiteral("2")},
        // Years: typed freely up to four characters, then tested.
        {field100AidTable(), 2, QStringLiteral("199"), '8', Key::Pass, QStringLiteral("199")},
        {field100AidTable(), 2, QStringLiteral("1998"), '1', Key::MoveOn, QStringLiteral("1998")},
        {field100AidTable(), 3, QStringLiteral("####"), '1', Key::BadYear, QStringLiteral("####")},
        {field100AidTable(), 3, QStringLiteral("19x8"), 13, Key::MoveOn, QStringLiteral("19x8")},
        // Codes: typed as they come until full, then compared exactly.
        {field100AidTable(), 9, QStringLiteral("EN"), 'G', Key::Pass, QStringLiteral("EN")},
        {field100AidTable(), 9, QStringLiteral("ENG"), 'x', Key::AskCode, QStringLiteral("ENG")},
        {field100AidTable(), 9, QStringLiteral("eng"), 'x', Key::Handled, QStringLiteral("eng")},
        {field100AidTable(), 11, QStringLiteral("##"), '1', Key::AskCode, QStringLiteral("##")},
        {field100AidTable(), 14, QStringLiteral("13"), '1', Key::Handled, QStringLiteral("13")},
        {field100AidTable(), 15, QStringLiteral("da"), 'x', Key::Handled, QStringLiteral("da")},
    };
    for (const Case &c : cases) {
        EntryAidRules rules(c.table);
        rules.setBox(c.box, c.before);
        EXPECT_EQ(rules.keyPress(c.box, c.key), c.result) << c.box << " " << c.before.toStdString() << " " << c.key;
        EXPECT_EQ(rules.box(c.box), c.after) << c.box << " " << c.before.toStdString();
    }
}

TEST(EntryAidRules, YearsAreReadStrictly)
{
    const std::pair<const char *, bool> cases[] = {
        {"1998", true}, {"2000", true}, {"0001", true}, {"0000", false}, {"####", false},
        {"19x8", false}, {"-998", false}, {" 998", false}, {"199", false}, {"19980", false},
    };
    for (const auto &[text, valid] : cases)
        EXPECT_EQ(isAidYear(QString::fromLatin1(text)), valid) << text;
}

TEST(EntryAidRules, EnteringAndLeavingBoxes)
{
    EntryAidRules leader(leaderAidTable());
    leader.load(QStringLiteral("01234Nam0#2200277###450#"));
    EXPECT_EQ(leader.value().mid(5, 1), QStringLiteral("N"));
    EntryAidRules::Listing l = leader.enter(1);
    EXPECT_EQ(leader.value().mid(5, 1), QStringLiteral("n"));
    EXPECT_EQ(leader.nowIndex(), 1);
    ASSERT_EQ(l.entries.size(), 5);
    EXPECT_EQ(l.entries[l.selected], QStringLiteral("n=新记录"));
    leader.setBox(1, QStringLiteral("#"));
    EXPECT_EQ(leader.enter(1).selected, -1); // no "#" entry for the record status
    leader.setBox(4, QStringLiteral("#"));
    EXPECT_EQ(leader.enter(4).selected, 0); // "#=层次关系未定或不采用层次结构"
    EXPECT_EQ(leader.noteOf(1, QStringLiteral("p=曾发行不完整的记录或出版前记录")),
              QStringLiteral("用于替代出版前记录（如CIP记录）的记录。"));
    EXPECT_EQ(leader.noteOf(1, QString()), QString());
    leader.setBox(9, QString());
    leader.leave(9);
    EXPECT_EQ(leader.box(9), QStringLiteral("#"));

    EntryAidRules f100(field100AidTable());
    f100.load(QStringLiteral("20050301d2005####em#y0chiy50######ea"));
    EXPECT_EQ(f100.enter(15).selected, 5); // "ea=中文-文字类型未指定"
    EXPECT_TRUE(f100.enter(2).entries.isEmpty());
    EXPECT_EQ(f100.nowIndex(), 15); // a year box leaves the last listed element
    EXPECT_EQ(f100.enter(9).entries.size(), 17);
    EXPECT_EQ(f100.noteOf(9, QStringLiteral("chi=汉语")), QString());
    f100.setBox(9, QStringLiteral("ENG"));
    f100.leave(9);
    EXPECT_EQ(f100.box(9), QStringLiteral("eng"));
    f100.setBox(9, QString());
    f100.leave(9);
    f100.setBox(12, QStringLiteral(" "));
    EXPECT_EQ(f100.BuildValue(), QStringLiteral("????????d2005####em#y0chiy50######ea"));
    EXPECT_EQ(f100.box(9), QStringLiteral("chi"));
    EXPECT_EQ(f100.box(12), QStringLiteral("##"));
}

// ---- The forms ----------------------------------------------------------------

namespace {

struct AidWindow {
    Receiver receiver;
    std::unique_ptr<FrmHelpLR> form;

    AidWindow(const QString &incoming, bool leader)
    {
        if (leader) {
            auto *f = new frmHelpLR000;
            f->publicTouBiao = incoming;
            form.reset(f);
        } else {
            auto *f = new frmHelpLR100;
            f->public100ZD = incoming;
            form.reset(f);
        }
        form->publicForm = &receiver;
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    QLineEdit *box(int i) const { return form->Text1(i); }
    void focus(int i) const
    {
        box(i)->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(box(i)->hasFocus());
    }
    QString value() const { return form->textMarc->text(); }
};

} // namespace

TEST(FrmHelpLR000, ShowsTheLeaderSplitAndHandsItBackOnOk)
{
    AidWindow w(QStringLiteral("01234nAm0#2200277###450#"), true);
    EXPECT_EQ(w.form->windowTitle(), QStringLiteral("头标区辅助录入"));
    EXPECT_EQ(w.form->LabShuoMing(12)->text(), QStringLiteral("地址目次区结构"));
    EXPECT_EQ(w.form->LabShuoMing(1)->toolTip(), QStringLiteral("查看记录状态列表"));
    EXPECT_TRUE(w.form->LabShuoMing(1)->font().underline());
    EXPECT_FALSE(w.form->LabShuoMing(5)->font().underline());
    EXPECT_FALSE(w.box(0)->isEnabled());
    EXPECT_EQ(w.form->cmdclick[0]->text(), QStringLiteral("&S 确定"));
    EXPECT_EQ(w.form->cmdclick[1]->toolTip(), QStringLiteral("取消修改"));
    EXPECT_EQ(w.form->textMarc->toolTip(), QStringLiteral("记录头标区"));
    // An upper-case code stays until its box is entered.
    EXPECT_EQ(w.value(), QStringLiteral("?????nAm0#22?????###450#"));
    w.focus(2);
    EXPECT_EQ(w.value(), QStringLiteral("?????nam0#22?????###450#"));

    w.focus(1);
    EXPECT_EQ(w.form->listLx->count(), 5);
    EXPECT_EQ(w.form->listLx->currentItem()->text(), QStringLiteral("n=新记录"));
    EXPECT_TRUE(w.form->richTextTS->toPlainText().startsWith(QStringLiteral("新记录（包括出版前记录")));

    // "#" is taken without a question and selects nothing; the explanation stays.
    QTest::keyClick(w.box(1), '#');
    EXPECT_EQ(w.box(1)->text(), QStringLiteral("#"));
    w.focus(2);
    w.focus(1);
    EXPECT_TRUE(w.form->listLx->selectedItems().isEmpty());
    EXPECT_TRUE(w.form->richTextTS->toPlainText().startsWith(QStringLiteral("文字资料印刷品")));

    // "x" asks, No by default; No moves on and keeps it.
    fakeUi().answers.push_back(MsgResult::No);
    QTest::keyClick(w.box(1), 'x');
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    const test::ShownMessage &q = fakeUi().messages.back();
    EXPECT_EQ(q.text, QStringLiteral("输入字符不在规定范围内。是否重新输入？"));
    EXPECT_EQ(q.title, QStringLiteral("操作提示"));
    EXPECT_EQ(q.buttons, MsgButtons::YesNo);
    EXPECT_EQ(q.defaultButton, MsgDefault::Second);
    EXPECT_TRUE(w.box(2)->hasFocus());
    // Yes stays in the box; the next key replaces the character.
    fakeUi().answers.push_back(MsgResult::Yes);
    QTest::keyClick(w.box(2), 'y');
    EXPECT_TRUE(w.box(2)->hasFocus());
    QTest::keyClick(w.box(2), 'M');
    EXPECT_EQ(w.box(2)->text(), QStringLiteral("m"));
    // Enter moves on along the boxes without a test.
    QTest::keyClick(w.box(2), Qt::Key_Return);
    EXPECT_TRUE(w.box(3)->hasFocus());
    EXPECT_TRUE(w.form->isVisible());
    // A box emptied by the user is "#" when OK takes the value.
    w.box(3)->clear();
    w.form->cmdclick[0]->click();
    EXPECT_EQ(w.receiver.leaders, QStringList{QStringLiteral("?????xm#0#22?????###450#")});
    EXPECT_EQ(w.form->result(), QDialog::Accepted);
}

TEST(FrmHelpLR000, DropListPicksOrLeavesTheBox)
{
    AidWindow w(QStringLiteral("01234cam0#2200277###450#"), true);
    w.focus(1);
    // Down arrow opens the list below the box with nothing selected.
    QTest::keyClick(w.box(1), Qt::Key_Down);
    ASSERT_TRUE(w.form->listMenu->isVisible());
    EXPECT_TRUE(w.form->listMenu->hasFocus());
    EXPECT_EQ(w.form->listMenu->count(), 5);
    EXPECT_TRUE(w.form->listMenu->selectedItems().isEmpty());
    EXPECT_EQ(w.form->listMenu->x(), w.box(1)->x());
    EXPECT_GT(w.form->listMenu->y(), w.box(1)->geometry().bottom());
    // Esc writes nothing and keeps the aid open.
    QTest::keyClick(w.form->listMenu, Qt::Key_Escape);
    EXPECT_FALSE(w.form->listMenu->isVisible());
    EXPECT_TRUE(w.box(1)->hasFocus());
    EXPECT_EQ(w.box(1)->text(), QStringLiteral("c"));
    EXPECT_TRUE(w.form->isVisible());
    // Enter with nothing selected empties the box, which becomes "#".
    w.form->picClick(0)->click();
    QTest::keyClick(w.form->listMenu, Qt::Key_Return);
    EXPECT_FALSE(w.form->listMenu->isVisible());
    EXPECT_EQ(w.box(1)->text(), QStringLiteral("#"));
    EXPECT_EQ(w.value().mid(5, 1), QStringLiteral("#"));
    // Picking an entry writes its code.
    w.form->picClick(5)->click(); // 著录格式
    w.form->listMenu->setCurrentRow(2);
    QTest::keyClick(w.form->listMenu, Qt::Key_Return);
    EXPECT_EQ(w.box(10)->text(), QStringLiteral("n"));
    EXPECT_TRUE(w.box(10)->hasFocus());
    EXPECT_EQ(w.form->listLx->currentItem()->text(), QStringLiteral("n＝记录为非ＩＳＢＤ类格式"));
    // A double-click in the code list writes too; a click explains.
    w.form->listLx->setCurrentRow(1);
    emit w.form->listLx->itemClicked(w.form->listLx->currentItem());
    EXPECT_EQ(w.form->richTextTS->toPlainText(), QStringLiteral("不是全部而是部分字段符合ＩＳＢＤ规定。"));
    emit w.form->listLx->itemDoubleClicked(w.form->listLx->currentItem());
    EXPECT_EQ(w.box(10)->text(), QStringLiteral("i"));
    // A label click goes to its box.
    QTest::mouseClick(w.form->LabShuoMing(9), Qt::LeftButton);
    EXPECT_TRUE(w.box(9)->hasFocus());
}

TEST(FrmHelpLR000, CancelAndTheCloseBoxWriteNothing)
{
    {
        AidWindow w(QStringLiteral("01234nam0#2200277###450#"), true);
        QTest::keyClick(w.box(1), 'd');
        w.form->cmdclick[1]->click();
        EXPECT_EQ(w.form->result(), QDialog::Rejected);
        EXPECT_TRUE(w.receiver.leaders.isEmpty());
    }
    {
        AidWindow w(QStringLiteral("01234nam0#2200277###450#"), true);
        w.form->close();
        EXPECT_TRUE(w.receiver.leaders.isEmpty());
    }
}

TEST(FrmHelpLR100, KeysOfYearsCodesAndTheReadOnlyLists)
{
    AidWindow w(QStringLiteral("20050301d2005####em#y0chiy50######ea"), false);
    EXPECT_EQ(w.form->windowTitle(), QStringLiteral("100字段辅助录入"));
    EXPECT_EQ(w.value(), QStringLiteral("????????d2005####em#y0chiy50######ea"));
    EXPECT_EQ(w.form->LabShuoMing(4)->text(), QStringLiteral("阅读对象代码"));
    EXPECT_EQ(w.box(5)->x(), w.box(4)->x() + 480 / 15);

    // A year box holding "####" refuses the next key with the year message.
    w.focus(3);
    QTest::keyClick(w.box(3), '1');
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages.back().text, QStringLiteral("输入年份格式不正确。请重新输入"));
    EXPECT_EQ(fakeUi().messages.back().buttons, MsgButtons::Ok);
    EXPECT_TRUE(w.box(3)->hasFocus());
    EXPECT_EQ(w.box(3)->text(), QStringLiteral("####"));
    // A valid year and a key: on to the next box, the key not added.
    w.box(3)->clear();
    QTest::keyClicks(w.box(3), QStringLiteral("1998"));
    QTest::keyClick(w.box(3), '7');
    EXPECT_TRUE(w.box(4)->hasFocus());
    EXPECT_EQ(w.value().mid(13, 4), QStringLiteral("1998"));
    EXPECT_TRUE(fakeUi().messages.size() == 1u);

    // The target-audience list is for reading only; clicks explain nothing.
    ASSERT_EQ(w.form->listLx->count(), 8);
    w.form->listLx->setCurrentRow(5);
    emit w.form->listLx->itemClicked(w.form->listLx->currentItem());
    emit w.form->listLx->itemDoubleClicked(w.form->listLx->currentItem());
    EXPECT_EQ(w.box(4)->text(), QStringLiteral("e"));
    EXPECT_TRUE(w.form->richTextTS->toPlainText().isEmpty());

    // A language typed in capitals stays until the box is left.
    w.focus(9);
    w.box(9)->clear();
    QTest::keyClicks(w.box(9), QStringLiteral("ENG"));
    EXPECT_EQ(w.box(9)->text(), QStringLiteral("ENG"));
    fakeUi().answers.push_back(MsgResult::Yes);
    QTest::keyClick(w.box(9), 'x');
    EXPECT_EQ(fakeUi().messages.back().text, QStringLiteral("输入代码不在规定范围内。是否重新输入？"));
    EXPECT_EQ(fakeUi().messages.back().defaultButton, MsgDefault::Second);
    EXPECT_TRUE(w.box(9)->hasFocus());
    w.focus(10);
    EXPECT_EQ(w.box(9)->text(), QStringLiteral("eng"));

    // A character-set filler is no code: the key asks, No moves on.
    w.focus(12);
    fakeUi().answers.push_back(MsgResult::No);
    QTest::keyClick(w.box(12), '1');
    EXPECT_EQ(fakeUi().messages.back().text, QStringLiteral("输入代码不在规定范围内。是否重新输入？"));
    EXPECT_TRUE(w.box(13)->hasFocus());
    EXPECT_EQ(w.box(12)->text(), QStringLiteral("##"));

    // The script's drop list opens below the government box and picks two characters.
    w.form->picClick(5)->click();
    ASSERT_TRUE(w.form->listMenu->isVisible());
    EXPECT_EQ(w.form->listMenu->x(), w.box(7)->x());
    EXPECT_GT(w.form->listMenu->y(), w.box(7)->geometry().bottom());
    EXPECT_LT(w.form->listMenu->y(), w.box(8)->geometry().bottom());
    w.form->listMenu->setCurrentRow(2); // "da =日文—文字类型未指定"
    emit w.form->listMenu->itemDoubleClicked(w.form->listMenu->currentItem());
    EXPECT_EQ(w.box(15)->text(), QStringLiteral("da"));

    w.form->cmdclick[0]->click();
    EXPECT_EQ(w.receiver.values100,
              QStringList{QStringLiteral("????????d20051998em#y0engy50######da")});
    EXPECT_TRUE(w.form->richTextTS->toPlainText().isEmpty());
}

// ---- Through CatDesk's editor window --------------------------------------------

TEST(FrmMarcBmEntryAids, CtrlEOpensTheAidsAndTheRebuildTakesTheirValues)
{
    setEntryAids(standardEntryAids());
    FrmMarcBm form;
    form.nowMarc = test::isoRecord("00000nam  2200000   450 ",
                                   {{"001", "ABC123"},
                                    {"100", "  \x1F" "a20040105d2003    em y0chiy0121    ea"},
                                    {"105", "  \x1F" "aa   z   000yy"},
                                    {"106", "  \x1F" "ar"},
                                    {"200", "1 \x1F" "aTitle"}});
    form.show();
    test::expectEntryAidsThroughEditor(form.editor());
}
