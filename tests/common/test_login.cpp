#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/login.h"
#include "common/passwords.h"
#include "common/settings.h"
#include "common/ui/editpassfrm.h"
#include "common/ui/loginfrm.h"
#include "support/connectionbox.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {

const QString kWrong = QStringLiteral("用户名或用户密码输入错误，请核对后输入。");
const QString kThree = QStringLiteral("对不起，已经三次输入错误，退出该系统。");
const QString kNoRight = QStringLiteral("对不起，你没有使用“图书编目子系统”的权限。");

LoginProfile catalogueProfile(int *opened)
{
    LoginProfile p;
    p.objectName = QStringLiteral("BMLoginFrm");
    p.caption = QStringLiteral("Korvel 登录编目子系统");
    p.noRightText = kNoRight;
    p.openMainWindow = [opened] { ++*opened; return static_cast<QWidget *>(nullptr); };
    return p;
}

void type(LoginFrm &f, const QString &name, const QString &password)
{
    f.findChild<QLineEdit *>(QStringLiteral("txtInName"))->setText(name);
    f.findChild<QLineEdit *>(QStringLiteral("txtInPassword"))->setText(password);
}

void press(LoginFrm &f)
{
    f.findChild<QPushButton *>(f.profile().loginButtonName)->click();
}

} // namespace

class LoginTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        addUser(QStringLiteral("cat"), QStringLiteral("pw1"), 1);
        addUser(QStringLiteral("clerk"), QStringLiteral("pw2"), 0);
        addUser(QStringLiteral("O'Hara"), QStringLiteral("it's"), 1);
        gOperatorName.clear();
    }
    void addUser(const QString &name, const QString &password, int catalogue)
    {
        exec(QStringLiteral("INSERT INTO LibUse (username, password, catalogue) VALUES (?, ?, ?)"),
             {name, makeStoredPassword(password), catalogue});
    }
};

TEST_P(LoginTest, CheckCountsOnlyWrongNamesAndPasswords)
{
    struct Step { const char *name; const char *password; LoginOutcome outcome; int failures; };
    const Step steps[] = {
        {"O'Hara", "it's", LoginOutcome::Success, 0},    // apostrophes are ordinary characters
        {"nobody", "pw1", LoginOutcome::WrongCredentials, 1},
        {"cat", "PW1", LoginOutcome::WrongCredentials, 2},
        {"clerk", "pw2", LoginOutcome::NoRight, 2},
        {"  cat ", "pw1", LoginOutcome::Success, 2},     // blanks around the name: the row still matches
        {"cat", "bad", LoginOutcome::TooManyFailures, 3},
    };
    Connection c = connect();
    LoginCheck check(Right::Cataloguing, 3);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(check.attempt(c, QString::fromUtf8(s.name), QString::fromUtf8(s.password)), s.outcome);
        EXPECT_EQ(check.failures(), s.failures);
    }

    // Any number of attempts when the profile allows it; other rights read their own column.
    LoginCheck admin(Right::Administration, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(admin.attempt(c, QStringLiteral("cat"), QStringLiteral("x")), LoginOutcome::WrongCredentials);
    EXPECT_EQ(admin.attempt(c, QStringLiteral("cat"), QStringLiteral("pw1")), LoginOutcome::NoRight);
    EXPECT_EQ(admin.attempt(c, QStringLiteral("system"), QString()), LoginOutcome::Success);

    // A failed statement is reported and not counted.
    exec(QStringLiteral("DROP TABLE LibUse"));
    EXPECT_EQ(check.attempt(c, QStringLiteral("cat"), QStringLiteral("pw1")), LoginOutcome::QueryFailed);
    EXPECT_FALSE(check.errorText().isEmpty());
    EXPECT_EQ(check.failures(), 3);
}

TEST_P(LoginTest, UnknownNameCostsTheSameHashAsAKnownOne)
{
    Connection c = connect();
    LoginCheck check(Right::Cataloguing, 0);
    const struct { const char *name; LoginOutcome outcome; } cases[] = {
        {"nobody", LoginOutcome::WrongCredentials},
        {"cat", LoginOutcome::WrongCredentials},
    };
    for (const auto &k : cases) {
        const quint64 before = passwordChecksRun();
        EXPECT_EQ(check.attempt(c, QString::fromUtf8(k.name), QStringLiteral("guess")), k.outcome);
        EXPECT_EQ(passwordChecksRun() - before, 1u) << k.name;
    }
    // A row whose stored text is unusable is no shortcut either.
    exec(QStringLiteral("UPDATE LibUse SET password = '' WHERE username = 'clerk'"));
    const quint64 before = passwordChecksRun();
    EXPECT_EQ(check.attempt(c, QStringLiteral("clerk"), QString()), LoginOutcome::WrongCredentials);
    EXPECT_EQ(passwordChecksRun() - before, 1u);
}

