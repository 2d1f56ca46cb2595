#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "marcview/ui/frmmarckapian.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/twodesks.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <memory>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

void key(QWidget *w, int k, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

void type(QWidget *w, const QString &text)
{
    for (QChar c : text)
        key(w, 0, QString(c));
}

QString cell(const QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *i = g->item(row, col);
    return i ? i->text() : QString();
}

} // namespace

class TitleFormTest : public DbTest {
protected:
    void TearDown() override
    {
        form.reset();
        BMmangerfrm::setHooks({});
        DbTest::TearDown();
    }

    void title(int id, const QString &name, const QVariant &mark = QVariant(QMetaType(QMetaType::QString)))
    {
        exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch, catatime, fzqfh, author)"
                            " VALUES (?, ?, 'I247', ?, '2003-05-07', ?, 'O''Brien')"),
             {id, name, id, mark});
    }
    void copy(int zskid, const QString &barcode, const QString &status = QStringLiteral("库本"), int lendable = 1)
    {
        exec(QStringLiteral("INSERT INTO sck (zskid, barcode, rollcode, price, bookplace, borrowstatus, bookstatus)"
                            " VALUES (?, ?, '', 12.5, '书库', ?, ?)"),
             {zskid, barcode, lendable, status});
    }
    BMmangerfrm *open()
    {
        form.reset(new BMmangerfrm);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        return form.get();
    }
    QStringList texts() const { return fakeUi().texts(); }

    std::unique_ptr<BMmangerfrm> form;
};

TEST_P(TitleFormTest, OpensOnTheNewestTitleAndNavigatesInIdOrder)
{
    title(3, QStringLiteral("甲"), QStringLiteral("－2"));
    title(7, QStringLiteral("乙"));
    title(9, QStringLiteral("丙"), QStringLiteral("2a"));
    copy(9, QStringLiteral("B2"));
    copy(9, QStringLiteral("B1"), QStringLiteral("典藏"), 0);
    copy(9, QStringLiteral("B3"), QStringLiteral("丢失"), 0);
    BMmangerfrm *f = open();
    EXPECT_EQ(f->doStatus, QStringLiteral("L"));
    EXPECT_EQ(f->nowZSKID, 9);
    EXPECT_EQ(f->txtZSK(2)->text(), QStringLiteral("丙"));
    EXPECT_EQ(f->txtZSK(13)->text(), QStringLiteral("2003-05-07"));
    EXPECT_EQ(f->txtZSK(19)->text(), QStringLiteral("12.50"));
    EXPECT_EQ(f->txtZSK(20)->text(), QStringLiteral("2")); // the lost copy is not shown
    QTableWidget *g = f->Grid1();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("B1"));
    EXPECT_EQ(cell(g, 0, 5), QStringLiteral("否"));
    EXPECT_EQ(cell(g, 1, 5), QStringLiteral("是"));
    EXPECT_FALSE(cell(g, 0, 7).isEmpty());
    // An unsplit mark is shown whole and written back unchanged.
    EXPECT_EQ(f->Text2()->text(), QStringLiteral("2a"));
    EXPECT_EQ(f->markValue(), QStringLiteral("2a"));
    EXPECT_FALSE(f->Picture2()->isHidden());
    EXPECT_TRUE(f->Picture3()->isHidden());

    f->cmdMove(2); // ">" on the last title
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("当前数据已经在最前或最后,取消该操作."));
    f->cmdMove(0);
    EXPECT_EQ(f->nowZSKID, 3);
    EXPECT_EQ(f->comQFH()->currentText(), QStringLiteral("-"));
    EXPECT_EQ(f->Text2()->text(), QStringLiteral("2"));
    EXPECT_EQ(f->txtZSK(20)->text(), QStringLiteral("0"));
    EXPECT_EQ(g->rowCount(), 1);
    fakeUi().reset();
    f->cmdMove(0); // "|<" on the first title: nothing
    f->cmdMove(1); // "<"
    EXPECT_EQ(texts(), QStringList{QStringLiteral("当前数据已经在最前或最后,取消该操作.")});
    f->cmdMove(2);
    EXPECT_EQ(f->nowZSKID, 7);
    EXPECT_EQ(f->markValue(), QString());

    fakeUi().reset();
    fakeUi().inputs = {QStringLiteral("abc"), QStringLiteral("8"), QStringLiteral("2.6"), QString()};
    f->locateTitle();
    f->locateTitle();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("无效数字格式，取消该操作。"),
                                   QStringLiteral("控制号8并不存在,取消该操作.")}));
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(f->nowZSKID, 7);
    f->locateTitle(); // 2.6 rounds to 3
    EXPECT_EQ(f->nowZSKID, 3);
    f->locateTitle(); // empty answer: nothing
    EXPECT_EQ(fakeUi().messages.size(), 2u);
}

