#include "common/ui/sublib.h"
#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/ui/errmessagefrm.h"
#include "common/ui/frmodbc.h"
#include "common/ui/uiseam.h"

#include <QSet>

namespace korvel::SubLib {

namespace {
const QString kConnTitle = QStringLiteral("管理系统操作提示");
QDateTime &fixedServerDate()
{
    static QDateTime at;
    return at;
}
} // namespace

void setServerDateForTesting(const QDateTime &at)
{
    fixedServerDate() = at;
}

bool ShowConnectionDialog(QWidget *parent)
{
    FrmODBC dlg(parent);
    return ui().execDialog(&dlg) == QDialog::Accepted;
}

int OpenConnection(Connection &conn)
{
    QString passwordProblem;
    gConnectionString = readConnectionSetting(&passwordProblem);
    if (gConnectionString == kNoSetting) {
        if (msgBox(QStringLiteral("无法取得正确连接数据库的信息!现在输入吗?"), MsgButtons::YesNo,
                   MsgIcon::Information, kConnTitle) == MsgResult::Yes)
            ShowConnectionDialog();
        return -1;
    }
    // A password that cannot be restored is never replaced by an empty one:
    // the user is told why and may enter it again.
    QString reason = passwordProblem;
    if (reason.isEmpty()) {
        if (conn.open(gConnectionString)) {
            // The first open of a read-only embedded database says so once.
            static QSet<QString> toldReadOnly;
            if (conn.isReadOnly() && !toldReadOnly.contains(gConnectionString)) {
                toldReadOnly.insert(gConnectionString);
                msgBox(conn.readOnlyNotice(), MsgButtons::Ok, MsgIcon::Information, kConnTitle);
            }
            return kOpen;
        }
        reason = conn.errorText();
    }
    ShowConnectionFailure(reason);
    return -1;
}

void ShowConnectionFailure(const QString &reason, QWidget *parent)
{
    if (msgBox(QStringLiteral("对不起，连接数据库失败！错误原因如下：\n") + reason
                   + QStringLiteral("\n重新输入连接数据库的信息吗?"),
               MsgButtons::YesNo, MsgIcon::Information, kConnTitle, parent) == MsgResult::Yes)
        ShowConnectionDialog(parent);
}

namespace {
bool g_connectionBox = true;
} // namespace

void setConnectionFailureBox(bool on)
{
    g_connectionBox = on;
}

bool connectionFailureShown(const QString &detail, QWidget *parent)
{
    if (!g_connectionBox || !isConnectionFailure(detail))
        return false;
    ShowConnectionFailure(detail, parent);
    return true;
}

QDateTime GetServerDate()
{
    if (fixedServerDate().isValid())
        return fixedServerDate();
    QDateTime result = QDateTime::currentDateTime();
    Connection c;
    QString error;
    if (!c.open(gConnectionString)) {
        error = c.errorText();
    } else {
        QSqlQuery q;
        if (!c.exec(QStringLiteral("SELECT ") + c.dialect().now(), {}, &q))
            error = c.errorText();
        else if (q.next())
            result = toDateTime(q.value(0));
    }
    if (!error.isNull() || !result.isValid()) {
        if (!result.isValid())
            result = QDateTime::currentDateTime();
        msgBox(QStringLiteral("获取服务器日期时出现错误！原因如下：\n") + error, MsgButtons::Ok,
               MsgIcon::Information, QStringLiteral("操作提示"));
    }
    return result;
}

int OpenShapeConnection(Connection &conn)
{
    QString text = gConnectionString;
    text.replace(QStringLiteral("MSDASQL"), QStringLiteral("MSDataShape"));
    return conn.open(text) ? 0 : 1;
}

int CloseConnection(Connection &conn)
{
    conn.close();
    return 0;
}

void ShowErrorMessage(const QString &title, const QString &detail)
{
    if (detail.isEmpty() || connectionFailureShown(detail))
        return;
    ErrMessageFrm frm;
    frm.setMessage((title.isEmpty() ? QStringLiteral("操作失败，详细信息如下：") : title)
                   + QStringLiteral("\r\n\r\n     ") + detail);
    ui().execDialog(&frm);
}

} // namespace korvel::SubLib
