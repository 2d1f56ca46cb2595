#include "admin/ui/frmuserpower.h"
#include "admin/useradmin.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kPrompt = QStringLiteral("操作提示");
const QString kFailed = QStringLiteral("权限授权失败！错误原因如下：\n");
} // namespace

FrmUserPower::FrmUserPower(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmUserPower"));
    setWindowTitle(QStringLiteral("权限设置"));

    auto *heading = new QLabel(QStringLiteral("为了系统的安全使用，设置权限请慎重"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    heading->setStyleSheet(QStringLiteral("color: red;"));

    const char *captions[] = {"允许登录采购子系统", "允许登录编目子系统", "允许登录流通子系统",
                              "允许登录期刊管理子系统", "允许登录系统设置子系统", "允许允许管理Web模块"};
    auto *grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        m_check1[i] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        m_check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        m_check1[i]->setToolTip(userRightColumns()[i]);
        grid->addWidget(m_check1[i], i / 2, i % 2);
    }
    const char *always[] = {"允许使用智能Marc工具", "允许登录一般检索子系统"};
    for (int i = 0; i < 2; ++i) {
        m_check2[i] = new QCheckBox(QString::fromUtf8(always[i]), this);
        m_check2[i]->setObjectName(QStringLiteral("Check2_%1").arg(i));
        m_check2[i]->setToolTip(QStringLiteral("system"));
        m_check2[i]->setChecked(true);
        // Neither can be cleared: a click checks it again.
        connect(m_check2[i], &QCheckBox::clicked, m_check2[i], [box = m_check2[i]] { box->setChecked(true); });
        grid->addWidget(m_check2[i], 3, i);
    }

    m_ok = new QPushButton(QStringLiteral("&S 确 定"), this);
    m_ok->setObjectName(QStringLiteral("CmdOk"));
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("&C 取 消"), this);
    m_cancel->setObjectName(QStringLiteral("CmdCancel"));
    connect(m_ok, &QPushButton::clicked, this, &FrmUserPower::CmdOk_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    setFixedSize(sizeHint());
}

void FrmUserPower::dataFormat()
{
    m_ok->setEnabled(false);
    bool ok = false;
    const int userid = publicUserid.toInt(&ok);
    if (publicUserid.isEmpty() || !ok)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    UserAdmin users(conn);
    const auto rights = users.rights(userid);
    SubLib::CloseConnection(conn);
    if (!rights) {
        // Without the stored rights a save would overwrite them with guesses.
        msgBox(QStringLiteral("读取用户权限失败！错误原因如下：\n")
                   + (users.errorText().isEmpty() ? QStringLiteral("该用户已不存在。") : users.errorText()),
               MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    for (int i = 0; i < 6; ++i)
        m_check1[i]->setChecked((*rights)[i]);
    m_ok->setEnabled(true);
}

void FrmUserPower::CmdOk_Click()
{
    if (!m_ok->isEnabled())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    UserRights rights{};
    for (int i = 0; i < 6; ++i)
        rights[i] = m_check1[i]->isChecked();
    UserAdmin users(conn);
    const int updated = users.saveRights(publicUserid.toInt(), rights);
    SubLib::CloseConnection(conn);
    if (updated > 0) {
        msgBox(QStringLiteral("权限授权成功！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        accept();
        return;
    }
    msgBox(kFailed + (updated < 0 ? users.errorText() : QStringLiteral("该用户已不存在。")), MsgButtons::Ok,
           MsgIcon::Information, kPrompt, this);
}

} // namespace korvel
