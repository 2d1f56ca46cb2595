#include "circulation/desk/ui/circforms.h"
#include "circulation/desk/ui/ltmainfrm.h"
#include "circulation/desk/ui/tsjhfrm.h"
#include "circulation/reservations/reservations.h"
#include "circulation/reservations/ui/frmfindbook.h"
#include "circulation/reservations/ui/frmgoodbook.h"
#include "circulation/reservations/ui/frmtushuyuyue.h"
#include "circulation/reservations/ui/frmtushuyuyuelist.h"
#include "circulation/reservations/ui/readerpickfrm.h"
#include "circulation/reservations/ui/reservationforms.h"
#include "common/globals.h"
#include "common/ui/ctooltip.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "support/fakeui.h"
#include "reservationdata.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

QString cell(const QTableWidget *g, int row, int column)
{
    const QTableWidgetItem *item = g->item(row, column);
    return item ? item->text() : QString();
}

QStringList column(const QTableWidget *g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << cell(g, r, c);
    return out;
}

template <class W>
W *child(const QWidget *w, const char *name)
{
    W *found = w->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

QTableWidget *grid(const QWidget *w, const char *name) { return child<QTableWidget>(w, name); }
QLineEdit *box(const QWidget *w, const char *name) { return child<QLineEdit>(w, name); }
QPushButton *button(const QWidget *w, const char *name) { return child<QPushButton>(w, name); }

// Makes a row of a grid current as the mouse does, and clicks it.
void clickRow(QTableWidget *g, int row)
{
    g->setCurrentCell(row, 0);
    emit g->cellClicked(row, 0);
}

int rowOf(const QTableWidget *g, int c, const QString &text)
{
    return int(column(g, c).indexOf(text));
}

} // namespace

class ReservationFormsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        circForms().clear();
        registerReservationForms();
        gOperatorName = QStringLiteral("op");
        SubLib::setServerDateForTesting(korvel::test::reservationNow());
        Connection c = connect();
        korvel::test::seedReservations(c);
    }
    void TearDown() override
    {
        delete FrmTushuYuYue::instance();
        circForms().clear();
        DbTest::TearDown();
    }
    const Dialect dialect() const { return Dialect(backend()); }
};

TEST_P(ReservationFormsTest, NoCardPickerGivesItsReaderToTheDesk)
{
    exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate, operater) VALUES ('R3', 'B12', ?, ?, "
                        "'op')"),
         {dialect().dateParam(QDate(2024, 3, 1)), dialect().dateParam(QDate(2024, 4, 1))});
    TsjhFrm desk;
    auto *noCard = button(&desk, "cmdWuZhengJieShu");
    ASSERT_TRUE(noCard->isEnabled());
    fakeUi().dialogHandlers[QStringLiteral("frmWuZhengJieShu")] = [](QDialog *d) {
        QTableWidget *g = grid(d, "Grid1");
        EXPECT_EQ(column(g, 1), (QStringList{"R3", "R4", "R5", "R6"}));
        // The first reader shows at once.
        EXPECT_EQ(box(d, "Text1")->text(), QStringLiteral("王五"));
        EXPECT_EQ(box(d, "Text2_3")->text(), QStringLiteral("R3"));
        clickRow(g, 2);
        EXPECT_EQ(box(d, "Text2_3")->text(), QStringLiteral("R5"));
        clickRow(g, 0);
        button(d, "Command2_0")->click();
        return d->result();
    };
    noCard->click();
    EXPECT_EQ(box(&desk, "TxtReaderCode")->text(), QStringLiteral("R3"));
    EXPECT_EQ(child<QLabel>(&desk, "Label5_1")->text(), QStringLiteral("王五"));
    EXPECT_EQ(cell(grid(&desk, "Grid1"), 0, 1), QStringLiteral("B12"));

    // Nobody may borrow without a card.
    exec(QStringLiteral("UPDATE dzk SET wuzheng = 0"));
    ReaderPickFrm empty(circulation::PickerMode::NoCard);
    QTableWidget *g = grid(&empty, "Grid1");
    EXPECT_EQ(g->rowCount(), 1);
    EXPECT_EQ(cell(g, 0, 0) + cell(g, 0, 1), QString());
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), QStringLiteral("读者姓名"));
    auto *notice = child<QLabel>(&empty, "labNotExists");
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), QStringLiteral("，没有无证借书权限"));
    EXPECT_FALSE(button(&empty, "Command2_0")->isEnabled());
}

