// BuyDesk: the acquisitions program. The common start, then the login; a
// successful login opens the main window, which keeps the program running.
#include "acquisitions/ui/bmloginfrm.h"
#include "acquisitions/app/buydeskforms.h"
#include "common/ui/loginfrm.h"
#include "common/ui/programstart.h"
#include "common/ui/uiseam.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("BuyDesk"));
    korvel::ProgramStart start(QStringLiteral("BuyDesk"), QStringLiteral("图书采购子系统"));
    if (!start.run())
        return 0;
    korvel::registerBuyForms();

    korvel::LoginFrm login(korvel::buyDeskLoginProfile());
    korvel::ui().execDialog(&login);
    if (login.programEnded() || !login.mainWindow())
        return 0;
    QObject::connect(login.mainWindow(), SIGNAL(programEndRequested()), &app, SLOT(quit()));
    return app.exec();
}
