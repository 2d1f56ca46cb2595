#pragma once
#include "common/login.h"
#include "common/ui/uiseam.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace korvel {

// What tells one program's login dialog from another's: its names, its
// right, how many wrong attempts it allows and what it says.
struct LoginProfile {
    QString objectName;                         // e.g. "BMLoginFrm", "XtszLoginFrm"
    QString caption;                            // e.g. "Korvel 登录编目子系统"
    Right right = Right::Cataloguing;
    int maxFailures = 3;                        // 0 = any number of attempts
    QString loginButtonName = QStringLiteral("cmdLogin");   // "CmdLogin" in administration
    // The captions of the two buttons; a "&" before a letter makes Alt+letter
    // press the button.
    QString loginCaption = QStringLiteral("登  陆");
    QString exitCaption = QStringLiteral("退  出");

    // A wrong name or password (while attempts remain).
    QString wrongText = QStringLiteral("用户名或用户密码输入错误，请核对后输入。");
    QString wrongTitle = QStringLiteral("操作提示");            // empty: the program's title
    MsgIcon wrongIcon = MsgIcon::Critical;
    bool clearPasswordOnWrong = false;

    // The last allowed wrong attempt (ends the program).
    QString tooManyText = QStringLiteral("对不起，已经三次输入错误，退出该系统。");
    QString tooManyTitle = QStringLiteral("操作提示");

    // A user without the right.
    QString noRightText;                        // e.g. "对不起，你没有使用“图书编目子系统”的权限。"
    QString noRightTitle = QStringLiteral("操作提示");          // empty: the program's title
    MsgIcon noRightIcon = MsgIcon::Critical;
    bool noRightEndsProgram = true;

    // Creates and shows the program's main window after a successful login;
    // the window owns itself (it lives until the program ends). May be empty.
    std::function<QWidget *()> openMainWindow;
};

// The one login dialog of the work programs, configured by a LoginProfile:
// user name, password, log in, exit, and the picture that opens the
// connection settings. Every attempt reads the connection setting anew.
// When the rules end the program the dialog closes with programEnded() set;
// the program's start then returns without running its event loop.
class LoginFrm : public QDialog {
    Q_OBJECT
public:
    explicit LoginFrm(LoginProfile profile, QWidget *parent = nullptr);

    // One login attempt, as the login button does.
    void cmdLogin_Click();
    // Shows the connection-settings dialog modally.
    void Image3_Click();

    // True when the rules ended the program (too many wrong attempts, or a
    // missing right where that ends it).
    bool programEnded() const { return m_programEnded; }
    // The main window opened by a successful login (null before, or when
    // the profile opens none).
    QWidget *mainWindow() const { return m_mainWindow; }
    // True after a successful login.
    bool loggedIn() const { return m_loggedIn; }
    const LoginCheck &check() const { return m_check; }
    const LoginProfile &profile() const { return m_profile; }

signals:
    // Emitted when the rules end the program, after the dialog has closed.
    void programEndRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endProgram();

    LoginProfile m_profile;
    LoginCheck m_check;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QPushButton *m_login;
    QPushButton *m_exit;
    QToolButton *m_image;
    bool m_programEnded = false;
    bool m_loggedIn = false;
    QPointer<QWidget> m_mainWindow;
};

} // namespace korvel