TEST_P(TitleFormTest, GridIsReadOnlyWhenShownAndTypedIntoWhenEdited)
{
    title(1, QStringLiteral("甲"));
    copy(1, QStringLiteral("A1"));
    copy(1, QStringLiteral("A2"));
    BMmangerfrm *f = open();
    QTableWidget *g = f->Grid1();
    g->setCurrentCell(0, 1);
    type(g, QStringLiteral("12"));
    key(g, Qt::Key_Delete);
    key(g, Qt::Key_Backspace);
    emit g->cellDoubleClicked(0, 1);
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("A1"));
    EXPECT_TRUE(f->Text1()->isHidden());
    EXPECT_TRUE(f->cList()->isHidden());
    g->setCurrentCell(1, 4);
    EXPECT_EQ(cell(g, 1, 0), QStringLiteral(" √ ")); // the mark follows in "L" too
    EXPECT_EQ(cell(g, 0, 0), QString());
    EXPECT_TRUE(f->cList()->isHidden());

    f->editTitle();
    EXPECT_EQ(f->doStatus, QStringLiteral("E"));
    EXPECT_EQ(f->iOldRows, 2);
    EXPECT_TRUE(f->Picture2()->isHidden());
    g->setCurrentCell(0, 2);
    g->setCurrentCell(0, 1);
    type(g, QStringLiteral("12"));
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("12"));
    type(g, QStringLiteral("3"));
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("123"));
    key(g, Qt::Key_Backspace);
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("12"));
    type(g, QStringLiteral("?"));
    EXPECT_EQ(cell(g, 0, 1), QStringLiteral("12"));
    key(g, Qt::Key_Return); // next row, replacing again
    EXPECT_EQ(g->currentRow(), 1);
    key(g, Qt::Key_Backspace);
    EXPECT_EQ(cell(g, 1, 1), QString());
    g->setCurrentCell(1, 5); // lendable: only the pick list changes it
    type(g, QStringLiteral("x"));
    key(g, Qt::Key_Delete);
    EXPECT_EQ(cell(g, 1, 5), QStringLiteral("是"));
    EXPECT_FALSE(f->cList()->isHidden());
    f->ShowPickList();
    ASSERT_FALSE(f->gList()->isHidden());
    f->gList()->setCurrentCell(1, 0);
    key(f->gList(), Qt::Key_Return);
    EXPECT_EQ(cell(g, 1, 5), QStringLiteral("否"));
    EXPECT_TRUE(f->gList()->isHidden());

    g->setCurrentCell(1, 3);
    f->OpenCellEditor();
    ASSERT_FALSE(f->Text1()->isHidden());
    f->Text1()->setText(QStringLiteral("20"));
    key(f->Text1(), Qt::Key_Escape); // Esc keeps what was typed
    EXPECT_EQ(cell(g, 1, 3), QStringLiteral("20"));
    EXPECT_TRUE(f->Text1()->isHidden());
    EXPECT_FALSE(cell(g, 0, 7).isEmpty()); // the copy ids stay
}

