#include "utilities/dbkeeper/ui/shezhifrm.h"

#include "utilities/dbkeeper/ui/pathfrm.h"
#include "common/ui/uiseam.h"

#include <QFileInfo>

namespace korvel::dbkeeper {

namespace {

TaskForm::Texts settingTexts()
{
    TaskForm::Texts t;
    t.caption = QStringLiteral("数据库备份设置");
    t.action = QStringLiteral("自动备份此数据库( &D )");
    t.help = {QStringLiteral("本工具只能在服务器上运行，处理前请确保sql server已经运行！"),
              QStringLiteral("数据库管理员将已经存在的数据库设定为自动备份！"),
              QStringLiteral("如果执行多次，最后一次的设置有效！")};
    t.testSuccess = QStringLiteral("测试通过！可以连接到sql server！");
    t.progress = QStringLiteral("----------正在进行设置,请稍候.......");
    t.timeout = QStringLiteral("连接数据库超时！请重试！");
    t.general = QStringLiteral("设置失败，错误未知！请重试！");
    return t;
}

} // namespace

Shezhifrm::Shezhifrm(QWidget *parent)
    : TaskForm(parent, QStringLiteral("shezhifrm"), settingTexts(),
               {{3, QStringLiteral("数据库的名称："), QStringLiteral("libdata41"), QString()}}, 3),
      m_places(JobPlaces::system())
{
}

bool Shezhifrm::taskChecks()
{
    const QString question = QStringLiteral("设置自动备份之前，应该先创建数据库！\r\n"
                                            "如果确认数据库已经创建，请选择是继续！\r\n"
                                            "（因sql server本身的刷新延迟，请在创建数据库后等待至少10秒再设置）");
    if (msgBox(question, MsgButtons::YesNo, MsgIcon::Information, QStringLiteral("操作提示"), this,
               MsgDefault::Second)
        != MsgResult::Yes)
        return false;
    savePath.clear();
    PathFrm picker(&savePath, this);
    ui().execDialog(&picker);
    if (savePath.isEmpty()) {
        tell(QStringLiteral("没有输入路径，无法进行设置！"));
        return false;
    }
    if (!QFileInfo(savePath).isDir() || savePath.contains(QLatin1Char('"'))) {
        tell(QStringLiteral("输入的路径不存在，无法进行设置！"));
        return false;
    }
    return true;
}

std::function<TaskResult()> Shezhifrm::task()
{
    BackupJob job;
    job.login = login();
    job.name = trimmed(3);
    job.folder = savePath;
    return [job, places = m_places] {
        if (isEmbedded(job.login) && !QFileInfo(job.login.database).isFile()) {
            TaskResult r;
            r.error = QStringLiteral("数据库文件【%1】不存在。").arg(job.login.database);
            r.failure = ConnectFailure::NoDatabase;
            return r;
        }
        return installAutoBackup(job, places);
    };
}

QString Shezhifrm::successMessage() const
{
    return QStringLiteral("在服务器【%1】上设置自动备份数据库【%2】成功！").arg(trimmed(0), trimmed(3));
}

} // namespace korvel::dbkeeper
