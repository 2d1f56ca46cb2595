// The title form's checks, proposals, order load and saves as the
// cataloguer meets them in the form.
#include "cataloguing/copycat/ui/bmccfrm.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "cataloguing/workstation/ui/titleformhooks.h"
#include "common/globals.h"

#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QApplication>
#include <QComboBox>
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

QString cell(const QTableWidget *g, int row, int col)
{
    const QTableWidgetItem *i = g->item(row, col);
    return i ? i->text() : QString();
}

void setCell(QTableWidget *g, int row, int col, const QString &text)
{
    if (QTableWidgetItem *i = g->item(row, col))
        i->setText(text);
    else
        g->setItem(row, col, new QTableWidgetItem(text));
}

class TitleFormHooksTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gOperatorName = QStringLiteral("王五");
        installTitleFormHooks();
        // Author numbers: 张 (one number), 欧阳 (compound); pinyin of the next characters.
        exec(QStringLiteral("INSERT INTO zzhAll (hz, zz, fw, py, LB) VALUES ('张', 'Z12', NULL, 'zhang', 0),"
                            " ('三', NULL, NULL, 'san', 0), ('欧阳', 'O1', NULL, 'ouyang', 1),"
                            " ('修', NULL, NULL, 'xiu', 0)"));
        exec(QStringLiteral("INSERT INTO ztflfk (flcode, ztword) VALUES ('TP312', ?)"),
             {QStringLiteral("\x1f" "a计算机\x1f" "x程序设计")});
        exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-302', '北京', '清华大学出版社')"));
    }
    void TearDown() override
    {
        form.reset();
        BMmangerfrm::setHooks({});
        catforms::clear();
        DbTest::TearDown();
    }
    // The search form, when it opens, finds `title` by title and hands over
    // with the button `press` names.
    static void answerSearch(const QString &title, std::function<void(BmccFrm *)> press)
    {
        fakeUi().dialogHandlers[QStringLiteral("BmccFrm")] = [title, press](QDialog *d) {
            auto *search = static_cast<BmccFrm *>(d);
            search->Option1(1)->setChecked(true);
            search->Text1()->setText(title);
            search->Command1(0)->click();
            press(search);
            return search->result();
        };
    }
    BMmangerfrm *open()
    {
        form.reset(new BMmangerfrm);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        return form.get();
    }
    // Enters and leaves field i, as the cataloguer's Tab does.
    void walk(BMmangerfrm *f, int i)
    {
        BMmangerfrm::hooks().fieldEntered(*f, i);
        BMmangerfrm::hooks().fieldLeft(*f, i);
    }
    void startNewTitle(BMmangerfrm *f)
    {
        f->doStatus = QStringLiteral("N");
        f->txtZSK(0)->setText(QStringLiteral("New"));
        f->txtZSK(1)->setText(gOperatorName);
        f->txtZSK(13)->setText(QStringLiteral("2024-03-05"));
        f->txtZSK(20)->setText(QStringLiteral("1"));
        f->setCopies({CopyRow{QString(), QString(), QString(), QString(), QStringLiteral("是"),
                              QStringLiteral("库本"), QString()}});
        f->showCopyPanel(true);
    }
    std::unique_ptr<BMmangerfrm> form;
};

// The ISBN box takes an ISBN-13 with its check digit right as it is typed
// (no publisher of its prefix is known) and asks about a wrong one.
TEST_P(TitleFormHooksTest, IsbnBoxTakesAnIsbnThirteen)
{
    BMmangerfrm *f = open();
    startNewTitle(f);
    f->txtZSK(7)->setText(QStringLiteral("9787530000021"));
    walk(f, 7);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f->txtZSK(7)->text(), QStringLiteral("9787530000021"));
    f->txtZSK(7)->setText(QStringLiteral("9787530000022"));
    walk(f, 7);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("ISBN号校验位错误\r\n是否使用该错误的ISBN号？(y/n)"));
}

