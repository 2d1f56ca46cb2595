#include "common/ui/editpassfrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/passwordchange.h"
#include "common/passwords.h"
#include "common/ui/uiseam.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kTip = QStringLiteral("提示");
const QString kFailed = QStringLiteral("密码修改失败！请使用原密码！");
} // namespace

EditPassFrm::EditPassFrm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditPassFrm"));
    setWindowTitle(QStringLiteral("修改口令"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *form = new QFormLayout;
    const QString labels[3] = {QStringLiteral("请输入旧密码："), QStringLiteral("请输入新密码："),
                               QStringLiteral("请确认新密码：")};
    for (int i = 0; i < 3; ++i) {
        QLineEdit *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(kMaxPasswordLength);
        box->installEventFilter(this);
        setBoxColour(box, false);
        form->addRow(labels[i], box);
        m_text[i] = box;
    }
    m_ok = new QPushButton(QStringLiteral("&Y 确认"), this);
    m_ok->setObjectName(QStringLiteral("CmdOk"));
    m_cancel = new QPushButton(QStringLiteral("&C 取消"), this);
    m_cancel->setObjectName(QStringLiteral("CmdCancel"));
    for (QPushButton *b : {m_ok, m_cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(this);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 150)));

    connect(m_ok, &QPushButton::clicked, this, &EditPassFrm::changePassword);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void EditPassFrm::showEvent(QShowEvent *event)
{
    for (QLineEdit *box : m_text)
        box->clear();
    m_text[0]->setFocus();
    QDialog::showEvent(event);
}

void EditPassFrm::setBoxColour(QLineEdit *box, bool focused)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, palette().color(focused ? QPalette::Light : QPalette::Midlight));
    box->setPalette(p);
}

bool EditPassFrm::eventFilter(QObject *watched, QEvent *event)
{
    for (QLineEdit *box : m_text) {
        if (watched != box)
            continue;
        if (event->type() == QEvent::FocusIn) {
            setBoxColour(box, true);
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            setBoxColour(box, false);
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && (watched == m_text[0] || watched == m_text[1] || watched == m_text[2])) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void EditPassFrm::changePassword()
{
    const QString oldPassword = m_text[0]->text();
    const QString newPassword = m_text[1]->text();
    const QString confirmation = m_text[2]->text();
    // The name and both passwords are bound (the passwords only in their stored
    // form), so an apostrophe in any of them is as good as any other character.
    Connection conn;
    if (!conn.open(gConnectionString)) {
        msgBox(kFailed, MsgButtons::Ok, MsgIcon::Critical, kTip, this);
        return;
    }
    bool failed = false;
    const auto user = PasswordChange::readUser(conn, gOperatorName, &failed);
    if (failed) {
        msgBox(kFailed, MsgButtons::Ok, MsgIcon::Critical, kTip, this);
        return;
    }
    if (!user) {
        msgBox(QStringLiteral("当前用户已经被删除！"), MsgButtons::Ok, MsgIcon::Critical, kTip, this);
        conn.close();
        reject();
        return;
    }
    if (!checkStoredPassword(oldPassword, user->storedPassword)) {
        msgBox(QStringLiteral("你输入的密码与登陆密码不符"), MsgButtons::Ok, MsgIcon::Critical, kTip, this);
        m_text[0]->setFocus();
        return;
    }
    if (newPassword != confirmation) {
        msgBox(QStringLiteral("两次输入的密码不相符，请重新输入"), MsgButtons::Ok,
               MsgIcon::Information, kTip, this);
        m_text[1]->setFocus();
        return;
    }
    if (newPassword.isEmpty()
        && msgBox(QStringLiteral("你输入的密码是空的，确定要把密码设为空吗？(Y/N)"), MsgButtons::YesNo,
                  MsgIcon::Information, QString(), this, MsgDefault::Second) != MsgResult::Yes)
        return;

    // Only a change of exactly the row that was read counts as success.
    if (PasswordChange::replacePassword(conn, gOperatorName, user->storedPassword, newPassword) != 1) {
        msgBox(kFailed, MsgButtons::Ok, MsgIcon::Critical, kTip, this);
        return;
    }
    msgBox(QStringLiteral("密码修改成功！请使用新密码！"), MsgButtons::Ok, MsgIcon::Information, kTip, this);
    conn.close();
    accept();
}

} // namespace korvel
