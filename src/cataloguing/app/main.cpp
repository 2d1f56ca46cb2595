// CatDesk: the cataloguing program. The common start, then the login; a
// successful login opens the main window, which keeps the program running.
#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/ui/bmloginfrm.h"
#include "cataloguing/codetables/ui/codetableforms.h"
#include "cataloguing/copycat/ui/bmccfrm.h"
#include "cataloguing/copycat/ui/dataserver.h"
#include "cataloguing/editor/ui/frmmessage.h"
#include "cataloguing/holdings/ui/holdingsforms.h"
#include "cataloguing/labels/ui/labelforms.h"
#include "cataloguing/printing/ui/printingforms.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "cataloguing/workstation/ui/titleformhooks.h"
#include "common/ui/loginfrm.h"
#include "common/ui/programstart.h"
#include "common/ui/uiseam.h"

#include <QApplication>

namespace {

// The forms that live outside the main window's folder register here; the
// main window offers an entry only for a registered form.
void registerCatDeskForms()
{
    korvel::registerTitleAndCopiesForm();
    korvel::installTitleFormHooks();
    korvel::registerPreCataloguingSearch();
    korvel::registerServerList();
    korvel::installMessageListReporter();
    korvel::registerCodeTableForms();
    korvel::registerHoldingsForms();
    korvel::registerLabelForms();
    korvel::registerPrintingForms();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("CatDesk"));
    korvel::ProgramStart start(QStringLiteral("CatDesk"), QStringLiteral("图书编目子系统"));
    if (!start.run())
        return 0;
    registerCatDeskForms();

    korvel::LoginFrm login(korvel::catDeskLoginProfile());
    korvel::ui().execDialog(&login);
    korvel::setCataloguingValues();
    if (login.programEnded() || !login.mainWindow())
        return 0;
    QObject::connect(login.mainWindow(), SIGNAL(programEndRequested()), &app, SLOT(quit()));
    return app.exec();
}
