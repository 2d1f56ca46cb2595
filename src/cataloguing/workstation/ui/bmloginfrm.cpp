#include "cataloguing/workstation/ui/bmloginfrm.h"
#include "cataloguing/workstation/ui/bmmainfrm.h"

namespace korvel {

LoginProfile catDeskLoginProfile()
{
    LoginProfile p;
    p.objectName = QStringLiteral("BMLoginFrm");
    p.caption = QStringLiteral("Korvel 登录编目子系统");
    p.right = Right::Cataloguing;
    p.maxFailures = 3;
    p.noRightText = QStringLiteral("对不起，你没有使用“图书编目子系统”的权限。");
    p.noRightEndsProgram = true;
    p.openMainWindow = [] {
        auto *main = new BmMainFrm;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->showMaximized();
        return static_cast<QWidget *>(main);
    };
    return p;
}

} // namespace korvel
