#include "acquisitions/ui/bmloginfrm.h"
#include "acquisitions/ui/mainfrm.h"

namespace korvel {

LoginProfile buyDeskLoginProfile()
{
    LoginProfile p;
    p.objectName = QStringLiteral("BMLoginFrm");
    p.caption = QStringLiteral("Korvel图书馆管理系统-------采购子系统");
    p.right = Right::Acquisitions;
    p.maxFailures = 3;
    p.loginCaption = QStringLiteral("登 陆（&G）");
    p.exitCaption = QStringLiteral("退出（&Q）");
    p.noRightText = QStringLiteral("对不起，你没有使用“图书采购子系统”的权限。");
    p.noRightEndsProgram = true;
    p.openMainWindow = [] {
        auto *main = new acquisitions::Mainfrm;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->showMaximized();
        return static_cast<QWidget *>(main);
    };
    return p;
}

} // namespace korvel
