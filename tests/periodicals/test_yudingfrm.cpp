#include "periodicals/ui/loadcheckdatafrm.h"
#include "periodicals/ui/yudingfrm.h"
#include "serialfixture.h"

#include "common/dialect.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QSqlQuery>
#include <QRadioButton>
#include <QTableWidget>

using namespace korvel;
using namespace korvel::periodicals;
using korvel::test::fakeUi;

namespace {
const QString kPrompt = QStringLiteral("操作提示");
const QString kLeaveQuestion = QStringLiteral("该期刊订购资料已经发生修改，是否保存修改？");
} // namespace

class YuDingTest : public korvel::test::SerialTest {
protected:
    // Answers the duplicate check: the option and the search text, searched.
    void scriptCheck(bool byTitle, const QString &typed)
    {
        fakeUi().dialogHandlers[QStringLiteral("loadCheckDatafrm")] = [=](QDialog *d) {
            auto *check = static_cast<loadCheckDatafrm *>(d);
            d->findChild<QRadioButton *>(byTitle ? QStringLiteral("Option1_0") : QStringLiteral("Option1_1"))
                ->setChecked(true);
            d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(typed);
            check->search();
            return d->result();
        };
    }
    static void fillRequired(YuDingfrm &f)
    {
        f.setField(Type, QStringLiteral("月刊"));
        f.setField(Language, QStringLiteral("中文"));
        f.setField(Year, QStringLiteral("2024"));
        f.setField(Price, QStringLiteral("12.5"));
        f.setField(Count, QStringLiteral("4"));
    }
    static QPushButton *saveButton(const YuDingfrm &f) { return f.findChild<QPushButton *>(QStringLiteral("Command2_1")); }
};

TEST_P(YuDingTest, ANewTitleIsSavedUnderANewIdAndThenUpdated)
{
    exec(QStringLiteral("DELETE FROM global WHERE type = 'qkid'"));
    YuDingfrm f;
    EXPECT_EQ(f.addType(), 100);
    EXPECT_TRUE(f.textBox(Name)->isReadOnly());
    EXPECT_EQ(f.combo(0)->count(), 1);
    scriptCheck(true, QStringLiteral("无此刊"));
    f.addClick();
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("loadCheckDatafrm")});
    EXPECT_EQ(f.addType(), 1);
    for (int i = 0; i < kSubscriptionFields; ++i)
        EXPECT_EQ(f.field(i), i == Name ? QStringLiteral("无此刊") : QString()) << i;
    EXPECT_TRUE(saveButton(f)->isEnabled());
    EXPECT_FALSE(f.textBox(Name)->isReadOnly());

    fillRequired(f);
    EXPECT_EQ(f.field(Amount), QStringLiteral("50.00"));
    f.setField(Count, QString());
    EXPECT_EQ(f.field(Amount), QStringLiteral("0.00"));
    f.setField(Count, QStringLiteral("4"));
    f.setField(Publisher, QStringLiteral("O'Reilly"));
    ASSERT_TRUE(f.saveClick()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.QKIDs(), 1);
    EXPECT_EQ(f.addType(), 10);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("期刊征订-1"));
    EXPECT_FALSE(saveButton(f)->isEnabled());
    EXPECT_EQ(text(QStringLiteral("SELECT code FROM global WHERE type = 'qkid'")), QStringLiteral("2"));
    Connection c = connect();
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT name, status, yddate, ydname, publisher, \"count\", zdcode, memo, issn, "
                                      "dates, type, lagclass FROM qk"),
                       {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("无此刊"));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(toDate(q.value(2)), QDate(2024, 3, 5));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("li"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("O'Reilly"));
    EXPECT_EQ(q.value(5).toInt(), 4);
    for (int i = 6; i <= 8; ++i)
        EXPECT_TRUE(q.value(i).isNull()) << i;
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("2024"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM qk").arg(c.dialect().fen(QStringLiteral("jine")))).toLongLong(), 5000);

    // A second save updates the same row.
    f.setField(Count, QStringLiteral("2"));
    EXPECT_TRUE(f.saveClick());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qk")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM qk").arg(c.dialect().fen(QStringLiteral("jine")))).toLongLong(), 2500);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
}

