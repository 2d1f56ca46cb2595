// CircDesk: the circulation program. The common start, then the login; a
// successful login opens the main window, which keeps the program running.
#include "circulation/desk/ui/ltloginfrm.h"
#include "circulation/reports/ui/overdueforms.h"
#include "common/ui/loginfrm.h"
#include "common/ui/programstart.h"
#include "common/ui/uiseam.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("CircDesk"));
    korvel::ProgramStart start(QStringLiteral("CircDesk"), QStringLiteral("图书流通子系统"));
    if (!start.run())
        return 0;
    // The forms of the other circulation folders register here (circforms.h).
    korvel::registerOverdueForms();

    korvel::LoginFrm login(korvel::circDeskLoginProfile());
    korvel::ui().execDialog(&login);
    if (login.programEnded() || !login.mainWindow())
        return 0;
    QObject::connect(login.mainWindow(), SIGNAL(programEndRequested()), &app, SLOT(quit()));
    return app.exec();
}
