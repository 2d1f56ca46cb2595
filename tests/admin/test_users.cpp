#include "admin/ui/adminlogin.h"
#include "admin/ui/frmuserlogin.h"
#include "admin/ui/frmuserpower.h"
#include "admin/ui/xtszmainfrm.h"
#include "common/globals.h"
#include "common/login.h"
#include "common/passwordchange.h"
#include "common/passwords.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

namespace {


int rowOf(QTableWidget *grid, const QString &name)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 1) && grid->item(r, 1)->text() == name)
            return r;
    return -1;
}

// Adds a user through the entry boxes of the user list.
void typeUser(FrmUserLogin *list, const QString &name, const QString &password, const QString &confirmation)
{
    list->findChild<QPushButton *>(QStringLiteral("CmdAdd"))->click();
    list->findChild<QLineEdit *>(QStringLiteral("Text1_0"))->setText(name);
    list->findChild<QLineEdit *>(QStringLiteral("Text1_1"))->setText(password);
    list->findChild<QLineEdit *>(QStringLiteral("Text1_2"))->setText(confirmation);
    list->findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
}

} // namespace

class AdminUsersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connect();   // the schema with the built-in user
        setProgram(QStringLiteral("AdminDesk"), QStringLiteral("系统设置子系统"));
    }
    void addUser(const QString &name, const QString &password, int system)
    {
        exec(QStringLiteral("INSERT INTO LibUse (username, password, system) VALUES (?, ?, ?)"),
             {name, makeStoredPassword(password), system});
    }
    // One login attempt in a fresh login dialog; returns the dialog's state.
    bool login(LoginFrm &dlg, const QString &name, const QString &password)
    {
        dlg.findChild<QLineEdit *>(QStringLiteral("txtInName"))->setText(name);
        dlg.findChild<QLineEdit *>(QStringLiteral("txtInPassword"))->setText(password);
        dlg.findChild<QPushButton *>(QStringLiteral("CmdLogin"))->click();
        return dlg.loggedIn();
    }
};

TEST_P(AdminUsersTest, LoginNeedsTheSystemRightAndStaysOpen)
{
    addUser(QStringLiteral("clerk"), QStringLiteral("pw"), 0);
    LoginProfile profile = adminLoginProfile();
    profile.openMainWindow = nullptr;
    LoginFrm dlg(profile);
    EXPECT_EQ(dlg.objectName(), QStringLiteral("XtszLoginFrm"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Korvel 登录系统设置"));

    for (int attempt = 0; attempt < 4; ++attempt) {
        EXPECT_FALSE(login(dlg, QStringLiteral("clerk"), QStringLiteral("pw")));
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("对不起，你没有系统维护的权限"));
        EXPECT_EQ(fakeUi().messages.back().icon, MsgIcon::Warning);
        EXPECT_FALSE(dlg.programEnded());
    }
    EXPECT_FALSE(login(dlg, QStringLiteral("clerk"), QStringLiteral("wrong")));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("用户名或密码错误"));
    EXPECT_EQ(fakeUi().messages.back().title, QStringLiteral("系统设置子系统"));
    EXPECT_TRUE(dlg.findChild<QLineEdit *>(QStringLiteral("txtInPassword"))->text().isEmpty());
    EXPECT_FALSE(dlg.programEnded());

    const size_t before = fakeUi().messages.size();
    EXPECT_TRUE(login(dlg, QStringLiteral("system"), QString()));
    EXPECT_EQ(fakeUi().messages.size(), before);
    EXPECT_EQ(gOperatorName, QStringLiteral("system"));
}

TEST_P(AdminUsersTest, LoginOpensTheMainWindowWithItsStatusBar)
{
    LoginFrm dlg(adminLoginProfile());
    ASSERT_TRUE(login(dlg, QStringLiteral("system"), QString()));
    auto *main = qobject_cast<XtszMainFrm *>(dlg.mainWindow());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("Panel2"))->text(), QStringLiteral("操作员：  system"));
    EXPECT_TRUE(main->findChild<QLabel *>(QStringLiteral("Panel1"))->text().startsWith(QStringLiteral("当前日期：")));
    // The embedded database has no server: the file alone is named.
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("Panel3"))->text(),
              QStringLiteral("当前数据库：")
                  + (backend() == Backend::SQLite ? QString() : gServerName + QStringLiteral("上的"))
                  + QStringLiteral("【") + gDatabaseName + QStringLiteral("】"));
    fakeUi().answers = {MsgResult::No};
    EXPECT_FALSE(main->close());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("是否确定退出系统设置子系统？（Y/N）"));
    fakeUi().answers = {MsgResult::Yes};
    EXPECT_TRUE(main->close());   // deletes itself
}

