#include "utilities/dbkeeper/ui/rolepassfrm.h"

#include "common/ui/uiseam.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::dbkeeper {

Rolepassfrm::Rolepassfrm(const QString &role, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Rolepassfrm"));
    setWindowTitle(QStringLiteral("工作站登录角色的密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto *label = new QLabel(QStringLiteral("角色【%1】在数据库服务器上不存在，恢复时将创建它。\n"
                                            "请输入它的登录密码（各工作站用这个角色和密码连接数据库）：")
                                 .arg(role),
                             this);
    label->setObjectName(QStringLiteral("Label1"));
    auto *grid = new QGridLayout;
    const QString captions[] = {QStringLiteral("密码："), QStringLiteral("确认密码：")};
    for (int i = 0; i < 2; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        m_text[i]->setEchoMode(QLineEdit::Password);
        grid->addWidget(new QLabel(captions[i], this), i, 0);
        grid->addWidget(m_text[i], i, 1);
    }
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : {ok, cancel})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Rolepassfrm::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *v = new QVBoxLayout(this);
    v->addWidget(label);
    v->addLayout(grid);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize);
}

QString Rolepassfrm::password() const { return m_text[0]->text(); }

void Rolepassfrm::cmdOK_Click()
{
    const auto tell = [this](const QString &text, int box) {
        msgBox(text, MsgButtons::Ok, MsgIcon::Information, QStringLiteral("操作提示"), this);
        m_text[box]->setFocus();
    };
    if (m_text[0]->text().isEmpty())
        return tell(QStringLiteral("密码不能为空，请输入！"), 0);
    if (m_text[1]->text() != m_text[0]->text())
        return tell(QStringLiteral("两次输入的密码不一致，请重新输入！"), 1);
    accept();
}

} // namespace korvel::dbkeeper
