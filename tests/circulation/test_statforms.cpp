#include "circulation/statistics/circstats.h"
#include "circulation/statistics/ui/rangeforms.h"
#include "circulation/statistics/ui/rankingforms.h"
#include "common/ui/queryfrm.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"
#include "statdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test::stat;
using korvel::test::fakeUi;

namespace {

const QString kUnexpected = QStringLiteral("出现意外错误！详细信息如下：");

class StatFormsTest : public korvel::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The condition dialog answers OK with no condition.
        fakeUi().dialogHandlers[QStringLiteral("QueryFrm")] = [](QDialog *d) {
            static_cast<QueryFrm *>(d)->passForm->loadData({}, {});
            return int(QDialog::Rejected);
        };
        SubLib::setServerDateForTesting(at("2003-06-01 18:00"));
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreviewFrm *>(w))
                shown << w;
        for (const QPointer<QWidget> &w : shown)
            delete w.data();
        DbTest::TearDown();
    }
    // The titles of the preview windows now open.
    QStringList previews()
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<ReportPreviewFrm *>(w) && w->isVisible())
                out << w->windowTitle();
        return out;
    }
    void fillLoans()
    {
        Connection c = connect();
        addReader(c, QStringLiteral("R1"), QStringLiteral("张三"), QStringLiteral("一系"), QStringLiteral("教师"));
        addReader(c, QStringLiteral("R2"), QStringLiteral("李四"), QStringLiteral("二系"));
        addTitle(c, 1, QStringLiteral("书甲"), QStringLiteral("I247"), {QStringLiteral("B1"), QStringLiteral("B2")});
        addLoan(c, QStringLiteral("R1"), QStringLiteral("B1"), "2003-01-05", nullptr, "2003-01-20");
        addLoan(c, QStringLiteral("R1"), QStringLiteral("B2"), "2003-02-05", nullptr, "2003-02-20");
        addLoan(c, QStringLiteral("R2"), QStringLiteral("B1"), "2003-05-01", "2003-05-31");
    }
};

QString cell(QTableWidget *g, int r, int c)
{
    const QTableWidgetItem *i = g->item(r, c);
    return i ? i->text() : QString();
}

} // namespace

TEST_P(StatFormsTest, StatisticsWindowChecksDatesListsAndKeepsItselfWhenPrintFails)
{
    fillLoans();
    LttjFrm f;
    f.show();
    auto *check = f.findChild<QCheckBox *>(QStringLiteral("Check1"));
    auto *from = f.findChild<QLineEdit *>(QStringLiteral("Text1_0"));
    auto *to = f.findChild<QLineEdit *>(QStringLiteral("Text1_1"));
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(from->text(), QStringLiteral("2003-06-01"));
    EXPECT_EQ(to->text(), QStringLiteral("2003-06-01"));

    struct Case {
        const char *text;
        const char *message;
    };
    const Case refused[] = {{"03-01-01", "请输入完整的日期格式!(例如:2003-01-01)"},
                            {"abc", "请输入正确的日期格式(例如:2003-01-01)"},
                            {"", "请输入正确的日期格式(例如:2003-01-01)"}};
    for (const Case &c : refused) {
        fakeUi().messages.clear();
        to->setText(QString::fromUtf8(c.text));
        f.CmdQuery_Click();
        EXPECT_EQ(fakeUi().lastText(), QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(f.focusWidget(), to) << c.text;
    }
    EXPECT_TRUE(f.LastSql().isEmpty());

    // Current loans lent from January to June: one row, overdue one day.
    from->setText(QStringLiteral("2003-1-1"));
    to->setText(QStringLiteral("2003/6/1"));
    fakeUi().messages.clear();
    f.CmdQuery_Click();
    EXPECT_TRUE(fakeUi().messages.empty());
    auto *grid = f.findChild<QTableWidget *>(QStringLiteral("Grid1"));
    EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("iRec"))->text(), QStringLiteral("1"));
    EXPECT_EQ(grid->rowCount(), 12);
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("B1"));
    EXPECT_EQ(cell(grid, 0, 5), QStringLiteral("1"));
    EXPECT_FALSE(f.LastSql().isEmpty());

    // The view is gone when printing: the reason is shown, the window stays.
    exec(QStringLiteral("DROP VIEW JhskV"));
    f.CmdPrint_Click();
    EXPECT_TRUE(fakeUi().lastText().startsWith(kUnexpected)) << fakeUi().lastText().toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(previews().isEmpty());

    // Another kind empties the list: the export has nothing to send.
    f.SetReportKind(circulation::StatKind::History);
    f.cmdToExcel_Click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有可以打印的信息！"));
    EXPECT_EQ(f.ReportKind(), QStringLiteral("JHSLSK"));
}

TEST_P(StatFormsTest, LoanHistoryPrintAsksForLandscapeAndClosesTheWindow)
{
    fillLoans();
    LttjFrm f;
    f.show();
    f.SetReportKind(circulation::StatKind::History);
    f.CmdQuery_Click();
    ASSERT_EQ(f.findChild<QLabel *>(QStringLiteral("iRec"))->text(), QStringLiteral("2"));
    f.CmdPrint_Click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("报表格式为【A4,宽行】,请确认打印机设置正确后再打印!"));
    EXPECT_EQ(previews(), QStringList{QStringLiteral("借还历史统计表")});
    EXPECT_FALSE(f.isVisible());
}

