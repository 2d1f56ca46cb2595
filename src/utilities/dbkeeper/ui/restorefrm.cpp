#include "utilities/dbkeeper/ui/restorefrm.h"

#include "common/ui/uiseam.h"
#include "utilities/dbkeeper/ui/rolepassfrm.h"

#include <QFileInfo>
#include <QLineEdit>

namespace korvel::dbkeeper {

namespace {

TaskForm::Texts restoreTexts()
{
    TaskForm::Texts t;
    t.caption = QStringLiteral("恢复数据库");
    t.action = QStringLiteral("创建或恢复数据库( &D )");
    t.help = {QStringLiteral("本工具只能在服务器上运行，处理前请确保sql server已经运行！"),
              QStringLiteral("数据库管理员利用完全备份的数据文件创建或恢复数据库；如果有同名数据库，将删除并替代之！"),
              QStringLiteral("如果不是完全备份的数据文件，请不要使用本工具！")};
    t.testSuccess = QStringLiteral("测试通过！可以连接到sql server！");
    t.progress = QStringLiteral("----------正在恢复数据库,请稍候.......");
    t.timeout = QStringLiteral("恢复数据库失败，超时！请重试！");
    t.general = QStringLiteral("恢复建数据库失败，错误未知！请重试！");
    return t;
}

} // namespace

Restorefrm::Restorefrm(QWidget *parent)
    : TaskForm(parent, QStringLiteral("Restorefrm"), restoreTexts(),
               {{3, QStringLiteral("数据库数据文件路径："), QStringLiteral("/var/backups/korvel/libdataSave1.qv"),
                 QStringLiteral("选择(&S)")},
                {4, QStringLiteral("数据库的名称："), QStringLiteral("libdata41"), QString()},
                {5, QStringLiteral("工作站登录角色："), QString(), QString()}},
               4)
{
    field(5)->setPlaceholderText(QStringLiteral("空：备份中数据库的所有者"));
}

void Restorefrm::choose(int position)
{
    const QString file = ui().openFileName(this, QStringLiteral("选择文件对话框"), QString(),
                                           QStringLiteral("数据库备份文件(*.qv *.bak *.backup *.db);;所有文件(*)"));
    if (file.isEmpty())
        return;
    field(position)->setText(file);
    // The desks log in as the backup's owner unless told otherwise.
    if (!embedded())
        if (const QString owner = backupOwner(file); !owner.isEmpty())
            field(5)->setText(owner);
}

bool Restorefrm::prepareTask(TaskResult *failure)
{
    m_roles = RestoreRoles();
    if (embedded())
        return true;
    RestorePlan plan;
    const TaskResult r = runAside([spec = login(), file = trimmed(3), role = trimmed(5), &plan] {
        return planRestore(spec, file, role, &plan);
    });
    if (!r.ok) {
        *failure = r;
        return false;
    }
    m_roles.desks = plan.desks;
    if (plan.desksExists)
        return true;
    Rolepassfrm ask(plan.desks, this);
    if (ui().execDialog(&ask) != QDialog::Accepted) {
        *failure = TaskResult();
        return false;
    }
    m_roles.password = ask.password();
    return true;
}

bool Restorefrm::taskChecks()
{
    if (QFileInfo::exists(trimmed(3)))
        return true;
    tell(QStringLiteral("选择的数据文件不存在，请重新选择！"));
    field(3)->setFocus();
    return false;
}

std::function<TaskResult()> Restorefrm::task()
{
    return [spec = login(), file = trimmed(3), name = trimmed(4), roles = m_roles] {
        return restoreDatabase(spec, file, name, roles);
    };
}

std::function<TaskResult()> Restorefrm::loginCheck() const
{
    return [spec = login()] { return testRestoreTarget(spec); };
}

QString Restorefrm::successMessage() const
{
    // The embedded database has no server: its file is named alone.
    if (embedded())
        return QStringLiteral("成功恢复了数据库文件【%1】").arg(trimmed(4));
    return QStringLiteral("在服务器【%1】上成功恢复了数据库【%2】").arg(trimmed(0), trimmed(4));
}

} // namespace korvel::dbkeeper
