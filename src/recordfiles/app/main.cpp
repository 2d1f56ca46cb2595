// RecDesk: the record-file program. No login: the common start (one
// instance, the connection setting read once), then the main window.
#include "recordfiles/recglobals.h"
#include "recordfiles/ui/marcmain.h"
#include "common/globals.h"
#include "common/ui/programstart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("RecDesk"));
    korvel::ProgramStart start(QStringLiteral("RecDesk"), QStringLiteral("青萝CNMARC处理工具"),
                               korvel::NoSettingAction::AskRestart);
    start.setRestartMessage(QStringLiteral("请重新运行marc工具系统！"));
    if (!start.run())
        return 0;
    korvel::recordfiles::connectionText() = korvel::gConnectionString;
    korvel::recordfiles::marcMain window;
    QObject::connect(&window, &korvel::WorkMainWindow::programEndRequested, &app, &QApplication::quit);
    window.showMaximized();
    return app.exec();
}
