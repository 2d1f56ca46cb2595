#include "circulation/readers/ui/dzaddfrm.h"
#include "circulation/readers/ui/dzglfrm.h"
#include "circulation/readers/ui/updateall.h"
#include "common/ui/queryfrm.h"
#include "common/ui/report/reportpreview.h"
#include "readerlistfixture.h"
#include "support/fakeui.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::fakeUi;
using korvel::test::ReaderListFixture;

namespace {

void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &press);
}

void rightClick(QTableWidget *grid, int row)
{
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
}

} // namespace

class DzglFrmTest : public ReaderListFixture {
protected:
    void TearDown() override
    {
        form.reset();
        ReaderListFixture::TearDown();
    }

    DzglFrm *open()
    {
        form = std::make_unique<DzglFrm>();
        form->setServerClock([] { return QDateTime(today(), QTime(9, 30)); });
        form->show();
        return form.get();
    }
    QTableWidget *grid() const { return form->grid(); }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *i = grid()->item(row, column);
        return i ? i->text() : QString();
    }
    QStringList listedCodes() const
    {
        QStringList codes;
        for (int r = 0; r < grid()->rowCount() && !cell(r, 0).isEmpty(); ++r)
            codes << cell(r, 0);
        return codes;
    }
    QString rowCount() const { return form->findChild<QLabel *>(QStringLiteral("iRowCount"))->text(); }
    void click(const QString &name) { form->findChild<QPushButton *>(name)->click(); }
    // The query "unit = 一班, by card number".
    void queryUnit(const QString &unit)
    {
        form->loadData({QStringLiteral("readunit = ?"), {unit}}, QStringLiteral("readercode Asc"));
    }

    std::unique_ptr<DzglFrm> form;
};

TEST_P(DzglFrmTest, AFreshWindowIsEmptyAndItsActionsDoNothing)
{
    addReader(QStringLiteral("R1"));
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("读者管理"));
    EXPECT_EQ(grid()->rowCount(), 19);
    EXPECT_EQ(grid()->columnCount(), 10);
    EXPECT_EQ(grid()->horizontalHeaderItem(9)->text(), QStringLiteral("有效状态"));
    EXPECT_EQ(rowCount(), QStringLiteral("0"));
    EXPECT_EQ(form->findChild<QPushButton *>(QStringLiteral("CmdDzgl_0"))->text(), QStringLiteral("增 加(A)"));

    for (const char *b : {"CmdDzgl_1", "CmdDzgl_2", "CmdDzgl_4", "CmdDzgl_5"})
        click(QString::fromLatin1(b));
    rightClick(grid(), 0);
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_TRUE(fakeUi().dialogsShown.empty());
    EXPECT_TRUE(fakeUi().menus.empty());

    // Printing and the export refuse an empty list; no workbook is made.
    click(QStringLiteral("cmdPrint"));
    click(QStringLiteral("cmdToExcel"));
    EXPECT_EQ(fakeUi().texts(), QStringList({QStringLiteral("没有可以打印的信息！"), QStringLiteral("没有可以打印的信息！")}));
    EXPECT_EQ(fakeUi().messages[1].title, QStringLiteral("操作提示"));
    EXPECT_TRUE(fakeUi().urls.empty());
    EXPECT_EQ(form->lastPreview(), nullptr);
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("R1")), 1);
}

