// SerialDesk: the periodicals program. The common start, then the sign-in; a
// successful sign-in opens the main window, which keeps the program running.
#include "periodicals/ui/bmloginfrm.h"
#include "periodicals/ui/serialbrowsers.h"
#include "common/ui/loginfrm.h"
#include "common/ui/programstart.h"
#include "common/ui/uiseam.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("SerialDesk"));
    korvel::ProgramStart start(QStringLiteral("SerialDesk"), QStringLiteral("期刊管理子系统"));
    if (!start.run())
        return 0;
    korvel::periodicals::registerSerialBrowsers();
    korvel::LoginFrm login(korvel::periodicals::serialDeskLoginProfile());
    korvel::ui().execDialog(&login);
    if (login.programEnded() || !login.mainWindow())
        return 0;
    QObject::connect(login.mainWindow(), SIGNAL(programEndRequested()), &app, SLOT(quit()));
    return app.exec();
}
