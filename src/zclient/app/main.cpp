// RemoteDesk: the stand-alone Z39.50 client. No shared database and no
// login: one instance, the local store made when missing, the main window.
#include "cataloguing/editor/ui/frmmessage.h"
#include "common/ui/programstart.h"
#include "zclient/ui/begin.h"
#include "zclient/ui/mainclient.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("RemoteDesk"));
    korvel::installMessageListReporter(korvel::FrmMessage::Variant::RemoteDesk);
    korvel::ProgramStart start(QStringLiteral("RemoteDesk"), QStringLiteral("Z39.50客户端"));
    if (!korvel::zclient::startRemoteDesk(start))
        return 0;
    korvel::zclient::mainClient window;
    QObject::connect(&window, &korvel::WorkMainWindow::programEndRequested, &app, &QApplication::quit);
    window.showMaximized();
    return app.exec();
}
