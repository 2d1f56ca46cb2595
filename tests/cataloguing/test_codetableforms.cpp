// The code-table dialog with its entry dialogs and the publisher list with
// its entry dialog, driven as a cataloguer would from the main window.
#include "cataloguing/codetables/ui/addcodefrm.h"
#include "cataloguing/codetables/ui/bmcsfrm.h"
#include "cataloguing/codetables/ui/codetableforms.h"
#include "cataloguing/codetables/ui/publisheradd.h"
#include "cataloguing/codetables/publishers.h"
#include "cataloguing/codetables/ui/publisherfrm.h"
#include "cataloguing/workstation/ui/bmmainfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/globals.h"
#include "common/isbn.h"
#include "common/rowdelete.h"
#include "common/ui/queryfrm.h"
#include "support/connectionbox.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/listdeleterace.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

QStringList column(const QTableWidget *grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    return out;
}

QString header(const QTableWidget *grid, int c) { return grid->horizontalHeaderItem(c)->text(); }

// The statements sent while a test watches.
QStringList gStatements;
void record(const QString &sql, const QVariantList &) { gStatements << sql; }
struct WatchStatements {
    WatchStatements() { gStatements.clear(); setStatementObserver(&record); }
    ~WatchStatements() { setStatementObserver(nullptr); }
};

// Types the fields of an entry dialog and presses a button.
void typeAndPress(QDialog *d, const QStringList &values, const QString &button)
{
    auto *single = d->findChild<QLineEdit *>(QStringLiteral("Text1"));
    for (int i = 0; i < values.size(); ++i)
        (single ? single : d->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(i)))->setText(values.at(i));
    d->findChild<QPushButton *>(button)->click();
}

} // namespace

class CodeTableFormsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        catforms::clear();
        gOperatorName = QStringLiteral("cat");
        registerCodeTableForms();
    }
    void TearDown() override
    {
        catforms::clear();
        DbTest::TearDown();
    }
};