TEST_P(TitleFormHooksTest, NewTitleWithProposalsIsSavedAndShown)
{
    BMmangerfrm *f = open();
    startNewTitle(f);
    f->txtZSK(2)->setText(QStringLiteral("C++程序设计"));
    f->txtZSK(3)->setText(QStringLiteral(" tp312 "));
    walk(f, 3);
    EXPECT_EQ(f->txtZSK(3)->text(), QStringLiteral("TP312"));
    EXPECT_EQ(f->txtZSK(4)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->txtZSK(10)->text(), QStringLiteral("计算机/程序设计"));
    f->txtZSK(5)->setText(QStringLiteral("张三"));
    walk(f, 5);
    EXPECT_EQ(f->txtZSK(6)->text(), QStringLiteral("Z126"));
    f->txtZSK(7)->setText(QStringLiteral("7302023689"));
    walk(f, 7);
    EXPECT_EQ(f->txtZSK(7)->text(), QStringLiteral("7-302-02368-9"));
    EXPECT_EQ(f->txtZSK(8)->text(), QStringLiteral("北京"));
    EXPECT_EQ(f->txtZSK(15)->text(), QStringLiteral("清华大学出版社"));
    f->txtZSK(19)->setText(QStringLiteral("12.5"));
    walk(f, 19);
    f->txtZSK(20)->setText(QStringLiteral("2册"));
    walk(f, 20);
    ASSERT_EQ(f->Grid1()->rowCount(), 2);
    EXPECT_EQ(cell(f->Grid1(), 1, 3), QStringLiteral("12.50"));
    setCell(f->Grid1(), 0, 1, QStringLiteral("A01"));
    setCell(f->Grid1(), 1, 1, QStringLiteral("A02"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();

    f->Command2(3)->click();
    ASSERT_EQ(f->doStatus, QStringLiteral("L")) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f->txtZSK(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(f->nowZSKID, 1);
    EXPECT_TRUE(f->Picture2()->isVisibleTo(f));
    EXPECT_EQ(scalar(QStringLiteral("SELECT authorcode FROM zsk WHERE zskid = 1")).toString(), QStringLiteral("Z126"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE zskid = 1 AND operator = '王五'")).toInt(), 2);
}

TEST_P(TitleFormHooksTest, WalkingThroughAStoredTitleChangesNothing)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch, author, authorcode, isbn, pubplace,"
                        " publisher, ztc, catatime, pages) VALUES (4, '书', 'TP312', 7, '张三', 'X9', '7302023689',"
                        " '上海', '某社', '手写主题', '2020-01-02', 10)"));
    exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus) VALUES (4, 'S1', 10, '库本')"));
    BMmangerfrm *f = open();
    ASSERT_EQ(f->nowZSKID, 4);
    f->Command1(1)->click(); // 修改
    ASSERT_EQ(f->doStatus, QStringLiteral("E"));
    QStringList before;
    for (int i = 0; i <= 20; ++i)
        before << f->txtZSK(i)->text();
    for (int i = 0; i <= 20; ++i)
        walk(f, i);
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(f->txtZSK(i)->text(), before[i]) << "field " << i;
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();

    // A real change still proposes.
    f->txtZSK(5)->setText(QStringLiteral("欧阳修"));
    BMmangerfrm::hooks().fieldLeft(*f, 5);
    EXPECT_EQ(f->txtZSK(6)->text(), QStringLiteral("O17"));
}

TEST_P(TitleFormHooksTest, BookNumberLeaveChecks)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch) VALUES (1, 'a', 'TP3', 57),"
                        " (2, 'b', 'TP3', 30), (3, 'c', 'TP3', 12)"));
    BMmangerfrm *f = open();
    f->iFindZskid = 2;
    f->cmdMove(4);
    ASSERT_EQ(f->nowZSKID, 2);
    f->doStatus = QStringLiteral("E");
    struct Case { const char *typed; const char *question; };
    const Case cases[] = {{"58", nullptr}, {"30", nullptr}, {"59", "该种次号大于"}, {"12", "此种次号在系统中已经存在"}};
    for (const Case &c : cases) {
        fakeUi().reset();
        f->txtZSK(4)->setText(QString::fromLatin1(c.typed));
        walk(f, 4);
        if (!c.question) {
            EXPECT_TRUE(fakeUi().messages.empty()) << c.typed;
        } else {
            ASSERT_EQ(fakeUi().messages.size(), 1u) << c.typed;
            EXPECT_TRUE(fakeUi().messages[0].text.startsWith(QString::fromUtf8(c.question))) << c.typed;
            EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::Second) << c.typed;
        }
    }
    fakeUi().reset();
    f->txtZSK(4)->setText(QStringLiteral("1x"));
    walk(f, 4);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效种次号，取消该操作。"));
    EXPECT_TRUE(f->txtZSK(4)->text().isEmpty());
}

