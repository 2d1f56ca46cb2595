#include "circulation/readers/holidays.h"
#include "circulation/readers/ui/holidayfrm.h"
#include "support/blockdelete.h"
#include "common/ui/errmessagefrm.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/listdeleterace.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::DbTest;
using korvel::test::fakeUi;

class HolidayFrmTest : public DbTest {
protected:
    void TearDown() override
    {
        list.reset();
        DbTest::TearDown();
    }
    HolidayFrm *open()
    {
        list = std::make_unique<HolidayFrm>();
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->show();
        return list.get();
    }
    // The list's add or edit, with the dialog's three boxes filled.
    HolidayAddFrm *openDialog(bool adding, const QString &name, const QString &first, const QString &last)
    {
        adding ? list->command1(0)->click() : list->command1(3)->click();
        HolidayAddFrm *d = list->dialog();
        if (!d)
            return nullptr;
        QApplication::setActiveWindow(d);
        d->text1(0)->setText(name);
        d->text1(1)->setText(first);
        d->text1(2)->setText(last);
        return d;
    }
    QString cell(int row, int column) { return list->grid1()->item(row, column)->text(); }

    std::unique_ptr<HolidayFrm> list;
};

TEST_P(HolidayFrmTest, APeriodIsStoredInTheFixedFormAndShownInTheList)
{
    HolidayFrm *f = open();
    EXPECT_EQ(f->grid1()->rowCount(), 1);
    f->command1(3)->click(); // nothing to edit on the empty row
    EXPECT_EQ(f->dialog(), nullptr);

    HolidayAddFrm *d = openDialog(true, QStringLiteral("元旦"), QStringLiteral("2003-1-5"), QStringLiteral("2003-1-10"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("假期管理-添加"));
    d->command1(0)->click();
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'holiday' AND memo = '元旦'")).toString(),
              QStringLiteral("2003-01-05 2003-01-10"));
    ASSERT_EQ(f->grid1()->rowCount(), 1); // the empty row was filled
    EXPECT_EQ(cell(0, 1), QStringLiteral("2003-01-05  至  2003-01-10"));
    EXPECT_TRUE(d->text1(0)->text().isEmpty());

    // A last day before the first is refused.
    d->text1(0)->setText(QStringLiteral("国庆"));
    d->text1(1)->setText(QStringLiteral("2003-10-1"));
    d->text1(2)->setText(QStringLiteral("2003-9-30"));
    d->command1(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("假期开始时间不能大于结束时间。"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'holiday'")).toInt(), 1);
    d->text1(2)->setText(QStringLiteral("2003-10-7"));
    d->command1(1)->click();
    EXPECT_EQ(f->grid1()->rowCount(), 2);

    // Editing loads the days; the edit rewrites the row's code.
    f->grid1()->setCurrentCell(0, 0);
    f->command1(3)->click();
    d = f->dialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("假期管理-修改"));
    EXPECT_EQ(d->text1(0)->text(), QStringLiteral("元旦"));
    EXPECT_EQ(d->text1(1)->text(), QStringLiteral("2003-01-05"));
    EXPECT_EQ(d->text1(2)->text(), QStringLiteral("2003-01-10"));
    d->text1(2)->setText(QStringLiteral("2003-1-12"));
    d->command1(0)->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE memo = '元旦'")).toString(),
              QStringLiteral("2003-01-05 2003-01-12"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("2003-01-05  至  2003-01-12"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("假期管理-添加"));
}

// An edit of a period another desk deleted or renamed since the list was
// read: nothing is stored, the dialog says the period is gone and the list
// keeps what it showed.
TEST_P(HolidayFrmTest, AnEditOfAPeriodGoneMeanwhileSaysSo)
{
    const struct {
        const char *what;
        const char *meanwhile;
    } cases[] = {{"deleted", "DELETE FROM global WHERE type = 'holiday'"},
                 {"renamed", "UPDATE global SET memo = '新年' WHERE type = 'holiday'"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM global WHERE type = 'holiday'"));
        exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('holiday', '2003-01-05 2003-01-10', '元旦')"));
        HolidayFrm *f = open();
        f->grid1()->setCurrentCell(0, 0);
        f->command1(3)->click();
        HolidayAddFrm *d = f->dialog();
        ASSERT_TRUE(d);
        d->text1(2)->setText(QStringLiteral("2003-1-12"));
        exec(QString::fromUtf8(c.meanwhile));
        QString shown;
        fakeUi().reset();
        fakeUi().dialogHandlers[QStringLiteral("errMessageFrm")] = [&shown](QDialog *w) {
            shown = static_cast<ErrMessageFrm *>(w)->message();
            return int(QDialog::Rejected);
        };
        d->command1(1)->click();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("假期保存失败！详细资料如下："))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("假期‘元旦’已经不存在。"))) << shown.toStdString();
        EXPECT_EQ(cell(0, 1), QStringLiteral("2003-01-05  至  2003-01-10"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE code = '2003-01-05 2003-01-12'")).toInt(), 0);
    }
}

TEST_P(HolidayFrmTest, ATakenNameIsRefusedWhenTheNameBoxIsLeft)
{
    exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('holiday', '2003-10-01 2003-10-07', '国庆')"));
    HolidayFrm *f = open();
    EXPECT_EQ(cell(0, 0), QStringLiteral("国庆"));
    HolidayAddFrm *d = openDialog(true, QString(), QString(), QString());
    ASSERT_TRUE(d);
    d->text1(0)->setFocus();
    d->text1(0)->setText(QStringLiteral(" 国庆 "));
    d->text1(1)->setFocus();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("假期名称‘国庆’已经存在。"));
    EXPECT_TRUE(d->text1(0)->text().isEmpty());

    // The edit of that period may keep its name.
    fakeUi().reset();
    f->grid1()->setCurrentCell(0, 0);
    d = openDialog(false, QStringLiteral("国庆"), QStringLiteral("2003-10-01"), QStringLiteral("2003-10-07"));
    ASSERT_TRUE(d);
    d->text1(0)->setFocus();
    d->text1(1)->setFocus();
    EXPECT_TRUE(fakeUi().messages.empty());

    // Delete asks first and leaves the empty row.
    d->close();
    fakeUi().answers = {MsgResult::Yes};
    f->command1(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("是否确定删除所选的假期管理？"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'holiday'")).toInt(), 0);
    EXPECT_EQ(f->grid1()->rowCount(), 1);
    EXPECT_TRUE(cell(0, 0).isEmpty());
}

TEST_P(HolidayFrmTest, ADeleteOfSelectedRowsIsAllOrNone)
{
    exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('holiday', '2003-01-01 2003-01-02', '甲'), "
                        "('holiday', '2003-02-01 2003-02-02', '乙'), ('holiday', '2003-03-01 2003-03-02', '丙')"));
    Connection c = connect();
    const QString blocked = korvel::test::blockDelete(c, QStringLiteral("global"), QStringLiteral("memo"),
                                                      QStringLiteral("乙"));
    ASSERT_TRUE(blocked.isEmpty()) << blocked.toStdString();
    HolidayFrm *f = open();
    ASSERT_EQ(f->grid1()->rowCount(), 3);

    // The middle row cannot go: the error window shows why and every row stays.
    f->grid1()->setCurrentCell(0, 0);
    f->grid1()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 1), true);
    fakeUi().answers = {MsgResult::Yes};
    f->command1(1)->click();
    ASSERT_FALSE(fakeUi().dialogsShown.empty());
    EXPECT_EQ(fakeUi().dialogsShown.back(), QStringLiteral("errMessageFrm"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'holiday'")).toInt(), 3);
    ASSERT_EQ(f->grid1()->rowCount(), 3);
    EXPECT_EQ(cell(0, 0), QStringLiteral("甲"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("丙"));

    // The rows around it go together and leave the grid.
    f->grid1()->clearSelection();
    f->grid1()->setCurrentCell(2, 0);
    f->grid1()->setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 1), true);
    fakeUi().answers = {MsgResult::Yes};
    f->command1(1)->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'holiday'")).toInt(), 2);
    ASSERT_EQ(f->grid1()->rowCount(), 2);
    EXPECT_EQ(cell(1, 0), QStringLiteral("乙"));
}

