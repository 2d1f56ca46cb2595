#include "common/ui/loginfrm.h"
#include "common/connectionstring.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/passwords.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
}

LoginFrm::LoginFrm(LoginProfile profile, QWidget *parent)
    : QDialog(parent), m_profile(std::move(profile)), m_check(m_profile.right, m_profile.maxFailures)
{
    setObjectName(m_profile.objectName);
    setWindowTitle(m_profile.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtInName"));
    setTypingLimit(m_name, kMaxUserNameLength);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtInPassword"));
    m_password->setMaxLength(kMaxPasswordLength);
    m_password->setEchoMode(QLineEdit::Password);
    for (QLineEdit *box : {m_name, m_password})
        box->installEventFilter(this);

    m_login = new QPushButton(m_profile.loginCaption, this);
    m_login->setObjectName(m_profile.loginButtonName);
    m_exit = new QPushButton(m_profile.exitCaption, this);
    m_exit->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton *b : {m_login, m_exit}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    m_image = new QToolButton(this);
    m_image->setObjectName(QStringLiteral("Image3"));
    m_image->setAutoRaise(true);
    m_image->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    m_image->setCursor(Qt::PointingHandCursor);
    m_image->setToolTip(QStringLiteral("单击此处重定向数据源"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("用户名:"), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("密     码:"), this), 1, 0);
    grid->addWidget(m_password, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_image);
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_exit);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);

    connect(m_login, &QPushButton::clicked, this, &LoginFrm::cmdLogin_Click);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_image, &QToolButton::clicked, this, &LoginFrm::Image3_Click);
    m_name->setFocus();
}

bool LoginFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == m_name)
                m_password->setFocus();
            else if (watched == m_password)
                cmdLogin_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoginFrm::Image3_Click()
{
    SubLib::ShowConnectionDialog(this);
}

void LoginFrm::endProgram()
{
    m_programEnded = true;
    reject();
    emit programEndRequested();
}

void LoginFrm::cmdLogin_Click()
{
    // The setting is read anew at every attempt; while it is absent the
    // user is asked to enter it.
    for (;;) {
        gConnectionString = readConnectionSetting();
        if (gConnectionString != kNoSetting)
            break;
        if (msgBox(QStringLiteral("无法取得正确连接数据库的信息!现在输入吗?"), MsgButtons::YesNo,
                   MsgIcon::Information, QStringLiteral("管理系统操作提示"), this)
            != MsgResult::Yes)
            return;
        SubLib::ShowConnectionDialog(this);
    }

    const QString name = m_name->text();
    const QString password = m_password->text();

    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;

    switch (m_check.attempt(conn, name, password)) {
    case LoginOutcome::QueryFailed:
        SubLib::CloseConnection(conn);
        // A session that ended under the check (the server stopped since the
        // connection was last used) is a connection failure.
        if (SubLib::connectionFailureShown(m_check.errorText(), this))
            break;
        if (msgBox(QStringLiteral("[") + m_check.errorText() + QStringLiteral("]\n是否重新输入连接数据库的信息？"),
                   MsgButtons::YesNo, MsgIcon::Information, kPrompt, this)
            == MsgResult::Yes)
            SubLib::ShowConnectionDialog(this);
        break;
    case LoginOutcome::TooManyFailures:
        SubLib::CloseConnection(conn);
        msgBox(m_profile.tooManyText, MsgButtons::Ok, MsgIcon::Critical, m_profile.tooManyTitle, this);
        endProgram();
        break;
    case LoginOutcome::WrongCredentials:
        SubLib::CloseConnection(conn);
        msgBox(m_profile.wrongText, MsgButtons::Ok, m_profile.wrongIcon, m_profile.wrongTitle, this);
        if (m_profile.clearPasswordOnWrong)
            m_password->clear();
        m_name->setFocus();
        m_name->selectAll();
        break;
    case LoginOutcome::NoRight:
        SubLib::CloseConnection(conn);
        msgBox(m_profile.noRightText, MsgButtons::Ok, m_profile.noRightIcon, m_profile.noRightTitle, this);
        if (m_profile.noRightEndsProgram)
            endProgram();
        break;
    case LoginOutcome::Success:
        SubLib::CloseConnection(conn);
        gOperatorName = name;
        m_loggedIn = true;
        // The dialog closes before the main window opens, so no modal window
        // stands in front of it.
        accept();
        if (m_profile.openMainWindow)
            m_mainWindow = m_profile.openMainWindow();
        break;
    }
}

} // namespace korvel
