#include "periodicals/ui/bmloginfrm.h"
#include "periodicals/ui/mainfrm.h"

namespace korvel::periodicals {

LoginProfile serialDeskLoginProfile()
{
    LoginProfile p;
    p.objectName = QStringLiteral("BMLoginFrm");
    p.caption = QStringLiteral("Korvel 登录期刊管理子系统");
    p.right = Right::Periodicals;
    p.maxFailures = 3;
    p.noRightText = QStringLiteral("对不起，你没有使用“期刊管理”的权限。");
    p.noRightEndsProgram = true;
    p.openMainWindow = [] {
        auto *main = new Mainfrm;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->showMaximized();
        main->raise();
        return static_cast<QWidget *>(main);
    };
    return p;
}

} // namespace korvel::periodicals
