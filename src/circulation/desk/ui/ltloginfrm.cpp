#include "circulation/desk/ui/ltloginfrm.h"
#include "circulation/desk/ui/ltmainfrm.h"

namespace korvel {

LoginProfile circDeskLoginProfile()
{
    LoginProfile p;
    p.objectName = QStringLiteral("LtLoginFrm");
    p.caption = QStringLiteral("Korvel 登录流通子系统");
    p.right = Right::Circulation;
    p.maxFailures = 3;
    p.loginCaption = QStringLiteral("进入(&G)");
    p.exitCaption = QStringLiteral("退出(&Q)");
    p.noRightText = QStringLiteral("对不起，你没有使用“图书流通子系统”的权限。");
    p.noRightEndsProgram = true;
    p.openMainWindow = [] {
        auto *main = new LtMainFrm;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->showMaximized();
        main->askAboutOverdueLoans();
        return static_cast<QWidget *>(main);
    };
    return p;
}

} // namespace korvel