TEST_P(YuDingTest, LeavingFieldsNormalisesAndAsks)
{
    YuDingfrm f;
    scriptCheck(true, QStringLiteral("新刊"));
    f.addClick();

    f.setField(Issn, QStringLiteral(" 2434561x "));
    EXPECT_TRUE(f.leaveText(Issn));
    EXPECT_EQ(f.field(Issn), QStringLiteral("2434-561Ⅹ"));
    EXPECT_TRUE(fakeUi().messages.empty());
    f.setField(Issn, QStringLiteral("03178472"));
    fakeUi().answers = {MsgResult::No};
    EXPECT_FALSE(f.leaveText(Issn));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("error：校验位不正确！应该为1\r\n是否使用该错误的ISSN号？(y/n)"));
    EXPECT_EQ(f.field(Issn), QStringLiteral("0317-8472"));
    fakeUi().answers = {MsgResult::Yes};
    EXPECT_TRUE(f.leaveText(Issn));

    f.setField(Price, QStringLiteral("12.50"));
    EXPECT_TRUE(f.leaveText(Price));
    EXPECT_EQ(f.field(Price), QStringLiteral("12.5"));
    f.setField(Count, QStringLiteral("4x"));
    EXPECT_FALSE(f.leaveText(Count));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效数字格式，取消该操作。"));
    EXPECT_EQ(f.field(Count), QString());

    fakeUi().reset();
    f.setField(Type, QStringLiteral("季刊X"));
    fakeUi().answers = {MsgResult::Yes};
    EXPECT_TRUE(f.leaveCombo(0));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("期刊类型：‘季刊X’不存在，是否添加。"));
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'qktype' AND code = ?"),
                     {QStringLiteral("季刊X")}).toInt(), 1);
    EXPECT_EQ(f.combo(0)->findText(QStringLiteral("季刊X")), 1);
    f.setField(Language, QStringLiteral("拉丁文"));
    fakeUi().answers = {MsgResult::No};
    EXPECT_FALSE(f.leaveCombo(1));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("作品语言：‘拉丁文’不存在，是否添加。"));
    EXPECT_EQ(f.field(Language), QString());

    f.setField(Year, QStringLiteral("2002"));
    EXPECT_TRUE(f.leaveCombo(2));
    EXPECT_EQ(f.field(Year), QStringLiteral("2002"));
    f.setField(Year, QStringLiteral("abcd"));
    EXPECT_FALSE(f.leaveCombo(2));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("无效期刊发行期间（如：2002）。"));
    EXPECT_EQ(f.field(Year), QString());
}

// A new language reaches the table only through its question, also when
// the save left no box: after the type's question (answered 是), a new
// language saved at once or through the question before navigating.
TEST_P(YuDingTest, ALanguageWithoutItsRowIsAskedForHoweverTheSaveCame)
{
    const QString language = QStringLiteral("作品语言：‘拉丁文’不存在，是否添加。");
    YuDingfrm f;
    scriptCheck(true, QStringLiteral("新刊"));
    f.addClick();
    fillRequired(f);
    f.setField(Type, QStringLiteral("季刊X"));
    fakeUi().answers = {MsgResult::Yes};
    ASSERT_TRUE(f.leaveCombo(0));
    f.setField(Language, QStringLiteral("拉丁文"));
    fakeUi().reset();
    fakeUi().answers = {MsgResult::No};
    EXPECT_FALSE(f.saveClick());
    EXPECT_EQ(fakeUi().texts(), QStringList{language});
    EXPECT_EQ(f.field(Language), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qk")).toInt(), 0);

    f.setField(Language, QStringLiteral("拉丁文"));
    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes, MsgResult::Yes};
    f.navigate(2);
    EXPECT_EQ(fakeUi().texts(), (QStringList{kLeaveQuestion, language}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'language' AND code = ?"),
                     {QStringLiteral("拉丁文")}).toInt(), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT lagclass FROM qk")), QStringLiteral("拉丁文"));
    EXPECT_EQ(text(QStringLiteral("SELECT type FROM qk")), QStringLiteral("季刊X"));
}

// The language box is left when the focus moves on, not when a message box
// or a popup list takes it over the window.
TEST_P(YuDingTest, AMessageBoxOverTheWindowIsNoLeaving)
{
    YuDingfrm f;
    scriptCheck(true, QStringLiteral("新刊"));
    f.addClick();
    f.setField(Language, QStringLiteral("拉丁文"));
    fakeUi().reset();
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent away(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(f.combo(1), &away);
    }
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    fakeUi().answers = {MsgResult::Yes};
    QFocusEvent left(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(f.combo(1), &left);
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("作品语言：‘拉丁文’不存在，是否添加。")});
}

