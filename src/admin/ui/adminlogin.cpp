#include "admin/ui/adminlogin.h"
#include "admin/ui/xtszmainfrm.h"

#include <QCoreApplication>

namespace korvel {

LoginProfile adminLoginProfile()
{
    LoginProfile p;
    p.objectName = QStringLiteral("XtszLoginFrm");
    p.caption = QStringLiteral("Korvel 登录系统设置");
    p.right = Right::Administration;
    p.maxFailures = 0;
    p.loginButtonName = QStringLiteral("CmdLogin");
    p.wrongText = QStringLiteral("用户名或密码错误");
    p.wrongTitle = QString();
    p.wrongIcon = MsgIcon::Critical;
    p.clearPasswordOnWrong = true;
    p.noRightText = QStringLiteral("对不起，你没有系统维护的权限");
    p.noRightTitle = QString();
    p.noRightIcon = MsgIcon::Warning;
    p.noRightEndsProgram = false;
    p.openMainWindow = [] {
        auto *w = new XtszMainFrm;
        QObject::connect(w, &XtszMainFrm::quitConfirmed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        w->showMaximized();
        return static_cast<QWidget *>(w);
    };
    return p;
}

} // namespace korvel