// Three periods deleted while another desk deletes two of them, taking them
// in the opposite order: the list says how many it deleted and that the
// others were gone; a row of another kind with a period's name stays.
TEST_P(HolidayFrmTest, ADeleteMetByAnotherDesksDeleteSaysWhichRowsWereGone)
{
    const korvel::test::ListDeleteRace race{
        "假期管理",
        [this] {
            exec(QStringLiteral("DELETE FROM global WHERE type IN ('holiday', 'language')"));
            exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('holiday', '2003-01-01 2003-01-02', '甲'), "
                                "('holiday', '2003-02-01 2003-02-02', '乙'), ('holiday', '2003-03-01 2003-03-02', '丙'), "
                                "('language', '英语', '甲')"));
        },
        [this] {
            HolidayFrm *f = open();
            f->grid1()->setCurrentCell(0, 0);
            f->grid1()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, 1), true);
            return std::function<void()>([f] { f->command1(1)->click(); });
        },
        [](Connection &c) { return HolidayStore(c).remove({QStringLiteral("乙"), QStringLiteral("甲")}); },
        QStringLiteral("已删除1条记录；另有2条记录已经不存在（已在另一台电脑上删除）。"),
        QStringLiteral("操作提示"),
        [this] { return scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'holiday'")).toInt(); },
    };
    korvel::test::expectSlowOrderWords(race, setting(), backend());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'language' AND memo = '甲'")).toInt(), 1);
}

KORVEL_DB_TESTS(HolidayFrmTest);