TEST_P(ReservationFormsTest, PickerConfirmsOnlyTheReaderItShows)
{
    ReaderPickFrm picker(circulation::PickerMode::General);
    QLineEdit *name = box(&picker, "Text1");
    QTableWidget *g = grid(&picker, "Grid1");
    QPushButton *take = button(&picker, "Command2_0");

    // An apostrophe in the typed name.
    name->setText(QStringLiteral("o'b"));
    button(&picker, "Command1")->click();
    EXPECT_EQ(column(g, 1), QStringList{"R2"});
    EXPECT_EQ(name->text(), QStringLiteral("O'Brien"));

    // Of two readers with one name, the one shown.
    name->setText(QStringLiteral("李四"));
    button(&picker, "Command1")->click();
    clickRow(g, rowOf(g, 1, QStringLiteral("R6")));
    // Edited before confirming: nothing, and the button disables itself.
    name->setText(QStringLiteral("李"));
    take->click();
    EXPECT_EQ(picker.publicReaderCode(), QString());
    EXPECT_FALSE(take->isEnabled());
    EXPECT_EQ(picker.result(), int(QDialog::Rejected));
    clickRow(g, rowOf(g, 1, QStringLiteral("R6")));
    ASSERT_TRUE(take->isEnabled());
    take->click();
    EXPECT_EQ(picker.publicReaderCode(), QStringLiteral("R6"));
    EXPECT_EQ(picker.publicReaderName(), QStringLiteral("李四"));

    // A stored " 张三 " is returned trimmed.
    name->setText(QStringLiteral("张三"));
    button(&picker, "Command1")->click();
    clickRow(g, rowOf(g, 1, QStringLiteral("R4")));
    EXPECT_EQ(name->text(), QStringLiteral("张三"));
    take->click();
    EXPECT_EQ(picker.publicReaderCode(), QStringLiteral("R4"));
    EXPECT_EQ(picker.publicReaderName(), QStringLiteral("张三"));

    // The close box returns "".
    picker.show();
    picker.close();
    EXPECT_EQ(picker.publicReaderCode(), QString());
    EXPECT_EQ(picker.publicReaderName(), QString());

    // The no-card picker never confirms " 张三 ": the trimmed box differs.
    ReaderPickFrm noCard(circulation::PickerMode::NoCard);
    clickRow(grid(&noCard, "Grid1"), 1);
    box(&noCard, "Text1")->setText(QStringLiteral("张三"));
    button(&noCard, "Command2_0")->click();
    EXPECT_EQ(noCard.publicReaderCode(), QString());
}

