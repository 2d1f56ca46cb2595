// WebDbConf: the web catalogue's connection setting. One instance; the
// dialog alone, shown without being modal; the program ends when it closes.
// "WebDbConf --save" saves the connection text read from the standard input
// (one line, as the dialog builds it) as the dialog's save does, without a
// window: for setting up a server from a script.
#include "utilities/webdbconf/ui/webodbcfrm.h"
#include "utilities/webdbconf/webconnfile.h"
#include "common/connectionstring.h"
#include "common/ui/programstart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLockFile>
#include <QTextStream>
#include <cstdio>
#include <cstring>

namespace {

int saveFromInput(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("WebDbConf"));
    app.setOrganizationName(QStringLiteral("Korvel"));
    QTextStream in(stdin);
    const QString text = in.readLine();
    if (text.isEmpty() || korvel::ConnectionSpec::parse(text).toString() != text) {
        std::fprintf(stderr, "WebDbConf --save: the standard input holds no connection text "
                             "(PROVIDER=MSDASQL;Driver=...;Server=...;UID=...;PWD=...;Database=...;)\n");
        return 2;
    }
    const QString file = korvel::webdbconf::webConnectionFilePath(QCoreApplication::applicationDirPath());
    QString error;
    if (!korvel::webdbconf::saveWebConnection(text, file, &error)) {
        std::fprintf(stderr, "WebDbConf --save: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("Saved the web catalogue's connection to %s\n", qPrintable(file));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--save") == 0)
        return saveFromInput(argc, argv);

    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("WebDbConf"));
    const auto lock = korvel::claimSingleInstance(QStringLiteral("WebDbConf"));
    if (!lock)
        return 0;
    korvel::webdbconf::WebOdbcFrm dialog(QCoreApplication::applicationDirPath());
    dialog.show();
    return app.exec();
}