TEST_P(TitleFormHooksTest, RefusedBarcodePositionsTheGrid)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch) VALUES (1, 'a', 'A1', 1)"));
    exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus) VALUES (1, 'B03', 10, '库本')"));
    BMmangerfrm *f = open();
    startNewTitle(f);
    f->txtZSK(2)->setText(QStringLiteral("新书"));
    f->txtZSK(3)->setText(QStringLiteral("TP312"));
    f->txtZSK(20)->setText(QStringLiteral("5"));
    walk(f, 20);
    for (int r = 0; r < 5; ++r) {
        setCell(f->Grid1(), r, 1, QStringLiteral("B0%1").arg(r + 1));
        setCell(f->Grid1(), r, 3, QStringLiteral("10.00"));
    }
    f->Command2(3)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("条形码'B03'重复，取消该操作。"));
    EXPECT_EQ(f->doStatus, QStringLiteral("N"));
    EXPECT_EQ(f->Grid1()->currentRow(), 2);
    EXPECT_EQ(f->Grid1()->currentColumn(), 1);
    EXPECT_TRUE(f->replaceOnType());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zsk")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toInt(), 1);
}

TEST_P(TitleFormHooksTest, AcceptedOrderOfAStoredTitleOpensForCopies)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch, isbn, cataman, bookcount)"
                        " VALUES (5, '数据库原理', 'TP311', 3, '7-302-02368-9', '旧人', 1)"));
    exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus) VALUES (5, 'G1', 10, '库本')"));
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, isbn, price, bookcount, status)"
                        " VALUES (9, '数据库原理', '7-302-02368-9', 20, 2, 1)"));
    form.reset(new BMmangerfrm);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    BMmangerfrm *f = form.get();
    f->doStatus = QStringLiteral("G");
    f->cgkIDs = 9;
    f->show();
    ASSERT_EQ(f->doStatus, QStringLiteral("GC")) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f->nowZSKID, 5);
    EXPECT_EQ(f->txtZSK(1)->text(), QStringLiteral("王五"));
    ASSERT_EQ(f->Grid1()->rowCount(), 2);
    EXPECT_EQ(cell(f->Grid1(), 1, 3), QStringLiteral("20.00"));
    EXPECT_EQ(cell(f->Grid1(), 1, 6), QStringLiteral("库本"));
    setCell(f->Grid1(), 0, 1, QStringLiteral("G2"));
    setCell(f->Grid1(), 1, 1, QStringLiteral("G3"));
    f->Command2(3)->click();
    QApplication::processEvents(); // the offer of the next order
    ASSERT_EQ(f->doStatus, QStringLiteral("L")) << fakeUi().lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM cgk WHERE cgkid = 9")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE zskid = 5")).toInt(), 3);
    EXPECT_EQ(f->Grid1()->rowCount(), 3);
    EXPECT_EQ(f->txtZSK(20)->text(), QStringLiteral("3"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString(); // no order left
}

TEST_P(TitleFormHooksTest, RoadOfOneNewTitle)
{
    registerPreCataloguingSearch();
    answerSearch(QStringLiteral("编译原理"), [](BmccFrm *search) { search->newTitle(); });
    BMmangerfrm *f = open();
    f->Command1(0)->click(); // 编目
    ASSERT_EQ(f->doStatus, QStringLiteral("N")) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f->txtZSK(2)->text(), QStringLiteral("编译原理"));
    fakeUi().reset();
    f->txtZSK(3)->setText(QStringLiteral("tp312"));
    walk(f, 3);
    walk(f, 4);
    f->txtZSK(5)->setText(QStringLiteral("张三"));
    walk(f, 5);
    walk(f, 6);
    setCell(f->Grid1(), 0, 1, QStringLiteral("R1"));
    setCell(f->Grid1(), 0, 3, QStringLiteral("30.00"));
    f->Command2(3)->click();
    ASSERT_EQ(f->doStatus, QStringLiteral("L")) << fakeUi().lastText().toStdString();
    const int id = f->nowZSKID;
    EXPECT_GT(id, 0);
    EXPECT_EQ(f->txtZSK(0)->text(), QString::number(id));
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookname FROM zsk WHERE zskid = ?"), {id}).toString(),
              QStringLiteral("编译原理"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ztc FROM zsk WHERE zskid = ?"), {id}).toString(),
              QStringLiteral("计算机/程序设计"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT barcode FROM sck WHERE zskid = ?"), {id}).toString(), QStringLiteral("R1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT maxzchao FROM zchaotable WHERE ZTFLhao = 'TP312'")).toInt(), 1);
}

TEST_P(TitleFormHooksTest, EditSavesTheCataloguersCopyStateAndKeepsTheDesks)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch, catatime, bookcount)"
                        " VALUES (4, '书', 'TP312', 7, '2020-01-02', 2)"));
    exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus, borrowstatus) VALUES"
                        " (4, 'S1', 10, '库本', 1), (4, 'S2', 10, '库本', 1)"));
    BMmangerfrm *f = open();
    ASSERT_EQ(f->nowZSKID, 4);
    // The edit started by the form's own call, not by a click on 修改.
    f->editTitle();
    ASSERT_EQ(f->doStatus, QStringLiteral("E"));
    ASSERT_EQ(f->loadedCopies.size(), 2);
    QTableWidget *g = f->Grid1();
    ASSERT_EQ(cell(g, 0, 1), QStringLiteral("S1"));
    EXPECT_EQ(cell(g, 0, 7), scalar(QStringLiteral("SELECT sckid FROM sck WHERE barcode = 'S1'")).toString());
    // The cataloguer files S1 as 典藏 and moves S2; meanwhile the desk lends S2.
    setCell(g, 0, 6, QStringLiteral("典藏"));
    setCell(g, 0, 5, QStringLiteral("否"));
    setCell(g, 1, 4, QStringLiteral("新库"));
    exec(QStringLiteral("UPDATE sck SET bookstatus = '借出', borrowstatus = 0 WHERE barcode = 'S2'"));
    f->Command2(3)->click();
    ASSERT_EQ(f->doStatus, QStringLiteral("L")) << fakeUi().lastText().toStdString();
    EXPECT_TRUE(f->loadedCopies.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookstatus FROM sck WHERE barcode = 'S1'")).toString(), QStringLiteral("典藏"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT borrowstatus FROM sck WHERE barcode = 'S1'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookstatus FROM sck WHERE barcode = 'S2'")).toString(), QStringLiteral("借出"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookplace FROM sck WHERE barcode = 'S2'")).toString(), QStringLiteral("新库"));

    // Leaving an edit forgets what it loaded.
    f->editTitle();
    ASSERT_FALSE(f->loadedCopies.isEmpty());
    f->cancelEdit();
    EXPECT_TRUE(f->loadedCopies.isEmpty());
}