// The main window's entries open the dialog on their page.
TEST_P(CodeTableFormsTest, MainWindowOpensEachPage)
{
    exec(QStringLiteral("INSERT INTO zzh (zzxs, zzhm) VALUES ('王', 'W12'), ('李', 'L20')"));
    BmMainFrm main;
    for (const char *name : {"mnuWxlx", "mnuFlh", "mnuZzh", "mnuCzk", "Bmcs", "mnuCbk"})
        EXPECT_TRUE(main.action(QString::fromLatin1(name))->isEnabled()) << name;

    struct Seen {
        QString caption, doType, headers;
        int checked = -1;
        QStringList firstColumn;
    } seen;
    fakeUi().dialogHandlers[QStringLiteral("BmcsFrm")] = [&seen](QDialog *d) {
        auto *f = static_cast<BmcsFrm *>(d);
        seen.caption = f->windowTitle();
        seen.doType = f->doType;
        seen.headers = header(f->Grid1(), 0) + QLatin1Char('|') + header(f->Grid1(), 1);
        for (int i = 0; i < 4; ++i)
            if (f->Option1(i)->isChecked())
                seen.checked = i;
        seen.firstColumn = column(f->Grid1(), 0);
        return int(QDialog::Rejected);
    };
    main.action(QStringLiteral("mnuZzh"))->trigger();
    EXPECT_EQ(seen.caption, QStringLiteral("编目参数设置"));
    EXPECT_EQ(seen.doType, QStringLiteral("ZZH"));
    EXPECT_EQ(seen.headers, QStringLiteral("著者号|著者姓氏"));
    EXPECT_EQ(seen.checked, 2);
    EXPECT_EQ(seen.firstColumn, (QStringList{QStringLiteral("L20"), QStringLiteral("W12")}));

    main.action(QStringLiteral("Bmcs"))->trigger();
    EXPECT_EQ(seen.doType, QStringLiteral("WXLX"));
    EXPECT_EQ(seen.headers, QStringLiteral("ID号|文献类型"));
    EXPECT_EQ(seen.firstColumn, QStringList{QString()});   // an empty table: one blank row

    main.action(QStringLiteral("mnuCbk"))->trigger();
    QMdiSubWindow *sub = main.mdiArea()->activeSubWindow();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->widget()->objectName(), QStringLiteral("publisherfrm"));
    EXPECT_EQ(sub->widget()->windowTitle(), QStringLiteral("出版社管理"));
    EXPECT_TRUE(sub->isMaximized());
    // 关闭 takes the list's window away with it.
    QPointer<QMdiSubWindow> gone = sub;
    static_cast<publisherfrm *>(sub->widget())->CmdDcgl(2)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_P(CodeTableFormsTest, PageClicksLoadOnceAndClosingForgetsThePage)
{
    exec(QStringLiteral("INSERT INTO flh (classcode, classname) VALUES ('TP3', '计算技术')"));
    BmcsFrm f;
    EXPECT_EQ(f.shownIndex(), -1);
    f.Option1_Click(1);
    EXPECT_EQ(f.doType, QStringLiteral("FLH"));
    EXPECT_EQ(header(f.Grid1(), 1), QStringLiteral("分类描述"));
    exec(QStringLiteral("INSERT INTO flh (classcode, classname) VALUES ('I2', '中国文学')"));
    f.Option1(1)->click();   // the page on show: not loaded again
    EXPECT_EQ(column(f.Grid1(), 0), QStringList{QStringLiteral("TP3")});
    f.Option1(3)->click();
    EXPECT_EQ(f.doType, QStringLiteral("CZK"));
    EXPECT_EQ(header(f.Grid1(), 1), QStringLiteral("藏    址"));
    f.Option1(1)->click();
    EXPECT_EQ(column(f.Grid1(), 0), (QStringList{QStringLiteral("I2"), QStringLiteral("TP3")}));
    f.findChild<QPushButton *>(QStringLiteral("CmdQuit"))->click();
    EXPECT_EQ(f.shownIndex(), -1);
    EXPECT_TRUE(f.doType.isEmpty());
}

// A code-table page on a library it cannot reach: the connection-failure
// box, not the page's unexpected error.
TEST_P(CodeTableFormsTest, AnUnreachableLibraryIsToldInTheConnectionFailureBox)
{
    BmcsFrm f;
    int page = 0;
    korvel::test::expectEachLossInTheConnectionFailureBox(*this, [&f, &page] {
        f.Option1_Click(++page);
        EXPECT_EQ(fakeUi().messages.size(), 1u);
    });
}