TEST_P(StatFormsTest, FineAndTrafficRunsThatFailKeepTheirDialog)
{
    fillLoans();
    FkTjFrm fines;
    fines.show();
    fines.CmdOK_Click();
    EXPECT_EQ(previews(), QStringList{QStringLiteral("罚款统计表")});
    EXPECT_FALSE(fines.isVisible());

    LtCountFrm traffic;
    traffic.show();
    // Ticked with an emptied box: refused, not run.
    QTest::mouseClick(traffic.findChild<QCheckBox *>(QStringLiteral("Check1")), Qt::LeftButton);
    traffic.findChild<QLineEdit *>(QStringLiteral("Text1_0"))->clear();
    traffic.CmdSave_Click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请输入正确的日期格式(例如:2003-01-01)"));
    QTest::mouseClick(traffic.findChild<QCheckBox *>(QStringLiteral("Check1")), Qt::LeftButton);

    exec(QStringLiteral("DROP VIEW JHK"));
    traffic.CmdSave_Click();
    EXPECT_TRUE(fakeUi().lastText().startsWith(kUnexpected)) << fakeUi().lastText().toStdString();
    EXPECT_TRUE(traffic.isVisible());
}

TEST_P(StatFormsTest, RankingWindowsSendDefaultsAndTellFailures)
{
    fillLoans();
    dzjyphbFrm readers;
    readers.show();
    auto *type = readers.findChild<QLineEdit *>(QStringLiteral("Text1_0"));
    EXPECT_EQ(readers.findChild<QLineEdit *>(QStringLiteral("Text1_2"))->text(), QStringLiteral("2003-06-01"));
    readers.findChild<QLineEdit *>(QStringLiteral("Text1_2"))->setText(QStringLiteral("2003-01-01"));
    type->clear();
    readers.Query();
    EXPECT_EQ(type->text(), QStringLiteral("全部"));
    auto *grid = readers.findChild<QTableWidget *>(QStringLiteral("MSHFlexGrid2"));
    EXPECT_EQ(cell(grid, 0, 2), QStringLiteral("张三"));
    EXPECT_EQ(cell(grid, 1, 2), QStringLiteral("李四"));
    type->setText(QStringLiteral("无此类型"));
    readers.Query();
    EXPECT_EQ(readers.windowTitle(), QStringLiteral("读者借阅排行榜------没有符合条件的数据。。。。。。"));
    readers.Query();
    EXPECT_EQ(readers.windowTitle(), QStringLiteral("读者借阅排行榜------没有符合条件的数据。。。。。。"));

    frmtsjh books;
    books.show();
    EXPECT_EQ(books.findChild<QComboBox *>(QStringLiteral("Combo1_3"))->currentText(), QStringLiteral("2003-01-01"));
    books.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("i"));
    books.findChild<QComboBox *>(QStringLiteral("Combo1_0"))->setEditText(QString());
    books.findChild<QComboBox *>(QStringLiteral("Combo1_2"))->setEditText(QStringLiteral("40000"));
    books.Query();
    EXPECT_TRUE(fakeUi().lastText().startsWith(QLatin1Char('[')));
    EXPECT_TRUE(fakeUi().lastText().endsWith(QStringLiteral("]\r\n请检查输入、存储过程或数据库？")));
    books.findChild<QComboBox *>(QStringLiteral("Combo1_2"))->setEditText(QStringLiteral("3"));
    books.findChild<QComboBox *>(QStringLiteral("Combo1_4"))->setEditText(QStringLiteral("2003-1-31"));
    fakeUi().messages.clear();
    books.Query();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请输入完整的日期格式!例如:2003-01-01"));
    books.findChild<QComboBox *>(QStringLiteral("Combo1_4"))->setEditText(QStringLiteral("2003-12-31"));
    books.Query();
    auto *list = books.findChild<QTableWidget *>(QStringLiteral("MSHFlexGrid1"));
    EXPECT_EQ(cell(list, 0, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(list, 0, 2), QStringLiteral("全部"));
    EXPECT_EQ(cell(list, 0, 6), QStringLiteral("3"));
}

TEST_P(StatFormsTest, HistoryWindowListsAReaderAndPrintsPortraitOnly)
{
    fillLoans();
    JylsQueryFrm f;
    f.show();
    auto *card = f.findChild<QLineEdit *>(QStringLiteral("Text1_17"));
    card->setText(QStringLiteral("R1"));
    f.enterIn(17);
    auto *grid = f.findChild<QTableWidget *>(QStringLiteral("MSHFlexGrid1"));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(cell(grid, 0, 1), QStringLiteral("已还"));
    EXPECT_EQ(cell(grid, 1, 4), QStringLiteral("2003-02-05"));
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("Text1_1"))->text(), QStringLiteral("张三"));
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("Text1_4"))->text(), QStringLiteral("书甲"));

    programPrinter().setPageOrientation(QPageLayout::Landscape);
    f.Print();
    programPrinter().setPageOrientation(QPageLayout::Portrait);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请用A4纸，并把打印机设为纵向打印"));
    EXPECT_TRUE(previews().isEmpty());
    // A landscape list printed in between leaves the set-up paper portrait.
    QTemporaryDir dir;
    const Report wide = circulation::CirculationStats::report(circulation::StatKind::History);
    korvel::test::printFromPreview(wide, korvel::test::sampleRows(wide), dir.filePath(QStringLiteral("wide.pdf")));
    f.Print();
    EXPECT_EQ(previews(), QStringList{QStringLiteral("单册图书或单个读者借阅历史统计")});
    EXPECT_FALSE(f.isVisible());
}

KORVEL_DB_TESTS(StatFormsTest);