TEST_P(LoginTest, ThirdWrongAttemptEndsTheProgram)
{
    int opened = 0;
    LoginFrm f(catalogueProfile(&opened));
    EXPECT_EQ(f.objectName(), QStringLiteral("BMLoginFrm"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Korvel 登录编目子系统"));

    // An apostrophe is an ordinary character: here simply a wrong password, counted.
    type(f, QStringLiteral("cat"), QStringLiteral("it's"));
    press(f);
    type(f, QStringLiteral("cat"), QStringLiteral("bad"));
    press(f);
    ASSERT_EQ(fakeUi().messages.size(), 2u);
    EXPECT_EQ(fakeUi().messages[0].text, kWrong);
    EXPECT_EQ(fakeUi().messages[1].text, kWrong);
    EXPECT_EQ(fakeUi().messages[1].icon, MsgIcon::Critical);
    EXPECT_EQ(fakeUi().messages[1].title, QStringLiteral("操作提示"));
    EXPECT_FALSE(f.programEnded());
    // Both boxes keep their text after a wrong attempt.
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("txtInPassword"))->text(), QStringLiteral("bad"));

    press(f);
    EXPECT_EQ(fakeUi().lastText(), kThree);
    EXPECT_TRUE(f.programEnded());
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(opened, 0);
}

TEST_P(LoginTest, MissingRightEndsTheProgramWithItsOwnMessage)
{
    // An empty title stands for the program's own.
    const QString name = programName(), title = programTitle();
    setProgram(QStringLiteral("AdminDesk"), QStringLiteral("系统设置子系统"));
    struct Restore {
        QString name, title;
        ~Restore() { setProgram(name, title); }
    } restore{name, title};

    int opened = 0;
    LoginFrm f(catalogueProfile(&opened));
    type(f, QStringLiteral("cat"), QStringLiteral("bad"));
    press(f);
    press(f);
    type(f, QStringLiteral("clerk"), QStringLiteral("pw2"));
    press(f);
    EXPECT_EQ(fakeUi().lastText(), kNoRight);
    EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Critical);
    EXPECT_TRUE(f.programEnded());
    EXPECT_EQ(opened, 0);

    // A profile whose missing right keeps the dialog open (administration).
    LoginProfile admin = catalogueProfile(&opened);
    admin.objectName = QStringLiteral("XtszLoginFrm");
    admin.loginButtonName = QStringLiteral("CmdLogin");
    admin.right = Right::Administration;
    admin.maxFailures = 0;
    admin.wrongText = QStringLiteral("用户名或密码错误");
    admin.wrongTitle.clear();
    admin.clearPasswordOnWrong = true;
    admin.noRightText = QStringLiteral("对不起，你没有系统维护的权限");
    admin.noRightIcon = MsgIcon::Warning;
    admin.noRightTitle.clear();
    admin.noRightEndsProgram = false;
    LoginFrm a(admin);
    type(a, QStringLiteral("cat"), QStringLiteral("pw1"));
    for (int i = 0; i < 4; ++i)
        press(a);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("对不起，你没有系统维护的权限"));
    EXPECT_FALSE(a.programEnded());
    type(a, QStringLiteral("cat"), QStringLiteral("x"));
    for (int i = 0; i < 4; ++i)
        press(a);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("用户名或密码错误"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("系统设置子系统"));
    EXPECT_TRUE(a.findChild<QLineEdit *>(QStringLiteral("txtInPassword"))->text().isEmpty());
    EXPECT_FALSE(a.programEnded());
}

TEST_P(LoginTest, SuccessKeepsTheNameAsTypedAndOpensTheMainWindow)
{
    int opened = 0;
    LoginFrm f(catalogueProfile(&opened));
    type(f, QStringLiteral(" cat "), QStringLiteral("pw1"));
    // Enter in the name box only moves on; Enter in the password box logs in.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(f.findChild<QLineEdit *>(QStringLiteral("txtInName")), &enter);
    EXPECT_EQ(opened, 0);
    QCoreApplication::sendEvent(f.findChild<QLineEdit *>(QStringLiteral("txtInPassword")), &enter);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(fakeUi().messages.empty());
    EXPECT_TRUE(f.loggedIn());
    EXPECT_FALSE(f.programEnded());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gOperatorName, QStringLiteral(" cat "));
}