TEST_P(CodeTableFormsTest, ClassNumberDialogRefusesEmptyFieldsAndDuplicates)
{
    BmcsFrm f;
    f.Option1_Click(1);
    QStringList focus;
    fakeUi().dialogHandlers[QStringLiteral("AddFlhFrm")] = [&focus](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("增加分类号"));
        typeAndPress(d, {QStringLiteral("TP3"), QString()}, QStringLiteral("CmdSave"));
        focus << d->focusWidget()->objectName();
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("Text1_0"))->text(), QStringLiteral("TP3"));   // kept
        typeAndPress(d, {QStringLiteral(" TP3 "), QStringLiteral("计算技术")}, QStringLiteral("CmdSave"));
        focus << d->focusWidget()->objectName();
        typeAndPress(d, {QStringLiteral("TP3"), QStringLiteral("计算技术")}, QStringLiteral("CmdSave"));
        focus << d->focusWidget()->objectName();
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("Text1_0"))->text(), QString());
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("Text1_1"))->text(), QString());
        typeAndPress(d, {QStringLiteral("TP3"), QStringLiteral("计算机")}, QStringLiteral("CmdSave"));
        return int(QDialog::Rejected);
    };
    f.findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    EXPECT_EQ(fakeUi().texts(),
              (QStringList{QStringLiteral("无效分类名，取消该操作。"), QStringLiteral("该分类号已经存在，取消该操作。")}));
    EXPECT_EQ(fakeUi().messages[1].title, QStringLiteral("操作提示"));
    EXPECT_EQ(fakeUi().messages[1].icon, MsgIcon::Warning);
    EXPECT_EQ(focus, (QStringList{QStringLiteral("Text1_1"), QStringLiteral("Text1_0"), QStringLiteral("Text1_0")}));
    // The blank row took the first entry; the same number with another name is a row of its own.
    EXPECT_EQ(column(f.Grid1(), 0), (QStringList{QStringLiteral("TP3"), QStringLiteral("TP3")}));
    EXPECT_EQ(column(f.Grid1(), 1), (QStringList{QStringLiteral("计算技术"), QStringLiteral("计算机")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM flh WHERE classcode = 'TP3'")).toInt(), 2);
}

// Entering a field selects its text, Enter moves on as Tab does, leaving trims.
TEST_P(CodeTableFormsTest, EntryFieldsSelectMoveOnAndTrim)
{
    BmcsFrm f;
    f.Option1_Click(1);
    AddFlhFrm d(&f);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QLineEdit *code = d.Text1(0);
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral(" TP3 "));
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.Text1(1));
    EXPECT_EQ(code->text(), QStringLiteral("TP3"));
    code->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(code->selectedText(), QStringLiteral("TP3"));
    EXPECT_TRUE(fakeUi().messages.empty());   // Enter saved nothing
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM flh")).toInt(), 0);
}

TEST_P(CodeTableFormsTest, OneFieldDialogsFillTheBlankRowWithTheNewId)
{
    BmcsFrm f;
    f.Option1_Click(3);
    fakeUi().dialogHandlers[QStringLiteral("AddCzkFrm")] = [](QDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("文献类型"));
        typeAndPress(d, {QStringLiteral("   ")}, QStringLiteral("CmdSave"));   // silently nothing
        typeAndPress(d, {QStringLiteral("三楼'书库")}, QStringLiteral("CmdSave"));
        typeAndPress(d, {QStringLiteral("三楼'书库")}, QStringLiteral("CmdSave"));
        return int(QDialog::Rejected);
    };
    f.findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("该馆藏地址已经存在，取消该操作。")});
    const int id = scalar(QStringLiteral("SELECT czkid FROM czk WHERE bookplace = ?"), {QStringLiteral("三楼'书库")}).toInt();
    EXPECT_EQ(column(f.Grid1(), 0), QStringList{QString::number(id)});
    EXPECT_EQ(column(f.Grid1(), 1), QStringList{QStringLiteral("三楼'书库")});
    EXPECT_EQ(f.rowId(0), id);
}

// Rows 2 to 4 go, and only they, even where other rows share a surname.
TEST_P(CodeTableFormsTest, DeletingSelectedRowsTakesExactlyThoseRows)
{
    exec(QStringLiteral("INSERT INTO zzh (zzxs, zzhm) VALUES ('李', 'L20'), ('王', 'W12'), ('王', 'W13'),"
                        " ('吴', 'W15'), ('王', 'Z30')"));
    BmcsFrm f;
    f.Option1_Click(2);
    QTableWidget *grid = f.Grid1();
    grid->setCurrentCell(1, 0);
    grid->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 1), true);
    fakeUi().answers = {MsgResult::No};
    f.CmdDel_Click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("是否确定删除第 2 行到第 4 行记录？"));
    EXPECT_EQ(fakeUi().messages.back().buttons, MsgButtons::YesNo);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zzh")).toInt(), 5);

    fakeUi().answers = {MsgResult::Yes};
    f.CmdDel_Click();
    EXPECT_EQ(column(grid, 0), (QStringList{QStringLiteral("L20"), QStringLiteral("Z30")}));
    QSqlQuery left;
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT zzhm FROM zzh ORDER BY zzhm"), {}, &left));
    QStringList numbers;
    while (left.next())
        numbers << left.value(0).toString();
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("L20"), QStringLiteral("Z30")}));

    // One row: the singular question; the last row leaves a blank row, which deletes nothing.
    grid->clearSelection();
    grid->setCurrentCell(1, 0);
    fakeUi().answers = {MsgResult::Yes};
    f.CmdDel_Click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("是否确定删除第 2 行记录？"));
    grid->setCurrentCell(0, 0);
    fakeUi().answers = {MsgResult::Yes};
    f.CmdDel_Click();
    EXPECT_EQ(column(grid, 0), QStringList{QString()});
    const size_t asked = fakeUi().messages.size();
    f.CmdDel_Click();
    EXPECT_EQ(fakeUi().messages.size(), asked);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zzh")).toInt(), 0);
}

