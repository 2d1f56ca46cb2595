#include "recordfiles/ui/recsublib.h"
#include "recordfiles/recglobals.h"
#include "common/database.h"
#include "common/ui/uiseam.h"

#include <QDir>
#include <QUrl>

namespace korvel::recordfiles {

int ConnectDatabase(Connection &conn)
{
    if (conn.open(connectionText()))
        return 0;
    msgBox(QStringLiteral("连接数据库失败"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("错误提示"));
    return -1;
}

void ShellOpen(QWidget *parent, const QString &path)
{
    if (!ui().openUrl(QUrl::fromLocalFile(path)))
        msgBox(QStringLiteral("无法打开文件：\n") + QDir::toNativeSeparators(path), MsgButtons::Ok,
               MsgIcon::Information, QStringLiteral("操作提示"), parent);
}

} // namespace korvel::recordfiles

#include "common/globals.h"
#include "common/ui/programstart.h"
#include "common/ui/sublib.h"

namespace korvel::recordfiles {

ProgramStart *newRecDeskStart()
{
    auto *start = new ProgramStart(QStringLiteral("RecDesk"), QStringLiteral("青萝CNMARC处理工具"),
                                   NoSettingAction::AskRestart);
    start->setRestartMessage(QStringLiteral("请重新运行marc工具系统！"));
    return start;
}

bool startRecDesk(ProgramStart &start)
{
    // RecDesk tells of a failed open with its own message (ConnectDatabase)
    // and never offers the connection settings.
    SubLib::setConnectionFailureBox(false);
    if (!start.run())
        return false;
    connectionText() = gConnectionString;
    return true;
}

} // namespace korvel::recordfiles