TEST_P(AdminUsersTest, OnlySystemMayAuthoriseUsers)
{
    XtszMainFrm main;
    for (const QString &op : {QStringLiteral("clerk"), QStringLiteral("System")}) {
        gOperatorName = op;
        fakeUi().messages.clear();
        main.findChild<QAction *>(QStringLiteral("mnuUserPower"))->trigger();
        main.toolbarButton(3)->trigger();
        ASSERT_EQ(fakeUi().messages.size(), 2u);
        for (const auto &m : fakeUi().messages) {
            EXPECT_EQ(m.text, op + QStringLiteral(",你没有权限进行用户授权！"));
            EXPECT_EQ(m.title, QStringLiteral("操作提示"));
        }
        EXPECT_TRUE(fakeUi().dialogsShown.empty());
    }
    gOperatorName = QStringLiteral("system");
    main.toolbarButton(3)->trigger();
    EXPECT_EQ(fakeUi().dialogsShown, std::vector<QString>{QStringLiteral("frmUserLogin")});
}

TEST_P(AdminUsersTest, UserListLoginsAndPasswordChangeAgreeOnBlanks)
{
    // Written through the user list, checked by the login: names lose the
    // blanks at both ends, passwords only the trailing ones; "　" (U+3000)
    // is a blank like " ".
    const struct { const char16_t *name, *password, *stored, *loginName, *loginPassword; bool matches; } cases[] = {
        {u"　ann ", u" pw", u"ann", u"ann", u" pw", true},
        {u"bob", u"pw　", u"bob", u"bob", u"pw", true},
        {u"cy", u"pw", u"cy", u"　cy　", u"pw 　", true},
        {u"dee", u" pw", u"dee", u"dee", u"pw", false},
    };
    FrmUserLogin list;
    for (const auto &k : cases)
        typeUser(&list, QString::fromUtf16(k.name), QString::fromUtf16(k.password), QString::fromUtf16(k.password));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    Connection c = connect();
    LoginCheck check(Right::Administration, 0);
    for (const auto &k : cases) {
        SCOPED_TRACE(QString::fromUtf16(k.name).toStdString());
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse WHERE username = ?"),
                         {QString::fromUtf16(k.stored)})
                      .toInt(),
                  1);
        // NoRight: name and password matched, the right column is 0.
        EXPECT_EQ(check.attempt(c, QString::fromUtf16(k.loginName), QString::fromUtf16(k.loginPassword)),
                  k.matches ? LoginOutcome::NoRight : LoginOutcome::WrongCredentials);
    }

    // The change-password statements take the same forms.
    bool failed = false;
    const auto bob = PasswordChange::readUser(c, QStringLiteral("bob　"), &failed);
    ASSERT_TRUE(bob.has_value());
    EXPECT_EQ(PasswordChange::replacePassword(c, QStringLiteral(" bob"), bob->storedPassword,
                                              QStringLiteral(" new　")),
              1);
    EXPECT_EQ(check.attempt(c, QStringLiteral("bob"), QStringLiteral(" new")), LoginOutcome::NoRight);
    EXPECT_EQ(check.attempt(c, QStringLiteral("bob"), QStringLiteral("new")), LoginOutcome::WrongCredentials);
}

TEST_P(AdminUsersTest, AddUserSetRightsAndDelete)
{
    FrmUserLogin list;
    QTableWidget *grid = list.grid();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("system"));
    EXPECT_FALSE(list.findChild<QPushButton *>(QStringLiteral("cmdSave"))->isEnabled());

    // Passwords that differ, then a good entry with blanks around the name.
    typeUser(&list, QStringLiteral("O'Hara"), QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("两次输入的密码不相符！请重新输入！"));
    EXPECT_EQ(list.findChild<QLineEdit *>(QStringLiteral("Text1_0"))->text(), QStringLiteral("O'Hara"));
    typeUser(&list, QStringLiteral("  O'Hara "), QStringLiteral("secret "), QStringLiteral("secret"));
    EXPECT_EQ(fakeUi().messages.size(), 1u);
    ASSERT_GE(rowOf(grid, QStringLiteral("O'Hara")), 0);
    EXPECT_FALSE(list.findChild<QLineEdit *>(QStringLiteral("Text1_0"))->isEnabled());
    typeUser(&list, QStringLiteral("O'Hara  "), QString(), QString());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("用户【O'Hara】已经存在！请重新输入！"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse")).toInt(), 2);

    // The system user is neither deleted nor edited.
    grid->setCurrentCell(rowOf(grid, QStringLiteral("system")), 0);
    list.findChild<QPushButton *>(QStringLiteral("CmdDel"))->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("系统用户不能删除"));
    list.findChild<QPushButton *>(QStringLiteral("CmdEdit"))->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("系统用户拥有所有权限，不需要修改！"));
    EXPECT_TRUE(fakeUi().dialogsShown.empty());

    // Rights: the editor shows the stored rights and saves the boxes.
    grid->setCurrentCell(rowOf(grid, QStringLiteral("O'Hara")), 0);
    QString caption;
    fakeUi().dialogHandlers[QStringLiteral("frmUserPower")] = [&](QDialog *d) {
        caption = d->windowTitle();
        EXPECT_TRUE(d->findChild<QPushButton *>(QStringLiteral("CmdOk"))->isEnabled());
        d->findChild<QCheckBox *>(QStringLiteral("Check1_1"))->setChecked(true);   // catalogue
        d->findChild<QCheckBox *>(QStringLiteral("Check1_4"))->setChecked(true);   // system
        auto *always = d->findChild<QCheckBox *>(QStringLiteral("Check2_0"));
        always->click();
        EXPECT_TRUE(always->isChecked());
        d->findChild<QPushButton *>(QStringLiteral("CmdOk"))->click();
        return d->result();
    };
    fakeUi().menuAnswers = {5};
    list.popupMenu(QPoint());
    EXPECT_EQ(caption, QStringLiteral("权限设置----给用户【O'Hara】授权"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("权限授权成功！"));
    EXPECT_EQ(fakeUi().menus.back(), (QStringList{QStringLiteral("增加用户"), QStringLiteral("-"),
                                                 QStringLiteral("删除用户"), QStringLiteral("-"),
                                                 QStringLiteral("用户授权")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT catalogue + 10 * system + 100 * borrow FROM LibUse WHERE username = ?"),
                     {QStringLiteral("O'Hara")})
                  .toInt(),
              11);

    // The new user logs in with the name as stored and the password without its trailing blank.
    LoginProfile profile = adminLoginProfile();
    profile.openMainWindow = nullptr;
    LoginFrm dlg(profile);
    EXPECT_TRUE(login(dlg, QStringLiteral("O'Hara"), QStringLiteral("secret")));

    // Delete: No keeps the user, Yes removes it.
    grid->setCurrentCell(rowOf(grid, QStringLiteral("O'Hara")), 0);
    fakeUi().answers = {MsgResult::No};
    list.findChild<QPushButton *>(QStringLiteral("CmdDel"))->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("你确定要删除用户:'O'Hara'吗？(Y/N)"));
    EXPECT_EQ(fakeUi().messages.back().defaultButton, MsgDefault::Second);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse")).toInt(), 2);
    fakeUi().answers = {MsgResult::Yes};
    list.findChild<QPushButton *>(QStringLiteral("CmdDel"))->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse")).toInt(), 1);
    EXPECT_EQ(rowOf(grid, QStringLiteral("O'Hara")), -1);
}

