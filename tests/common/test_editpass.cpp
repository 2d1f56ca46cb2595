#include "common/database.h"
#include "common/globals.h"
#include "common/passwordchange.h"
#include "common/passwords.h"
#include "common/ui/editpassfrm.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

class EditPassTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Connection c = connect();
        // The user table as the schema makes it, when the schema does not yet.
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS LibUse (userid %1, username VARCHAR(50), "
                              "password VARCHAR(255), borrow INTEGER DEFAULT 0, catalogue INTEGER DEFAULT 0, "
                              "cgk INTEGER DEFAULT 0, qkk INTEGER DEFAULT 0, system INTEGER DEFAULT 0, "
                              "web INTEGER DEFAULT 0)")
                   .arg(c.dialect().identityColumn()));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                           {QStringLiteral("zhang"), makeStoredPassword(QStringLiteral("old pw"))}))
            << c.errorText().toStdString();
        gOperatorName = QStringLiteral("zhang");
    }

    QString stored(const QString &user = QStringLiteral("zhang"))
    {
        return scalar(QStringLiteral("SELECT password FROM LibUse WHERE username = ?"), {user}).toString();
    }

    // Types the three boxes and clicks 确认, as the user does.
    void submit(EditPassFrm &f, const QString &old, const QString &neu, const QString &again)
    {
        const QString texts[3] = {old, neu, again};
        for (int i = 0; i < 3; ++i) {
            auto *box = f.findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(i));
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, texts[i]);
            EXPECT_EQ(box->text(), texts[i]);
        }
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("CmdOk")), Qt::LeftButton);
    }
};

TEST_P(EditPassTest, ChangesThePasswordOnlyAfterTheChecks)
{
    EditPassFrm f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("修改口令"));
    const QString before = stored();

    struct Case { QString old, neu, again, message; const char *focus; };
    const Case refused[] = {
        {QStringLiteral("wrong"), QStringLiteral("n"), QStringLiteral("n"),
         QStringLiteral("你输入的密码与登陆密码不符"), "Text1_0"},
        {QStringLiteral("old pw"), QStringLiteral("new"), QStringLiteral("NEW"),
         QStringLiteral("两次输入的密码不相符，请重新输入"), "Text1_1"},
        // An apostrophe is an ordinary character; only the mismatch stops the change.
        {QStringLiteral("old pw"), QStringLiteral("new"), QStringLiteral("new'"),
         QStringLiteral("两次输入的密码不相符，请重新输入"), "Text1_1"},
    };
    for (const Case &c : refused) {
        fakeUi().reset();
        submit(f, c.old, c.neu, c.again);
        ASSERT_EQ(fakeUi().texts(), QStringList{c.message}) << c.neu.toStdString();
        EXPECT_TRUE(f.isVisible());
        if (c.focus)
            EXPECT_EQ(f.focusWidget()->objectName(), QString::fromLatin1(c.focus));
    }
    EXPECT_EQ(stored(), before);

    fakeUi().reset();
    submit(f, QStringLiteral("old pw   "), QStringLiteral("new pw"), QStringLiteral("new pw"));
    ASSERT_EQ(fakeUi().texts(), QStringList{QStringLiteral("密码修改成功！请使用新密码！")});
    EXPECT_EQ(fakeUi().messages[0].title, QStringLiteral("提示"));
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(checkStoredPassword(QStringLiteral("new pw"), stored()));
    EXPECT_FALSE(checkStoredPassword(QStringLiteral("old pw"), stored()));
}

TEST_P(EditPassTest, EmptyNewPasswordIsAskedFirst)
{
    EditPassFrm f;
    f.show();
    const QString before = stored();
    fakeUi().answers = {MsgResult::No};
    submit(f, QStringLiteral("old pw"), QString(), QString());
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("你输入的密码是空的，确定要把密码设为空吗？(Y/N)")});
    EXPECT_EQ(fakeUi().messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(fakeUi().messages[0].defaultButton, MsgDefault::Second);
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(f.isVisible());

    fakeUi().reset();
    fakeUi().answers = {MsgResult::Yes};
    submit(f, QStringLiteral("old pw"), QString(), QString());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("密码修改成功！请使用新密码！"));
    EXPECT_TRUE(checkStoredPassword(QString(), stored()));
    EXPECT_FALSE(checkStoredPassword(QStringLiteral("old pw"), stored()));
}

TEST_P(EditPassTest, DeletedUserAndFailuresAreReported)
{
    exec(QStringLiteral("DELETE FROM LibUse WHERE username = 'zhang'"));
    {
        EditPassFrm f;
        f.show();
        submit(f, QStringLiteral("old pw"), QStringLiteral("x"), QStringLiteral("x"));
        EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("当前用户已经被删除！")});
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    fakeUi().reset();
    exec(QStringLiteral("DROP TABLE LibUse"));
    EditPassFrm f;
    f.show();
    submit(f, QStringLiteral("old pw"), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("密码修改失败！请使用原密码！")});
    EXPECT_TRUE(f.isVisible());
}

// The update changes the row only while it still holds the password that was
// checked; a change made meanwhile is not overwritten and is not a success.
TEST_P(EditPassTest, ReplaceCountsOnlyTheRowThatWasRead)
{
    Connection c = connect();
    bool failed = true;
    const auto user = PasswordChange::readUser(c, QStringLiteral("zhang"), &failed);
    ASSERT_TRUE(user);
    EXPECT_FALSE(failed);
    EXPECT_FALSE(PasswordChange::readUser(c, QStringLiteral("Zhang"), &failed));
    EXPECT_FALSE(failed);

    exec(QStringLiteral("UPDATE LibUse SET password = ? WHERE username = 'zhang'"),
         {makeStoredPassword(QStringLiteral("elsewhere"))});
    EXPECT_EQ(PasswordChange::replacePassword(c, QStringLiteral("zhang"), user->storedPassword,
                                              QStringLiteral("mine")), 0);
    EXPECT_TRUE(checkStoredPassword(QStringLiteral("elsewhere"), stored()));
    EXPECT_EQ(PasswordChange::replacePassword(c, QStringLiteral("zhang"), stored(), QStringLiteral("mine")), 1);
    EXPECT_TRUE(checkStoredPassword(QStringLiteral("mine"), stored()));
}

TEST(EditPassFrmTest, BoxesTakeTheOneLengthLimitAndShowStars)
{
    EditPassFrm f;
    for (int i = 0; i < 3; ++i) {
        auto *box = f.findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(i));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->maxLength(), kMaxPasswordLength);
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    }
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

KORVEL_DB_TESTS(EditPassTest);