TEST_P(YuDingTest, AnEditWritesOnlyChangedFieldsAndEmptyAsNull)
{
    addSubscription(5, QStringLiteral("读者"), QStringLiteral("2024"), QStringLiteral("Z01"));
    YuDingfrm f;
    f.navigate(0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("期刊征订-5"));
    EXPECT_EQ(f.addType(), 10);
    EXPECT_EQ(f.field(ZdCode), QStringLiteral("Z01"));
    EXPECT_EQ(f.field(Price), QStringLiteral("10.00"));
    EXPECT_FALSE(saveButton(f)->isEnabled());
    // Another desk changes the title meanwhile; this form writes only 征订编号.
    exec(QStringLiteral("UPDATE qk SET name = ? WHERE qkid = 5"), {QStringLiteral("读者文摘")});
    f.setField(ZdCode, QString());
    EXPECT_TRUE(f.saveClick());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT zdcode FROM qk WHERE qkid = 5")).isNull());
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM qk WHERE qkid = 5")), QStringLiteral("读者文摘"));

    // Past the last entry: an empty position where nothing can be typed.
    f.navigate(2);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("期刊征订-空"));
    EXPECT_EQ(f.addType(), 100);
    EXPECT_TRUE(f.textBox(Name)->isReadOnly());
    EXPECT_TRUE(f.combo(0)->lineEdit()->isReadOnly());
    f.navigate(2);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("期刊征订-空"));
    f.navigate(0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("期刊征订-5"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
}

TEST_P(YuDingTest, TheLeavingQuestionSavesOrStops)
{
    addSubscription(5, QStringLiteral("读者"), QStringLiteral("2024"));
    {
        YuDingfrm f;
        f.show();
        f.navigate(0);
        // Text read as 0 or a fractional count never reaches the table.
        f.setField(Count, QStringLiteral("2.5"));
        fakeUi().answers = {MsgResult::Yes};
        f.navigate(2);
        EXPECT_EQ(fakeUi().texts(), (QStringList{kLeaveQuestion, QStringLiteral("无效数字格式，取消该操作。")}));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("期刊征订-5"));
        EXPECT_TRUE(saveButton(f)->isEnabled());
        EXPECT_EQ(scalar(QStringLiteral("SELECT \"count\" FROM qk")).toInt(), 1);

        // 关闭 on an empty title, answered Yes: the title message, the form stays.
        f.setField(Count, QStringLiteral("3"));
        f.setField(Name, QString());
        fakeUi().reset();
        fakeUi().answers = {MsgResult::Yes};
        f.findChild<QPushButton *>(QStringLiteral("Command2_2"))->click();
        EXPECT_EQ(fakeUi().texts(), (QStringList{kLeaveQuestion, QStringLiteral("期刊征订'期刊名称'不能为空，取消该操作。")}));
        EXPECT_TRUE(f.isVisible());

        // The close box asks the same; No closes without saving.
        fakeUi().reset();
        fakeUi().answers = {MsgResult::No};
        EXPECT_TRUE(f.close());
        EXPECT_EQ(fakeUi().texts(), QStringList{kLeaveQuestion});
    }
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM qk")), QStringLiteral("读者"));
}

