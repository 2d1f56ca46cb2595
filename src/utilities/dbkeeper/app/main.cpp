// DbKeeper: creating, restoring and backing up the library database.
//
//   DbKeeper                         the main window
//   DbKeeper --autobackup [job]      the weekday backup the machine runs at
//                                    start (job: /etc/korvel/autobackup.conf)
//   DbKeeper --sql FILE              runs SQL statements (from standard input)
//                                    on an SQLite library with the suite's
//                                    functions and tokenizer
//
// A failed backup writes one line with the reason to the system log and
// exits with 1.
#include "utilities/dbkeeper/autobackup.h"
#include "utilities/dbkeeper/sqlshell.h"
#include "utilities/dbkeeper/ui/frmmain.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/programstart.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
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

// The rows of the statements from standard input go to standard output; a
// failing statement stops the run with its reason on standard error and 1.
int sqlMode(int argc, char **argv, int at)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("DbKeeper"));
    if (at + 1 >= argc) {
        std::fprintf(stderr, "%s\n", QStringLiteral("用法：DbKeeper --sql 数据库文件 < 语句文件").toUtf8().constData());
        return 2;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    QString out;
    QString error;
    const bool ok = korvel::dbkeeper::runSqlScript(QString::fromLocal8Bit(argv[at + 1]), QString::fromUtf8(in.readAll()),
                                                   &out, &error);
    std::fputs(out.toUtf8().constData(), stdout);
    if (!ok)
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--autobackup") == 0)
            return autoBackup(argc, argv, i);
        else if (qstrcmp(argv[i], "--sql") == 0)
            return sqlMode(argc, argv, i);
    QApplication app(argc, argv);
    korvel::initProgram(app, QStringLiteral("DbKeeper"));
    korvel::setProgram(QStringLiteral("DbKeeper"), QStringLiteral("数据库处理工具"));
    korvel::setConnectTimeoutSeconds(korvel::dbkeeper::kTaskConnectTimeoutSeconds);
    korvel::dbkeeper::FrmMain window;
    QObject::connect(&window, &korvel::WorkMainWindow::programEndRequested, &app, &QApplication::quit);
    window.showMaximized();
    // A restore cut off in its swap is finished or undone before anything
    // else; the librarian is told which (the system log has it too).
    QTimer::singleShot(0, &window, [&window] {
        const QStringList mended = korvel::dbkeeper::finishInterruptedRestoresAtStart(
            korvel::dbkeeper::JobPlaces::system().jobFile);
        if (!mended.isEmpty())
            korvel::msgBox(mended.join(QLatin1Char('\n')), korvel::MsgButtons::Ok, korvel::MsgIcon::Information,
                           QStringLiteral("操作提示"), &window);
    });
    return app.exec();
}
