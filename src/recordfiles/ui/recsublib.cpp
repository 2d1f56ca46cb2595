#include "recordfiles/ui/recsublib.h"
#include "recordfiles/recglobals.h"
#include "common/database.h"
#include "common/ui/uiseam.h"

#include <QUrl>

namespace korvel::recordfiles {

int ConnectDatabase(Connection &conn)
{
    if (conn.open(connectionText()))
        return 0;
    msgBox(QStringLiteral("连接数据库失败"), MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("错误提示"));
    return -1;
}

void ShellOpen(QWidget *, const QString &path)
{
    ui().openUrl(QUrl::fromLocalFile(path));
}

} // namespace korvel::recordfiles