TEST_P(CodeTableFormsTest, PublisherAddRefusesDuplicatesAndEmptyPlaces)
{
    publisherfrm list;
    EXPECT_EQ(column(list.Grid1(), 0), QStringList{QString()});
    EXPECT_FALSE(list.CmdDcgl(3)->isEnabled());   // nothing to edit
    EXPECT_EQ(header(list.Grid1(), 2), QStringLiteral("出 版 地"));
    EXPECT_EQ(header(list.Grid1(), 3), QStringLiteral("出  版  社"));

    QStringList focus;
    QStringList statementsOfEmptySave;
    fakeUi().dialogHandlers[QStringLiteral("publisherAdd")] = [&](QDialog *d) {
        auto *dlg = static_cast<publisherAdd *>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("添加出版社资料"));
        typeAndPress(d, {QStringLiteral("7-5062"), QStringLiteral("北京"), QStringLiteral("某出版社")},
                     QStringLiteral("Command1_0"));
        typeAndPress(d, {QStringLiteral("7-5062"), QStringLiteral("北京"), QStringLiteral("某出版社")},
                     QStringLiteral("Command1_0"));
        focus << d->focusWidget()->objectName();
        {
            WatchStatements watch;
            typeAndPress(d, {QStringLiteral("7-5063"), QStringLiteral(" "), QStringLiteral("另一出版社")},
                         QStringLiteral("Command1_1"));
            statementsOfEmptySave = gStatements;
        }
        focus << d->focusWidget()->objectName();
        EXPECT_EQ(dlg->Text1(2)->text(), QStringLiteral("另一出版社"));   // the fields stay
        EXPECT_EQ(dlg->doType, 1);
        return d->result();
    };
    list.CmdDcgl(0)->click();
    EXPECT_EQ(fakeUi().texts(), (QStringList{QStringLiteral("此出版社资料已经村在，取消该操作。"),
                                             QStringLiteral("‘出版地’不能输入为空，取消该操作。")}));
    EXPECT_EQ(fakeUi().messages[1].title, QStringLiteral("操作提示"));
    EXPECT_EQ(focus, (QStringList{QStringLiteral("Text1_0"), QStringLiteral("Text1_1")}));
    EXPECT_TRUE(statementsOfEmptySave.isEmpty()) << statementsOfEmptySave.join(QLatin1Char('\n')).toStdString();

    const int id = scalar(QStringLiteral("SELECT cbkid FROM cbk WHERE c_sbn = '7-5062'")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cbk")).toInt(), 1);
    EXPECT_EQ(column(list.Grid1(), 0), QStringList{QString::number(id)});
    EXPECT_EQ(column(list.Grid1(), 3), QStringList{QStringLiteral("某出版社")});
    EXPECT_TRUE(list.CmdDcgl(3)->isEnabled());
    // The new prefix hyphenates ISBNs at once.
    EXPECT_EQ(hyphenateISBN(QStringLiteral("9787506212345")), QStringLiteral("7-5062-1234-X"));
}

