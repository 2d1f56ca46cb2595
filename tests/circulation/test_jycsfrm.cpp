#include "circulation/readers/ui/jycsfrm.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::DbTest;
using korvel::test::fakeUi;

class JycsFrmTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('学生'), ('教师'), ('职工')"));
        exec(QStringLiteral("INSERT INTO jycs (readerclass, daycount, bookcount, fine, ifcanre) VALUES "
                            "('学生', 20, 3, 0.1, 1), ('教师', 60, 10, 0, 0)"));
        exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass, readstatus, orderbook, term) VALUES "
                            "('R1', '甲', '学生', '有效', 2, '2027-01-01'), ('R2', '乙', '学生', '超期', 1, '2020-01-01')"));
    }
    void TearDown() override
    {
        list.reset();
        DbTest::TearDown();
    }
    JycsFrm *open()
    {
        list = std::make_unique<JycsFrm>();
        list->show();
        return list.get();
    }
    QString cell(int row, int column) { return list->grid1()->item(row, column)->text(); }

    std::unique_ptr<JycsFrm> list;
};

TEST_P(JycsFrmTest, EditWithYesPushesTheRulesIntoTheReadersOfTheType)
{
    JycsFrm *f = open();
    EXPECT_EQ(f->lCounts()->text(), QStringLiteral("记录数：2"));
    EXPECT_EQ(f->grid1()->currentRow(), 1); // the second row by default
    EXPECT_EQ(cell(0, 8), QStringLiteral("是"));
    EXPECT_EQ(cell(1, 8), QStringLiteral("否"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("0.1"));

    f->grid1()->setCurrentCell(0, 0);
    fakeUi().answers = {MsgResult::Yes};
    fakeUi().dialogHandlers[QStringLiteral("JycsAddFrm")] = [](QDialog *d) {
        auto *a = static_cast<JycsAddFrm *>(d);
        EXPECT_EQ(a->windowTitle(), QStringLiteral("流通参数设置----修改【学生】的流通参数"));
        EXPECT_EQ(a->combo1()->currentText(), QStringLiteral("学生"));
        EXPECT_FALSE(a->command1(0)->isEnabled());
        EXPECT_EQ(a->text1(0)->text(), QStringLiteral("20"));
        EXPECT_TRUE(a->check1(0)->isChecked());
        a->text1(0)->setText(QStringLiteral("30"));
        a->command1(1)->click();
        return a->result();
    };
    f->command1(3)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text,
              QStringLiteral("读者库中已经存在该种类型的读者！\r\n是否使其按新设置的参数进行流通？(Y/N)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE daycount = 30 AND bookcount = 3 AND fine = 0.1 "
                                    "AND ifcanre = 1")).toInt(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT readstatus || orderbook FROM dzk WHERE readercode = 'R2'")).toString(),
              QStringLiteral("超期1"));
    EXPECT_EQ(toDate(scalar(QStringLiteral("SELECT term FROM dzk WHERE readercode = 'R2'"))), QDate(2020, 1, 1));
    // The list reloaded with the saved type selected.
    EXPECT_EQ(f->grid1()->currentRow(), 0);
    EXPECT_EQ(cell(0, 1), QStringLiteral("30"));
}

TEST_P(JycsFrmTest, AddChecksTheTypeAndTheBoxes)
{
    JycsFrm *f = open();
    JycsAddFrm d(f, f);
    d.doLeiBie = QStringLiteral("A");
    d.Form_Load();
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("流通参数设置----流通参数添加"));
    EXPECT_EQ(d.combo1()->count(), 3);
    EXPECT_EQ(d.text1(9)->text(), QStringLiteral("0"));

    // Letters are refused when the box is left.
    d.text1(2)->setFocus();
    d.text1(2)->setText(QStringLiteral("abc"));
    d.text1(3)->setFocus();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效数字格式，取消该操作。"));
    EXPECT_TRUE(d.text1(2)->text().isEmpty());

    fakeUi().reset();
    d.command1(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效读者类型，取消该操作。"));
    d.combo1()->setCurrentIndex(d.combo1()->findText(QStringLiteral("学生")));
    d.command1(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("已经存在'学生'的参数设定，取消该操作。"));
    d.combo1()->setCurrentIndex(d.combo1()->findText(QStringLiteral("职工")));
    d.command1(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效数字类型，取消该操作。"));
    EXPECT_EQ(QApplication::focusWidget(), d.text1(0));

    fakeUi().reset();
    // Negative numbers and fractions of a fine are taken.
    for (int i = 0; i < 9; ++i)
        d.text1(i)->setText(i == 2 ? QStringLiteral("-1.5") : QStringLiteral("-1"));
    d.check1(1)->setChecked(true);
    d.command1(0)->click();
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM jycs WHERE readerclass = '职工' AND daycount = -1 "
                                    "AND fine = -1.5 AND wuzheng = 1 AND ifcanre = 0 AND Acount = 0")).toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzlx")).toInt(), 3);
    // 保存增加 stays open and empty; the list selects the new type.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.text1(0)->text().isEmpty());
    EXPECT_FALSE(d.check1(1)->isChecked());
    EXPECT_EQ(cell(f->grid1()->currentRow(), 0), QStringLiteral("职工"));
    EXPECT_EQ(f->lCounts()->text(), QStringLiteral("记录数：3"));
}

TEST_P(JycsFrmTest, AnEditOfDeletedRulesIsReportedAndPushesNothing)
{
    JycsFrm *f = open();
    f->grid1()->setCurrentCell(0, 0);
    JycsAddFrm d(f, f);
    d.doLeiBie = QStringLiteral("E");
    d.iReaderClass = QStringLiteral("学生");
    d.Form_Load();
    exec(QStringLiteral("DELETE FROM jycs WHERE readerclass = '学生'"));
    d.text1(0)->setText(QStringLiteral("30"));
    fakeUi().answers = {MsgResult::Yes};
    d.command1(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("不存在'学生'的参数设定，取消该操作。"));
    EXPECT_EQ(fakeUi().messages.size(), 1u); // no question about the readers
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk WHERE daycount = 30")).toInt(), 0);
}

TEST_P(JycsFrmTest, DeleteRemovesTheSelectedRowsAndPrintNeedsRows)
{
    JycsFrm *f = open();
    f->grid1()->setCurrentCell(0, 0);
    f->grid1()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 13), true);
    fakeUi().answers = {MsgResult::Yes};
    f->command1(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("是否确定删除所选的读者类型的参数？"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM jycs")).toInt(), 0);
    EXPECT_EQ(f->grid1()->rowCount(), 1);
    EXPECT_EQ(f->lCounts()->text(), QStringLiteral("记录数：0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzlx")).toInt(), 3);

    fakeUi().reset();
    f->command1(1)->click();
    f->command1(4)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有可以打印的信息！"));
}

KORVEL_DB_TESTS(JycsFrmTest);