// A name and a password with apostrophes log in and can change the password.
TEST_P(LoginTest, UserWithApostrophesLogsInAndChangesThePassword)
{
    // Typed with blanks around it: the operator keeps them, the row is found without.
    int opened = 0;
    LoginFrm f(catalogueProfile(&opened));
    type(f, QStringLiteral(" O'Hara "), QStringLiteral("it's"));
    press(f);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_TRUE(f.loggedIn());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(gOperatorName, QStringLiteral(" O'Hara "));

    EditPassFrm edit;
    edit.show();
    const QString texts[3] = {QStringLiteral("it's"), QStringLiteral("'new'"), QStringLiteral("'new'")};
    for (int i = 0; i < 3; ++i)
        edit.findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(i))->setText(texts[i]);
    edit.findChild<QPushButton *>(QStringLiteral("CmdOk"))->click();
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("密码修改成功！请使用新密码！")});
    EXPECT_EQ(edit.result(), QDialog::Accepted);

    Connection c = connect();
    LoginCheck check(Right::Cataloguing, 3);
    EXPECT_EQ(check.attempt(c, QStringLiteral("O'Hara"), QStringLiteral("it's")), LoginOutcome::WrongCredentials);
    EXPECT_EQ(check.attempt(c, QStringLiteral("O'Hara"), QStringLiteral("'new'")), LoginOutcome::Success);
}

TEST_P(LoginTest, MissingSettingIsAskedForAgainAndQueryFailureIsNotCounted)
{
    int opened = 0;
    LoginFrm f(catalogueProfile(&opened));
    type(f, QStringLiteral("cat"), QStringLiteral("bad"));
    press(f);   // one wrong attempt

    const QString saved = setting();
    QFile::remove(settingsFile(QStringLiteral("vuzoravo")));
    // Yes, the settings dialog is left without saving, the question comes again; No ends the attempt.
    fakeUi().answers = {MsgResult::Yes, MsgResult::No};
    press(f);
    ASSERT_EQ(fakeUi().messages.size(), 3u);
    EXPECT_EQ(fakeUi().messages[1].text, QStringLiteral("无法取得正确连接数据库的信息!现在输入吗?"));
    EXPECT_EQ(fakeUi().messages[2].text, fakeUi().messages[1].text);
    EXPECT_EQ(fakeUi().messages[2].title, QStringLiteral("管理系统操作提示"));
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmODBC")});
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("txtInName"))->text(), QStringLiteral("cat"));

    ASSERT_TRUE(writeConnectionSetting(saved));
    exec(QStringLiteral("ALTER TABLE LibUse RENAME TO LibUse_gone"));
    press(f);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("[")));
    EXPECT_TRUE(fakeUi().lastText().endsWith(QStringLiteral("]\n是否重新输入连接数据库的信息？")));
    EXPECT_EQ(f.check().failures(), 1);
    exec(QStringLiteral("ALTER TABLE LibUse_gone RENAME TO LibUse"));
    press(f);
    EXPECT_EQ(fakeUi().lastText(), kWrong);
    EXPECT_FALSE(f.programEnded());
    press(f);
    EXPECT_TRUE(f.programEnded());

    // The picture opens the connection settings.
    LoginFrm g(catalogueProfile(&opened));
    g.findChild<QToolButton *>(QStringLiteral("Image3"))->click();
    EXPECT_EQ(fakeUi().dialogsShown.size(), 2u);
    EXPECT_EQ(g.findChild<QToolButton *>(QStringLiteral("Image3"))->toolTip(),
              QStringLiteral("单击此处重定向数据源"));
}

KORVEL_DB_TESTS(LoginTest);

// A login on a library it cannot reach: the connection-failure box, nobody
// logged in and no attempt counted.
TEST_P(LoginTest, AnUnreachableLibraryIsToldInTheConnectionFailureBox)
{
    int opened = 0;
    LoginFrm f(catalogueProfile(&opened));
    type(f, QStringLiteral("cat"), QStringLiteral("pw1"));
    korvel::test::expectEachLossInTheConnectionFailureBox(*this, [&f] {
        press(f);
        EXPECT_EQ(fakeUi().messages.size(), 1u);
    });
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(f.check().failures(), 0);
    EXPECT_FALSE(f.programEnded());
    EXPECT_TRUE(gOperatorName.isEmpty());
}