TEST_P(ReservationFormsTest, PickerPhotoIsReadWhenThereIsAPicture)
{
    const QString missing = m_dir.filePath(QStringLiteral("none.png"));
    const QString notAPicture = m_dir.filePath(QStringLiteral("photo.png"));
    const QString picture = m_dir.filePath(QStringLiteral("real.png"));
    {
        QFile f(notAPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    exec(QStringLiteral("UPDATE dzk SET photo = ? WHERE readercode = 'R3'"), {picture});
    exec(QStringLiteral("UPDATE dzk SET photo = ? WHERE readercode = 'R5'"), {missing});
    exec(QStringLiteral("UPDATE dzk SET photo = ? WHERE readercode = 'R6'"), {notAPicture});
    ReaderPickFrm picker(circulation::PickerMode::NoCard);
    auto *photo = child<QLabel>(&picker, "Image1");
    EXPECT_FALSE(photo->pixmap().isNull());
    QTableWidget *g = grid(&picker, "Grid1");
    clickRow(g, rowOf(g, 1, QStringLiteral("R5")));
    EXPECT_TRUE(photo->pixmap().isNull());
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(box(&picker, "Text2_3")->text(), QStringLiteral("R5"));
    clickRow(g, rowOf(g, 1, QStringLiteral("R6")));
    ASSERT_EQ(fakeUi().messages.size(), 1u) << fakeUi().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("操作提示"));
    EXPECT_TRUE(photo->pixmap().isNull());
    EXPECT_EQ(box(&picker, "Text2_0")->text() + box(&picker, "Text2_3")->text(), QString());
}

TEST_P(ReservationFormsTest, ReservationFormPlacesAfterItsChecks)
{
    FrmTushuYuYue form;
    box(&form, "Text1")->setText(QStringLiteral("Qt"));
    button(&form, "cmdQuery")->click();
    EXPECT_EQ(column(grid(&form, "Grid1"), 1), QStringList{"TP312/15-2"});
    EXPECT_EQ(column(grid(&form, "Grid2"), 1), (QStringList{"B11", "B12"}));
    EXPECT_EQ(child<QLabel>(&form, "labBarCode")->text(), QStringLiteral("B11"));
    EXPECT_EQ(child<QLabel>(&form, "labBookName")->text(), QStringLiteral("Qt编程"));
    QPushButton *reserve = button(&form, "cmdYuYue_0");
    ASSERT_TRUE(reserve->isEnabled());

    QLineEdit *card = box(&form, "Text2_0");
    card->setText(QStringLiteral(" R1 "));
    fakeUi().answers = {MsgResult::Yes};
    reserve->click();
    EXPECT_EQ(fakeUi().texts(),
              (QStringList{QStringLiteral("确实要预约【Qt编程】吗？(y/n)"), QStringLiteral("图书预约成功！")}));
    EXPECT_EQ(card->text(), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yyk WHERE readercode = 'R1' AND zskid = 1")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT yordercshu FROM dzk WHERE readercode = 'R1'")).toInt(), 2);

    exec(QStringLiteral("UPDATE dzk SET ordercount = 3 WHERE readercode = 'R1'"));
    struct Case {
        const char *card;
        const char *message;
    } cases[] = {
        {"R1", "该读者已经预约了该种图书，不能再预约这种图书了！"},
        {"R2", "该读者没有预约图书的权限！\r\n如果确定要预约，您可以重新设置该读者的流通参数！"},
        {"R9", "出现意外错误！\r\n没有找到该读者的信息！"},
    };
    for (const Case &k : cases) {
        fakeUi().reset();
        fakeUi().answers = {MsgResult::Yes};
        card->setText(QString::fromLatin1(k.card));
        reserve->click();
        EXPECT_EQ(fakeUi().lastText(), QString::fromUtf8(k.message)) << k.card;
        EXPECT_EQ(card->text(), QString::fromLatin1(k.card));
    }

    // Enter in the card box names the reader, then reserves: a copy on the shelf.
    box(&form, "Text1")->setText(QStringLiteral("指南"));
    button(&form, "cmdQuery")->click();
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    card->setText(QStringLiteral("R3"));
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(box(&form, "Text2_1")->text(), QStringLiteral("王五"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("该种图书有可以借的书(状态为库本的书可借)，不必预约这种图书！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yyk")).toInt(), 1);

    // The tip of the title under a right click; gone when the grid loses the focus.
    QTableWidget *titles = grid(&form, "Grid1");
    EXPECT_EQ(form.tooltip()->ToolText(titles), QString());
    QTest::mouseClick(titles->viewport(), Qt::RightButton, {}, titles->visualItemRect(titles->item(0, 2)).center());
    EXPECT_TRUE(form.tooltip()->ToolText(titles).startsWith(QStringLiteral("正 题 名:TP31指南\r\n")));

    // "退出(&Q)" resets the window and hides it.
    button(&form, "cmdYuYue_1")->click();
    EXPECT_FALSE(reserve->isEnabled());
    EXPECT_EQ(child<QLabel>(&form, "labBarCode")->text(), QString());
    EXPECT_EQ(cell(grid(&form, "Grid1"), 0, 2), QString());
}

TEST_P(ReservationFormsTest, DeskOpensTheReservationFormModallyOrBringsItForward)
{
    TsjhFrm desk;
    auto *reserve = button(&desk, "cmdTuShuYuYue");
    ASSERT_TRUE(reserve->isEnabled());
    int shown = 0;
    fakeUi().dialogHandlers[QStringLiteral("frmTushuYuYue")] = [&shown](QDialog *) {
        ++shown;
        return int(QDialog::Rejected);
    };
    reserve->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(FrmTushuYuYue::instance(), nullptr);
    // Open from the menu: brought forward, not shown a second time.
    QPointer<FrmTushuYuYue> open = static_cast<FrmTushuYuYue *>(FrmTushuYuYue::open(nullptr));
    open->show();
    reserve->click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(open);
    delete open.data();
}

