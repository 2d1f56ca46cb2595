// SearchDesk: the catalogue search. The common start without a login: a
// missing connection setting asks for a restart; the main window keeps the
// program running.
#include "common/ownername.h"
#include "common/ui/programstart.h"
#include "search/ui/jsmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("SearchDesk"));
    korvel::ProgramStart start(QStringLiteral("SearchDesk"), QStringLiteral("图书检索子系统"),
                               korvel::NoSettingAction::AskRestart);
    if (!start.run())
        return 0;
    korvel::search::JsMain main;
    QObject::connect(&main, &korvel::search::JsMain::programEndRequested, &app, &QApplication::quit);
    main.showMaximized();
    korvel::loadOwnerName();
    return app.exec();
}