TEST_P(TitleFormHooksTest, RoadOfCopiesTakesTheLocationShown)
{
    exec(QStringLiteral("INSERT INTO czk (bookplace) VALUES ('书库'), ('阅览室')"));
    exec(QStringLiteral("INSERT INTO zsk (zskid, cataman, bookname, classcode, zch, catatime, bookcount)"
                        " VALUES (7, '张三', '红楼梦', 'I242', 12, '2023-05-06', 1)"));
    exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookplace, bookstatus) VALUES (7, 'V1', 25, '书库', '库本')"));
    registerPreCataloguingSearch();
    answerSearch(QStringLiteral("红楼梦"), [](BmccFrm *search) { search->Command1(3)->click(); }); // 复本
    BMmangerfrm *f = open();
    ASSERT_EQ(f->nowZSKID, 7);
    // The location box still shows the location the cataloguer chose last.
    f->Combo2(3)->setCurrentText(QStringLiteral("阅览室"));
    f->Command1(0)->click(); // 编目
    ASSERT_EQ(f->doStatus, QStringLiteral("C")) << fakeUi().lastText().toStdString();
    QTableWidget *g = f->Grid1();
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(cell(g, 0, 4), QStringLiteral("阅览室"));
    f->addCopy();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(cell(g, 1, 4), QStringLiteral("阅览室"));
    setCell(g, 0, 1, QStringLiteral("V2"));
    setCell(g, 1, 1, QStringLiteral("V3"));
    setCell(g, 0, 3, QStringLiteral("25.00"));
    setCell(g, 1, 3, QStringLiteral("25.00"));
    fakeUi().reset();
    f->Command2(3)->click();
    ASSERT_EQ(f->doStatus, QStringLiteral("L")) << fakeUi().lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE zskid = 7 AND bookplace = ? AND borrowstatus = 1"),
                     {QStringLiteral("阅览室")}).toInt(),
              2);
}

