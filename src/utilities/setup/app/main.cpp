// setup: the installation wizard. One instance; its window alone. It travels
// in the kit's korvel40/ beside the package, and the kit's start `setup` one
// folder up starts it (packaging/setup).
#include "utilities/setup/ui/form1.h"
#include "common/ui/programstart.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QScreen>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("setup"));
    const auto lock = korvel::claimSingleInstance(QStringLiteral("setup"));
    if (!lock)
        return 0;
    korvel::setup::Form1 window(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/..")));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) // centred on the screen
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