TEST_P(TitleFormTest, BarcodesAreNumberedFromTheFirstCopy)
{
    BMmangerfrm *f = open();
    QTableWidget *g = f->Grid1();
    EXPECT_EQ(f->nowZSKID, 0); // empty catalogue: nothing shown, no message
    EXPECT_TRUE(texts().isEmpty());
    f->doStatus = QStringLiteral("N");
    g->setItem(0, 1, new QTableWidgetItem(QStringLiteral("A00099")));
    f->AutoBarcodes(); // one copy row: nothing, no message
    EXPECT_TRUE(texts().isEmpty());
    f->appendCopyRows(3);
    f->AutoBarcodes();
    EXPECT_EQ(cell(g, 1, 1), QStringLiteral("A00100"));
    EXPECT_EQ(cell(g, 2, 1), QStringLiteral("A00101"));
    EXPECT_EQ(cell(g, 3, 1), QStringLiteral("A00102"));
    f->AutoBarcodes();
    EXPECT_EQ(fakeUi().lastText(),
              QStringLiteral(" 只有一条记录不必自动生成，或者第二条条形码不为空不能自动生成！"));
    for (int r = 1; r < 4; ++r)
        g->item(r, 1)->setText(QString());
    g->item(0, 1)->setText(QStringLiteral("0998"));
    f->AutoBarcodes();
    EXPECT_EQ(cell(g, 3, 1), QStringLiteral("1001"));
    g->item(1, 1)->setText(QString());
    g->item(0, 1)->setText(QStringLiteral("TS2005-01"));
    f->AutoBarcodes();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("自动生成条形码失败！详细信息如下：\r\n输入的条形码流水号部分含有字符！"));
    EXPECT_EQ(cell(g, 1, 1), QString());
}

TEST_P(TitleFormTest, DeletesRefuseCopiesOnLoanOrHeldAndNameTheBarcodes)
{
    title(1, QStringLiteral("甲"));
    title(2, QStringLiteral("乙"));
    copy(2, QStringLiteral("L1"));
    copy(2, QStringLiteral("H1"));
    copy(2, QStringLiteral("F1"));
    copy(2, QStringLiteral("X1"), QStringLiteral("注销"), 0);
    exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES ('R1', 'L1')"));
    exec(QStringLiteral("INSERT INTO yyk (readercode, zskid, barcode, orderstatus) VALUES ('R2', 2, 'H1', 1)"));
    BMmangerfrm *f = open();
    ASSERT_EQ(f->nowZSKID, 2);

    fakeUi().answers = {MsgResult::Yes};
    f->deleteTitle();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("条形码为 H1、L1 的书册正在借出或已被预约保留，不能删除。"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE zskid = 2")).toInt(), 4);

    f->editTitle();
    QTableWidget *g = f->Grid1();
    ASSERT_EQ(cell(g, 0, 1), QStringLiteral("F1"));
    g->setCurrentCell(0, 1);
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    f->deleteCopies();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("是否确定删除条形码为 F1 的书册记录？")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE barcode = 'F1'")).toInt(), 0);
    EXPECT_EQ(f->txtZSK(20)->text(), QStringLiteral("2"));
    ASSERT_EQ(g->rowCount(), 2);

    g->setRangeSelected(QTableWidgetSelectionRange(0, 1, 1, 1), true);
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    f->deleteCopies();
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("是否确定删除第 1 行到第 2 行书册记录？\r\n条形码：H1、L1"));
    EXPECT_EQ(fakeUi().messages[1].text, QStringLiteral("条形码为 H1、L1 的书册正在借出或已被预约保留，不能删除。"));
    EXPECT_EQ(g->rowCount(), 2);

    // Once the loan and the hold are gone the title goes with all its copies.
    exec(QStringLiteral("DELETE FROM jhsk"));
    exec(QStringLiteral("DELETE FROM yyk"));
    f->cancelEdit();
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    f->deleteTitle();
    EXPECT_EQ(fakeUi().messages[0].text,
              QStringLiteral("控制号：  2\n\r书  名：<<乙>>\n\r是否确定删除该书册所有资料？"));
    EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toInt(), 0);
    EXPECT_EQ(f->nowZSKID, 1);
}

