// The MARC editor window of CatDesk and the editor over its controls: the
// grid, the cell editors, the menu, the pick lists and the commands,
// offscreen with the scripted seam.
#include "cataloguing/editor/ui/frmhelplr.h"
#include "cataloguing/editor/ui/frmmarcbm.h"
#include "cataloguing/editor/ui/frmmessage.h"
#include "cataloguing/marcxmltestutil.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "common/marc/marctext.h"
#include "marcview/ui/frmmarckapian.h"
#include "support/fakeui.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::marced;
using korvel::test::fakeUi;
using korvel::test::isoRecord;

namespace {

const QByteArray kLeader = "00000nam  2200000   450 ";

QByteArray sampleRecord()
{
    return isoRecord(kLeader, {{"001", "ABC123"},
                               {"010", "  \x1F" "a7-302-02368-9"},
                               {"100", "  \x1F" "a20040105d2003    em y0chiy0121    ea"},
                               {"101", "0 \x1F" "achi"},
                               {"105", "  \x1F" "aa   z   000yy"},
                               {"106", "  \x1F" "ar"},
                               {"200", "1 \x1F" "a" + marc::toGbk(QStringLiteral("中华人民共和国图书馆")) + "\x1F" "eSub"},
                               {"606", "0 \x1F" "aTopic\x1F" "xForm"},
                               {"801", " 0\x1F" "aCN\x1F" "bQL\x1F" "c20040105"}});
}
// Rows of sampleRecord: 1 leader, 2 001, 3 010, 4 $a, 5 100, 6 $a, 7 101, 8 $a,
// 9 105, 10 $a, 11 106, 12 $a, 13 200, 14 $a, 15 $e, 16 606, 17 $a, 18 $x,
// 19 801, 20 $a, 21 $b, 22 $c.

struct Window {
    FrmMarcBm form;
    MarcEditor &e = form.editor();
    QTableWidget *grid = form.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    MarcCellEdit *rich = form.findChild<MarcCellEdit *>(QStringLiteral("richText"));
    QLineEdit *text1 = form.findChild<QLineEdit *>(QStringLiteral("Text1"));
    QListWidget *zdList = form.findChild<QListWidget *>(QStringLiteral("zdList"));
    QListWidget *zzdList = form.findChild<QListWidget *>(QStringLiteral("Zzdlist"));

    explicit Window(const QByteArray &record = sampleRecord())
    {
        form.nowMarc = record;
        form.show();
    }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = grid->item(row - 1, column);
        return item ? item->text() : QString();
    }
    // A left click on the row (the grid's current row and nowRow).
    void pick(int row)
    {
        e.setCurrentCell(row, ColContent);
        e.gridClick();
    }
    void menu(int row, int position)
    {
        pick(row);
        fakeUi().menuAnswers.push_back(position);
        e.gridMouseDown(Qt::RightButton);
        e.gridClick(); // the click that ends the right press
    }
    void openContent(int row)
    {
        pick(row);
        QTest::keyClick(grid, Qt::Key_Return);
    }
};

} // namespace