TEST_P(DzglFrmTest, ALoadListsTheQueryAndCorrectsCardStates)
{
    addReader(QStringLiteral("R2"), QStringLiteral("一班"), QStringLiteral("有效"), today());
    addReader(QStringLiteral("R1"), QStringLiteral("一班"), QStringLiteral("有效"), today().addDays(-1));
    addReader(QStringLiteral("R3"), QStringLiteral("一班"), QStringLiteral("挂失"), today().addDays(-1));
    addReader(QStringLiteral("X1"), QStringLiteral("二班"), QStringLiteral("有效"), today().addDays(-1));
    open();
    queryUnit(QStringLiteral("一班"));
    EXPECT_EQ(listedCodes(), QStringList({QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
    EXPECT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(rowCount(), QStringLiteral("3"));
    EXPECT_EQ(cell(0, 7), QStringLiteral("2026-03-05"));
    EXPECT_EQ(cell(0, 8), QStringLiteral("2026-03-04"));
    EXPECT_EQ(cell(0, 9), QStringLiteral("超期"));
    EXPECT_EQ(cell(1, 9), QStringLiteral("有效"));
    EXPECT_EQ(cell(2, 9), QStringLiteral("挂失"));
    EXPECT_EQ(stored(QStringLiteral("readstatus"), QStringLiteral("R1")), QStringLiteral("超期"));
    // A reader outside the query is not corrected.
    EXPECT_EQ(stored(QStringLiteral("readstatus"), QStringLiteral("X1")), QStringLiteral("有效"));
    EXPECT_EQ(grid()->currentRow(), 0);

    // The remembered query is listed again; one that matches nothing
    // leaves the empty list without a message.
    exec(QStringLiteral("UPDATE dzk SET readunit = '一班' WHERE readercode = 'X1'"));
    grid()->setCurrentCell(2, 0);
    form->Grid1Fresh();
    EXPECT_EQ(listedCodes().size(), 4);
    EXPECT_EQ(grid()->currentRow(), 0);
    queryUnit(QStringLiteral("九班"));
    EXPECT_EQ(grid()->rowCount(), 19);
    EXPECT_EQ(rowCount(), QStringLiteral("0"));
    EXPECT_TRUE(fakeUi().messages.empty());
}

TEST_P(DzglFrmTest, DeleteAsksUnlessTheReaderHasLoansOrReservations)
{
    addReaderWithHistory(QStringLiteral("A1"));
    addReader(QStringLiteral("A2"));
    exec(QStringLiteral("INSERT INTO yyk (readercode, zskid) VALUES ('A2', 3)"));
    addReader(QStringLiteral("A'3"));
    exec(QStringLiteral("UPDATE dzk SET readunit = '一班'"));
    open();
    queryUnit(QStringLiteral("一班"));
    ASSERT_EQ(listedCodes(), QStringList({QStringLiteral("A'3"), QStringLiteral("A1"), QStringLiteral("A2")}));

    // A loan: refused without a question, nothing reloaded.
    exec(QStringLiteral("INSERT INTO dzk (readercode, readunit) VALUES ('A0', '一班')"));
    grid()->setCurrentCell(1, 0);
    key(grid(), Qt::Key_Delete);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("此读者尚有借书未还，需先归还借书才能删除读者"));
    EXPECT_EQ(fakeUi().messages[0].title, QString());
    EXPECT_EQ(fakeUi().messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(listedCodes().size(), 3);
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("A1")), 1);

    // A reservation: refused the same way.
    grid()->setCurrentCell(2, 0);
    click(QStringLiteral("CmdDzgl_2"));
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[1].text, QStringLiteral("此读者尚有预约图书，需先取消预约才能删除读者"));
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("A2")), 1);

    // Otherwise it asks; No keeps the reader, Yes deletes it; both reload.
    grid()->setCurrentCell(0, 0);
    click(QStringLiteral("CmdDzgl_2"));
    ASSERT_EQ(fakeUi().messages.size(), 3u);
    EXPECT_EQ(fakeUi().messages[2].text, QStringLiteral("你确定要删除读者:A'3 吗？(Y/N)"));
    EXPECT_EQ(fakeUi().messages[2].buttons, MsgButtons::YesNo);
    EXPECT_EQ(fakeUi().messages[2].defaultButton, MsgDefault::Second);
    EXPECT_EQ(listedCodes().size(), 4);
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("A'3")), 1);
    fakeUi().answers.push_back(MsgResult::Yes);
    grid()->setCurrentCell(0, 0);
    click(QStringLiteral("CmdDzgl_2"));
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("A'3")), 0);
    EXPECT_EQ(count(QStringLiteral("dzkx"), QStringLiteral("A'3")), 0);
    EXPECT_EQ(listedCodes(), QStringList({QStringLiteral("A0"), QStringLiteral("A1"), QStringLiteral("A2")}));
}