TEST_P(ReservationFormsTest, ReservationListShowsTheReadersReservations)
{
    const Dialect d = dialect();
    exec(QStringLiteral("INSERT INTO yyk (readercode, zskid, ordertime, orderstatus, barcode, oldtime) VALUES "
                        "('R5', 1, ?, 0, '', NULL), ('R5', 4, ?, 1, 'B41', ?)"),
         {d.dateParam(QDate(2024, 3, 1)), d.dateParam(QDate(2024, 3, 2)), d.dateParam(QDate(2024, 3, 9))});
    FrmTuShuYuyueList list;
    QTableWidget *g = grid(&list, "Grid1");
    fakeUi().dialogHandlers[QStringLiteral("frmReaderSelect")] = [](QDialog *dlg) {
        QTableWidget *readers = grid(dlg, "Grid1");
        clickRow(readers, rowOf(readers, 1, QStringLiteral("R5")));
        button(dlg, "Command2_0")->click();
        return dlg->result();
    };
    button(&list, "cmdDuZhe")->click();
    EXPECT_EQ(box(&list, "Text2_0")->text(), QStringLiteral("R5"));
    EXPECT_EQ(box(&list, "Text2_1")->text(), QStringLiteral("李四"));
    EXPECT_EQ(cell(g, 0, 2), QString());
    button(&list, "cmdYuYue_0")->click();
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(QStringList({cell(g, 0, 4), cell(g, 0, 6), cell(g, 0, 7)}), (QStringList{"", "", "没到"}));
    EXPECT_EQ(QStringList({cell(g, 1, 4), cell(g, 1, 6), cell(g, 1, 7)}), (QStringList{"B41", "2024-03-09", "到书"}));

    box(&list, "Text2_0")->setText(QStringLiteral("R9"));
    QTest::keyClick(box(&list, "Text2_0"), Qt::Key_Return);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("该读者没有预约信息！"));
    EXPECT_EQ(box(&list, "Text2_1")->text(), QStringLiteral("李四"));
    EXPECT_EQ(g->rowCount(), 1);
}

TEST_P(ReservationFormsTest, TitleLookupCountsTitlesAndListsCopies)
{
    FrmFindBook find;
    box(&find, "Text1")->setText(QStringLiteral(" TP31 "));
    button(&find, "cmdQuery")->click();
    EXPECT_EQ(column(grid(&find, "Grid1"), 2), (QStringList{"Qt编程", "TP31指南", "C语言"}));
    EXPECT_EQ(child<QLabel>(&find, "labZhongShu")->text(), QStringLiteral("3"));
    EXPECT_EQ(column(grid(&find, "Grid2"), 1), (QStringList{"B11", "B12"}));
    clickRow(grid(&find, "Grid1"), 2);
    EXPECT_EQ(column(grid(&find, "Grid2"), 1), QStringList{""});
    box(&find, "Text1")->clear();
    button(&find, "cmdQuery")->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请输入检索条件！"));
    find.loadData({QStringLiteral("bookname = ?"), {QStringLiteral("无")}}, QString());
    EXPECT_EQ(child<QLabel>(&find, "labZhongShu")->text(), QStringLiteral("0"));
}