TEST(FrmMarcBm, LoadShowsTheRecordAsRows)
{
    Window w;
    EXPECT_EQ(w.form.windowTitle(), QStringLiteral("编辑marc数据"));
    const QStringList captions = {QStringLiteral("&B 标准式"), QStringLiteral("&K 卡片式"), QStringLiteral("&J 校对"),
                                  QStringLiteral("&S 保存"), QStringLiteral("&Q 退出")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.form.cmdClick(i)->text(), captions[i]);
    ASSERT_EQ(w.grid->rowCount(), 22);
    EXPECT_TRUE(w.grid->isColumnHidden(0));
    EXPECT_EQ(w.grid->horizontalHeaderItem(4)->text(), QStringLiteral("字段内容"));
    EXPECT_EQ(w.cell(1, ColNote), QStringLiteral("头标区"));
    EXPECT_EQ(w.cell(13, ColSubNote), QStringLiteral("指示符"));
    EXPECT_EQ(w.cell(13, ColContent), QStringLiteral("1#"));
    EXPECT_EQ(w.cell(14, ColContent), QStringLiteral("中华人民共和国图书馆"));
    EXPECT_EQ(w.cell(13, ColNote), QStringLiteral("题名与责任说明")) << "notes from the shipped file";
    EXPECT_EQ(w.cell(14, ColSubNote), QStringLiteral("正题名"));
    EXPECT_EQ(w.grid->item(13, ColId)->background().color(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_NE(w.grid->item(13, ColContent)->background().color(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(w.e.currentRow(), 1);
    EXPECT_EQ(w.e.publicTouBiao, QString::fromLatin1(sampleRecord().left(24)));
    EXPECT_TRUE(w.rich->isHidden() && w.text1->isHidden() && w.zdList->isHidden() && w.zzdList->isHidden());
    EXPECT_TRUE(fakeUi().messages.empty());

    Window empty{QByteArray()};
    EXPECT_EQ(empty.grid->rowCount(), 1);
    EXPECT_EQ(empty.cell(1, ColId), QString());
    empty.openContent(1);
    EXPECT_FALSE(empty.rich->isVisible()) << "no editor on a row without identifier";
    fakeUi().menuAnswers.push_back(MenuDeleteField);
    empty.e.nowRow = 1;
    empty.e.gridMouseDown(Qt::RightButton);
    EXPECT_TRUE(fakeUi().menus.empty()) << "no menu while no record is shown";
}

TEST(FrmMarcBm, DamagedDirectoryOffersTheRawRecord)
{
    const QByteArray record = kLeader + "2000025000000123456789012\x1E" "x\x1E\x1D";
    QString shown;
    fakeUi().dialogHandlers[QStringLiteral("frmMessage")] = [&](QDialog *d) {
        shown = static_cast<FrmMessage *>(d)->report();
        return 0;
    };
    fakeUi().answers = {MsgResult::Yes};
    Window w(record);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, badDirectoryQuestion());
    EXPECT_EQ(fakeUi().messages[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(shown.startsWith(QString::fromLatin1(record.left(49)))) << shown.toStdString();
    EXPECT_EQ(w.grid->rowCount(), 1);
    EXPECT_EQ(w.cell(1, ColId), QString());
    EXPECT_EQ(w.e.publicTouBiao, QString::fromLatin1(kLeader));
}

TEST(MarcEditorCells, ContentEditorCommitsCancelsAndKeepsLimits)
{
    Window w;
    struct Limit {
        int row, limit;
    } limits[] = {{1, 24}, {2, 0}, {13, 2}, {6, 36}, {10, 13}, {12, 1}, {14, 0}};
    for (const Limit &l : limits) {
        w.openContent(l.row);
        EXPECT_TRUE(w.rich->isVisible()) << l.row;
        EXPECT_EQ(w.rich->typingLimit(), l.limit) << l.row;
        QTest::keyClick(w.rich, Qt::Key_Escape);
        EXPECT_FALSE(w.rich->isVisible());
    }
    EXPECT_EQ(w.e.changeFlag, QString());

    // The leader is full: typing adds nothing; Enter writes it and the leader member.
    w.openContent(1);
    EXPECT_FALSE(w.form.cmdClick(0)->isEnabled());
    EXPECT_FALSE(w.grid->isEnabled());
    QTest::keyClicks(w.rich, QStringLiteral("xyz"));
    EXPECT_EQ(w.rich->toPlainText().size(), 24);
    w.rich->setPlainText(QStringLiteral("00000cam##2200000###450#"));
    QTest::keyClick(w.rich, Qt::Key_Return);
    EXPECT_TRUE(w.form.cmdClick(0)->isEnabled());
    EXPECT_EQ(w.cell(1, ColContent), QStringLiteral("00000cam##2200000###450#"));
    EXPECT_EQ(w.e.publicTouBiao, QStringLiteral("00000cam##2200000###450#"));
    EXPECT_EQ(w.e.changeFlag, QStringLiteral("yes"));

    // A change of blanks alone counts as a change.
    w.e.changeFlag.clear();
    w.openContent(17);
    QTest::keyClick(w.rich, Qt::Key_Space);
    QTest::keyClick(w.rich, Qt::Key_Return);
    EXPECT_EQ(w.cell(17, ColContent), QStringLiteral("Topic "));
    EXPECT_EQ(w.e.changeFlag, QStringLiteral("yes"));

    // Esc leaves the cell and the flag.
    w.e.changeFlag.clear();
    w.openContent(18);
    QTest::keyClicks(w.rich, QStringLiteral("zz"));
    QTest::keyClick(w.rich, Qt::Key_Escape);
    EXPECT_EQ(w.cell(18, ColContent), QStringLiteral("Form"));
    EXPECT_EQ(w.e.changeFlag, QString());
    EXPECT_EQ(w.e.currentRow(), 18);

    // Pasted CR LF pairs go; a lone LF stays.
    w.openContent(18);
    w.rich->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb\nc"));
    w.rich->paste();
    QTest::keyClick(w.rich, Qt::Key_Return);
    EXPECT_EQ(w.cell(18, ColContent), QStringLiteral("ab\nc"));

    // Ctrl+E on the leader opens its aid; closed without OK, the cell
    // takes the editor's text.
    w.openContent(1);
    QTest::keyClick(w.rich, Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(w.rich->isVisible());
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmHelpLR000")});
    EXPECT_EQ(w.cell(1, ColContent), QStringLiteral("00000cam##2200000###450#"));

    // The enlarged editor still writes into the row being edited.
    w.openContent(20);
    w.e.richTextEnlarge();
    EXPECT_EQ(w.rich->toolTip(), QStringLiteral("双击可结束输入返回,按【Esc】取消"));
    EXPECT_EQ(w.rich->geometry().width(), w.grid->width() / 2);
    w.e.richTextDblClick();
    EXPECT_EQ(w.rich->toolTip(), QStringLiteral("鼠标右击可大屏幕编辑,回车结束输入返回,按【Esc】取消"));
    w.rich->setPlainText(QStringLiteral("US"));
    QTest::keyClick(w.rich, Qt::Key_Return);
    EXPECT_EQ(w.cell(20, ColContent), QStringLiteral("US"));
}

TEST(MarcEditorCells, EntryAidsHandTheValueOverAndBack)
{
    QStringList handed;
    setEntryAids({[](EntryAid) { return true; },
                  [&](MarcEditor &editor, EntryAid kind, EntryAidReceiver &publicForm, QWidget *) {
                      if (kind == EntryAid::Leader) {
                          handed << editor.publicTouBiao;
                          publicForm.setPublicTouBiao(QStringLiteral("?????cam##22?????###450#"));
                      } else {
                          handed << editor.public100ZD; // writes nothing back
                      }
                  }});
    Window w;
    w.openContent(1);
    QTest::keyClick(w.rich, Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(w.rich->isVisible());
    EXPECT_TRUE(w.grid->isEnabled());
    EXPECT_EQ(w.cell(1, ColContent), QStringLiteral("?????cam##22?????###450#"));
    EXPECT_EQ(w.e.publicTouBiao, QStringLiteral("?????cam##22?????###450#"));
    EXPECT_EQ(w.e.changeFlag, QStringLiteral("yes"));

    w.e.changeFlag.clear();
    w.openContent(6);
    w.rich->setPlainText(QStringLiteral("typed"));
    QTest::keyClick(w.rich, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(w.cell(6, ColContent), QStringLiteral("typed"));
    EXPECT_EQ(w.e.changeFlag, QStringLiteral("yes"));
    EXPECT_EQ(handed, QStringList({QString::fromLatin1(sampleRecord().left(24)), QStringLiteral("typed")}));

    w.openContent(10); // 105 $a has no aid
    QTest::keyClick(w.rich, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(w.rich->isVisible());
    EXPECT_EQ(handed.size(), 2);
    QTest::keyClick(w.rich, Qt::Key_Escape);
    setEntryAids(standardEntryAids());
}

TEST(MarcEditorCells, OneLineEditorChecksWhatIsTyped)
{
    Window w;
    w.menu(13, MenuEditId);
    ASSERT_TRUE(w.text1->isVisible());
    EXPECT_EQ(w.text1->text(), QStringLiteral("200"));
    w.text1->setText(QStringLiteral("20"));
    QTest::keyClick(w.text1, Qt::Key_Return);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("只允许输入3位数值"));
    EXPECT_TRUE(w.text1->isVisible());
    QTest::keyClick(w.text1, Qt::Key_Escape);
    EXPECT_FALSE(w.text1->isVisible());
    EXPECT_EQ(w.cell(13, ColId), QStringLiteral("200"));
    EXPECT_EQ(w.e.changeFlag, QString());

    w.menu(15, MenuEditId);
    w.text1->setText(QStringLiteral(" $E "));
    QTest::keyClick(w.text1, Qt::Key_Return);
    EXPECT_FALSE(w.text1->isVisible());
    EXPECT_EQ(w.cell(15, ColId), QStringLiteral("$E"));
    EXPECT_EQ(w.e.changeFlag, QStringLiteral("yes"));

    const size_t before = fakeUi().messages.size();
    w.menu(15, MenuEditNote); // a subfield row has no field note to edit
    EXPECT_FALSE(w.text1->isVisible());
    w.menu(13, MenuEditSubNote);
    EXPECT_EQ(w.text1->text(), QStringLiteral("指示符"));
    w.text1->clear();
    QTest::keyClick(w.text1, Qt::Key_Return);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("子字段说明不允许为空"));
    EXPECT_EQ(fakeUi().messages.size(), before + 1);
    QTest::keyClick(w.text1, Qt::Key_Escape);
}

TEST(MarcEditorMenu, DeletesAskAndRemoveWholeFields)
{
    Window w;
    fakeUi().menuAnswers.push_back(MenuDeleteField);
    w.e.gridMouseDown(Qt::RightButton);
    EXPECT_TRUE(fakeUi().menus.empty()) << "no row picked since the load";
    fakeUi().menuAnswers.clear();
    w.e.gridClick();

    w.menu(1, MenuDeleteField);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("不能删除！"));
    w.menu(16, MenuDeleteSubfield);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请选择字段的子字段，然后执行本操作"));

    // 删除字段 on a subfield row of 606 removes 606 with its rows, after asking.
    fakeUi().answers = {MsgResult::No};
    w.menu(18, MenuDeleteField);
    EXPECT_EQ(fakeUi().messages.back().text, QStringLiteral("确实要删除选择的字段【606论题名称主题 】吗？"));
    EXPECT_EQ(fakeUi().messages.back().defaultButton, MsgDefault::Second);
    EXPECT_EQ(w.grid->rowCount(), 22);
    EXPECT_EQ(w.e.changeFlag, QString());
    fakeUi().answers = {MsgResult::Yes};
    w.menu(18, MenuDeleteField);
    EXPECT_EQ(w.grid->rowCount(), 19);
    EXPECT_EQ(w.cell(16, ColId), QStringLiteral("801"));
    EXPECT_EQ(w.e.changeFlag, QStringLiteral("yes"));

    w.e.changeFlag.clear();
    fakeUi().answers = {MsgResult::Yes};
    w.menu(15, MenuDeleteSubfield);
    EXPECT_EQ(fakeUi().messages.back().text, QStringLiteral("确实要删除选择的子字段【$e其他题名信息 】吗？"));
    EXPECT_EQ(w.grid->rowCount(), 18);
    EXPECT_EQ(w.e.changeFlag, QStringLiteral("yes"));

    // The last field goes down to the end of the grid.
    fakeUi().answers = {MsgResult::Yes};
    w.menu(18, MenuDeleteField);
    EXPECT_EQ(w.grid->rowCount(), 14);
}

TEST(MarcEditorMenu, PickListsInsertWhereTheCurrentRowSays)
{
    Window w;
    auto choose = [&](QListWidget *list, const QString &startsWith) {
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(list->toolTip(), QStringLiteral("双击可返回,右击或按【Esc】取消"));
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(startsWith))
                list->setCurrentRow(i);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(list->count(), 0);
    };
    // A subfield row of 200 current: the new field follows 200's last row.
    w.menu(14, MenuAddField);
    choose(w.zdList, QStringLiteral("330"));
    EXPECT_EQ(w.cell(16, ColId), QStringLiteral("330"));
    EXPECT_EQ(w.cell(16, ColNote), QStringLiteral("提要或文摘"));
    EXPECT_EQ(w.cell(16, ColSubNote), QStringLiteral("指示符"));
    EXPECT_EQ(w.cell(16, ColContent), QString());
    EXPECT_EQ(w.e.currentRow(), 14);
    EXPECT_EQ(w.e.changeFlag, QStringLiteral("yes"));

    // The leader current: right after it; a control field has no "指示符".
    w.menu(1, MenuAddField);
    choose(w.zdList, QStringLiteral("005"));
    EXPECT_EQ(w.cell(2, ColId), QStringLiteral("005"));
    EXPECT_EQ(w.cell(2, ColSubNote), QString());

    // The last row current: appended.
    const int last = w.grid->rowCount();
    w.menu(last, MenuAddField);
    choose(w.zdList, QStringLiteral("???"));
    EXPECT_EQ(w.cell(last + 1, ColId), QStringLiteral("???"));

    // A subfield goes directly below the current row; the tag is the owning field's.
    w.menu(15, MenuAddSubfield); // 200 $a
    choose(w.zzdList, QStringLiteral("$d"));
    EXPECT_EQ(w.cell(16, ColId), QStringLiteral("$d"));
    EXPECT_EQ(w.cell(16, ColSubNote), QStringLiteral("并列正题名"));

    // Esc, or Enter without a selection, closes without inserting.
    const int rows = w.grid->rowCount();
    w.menu(14, MenuAddField);
    QTest::keyClick(w.zdList, Qt::Key_Escape);
    EXPECT_FALSE(w.zdList->isVisible());
    w.menu(14, MenuAddField);
    w.zdList->clearSelection();
    w.zdList->setCurrentItem(nullptr);
    QTest::keyClick(w.zdList, Qt::Key_Return);
    EXPECT_FALSE(w.zdList->isVisible());
    EXPECT_EQ(w.grid->rowCount(), rows);
}

TEST(FrmMarcBm, CommandsSaveCheckViewAndQuit)
{
    Window w;
    w.form.cmdClick(3)->click(); // nothing changed: no question
    EXPECT_TRUE(fakeUi().messages.empty());

    w.openContent(17);
    w.rich->setPlainText(QStringLiteral("Topic2"));
    QTest::keyClick(w.rich, Qt::Key_Return);
    fakeUi().answers = {MsgResult::No};
    w.form.cmdClick(3)->click();
    EXPECT_TRUE(fakeUi().messages.back().text.startsWith(QStringLiteral("本条记录已经改变,是否确定改变该记录?\r\n")));
    EXPECT_EQ(w.form.nowMarc, sampleRecord());
    fakeUi().answers = {MsgResult::Yes};
    w.form.cmdClick(3)->click();
    EXPECT_TRUE(w.form.nowMarc.contains("\x1F" "aTopic2\x1F" "xForm"));
    EXPECT_TRUE(w.form.nowMarc.contains("QvSoft"));

    // The views get the rebuilt record.
    QStringList views;
    fakeUi().dialogHandlers[QStringLiteral("frmMarcKaPian")] = [&](QDialog *d) {
        auto *card = static_cast<FrmMarcKaPian *>(d);
        views << card->varSelect;
        EXPECT_TRUE(card->MarcShuju.contains("Topic2"));
        return 0;
    };
    w.form.cmdClick(0)->click();
    w.form.cmdClick(1)->click();
    EXPECT_EQ(views, QStringList({QStringLiteral("标准"), QStringLiteral("卡片")}));

    // The check: this record passes; a wrong ISBN goes to the message list.
    fakeUi().messages.clear();
    w.form.cmdClick(2)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("校对通过！"));
    QString report;
    fakeUi().dialogHandlers[QStringLiteral("frmMessage")] = [&](QDialog *d) {
        report = static_cast<FrmMessage *>(d)->report();
        return 0;
    };
    w.openContent(4);
    w.rich->setPlainText(QStringLiteral("7-302-02368-1"));
    QTest::keyClick(w.rich, Qt::Key_Return);
    w.form.cmdClick(2)->click();
    EXPECT_EQ(report, QStringLiteral("【010$a】ISBN号校验位错误"));
    // An ISBN-13 in 010 $a passes the check.
    fakeUi().messages.clear();
    w.rich->setPlainText(QStringLiteral("978-7-5300-0002-1"));
    QTest::keyClick(w.rich, Qt::Key_Return);
    w.form.cmdClick(2)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("校对通过！"));

    // Quitting asks, No being the default.
    fakeUi().messages.clear();
    w.form.cmdClick(4)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("确实要退出吗？"));
    EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_TRUE(w.form.isVisible());
    fakeUi().answers = {MsgResult::Yes};
    w.form.close();
    EXPECT_FALSE(w.form.isVisible());
    EXPECT_EQ(fakeUi().messages.size(), 2u);
}

TEST(FrmMarcBm, CatDeskOpensTheEditorWithoutARecord)
{
    int rows = -1;
    fakeUi().dialogHandlers[QStringLiteral("frmMarcBm")] = [&](QDialog *d) {
        d->show();
        rows = d->findChild<QTableWidget *>(QStringLiteral("Grid1"))->rowCount();
        return 0;
    };
    BMmangerfrm::ShowMarcEditor();
    EXPECT_EQ(rows, 1);
}
