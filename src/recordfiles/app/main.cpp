// RecDesk: the record-file program. No login: the common start (one
// instance, the connection setting read once), then the main window.
#include "recordfiles/ui/marcmain.h"
#include "recordfiles/ui/recforms.h"
#include "recordfiles/ui/recsublib.h"
#include "recordfiles/importcheck.h"
#include "common/ui/programstart.h"
#include "common/ui/selftest.h"

#include <QApplication>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::addSelfCheck({QStringLiteral("记录文件导入 (ISO 2709, GBK)"), [](QString *detail) {
                              return korvel::recordfiles::checkRecordImport(korvel::selfTestFolder(), detail);
                          }});
    korvel::initProgram(app, QStringLiteral("RecDesk"));
    const std::unique_ptr<korvel::ProgramStart> start(korvel::recordfiles::newRecDeskStart());
    if (!korvel::recordfiles::startRecDesk(*start))
        return 0;
    korvel::recordfiles::registerRecDeskForms();
    korvel::recordfiles::marcMain window;
    QObject::connect(&window, &korvel::WorkMainWindow::programEndRequested, &app, &QApplication::quit);
    window.showMaximized();
    return app.exec();
}