TEST_P(ReservationFormsTest, RecommendedBooksAreListedOnceAndPrinted)
{
    FrmGoodBook good;
    QTableWidget *list = grid(&good, "Grid2");
    box(&good, "Text1")->setText(QStringLiteral("TP311"));
    button(&good, "cmdQuery")->click();
    button(&good, "cmdAdd_0")->click();
    button(&good, "cmdAdd_0")->click();
    EXPECT_EQ(fakeUi().lastText(),
              QStringLiteral("选择的图书中的某些图书已经加入到好书列表！\r\n请重新选择图书！"));
    EXPECT_EQ(column(list, 1), QStringList{"TP311/3"});

    // Removing the only entry leaves the empty list.
    fakeUi().answers = {MsgResult::Yes};
    list->setCurrentCell(0, 0);
    button(&good, "cmdClick_1")->click();
    EXPECT_EQ(list->rowCount(), 1);
    fakeUi().reset();
    button(&good, "cmdClick_0")->click();
    EXPECT_EQ(fakeUi().texts(), QStringList{"请先添加好书列表！"});

    box(&good, "Text1")->setText(QStringLiteral("Qt"));
    button(&good, "cmdQuery")->click();
    button(&good, "cmdAdd_1")->click();
    box(&good, "Text1")->setText(QStringLiteral("TP311"));
    button(&good, "cmdQuery")->click();
    button(&good, "cmdAdd_1")->click();
    EXPECT_EQ(column(list, 1), (QStringList{"TP312/15", "TP311/3"}));
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    button(&good, "cmdClick_0")->click();
    EXPECT_EQ(fakeUi().texts(),
              (QStringList{QStringLiteral("确实要确实要打印添加的好书列表吗？"),
                           QStringLiteral("请将打印机设置为【A4--横向(宽行)打印】\r\n设置正确后点击确定按钮！")}));
    auto *preview = qobject_cast<ReportPreviewFrm *>(good.lastReport());
    ASSERT_NE(preview, nullptr);
    const QString pdf = m_dir.filePath(QStringLiteral("goodbook.pdf"));
    QString error;
    ASSERT_TRUE(writeReportPdf(preview->layout().report(), preview->layout().data(), pdf, &error))
        << error.toStdString();
    const QString text = korvel::test::pdfLines(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("本图书馆推荐以下好书，欢迎前来借阅"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TP312/15-2 Qt编程"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("TP311/3 C语言"))) << text.toStdString();
    delete preview;
}

TEST_P(ReservationFormsTest, NoticesAndClearingFromTheMainWindow)
{
    LtMainFrm main;
    ASSERT_TRUE(main.action(QStringLiteral("mnuYuYueOk"))->isEnabled());
    ASSERT_TRUE(main.action(QStringLiteral("mnuClearYuYue"))->isEnabled());
    fakeUi().reset();
    main.action(QStringLiteral("mnuYuYueOk"))->trigger();
    EXPECT_EQ(fakeUi().texts(),
              (QStringList{QStringLiteral("请将打印机设置为【A4--横向(宽行)打印】\r\n设置正确后点击确定按钮！"),
                           QStringLiteral("没有符合条件的图书！")}));

    const Dialect d = dialect();
    exec(QStringLiteral("INSERT INTO yyk (readercode, zskid, ordertime, orderstatus, barcode, oldtime) VALUES "
                        "('R5', 1, ?, 1, 'B11', ?), ('R6', 4, ?, 1, 'B41', ?)"),
         {d.dateParam(QDate(2024, 3, 1)), d.dateParam(QDate(2024, 3, 5)), d.dateParam(QDate(2024, 3, 1)),
          d.dateParam(QDate(2024, 3, 4))});
    exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, backdate) VALUES ('R1', 'B11', ?), ('R1', 'B41', ?)"),
         {d.dateParam(QDate(2024, 3, 1)), d.dateParam(QDate(2024, 3, 1))});
    exec(QStringLiteral("UPDATE dzk SET yordercshu = 1 WHERE readercode IN ('R5', 'R6')"));
    fakeUi().reset();
    main.action(QStringLiteral("mnuYuYueOk"))->trigger();
    ASSERT_NE(holdNoticesPreview(), nullptr);
    EXPECT_EQ(holdNoticesPreview()->layout().data().rowCount(), 1);

    fakeUi().reset();
    main.action(QStringLiteral("mnuClearYuYue"))->trigger();
    EXPECT_EQ(fakeUi().texts(), QStringList{"确定要清除过期的预约信息吗？"});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yyk")).toInt(), 2);
    fakeUi().answers = {MsgResult::Yes};
    main.action(QStringLiteral("mnuClearYuYue"))->trigger();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("成功清除过期的预约信息！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yyk")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT yordercshu FROM dzk WHERE readercode = 'R6'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT yordercshu FROM dzk WHERE readercode = 'R5'")).toInt(), 1);
    delete holdNoticesPreview();
}

KORVEL_DB_TESTS(ReservationFormsTest);