// A delete of a title or of a copy while another desk lends the copy: the
// copy and its loan stay, and the form says what it says a moment later,
// when the loan came first. Apart, the loan is made before the delete's
// checks; together (PostgreSQL), the loan's transaction holds the copy
// while the delete reads the title's copies.
TEST_P(TitleFormTest, ADeleteMetByALoanAtAnotherDeskKeepsTheLentCopy)
{
    using korvel::test::OtherDeskAt;
    const QString busy = QStringLiteral("条形码为 F1 的书册正在借出或已被预约保留，不能删除。");
    auto lendsF1 = [](Connection &c) {
        Transaction t(c);
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE sck SET borrowstatus = 0, bookstatus = '借出' WHERE barcode = 'F1'")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES ('R1', 'F1')")));
        ASSERT_TRUE(t.commit());
    };
    const struct {
        const char *what;
        void (BMmangerfrm::*del)();
        int answers;
    } cases[] = {{"the title", &BMmangerfrm::deleteTitle, 1}, {"its copy", &BMmangerfrm::deleteCopies, 1}};
    for (const auto &c : cases) {
        for (const auto &[timing, at] :
             korvel::test::racesOn(backend(), QStringLiteral("BEGIN"), QStringLiteral("SELECT barcode FROM sck WHERE zskid"))) {
            SCOPED_TRACE(std::string(c.what) + (timing == OtherDeskAt::Timing::Apart ? " apart" : " together"));
            exec(QStringLiteral("DELETE FROM jhsk"));
            exec(QStringLiteral("DELETE FROM sck"));
            exec(QStringLiteral("DELETE FROM zsk"));
            title(2, QStringLiteral("乙"));
            copy(2, QStringLiteral("F1"));
            BMmangerfrm *f = open();
            if (c.del == &BMmangerfrm::deleteCopies) {
                f->editTitle();
                f->Grid1()->setCurrentCell(0, 1);
            }
            fakeUi().reset();
            fakeUi().answers.assign(c.answers, MsgResult::Yes);
            {
                OtherDeskAt other(setting(), at, lendsF1, timing);
                (f->*c.del)();
                EXPECT_TRUE(other.ran());
            }
            EXPECT_EQ(fakeUi().lastText(), busy);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE barcode = 'F1'")).toInt(), 1);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zsk")).toInt(), 1);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM jhsk WHERE barcode = 'F1'")).toInt(), 1);
        }
    }
}

TEST_P(TitleFormTest, CopyPanelAddsRowsCarriesChosenLocationsAndCancels)
{
    exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES ('书库')"));
    exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES ('阅览室')"));
    title(1, QStringLiteral("甲"));
    BMmangerfrm *f = open();
    EXPECT_EQ(f->bookplaceList(), (QStringList{"书库", "阅览室"}));
    f->editTitle();
    QTableWidget *g = f->Grid1();
    f->addCopy(); // no copies yet: the empty row becomes the first
    EXPECT_EQ(f->txtZSK(20)->text(), QStringLiteral("1"));
    EXPECT_EQ(g->rowCount(), 1);
    g->setItem(0, 2, new QTableWidgetItem(QStringLiteral("上")));
    g->setItem(0, 4, new QTableWidgetItem(QStringLiteral("阅览室")));
    f->addCopy();
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_EQ(cell(g, 1, 2), QStringLiteral("上"));
    EXPECT_EQ(cell(g, 1, 1), QString());
    EXPECT_EQ(f->txtZSK(20)->text(), QStringLiteral("2"));

    // Leaving the location box empty leaves the copies' locations alone.
    QComboBox *place = f->Combo2(3);
    place->setFocus();
    place->setCurrentText(QString());
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(place, &out);
    EXPECT_EQ(cell(g, 1, 4), QStringLiteral("阅览室"));
    place->setCurrentText(QStringLiteral(" 书库 "));
    QApplication::sendEvent(place, &out);
    EXPECT_EQ(cell(g, 0, 4), QStringLiteral("书库"));
    EXPECT_EQ(cell(g, 1, 4), QStringLiteral("书库"));
    EXPECT_TRUE(texts().isEmpty()); // a listed value asks nothing

    fakeUi().answers = {MsgResult::Yes};
    place->setCurrentText(QStringLiteral("O'Neil室"));
    QApplication::sendEvent(place, &out);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("是否添加新藏址'O'Neil室'？"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM czk WHERE bookplace = ?"), {QStringLiteral("O'Neil室")}).toInt(), 1);
    EXPECT_TRUE(f->bookplaceList().contains(QStringLiteral("O'Neil室")));

    int saves = 0;
    BMmangerfrm::setHooks({[&](BMmangerfrm &) { ++saves; }, {}, {}, {}});
    f->saveTitle();
    EXPECT_EQ(saves, 1);

    f->cancelEdit();
    EXPECT_EQ(f->doStatus, QStringLiteral("L"));
    EXPECT_EQ(g->rowCount(), 1); // entries dropped, the stored title shown again
    EXPECT_FALSE(f->txtZSK(3)->isEnabled());
    EXPECT_TRUE(f->Text2()->isReadOnly());
    EXPECT_TRUE(f->Picture3()->isHidden());
    f->formActivate();
    EXPECT_TRUE(f->txtZSK(3)->isEnabled());
    f->doStatus = QStringLiteral("C");
    f->formActivate();
    EXPECT_FALSE(f->cmdChaQue()->isEnabled());
    EXPECT_TRUE(f->Text2()->isReadOnly());
}

TEST_P(TitleFormTest, GapFinderProposesTheLowestFreeBookNumber)
{
    BMmangerfrm *f = open();
    auto run = [&](const QString &cls, const QString &typed) {
        f->txtZSK(3)->setText(cls);
        f->txtZSK(4)->setText(typed);
        fakeUi().reset();
        f->findGap();
        return f->txtZSK(4)->text();
    };
    for (int zch : {1, 2, 4})
        exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, zch) VALUES (?, 'A1', ?)"), {zch, zch});
    for (int zch : {2, 3})
        exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, zch) VALUES (?, 'B1', ?)"), {10 + zch, zch});
    for (int zch : {1, 2, 3})
        exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, zch) VALUES (?, 'C1', ?)"), {20 + zch, zch});
    EXPECT_EQ(run(QStringLiteral(" A1 "), QStringLiteral("9")), QStringLiteral("3"));
    EXPECT_EQ(run(QStringLiteral("B1"), QString()), QStringLiteral("1"));
    EXPECT_EQ(run(QStringLiteral("C1"), QStringLiteral("7")), QStringLiteral("7"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("该分类的图书的种次号正常，没有空缺！")});
    EXPECT_EQ(run(QStringLiteral("C1"), QString()), QStringLiteral("4")); // the next number
    EXPECT_EQ(run(QStringLiteral("D1"), QString()), QStringLiteral("1"));
    EXPECT_EQ(run(QStringLiteral(""), QStringLiteral("5")), QStringLiteral("5"));
}

