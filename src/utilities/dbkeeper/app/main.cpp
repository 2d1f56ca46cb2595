// DbKeeper: creating, restoring and backing up the library database.
//
//   DbKeeper                         the main window
//   DbKeeper --autobackup [job]      the weekday backup the machine runs at
//                                    start (job: /etc/korvel/autobackup.conf)
//
// A failed backup writes one line with the reason to the system log and
// exits with 1.
#include "utilities/dbkeeper/autobackup.h"
#include "utilities/dbkeeper/ui/frmmain.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/programstart.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <syslog.h>

namespace {

int autoBackup(int argc, char **argv, int at)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("DbKeeper"));
    const QString job = at + 1 < argc ? QString::fromLocal8Bit(argv[at + 1])
                                      : korvel::dbkeeper::JobPlaces::system().jobFile;
    QString line;
    const int code = korvel::dbkeeper::runAutoBackup(job, QDate::currentDate(), &line);
    const QByteArray text = line.toUtf8();
    if (code != 0) {
        openlog("DbKeeper", LOG_PID, LOG_DAEMON);
        syslog(LOG_ERR, "%s", text.constData());
        closelog();
        std::fprintf(stderr, "%s\n", text.constData());
    } else {
        std::printf("%s\n", text.constData());
    }
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--autobackup") == 0)
            return autoBackup(argc, argv, i);
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("DbKeeper"));
    korvel::setProgram(QStringLiteral("DbKeeper"), QStringLiteral("数据库处理工具"));
    korvel::setConnectTimeoutSeconds(korvel::dbkeeper::kTaskConnectTimeoutSeconds);
    korvel::dbkeeper::FrmMain window;
    QObject::connect(&window, &korvel::WorkMainWindow::programEndRequested, &app, &QApplication::quit);
    window.showMaximized();
    return app.exec();
}
