// AdminDesk: users and rights, the code lists, data initialisation.
#include "admin/ui/adminlogin.h"
#include "common/ui/programstart.h"
#include "common/ui/uiseam.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("AdminDesk"));
    korvel::ProgramStart start(QStringLiteral("AdminDesk"), QStringLiteral("系统设置子系统"));
    if (!start.run())
        return 0;
    korvel::LoginFrm login(korvel::adminLoginProfile());
    korvel::ui().execDialog(&login);
    if (!login.loggedIn())
        return 0;
    return app.exec();
}