TEST_P(YuDingTest, AFailedSaveKeepsModeCaptionAndSave)
{
    YuDingfrm f;
    scriptCheck(true, QStringLiteral("无此刊"));
    f.addClick();
    fillRequired(f);
    f.setField(Name, QString(31, QChar(u'刊'))); // wider than the column
    EXPECT_FALSE(f.saveClick());
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("出现意外错误！"))) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.addType(), 1);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("期刊征订管理"));
    EXPECT_TRUE(saveButton(f)->isEnabled());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qk")).toInt(), 0);
}

TEST_P(YuDingTest, DuplicateCheckFindsCopiesAndCancels)
{
    addSubscription(3, QStringLiteral("O'Brien Review"), QStringLiteral("2023"), QStringLiteral("Z9"),
                    QStringLiteral("0317-8471"), 4);
    addSubscription(4, QStringLiteral("100% 读者"), QStringLiteral("2024"));
    exec(QStringLiteral("UPDATE qk SET price = '25.00', jine = '99.00', memo = NULL WHERE qkid = 3"));
    YuDingfrm f;

    // By title as typed (apostrophe and % are ordinary characters).
    for (const auto &[typed, rows] : {std::pair{QStringLiteral("O'Brien"), 1}, std::pair{QStringLiteral("%"), 1},
                                      std::pair{QStringLiteral("o'brien"), 1}}) {
        loadCheckDatafrm check(&f, &f);
        check.findChild<QRadioButton *>(QStringLiteral("Option1_0"))->setChecked(true);
        check.findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(typed);
        check.search();
        EXPECT_EQ(check.grid()->rowCount(), rows) << typed.toStdString();
        EXPECT_TRUE(check.findChild<QPushButton *>(QStringLiteral("Command1_2"))->isEnabled());
    }
    // By ISSN, normalised first; 取消 leaves the form as it was.
    {
        loadCheckDatafrm check(&f, &f);
        auto *box = check.findChild<QLineEdit *>(QStringLiteral("Text1"));
        check.gridPopup(QPoint()); // before a search 套录 does nothing
        box->setText(QStringLiteral("03178471"));
        check.search();
        EXPECT_EQ(box->text(), QStringLiteral("0317-8471"));
        ASSERT_EQ(check.grid()->rowCount(), 1);
        EXPECT_EQ(check.grid()->item(0, 0)->text(), QStringLiteral("3"));
        EXPECT_EQ(check.grid()->item(0, 3)->text(), QStringLiteral("0317-8471"));
        check.findChild<QPushButton *>(QStringLiteral("Command1_3"))->click();
        EXPECT_EQ(f.addType(), 100);
        box->clear();
        check.search();
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请输入查询条件，取消该操作。"));
    }
    // 套录 through the popup: the stored amount, a new id on saving.
    fakeUi().reset();
    fakeUi().dialogHandlers[QStringLiteral("loadCheckDatafrm")] = [](QDialog *d) {
        auto *check = static_cast<loadCheckDatafrm *>(d);
        d->findChild<QLineEdit *>(QStringLiteral("Text1"))->setText(QStringLiteral("0317-8471"));
        check->search();
        fakeUi().menuAnswers = {1};
        check->gridPopup(QPoint());
        return d->result();
    };
    f.addClick();
    EXPECT_EQ(f.addType(), 1);
    EXPECT_EQ(f.field(Name), QStringLiteral("O'Brien Review"));
    EXPECT_EQ(f.field(Amount), QStringLiteral("99.00"));
    EXPECT_EQ(f.field(Memo), QString());
    EXPECT_EQ(fakeUi().menus.back(), (QStringList{"&C  套录", "-", "&X  取消"}));
    ASSERT_TRUE(f.saveClick()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.QKIDs(), 5);
    Connection c = connect();
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM qk WHERE qkid = 5").arg(c.dialect().fen(QStringLiteral("jine"))))
                  .toLongLong(),
              9900);
    EXPECT_EQ(text(QStringLiteral("SELECT ydname FROM qk WHERE qkid = 5")), QStringLiteral("li"));
}

KORVEL_DB_TESTS(YuDingTest);