TEST_P(CodeTableFormsTest, PublisherEditWritesOnlyTheChangedColumn)
{
    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-02', '北京', '人民文学'),"
                        " ('7-5062', '北京', '世界图书')"));
    publisherfrm list;
    QTableWidget *grid = list.Grid1();
    ASSERT_EQ(grid->rowCount(), 2);
    const int id = grid->item(1, 0)->text().toInt();
    grid->setCurrentCell(1, 2);

    QStringList update;
    fakeUi().dialogHandlers[QStringLiteral("publisherAdd")] = [&](QDialog *d) {
        auto *dlg = static_cast<publisherAdd *>(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改出版社资料"));
        EXPECT_EQ(dlg->doIDs, id);
        EXPECT_EQ(dlg->Text1(0)->text(), QStringLiteral("7-5062"));
        EXPECT_EQ(dlg->Text1(1)->text(), QStringLiteral("北京"));
        dlg->Text1(2)->setText(QStringLiteral("世界图书出版公司"));
        WatchStatements watch;
        dlg->Command1(0)->click();   // save, then go on adding
        for (const QString &sql : std::as_const(gStatements))
            if (sql.startsWith(QLatin1String("UPDATE")))
                update << sql;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("添加出版社资料"));
        EXPECT_EQ(dlg->doType, 1);
        EXPECT_EQ(dlg->doIDs, 0);
        EXPECT_EQ(dlg->Text1(2)->text(), QString());
        typeAndPress(d, {QStringLiteral("7-80"), QStringLiteral("上海"), QStringLiteral("新出版社")},
                     QStringLiteral("Command1_1"));
        return d->result();
    };
    emit grid->cellDoubleClicked(1, 2);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(update, QStringList{QStringLiteral("UPDATE cbk SET c_cbs = ? WHERE cbkid = ?")});
    EXPECT_EQ(column(grid, 3), (QStringList{QStringLiteral("人民文学"), QStringLiteral("世界图书出版公司"),
                                            QStringLiteral("新出版社")}));
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT c_cbs FROM cbk WHERE cbkid = ?"), {id}).toString(),
              QStringLiteral("世界图书出版公司"));

    // An edit without changes runs nothing and closes.
    grid->setCurrentCell(0, 0);
    fakeUi().dialogHandlers[QStringLiteral("publisherAdd")] = [&](QDialog *d) {
        WatchStatements watch;
        d->findChild<QPushButton *>(QStringLiteral("Command1_1"))->click();
        EXPECT_TRUE(gStatements.isEmpty()) << gStatements.join(QLatin1Char('\n')).toStdString();
        return d->result();
    };
    list.CmdDcgl(3)->click();
    EXPECT_EQ(fakeUi().dialogsShown.size(), 2u);

    // A row that another desk deleted meanwhile: the change is reported as failed.
    exec(QStringLiteral("DELETE FROM cbk WHERE c_sbn = '7-02'"));
    fakeUi().dialogHandlers[QStringLiteral("publisherAdd")] = [&](QDialog *d) {
        typeAndPress(d, {QStringLiteral("7-02"), QStringLiteral("北京"), QStringLiteral("人民文学出版社")},
                     QStringLiteral("Command1_1"));
        return d->result();
    };
    list.CmdDcgl(3)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("错误提示"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("此出版社资料已经不存在，取消该操作。"));
    EXPECT_EQ(column(grid, 3).first(), QStringLiteral("人民文学"));
}

