// WebDbConf: the web catalogue's connection setting. One instance; the
// dialog alone, shown without being modal; the program ends when it closes.
#include "utilities/webdbconf/ui/webodbcfrm.h"
#include "common/ui/programstart.h"

#include <QApplication>
#include <QLockFile>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("WebDbConf"));
    const auto lock = korvel::claimSingleInstance(QStringLiteral("WebDbConf"));
    if (!lock)
        return 0;
    korvel::webdbconf::WebOdbcFrm dialog(QCoreApplication::applicationDirPath());
    dialog.show();
    return app.exec();
}