TEST_P(AdminUsersTest, RightsEditorNeverSavesWhatItCouldNotRead)
{
    addUser(QStringLiteral("clerk"), QStringLiteral("pw"), 1);
    const QString id = scalar(QStringLiteral("SELECT userid FROM LibUse WHERE username = 'clerk'")).toString();

    // A user deleted after the editor read it: the save reports failure.
    FrmUserPower editor;
    editor.publicUserid = id;
    editor.dataFormat();
    auto *ok = editor.findChild<QPushButton *>(QStringLiteral("CmdOk"));
    ASSERT_TRUE(ok->isEnabled());
    EXPECT_TRUE(editor.findChild<QCheckBox *>(QStringLiteral("Check1_4"))->isChecked());
    exec(QStringLiteral("DELETE FROM LibUse WHERE userid = ?"), {id.toInt()});
    ok->click();
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("权限授权失败！错误原因如下：\n")));

    // A row that is not there, or cannot be read, keeps 确定 disabled and says why.
    addUser(QStringLiteral("clerk2"), QStringLiteral("pw"), 1);
    const QString id2 = scalar(QStringLiteral("SELECT userid FROM LibUse WHERE username = 'clerk2'")).toString();
    for (const bool broken : {false, true}) {
        if (broken)
            exec(QStringLiteral("ALTER TABLE LibUse DROP COLUMN web"));
        FrmUserPower second;
        second.publicUserid = broken ? id2 : id;
        fakeUi().messages.clear();
        second.dataFormat();
        auto *secondOk = second.findChild<QPushButton *>(QStringLiteral("CmdOk"));
        EXPECT_FALSE(secondOk->isEnabled());
        ASSERT_EQ(fakeUi().messages.size(), 1u);
        EXPECT_TRUE(fakeUi().messages[0].text.startsWith(QStringLiteral("读取用户权限失败！错误原因如下：\n")));
        second.CmdOk_Click();
        EXPECT_EQ(fakeUi().messages.size(), 1u);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT system + catalogue FROM LibUse WHERE username = 'clerk2'")).toInt(), 1);
}

TEST_P(AdminUsersTest, FailedInsertOfAUserIsReported)
{
    if (backend() == Backend::PostgreSQL)
        exec(QStringLiteral("ALTER TABLE LibUse ADD CONSTRAINT no_bob CHECK (username <> 'bob')"));
    else
        exec(QStringLiteral("CREATE TRIGGER no_bob BEFORE INSERT ON LibUse WHEN NEW.username = 'bob' "
                            "BEGIN SELECT RAISE(ABORT, 'no bob'); END"));
    FrmUserLogin list;
    typeUser(&list, QStringLiteral("bob"), QStringLiteral("x"), QStringLiteral("x"));
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().messages[0].text.startsWith(QStringLiteral("出现意外错误！详细信息如下：\n")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse")).toInt(), 1);
    EXPECT_FALSE(list.findChild<QLineEdit *>(QStringLiteral("Text1_0"))->isEnabled());
}

KORVEL_DB_TESTS(AdminUsersTest);