TEST_P(DzglFrmTest, BatchDeleteKeepsReadersWithLoansAndSaysSoOnce)
{
    addReader(QStringLiteral("B1"));
    addReaderWithHistory(QStringLiteral("B2"));
    addReader(QStringLiteral("B3"));
    addReader(QStringLiteral("C1"), QStringLiteral("二班"));
    open();
    queryUnit(QStringLiteral("一班"));
    ASSERT_EQ(listedCodes().size(), 3);

    // No keeps everything.
    click(QStringLiteral("CmdDzgl_5"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("是否确定删除当前所有读者资料？"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk")).toInt(), 4);

    fakeUi().reset();
    fakeUi().answers.push_back(MsgResult::Yes);
    click(QStringLiteral("CmdDzgl_5"));
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[1].text,
              QStringLiteral("部分读者存在未还图书，不能删除。\n\r请先归还已借图书然后再删除该读者资料。"));
    EXPECT_EQ(fakeUi().messages[1].icon, MsgIcon::Warning);
    EXPECT_EQ(listedCodes(), QStringList({QStringLiteral("B2")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzkx")).toInt(), 2);
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("C1")), 1);
}

TEST_P(DzglFrmTest, RightClickChangesTheUnitOfEveryListedReader)
{
    for (int i = 1; i <= 30; ++i)
        addReader(QStringLiteral("U%1").arg(i, 2, 10, QLatin1Char('0')));
    addReader(QStringLiteral("V1"), QStringLiteral("三班"));
    open();
    queryUnit(QStringLiteral("一班"));
    ASSERT_EQ(listedCodes().size(), 30);

    // Nothing chosen from the menu, or the dialog cancelled: no change.
    rightClick(grid(), 0);
    ASSERT_EQ(fakeUi().menus.size(), 1u);
    EXPECT_EQ(fakeUi().menus[0], QStringList({QStringLiteral("批量修改读者单位")}));
    fakeUi().menuAnswers.push_back(1);
    fakeUi().dialogHandlers[QStringLiteral("updateAll")] = [](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("二班"));
        d->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        return d->result();
    };
    rightClick(grid(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE readunit = '一班'")).toInt(), 30);
    EXPECT_TRUE(fakeUi().messages.empty());

    QString prompt;
    fakeUi().menuAnswers.push_back(1);
    fakeUi().dialogHandlers[QStringLiteral("updateAll")] = [&prompt](QDialog *d) {
        prompt = d->findChild<QGroupBox *>(QStringLiteral("Frame1"))->title();
        d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("二班"));
        d->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        return d->result();
    };
    grid()->setCurrentCell(5, 0);
    rightClick(grid(), 20);
    EXPECT_EQ(prompt, QStringLiteral("将检索出的读者的读者单位，批量修改为如下内容："));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE readunit = '二班'")).toInt(), 30);
    EXPECT_EQ(stored(QStringLiteral("readunit"), QStringLiteral("V1")), QStringLiteral("三班"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("读者单位修改完毕！"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("操作提示"));
    // The same query again: the readers left 一班.
    EXPECT_EQ(form->PublicWhere.values, QVariantList({QStringLiteral("一班")}));
    EXPECT_EQ(rowCount(), QStringLiteral("0"));
}

TEST(UpdateAllTest, OnlyAConfirmedValueIsHandedBack)
{
    UpdateAll dlg;
    auto *text = dlg.findChild<QLineEdit *>(QStringLiteral("Text1"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("批量修改，请慎重！！！"));
    EXPECT_EQ(dlg.findChild<QGroupBox *>(QStringLiteral("Frame1"))->title(), QStringLiteral("批量修改"));
    dlg.show();
    text->setText(QStringLiteral("   "));
    dlg.Command1_Click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.text().isEmpty());

    text->setText(QStringLiteral(" 二班 "));
    dlg.Command1_Click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.text(), QStringLiteral(" 二班 "));

    dlg.show();
    dlg.Command2_Click();
    EXPECT_TRUE(dlg.text().isEmpty());
    EXPECT_TRUE(text->text().isEmpty());

    text->setText(QStringLiteral("三班"));
    dlg.show();
    dlg.close();
    EXPECT_TRUE(dlg.text().isEmpty());
}

TEST_P(DzglFrmTest, LossReportShowsAtOnceAndStays)
{
    addReader(QStringLiteral("L'1"), QStringLiteral("一班"), QStringLiteral("有效"), today().addDays(-3));
    addReader(QStringLiteral("L2"));
    open();
    queryUnit(QStringLiteral("一班"));
    ASSERT_EQ(cell(0, 9), QStringLiteral("超期"));

    click(QStringLiteral("CmdDzgl_4")); // No
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("你确定要挂失读者证: L'1 吗？(Y/N)"));
    EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(stored(QStringLiteral("readstatus"), QStringLiteral("L'1")), QStringLiteral("超期"));

    fakeUi().answers.push_back(MsgResult::Yes);
    click(QStringLiteral("CmdDzgl_4"));
    EXPECT_EQ(cell(0, 9), QStringLiteral("挂失"));
    EXPECT_EQ(stored(QStringLiteral("readstatus"), QStringLiteral("L'1")), QStringLiteral("挂失"));
    EXPECT_EQ(stored(QStringLiteral("readstatus"), QStringLiteral("L2")), QStringLiteral("有效"));
    form->Grid1Fresh();
    EXPECT_EQ(cell(0, 9), QStringLiteral("挂失"));
}

// A loss reported for a reader another desk deleted, or gave another card
// number, since the list was read: nothing is marked lost, the list says so
// and shows what is stored now.
TEST_P(DzglFrmTest, ALossReportForAReaderGoneMeanwhileSaysSo)
{
    const struct {
        const char *what;
        const char *meanwhile;
    } cases[] = {{"deleted", "DELETE FROM dzk WHERE readercode = 'L2'"},
                 {"given another number", "UPDATE dzk SET readercode = 'L9' WHERE readercode = 'L2'"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM dzk"));
        exec(QStringLiteral("DELETE FROM dzkx"));
        addReader(QStringLiteral("L1"));
        addReader(QStringLiteral("L2"));
        open();
        queryUnit(QStringLiteral("一班"));
        grid()->setCurrentCell(1, 0);
        ASSERT_EQ(cell(1, 0), QStringLiteral("L2"));
        exec(QString::fromUtf8(c.meanwhile));
        fakeUi().reset();
        fakeUi().answers.push_back(MsgResult::Yes);
        click(QStringLiteral("CmdDzgl_4"));
        ASSERT_EQ(fakeUi().messages.size(), 2u);
        EXPECT_EQ(fakeUi().messages[1].text, QStringLiteral("读者证号【L2】在读者库中不存在。"));
        EXPECT_EQ(fakeUi().messages[1].title, QStringLiteral("操作提示"));
        EXPECT_EQ(fakeUi().messages[1].icon, MsgIcon::Information);
        EXPECT_FALSE(listedCodes().contains(QStringLiteral("L2")));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE readstatus = '挂失'")).toInt(), 0);
    }
}

TEST_P(DzglFrmTest, KeysAndButtonsOpenTheReaderDialogAndTheQuery)
{
    addReader(QStringLiteral("K1"));
    addReader(QStringLiteral("K2"), QStringLiteral("二班"));
    open();

    // 增加 on a fresh window: the dialog, then every reader listed.
    QString mode;
    fakeUi().dialogHandlers[QStringLiteral("DzaddFrm")] = [&mode](QDialog *d) {
        mode = static_cast<DzaddFrm *>(d)->DataMode();
        return int(QDialog::Rejected);
    };
    key(grid(), Qt::Key_Insert);
    EXPECT_EQ(mode, QStringLiteral("A"));
    EXPECT_EQ(listedCodes().size(), 2);

    // Enter edits the current reader.
    QString shownCode;
    fakeUi().dialogHandlers[QStringLiteral("DzaddFrm")] = [&](QDialog *d) {
        auto *f = static_cast<DzaddFrm *>(d);
        mode = f->DataMode();
        shownCode = f->text1(0)->text();
        return int(QDialog::Rejected);
    };
    grid()->setCurrentCell(1, 3);
    const QString second = cell(1, 0);
    key(grid(), Qt::Key_Return);
    EXPECT_EQ(mode, QStringLiteral("E"));
    EXPECT_EQ(shownCode, second);

    // Ctrl+F opens the query; F alone does nothing; the query lists.
    fakeUi().dialogsShown.clear();
    key(grid(), Qt::Key_F);
    EXPECT_TRUE(fakeUi().dialogsShown.empty());
    fakeUi().dialogHandlers[QStringLiteral("QueryFrm")] = [](QDialog *d) {
        auto *q = static_cast<QueryFrm *>(d);
        EXPECT_EQ(q->windowTitle(), QStringLiteral("统计条件"));
        q->builder().addCondition(4, QStringLiteral("等于"), QStringLiteral("二班"));
        q->findData();
        return int(QDialog::Accepted);
    };
    key(grid(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>({QStringLiteral("QueryFrm")}));
    EXPECT_EQ(listedCodes(), QStringList({QStringLiteral("K2")}));
}

TEST_P(DzglFrmTest, AReaderAddedInTheDialogIsListedAtOnce)
{
    exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('学生')"));
    exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('一班')"));
    exec(QStringLiteral("INSERT INTO jycs (readerclass, daycount, bookcount) VALUES ('学生', 30, 5)"));
    addReader(QStringLiteral("N1"));
    open();
    queryUnit(QStringLiteral("一班"));
    int listedWhileOpen = -1;
    fakeUi().dialogHandlers[QStringLiteral("DzaddFrm")] = [&](QDialog *d) {
        auto *f = static_cast<DzaddFrm *>(d);
        f->text1(0)->setText(QStringLiteral("N2"));
        f->text1(1)->setText(QStringLiteral("新读者"));
        QComboBox *type = f->combo1(1);
        type->setCurrentIndex(type->findText(QStringLiteral("学生")));
        emit type->activated(type->currentIndex());
        f->combo1(2)->setEditText(QStringLiteral("一班"));
        f->CmdSave_Click();
        listedWhileOpen = int(listedCodes().size());
        return int(QDialog::Rejected);
    };
    click(QStringLiteral("CmdDzgl_0"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(listedWhileOpen, 2);
    EXPECT_EQ(listedCodes(), QStringList({QStringLiteral("N1"), QStringLiteral("N2")}));
}

TEST_P(DzglFrmTest, PrintAndExportReadTheLastQueryAgain)
{
    addReader(QStringLiteral("E1"));
    addReader(QStringLiteral("E2"));
    addReader(QStringLiteral("F1"), QStringLiteral("二班"));
    open();
    queryUnit(QStringLiteral("一班"));

    click(QStringLiteral("cmdPrint"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text,
              QStringLiteral("请将打印机设置为【A4--纵向(窄行)打印】\n设置正确后再进行打印！"));
    ASSERT_NE(form->lastPreview(), nullptr);
    form->lastPreview()->close();

    click(QStringLiteral("cmdToExcel"));
    ASSERT_EQ(fakeUi().urls.size(), 1u);
    const QString path = fakeUi().urls[0].toLocalFile();
    EXPECT_TRUE(QFile::exists(path));
    QFile::remove(path);

    // Readers deleted elsewhere since the list was loaded.
    exec(QStringLiteral("DELETE FROM dzk"));
    fakeUi().reset();
    click(QStringLiteral("cmdPrint"));
    click(QStringLiteral("cmdToExcel"));
    EXPECT_EQ(fakeUi().texts(),
              QStringList({QStringLiteral("请将打印机设置为【A4--纵向(窄行)打印】\n设置正确后再进行打印！"),
                           QStringLiteral("没有可以打印的信息！"), QStringLiteral("没有符合条件的记录！")}));
    EXPECT_TRUE(fakeUi().urls.empty());
}

KORVEL_DB_TESTS(DzglFrmTest);