TEST_P(TitleFormHooksTest, RoadOfAFurtherVolume)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, cataman, bookname, classcode, zch, author, authorcode, catatime,"
                        " fzqfh, bookcount) VALUES (7, '张三', '红楼梦', 'I242', 12, '曹雪芹', 'C123', '2023-05-06',"
                        " ':1', 1)"));
    exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus) VALUES (7, 'V1', 25, '库本')"));
    exec(QStringLiteral("INSERT INTO zchaotable (ZTFLhao, maxzchao) VALUES ('I242', 12)"));
    registerPreCataloguingSearch();
    answerSearch(QStringLiteral("红楼梦"), [](BmccFrm *search) { search->cmdNew()->click(); }); // 多卷书套录
    BMmangerfrm *f = open();
    f->Command1(0)->click(); // 编目
    ASSERT_EQ(f->doStatus, QStringLiteral("W")) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f->nowZSKID, 0);
    EXPECT_FALSE(f->txtZSK(4)->isEnabled());
    fakeUi().reset();
    f->Text2()->setText(QStringLiteral("2"));
    setCell(f->Grid1(), 0, 1, QStringLiteral("V2"));
    setCell(f->Grid1(), 0, 3, QStringLiteral("25.00"));
    f->Command2(3)->click();
    ASSERT_EQ(f->doStatus, QStringLiteral("L")) << fakeUi().lastText().toStdString();
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    const int id = f->nowZSKID;
    EXPECT_GT(id, 7);
    EXPECT_EQ(f->txtZSK(0)->text(), QString::number(id));
    EXPECT_EQ(scalar(QStringLiteral("SELECT classcode FROM zsk WHERE zskid = ?"), {id}).toString(), QStringLiteral("I242"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT zch FROM zsk WHERE zskid = ?"), {id}).toInt(), 12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT fzqfh FROM zsk WHERE zskid = ?"), {id}).toString(), QStringLiteral(":2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT cataman FROM zsk WHERE zskid = ?"), {id}).toString(), QStringLiteral("王五"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT zskid FROM sck WHERE barcode = 'V2'")).toInt(), id);
    EXPECT_EQ(scalar(QStringLiteral("SELECT fzqfh FROM zsk WHERE zskid = 7")).toString(), QStringLiteral(":1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT maxzchao FROM zchaotable WHERE ZTFLhao = 'I242'")).toInt(), 12);
}

} // namespace

KORVEL_DB_TESTS(TitleFormHooksTest);