TEST_P(TitleFormTest, CardShowsTheStoredTitleWithACopy)
{
    title(1, QStringLiteral("甲"));
    title(2, QStringLiteral("乙"));
    copy(2, QStringLiteral("C1"));
    QByteArray shown;
    fakeUi().dialogHandlers[QStringLiteral("frmMarcKaPian")] = [&](QDialog *d) {
        shown = qobject_cast<FrmMarcKaPian *>(d)->MarcShuju;
        return int(QDialog::Accepted);
    };
    BMmangerfrm *f = open();
    f->showCard();
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmMarcKaPian")});
    EXPECT_TRUE(shown.contains(QStringLiteral("乙").toLocal8Bit()) || !shown.isEmpty());
    f->cmdMove(0);
    f->showCard();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有找到该文献信息!可能是总书库和书册库不一致或者没有保存!"));
    EXPECT_EQ(fakeUi().dialogsShown.size(), 1u);
}

TEST_P(TitleFormTest, OrderModeWaitsForTheOrderLoadAndUnloadResetsMembers)
{
    title(1, QStringLiteral("甲"));
    int loads = 0;
    BMmangerfrm::setHooks({{}, {}, {}, [&](BMmangerfrm &f) {
                               ++loads;
                               f.doStatus = QStringLiteral("GN");
                           }});
    form.reset(new BMmangerfrm);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->doStatus = QStringLiteral("G");
    form->cgkIDs = 5;
    form->show();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(form->doStatus, QStringLiteral("GN"));
    EXPECT_EQ(form->nowZSKID, 0);
    form->close();
    EXPECT_EQ(form->doStatus, QString());
    EXPECT_EQ(form->cgkIDs, 0);

    form.reset(new BMmangerfrm); // "G" without an order: the newest title
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->doStatus = QStringLiteral("G");
    form->show();
    EXPECT_EQ(form->doStatus, QStringLiteral("L"));
    EXPECT_EQ(form->nowZSKID, 1);
}

KORVEL_DB_TESTS(TitleFormTest);
