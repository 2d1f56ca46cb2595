// Korvel: the suite's front window. "Korvel --setup-embedded [file]" is the
// first-start helper of scripts/start.sh: without a connection setting it
// creates the embedded database and stores the setting for it, then ends.
#include "common/embeddedsetup.h"
#include "launcher/ui/mainform.h"
#include "common/schema.h"
#include "common/ui/programstart.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

int setupEmbedded(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Korvel"));
    app.setOrganizationName(QStringLiteral("Korvel"));
    korvel::installSchema();
    const QStringList args = app.arguments();
    QString path;
    QString error;
    switch (korvel::setupEmbeddedDatabase(&path, &error, args.size() > 2 ? args.at(2) : QString())) {
    case korvel::EmbeddedSetup::Existing:
        std::printf("A connection setting exists already; it is left as it is.\n");
        return 0;
    case korvel::EmbeddedSetup::Created:
        std::printf("Created the embedded database %s and the connection setting for it.\n",
                    qPrintable(path));
        return 0;
    case korvel::EmbeddedSetup::Failed:
        break;
    }
    std::fprintf(stderr, "Cannot set up the embedded database %s: %s\n", qPrintable(path), qPrintable(error));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--setup-embedded") == 0)
        return setupEmbedded(argc, argv);

    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("Korvel"));
    korvel::ProgramStart start(QStringLiteral("Korvel"), QStringLiteral("Korvel图书馆管理集成系统"),
                               korvel::NoSettingAction::AskRestart);
    if (!start.run())
        return 0;
    korvel::MainForm window;
    window.show();
    return app.exec();
}