TEST_P(CodeTableFormsTest, PublisherFindAndDelete)
{
    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-01', '北京', '甲'), ('7-02', '北京', '乙'),"
                        " ('7-03', '上海', '丙'), ('7-04', '北京', '丁')"));
    publisherfrm list;
    QString caption;
    fakeUi().dialogHandlers[QStringLiteral("QueryFrm")] = [&caption](QDialog *d) {
        auto *q = static_cast<QueryFrm *>(d);
        caption = d->windowTitle();
        q->builder().addCondition(2, QStringLiteral("等于"), QStringLiteral("北京"));
        q->builder().addOrder(QStringLiteral("出版编号"), false);
        q->findData();
        return int(QDialog::Accepted);
    };
    list.CmdDcgl(4)->click();
    EXPECT_EQ(caption, QStringLiteral("查找"));
    QTableWidget *grid = list.Grid1();
    EXPECT_EQ(column(grid, 1), (QStringList{QStringLiteral("7-04"), QStringLiteral("7-02"), QStringLiteral("7-01")}));

    grid->setCurrentCell(0, 0);
    grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 3), true);
    fakeUi().answers = {MsgResult::Yes};
    list.CmdDcgl(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("是否确定删除所选出版社资料？"));
    EXPECT_EQ(column(grid, 1), QStringList{QStringLiteral("7-01")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cbk")).toInt(), 2);

    // A find that matches nothing: one blank row, no edit, no delete.
    fakeUi().dialogHandlers[QStringLiteral("QueryFrm")] = [](QDialog *d) {
        auto *q = static_cast<QueryFrm *>(d);
        q->builder().addCondition(1, QStringLiteral("等于"), QStringLiteral("9-99"));
        q->findData();
        return int(QDialog::Accepted);
    };
    list.CmdDcgl(4)->click();
    EXPECT_EQ(column(grid, 0), QStringList{QString()});
    EXPECT_FALSE(list.CmdDcgl(3)->isEnabled());
    const size_t shown = fakeUi().messages.size();
    list.CmdDcgl(1)->click();
    emit grid->cellDoubleClicked(0, 0);
    EXPECT_EQ(fakeUi().messages.size(), shown);
    EXPECT_EQ(fakeUi().dialogsShown.size(), 2u);   // the two finds only
}

// A code list and the publishers, three rows deleted while another desk
// deletes two of them, taking them in the opposite order: neither desk
// fails, each row goes once, and the list says how many it deleted and that
// the others were gone, as it does when the other desk came first.
TEST_P(CodeTableFormsTest, ADeleteMetByAnotherDesksDeleteSaysWhichRowsWereGone)
{
    const QString words = QStringLiteral("已删除1条记录；另有2条记录已经不存在（已在另一台电脑上删除）。");
    const korvel::test::ListDeleteRace races[] = {
        {"著者号",
         [this] {
             exec(QStringLiteral("DELETE FROM zzh"));
             exec(QStringLiteral("INSERT INTO zzh (zzhid, zzxs, zzhm) VALUES (1, '李', 'L20'), (2, '王', 'W12'), (3, '吴', 'W15')"));
         },
         [] {
             // Rows 1 to 3 selected: deleted bottom up, 3 first.
             auto f = std::make_shared<BmcsFrm>();
             f->Option1_Click(2);
             f->Grid1()->setCurrentCell(0, 0);
             f->Grid1()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 1), true);
             return std::function<void()>([f] { f->CmdDel_Click(); });
         },
         [](Connection &c) {
             QString error;
             return deleteRowsById(c, QStringLiteral("zzh"), QStringLiteral("zzhid"), {2, 3}, &error);
         },
         words, QStringLiteral("操作提示"), [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM zzh")).toInt(); }},
        {"出版社",
         [this] {
             exec(QStringLiteral("DELETE FROM cbk"));
             exec(QStringLiteral("INSERT INTO cbk (cbkid, c_sbn, c_cbd, c_cbs) VALUES (1, '7-01', '北京', '甲'), "
                                 "(2, '7-02', '北京', '乙'), (3, '7-03', '上海', '丙')"));
         },
         [] {
             auto list = std::make_shared<publisherfrm>();
             list->loadData({}, QStringLiteral("c_sbn"));
             list->Grid1()->setCurrentCell(0, 0);
             list->Grid1()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 3), true);
             return std::function<void()>([list] { list->CmdDcgl(1)->click(); });
         },
         [](Connection &c) { return Publishers(c).remove({2, 3}); }, words, QStringLiteral("操作提示"),
         [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM cbk")).toInt(); }},
    };
    for (const auto &race : races)
        korvel::test::expectSlowOrderWords(race, setting(), backend());
}

KORVEL_DB_TESTS(CodeTableFormsTest);
