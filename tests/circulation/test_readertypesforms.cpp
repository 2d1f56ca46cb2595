#include "circulation/readers/readertypes.h"
#include "circulation/readers/ui/madddzlxfrm.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::DbTest;
using korvel::test::fakeUi;

class ReaderTypesFormTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('学生')"));
        exec(QStringLiteral("INSERT INTO jycs (readerclass, daycount) VALUES ('学生', 30)"));
        exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('一班')"));
    }
    // Runs the name dialog the list opens: types the name, presses the button.
    void answerDialog(const QString &objectName, const QString &name, const char *button)
    {
        fakeUi().dialogHandlers[objectName] = [name, button](QDialog *d) {
            auto *dialog = static_cast<NameDialog *>(d);
            dialog->text1()->setText(name);
            d->findChild<QPushButton *>(QString::fromLatin1(button))->click();
            return d->result();
        };
    }
    QStringList shownNames(const MadddzlxFrm &f)
    {
        QStringList names;
        for (int r = 0; r < f.grid1()->rowCount(); ++r)
            names << f.grid1()->item(r, 1)->text();
        return names;
    }
};

TEST_P(ReaderTypesFormTest, AddingATypeTellsWhereToSetItsRules)
{
    MadddzlxFrm f;
    f.LoadCombo(0);
    answerDialog(QStringLiteral("MaddDzlx1Frm"), QStringLiteral("教师"), "CmdSave");
    f.cmdDzcs(0)->click();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_EQ(fakeUi().messages[0].text, QStringLiteral("你已经增加了一个读者类型:教师,请到流通参数功能模块修改其流通参数"));
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("提示"));
    EXPECT_EQ(shownNames(f), (QStringList{QStringLiteral("学生"), QStringLiteral("教师")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM jycs WHERE readerclass = '教师' AND daycount = 0")).toInt(), 1);

    // Renaming 教师 to the existing 学生 is refused like an add.
    fakeUi().reset();
    answerDialog(QStringLiteral("MaddDzlx1Frm"), QStringLiteral("学生"), "CmdSave");
    f.grid1()->setCurrentCell(1, 1);
    f.cmdDzcs(1)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("该读者类型已经存在！不能重复添加！"));
    EXPECT_EQ(shownNames(f), (QStringList{QStringLiteral("学生"), QStringLiteral("教师")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzlx WHERE readerclass = '学生'")).toInt(), 1);
}

TEST_P(ReaderTypesFormTest, DeletingATypeWithRulesAsksTwiceAndNoKeepsBoth)
{
    MadddzlxFrm f;
    f.LoadCombo(0);
    fakeUi().answers = {MsgResult::Yes, MsgResult::No};
    f.cmdDzcs(2)->click();
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[1].defaultButton, MsgDefault::Second);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzlx")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM jycs")).toInt(), 1);

    fakeUi().answers = {MsgResult::Yes, MsgResult::Yes};
    f.cmdDzcs(2)->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzlx")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM jycs")).toInt(), 0);
    EXPECT_EQ(f.grid1()->rowCount(), 0);
}

TEST_P(ReaderTypesFormTest, BothUnitButtonsRefuseATakenName)
{
    MadddzlxFrm f;
    f.LoadCombo(1);
    EXPECT_TRUE(f.option1(1)->isChecked());
    EXPECT_EQ(f.grid1()->horizontalHeaderItem(1)->text(), QStringLiteral("读者单位"));
    for (const char *button : {"CmdAdd", "CmdSave"}) {
        fakeUi().reset();
        answerDialog(QStringLiteral("MadddzdwFrm"), QStringLiteral("一班"), button);
        f.cmdDzcs(0)->click();
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("输入的读者单位已经存在,请重新输入!")) << button;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzdw")).toInt(), 1);

    answerDialog(QStringLiteral("MadddzdwFrm"), QStringLiteral("二班"), "CmdSave");
    f.cmdDzcs(0)->click();
    EXPECT_EQ(shownNames(f), (QStringList{QStringLiteral("一班"), QStringLiteral("二班")}));
    // Units go without a question.
    fakeUi().reset();
    f.grid1()->setCurrentCell(0, 1);
    f.cmdDzcs(2)->click();
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT readunit FROM dzdw")).toString(), QStringLiteral("二班"));
}

KORVEL_DB_TESTS(ReaderTypesFormTest);
