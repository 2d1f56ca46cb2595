#include "support/scratchpostgres.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <pwd.h>
#include <unistd.h>

namespace korvel::test {

namespace {

constexpr int kPort = 5432; // only names the socket file in the folder

// The newest installed PostgreSQL's program folder.
QString postgresBin()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
            return bin;
    }
    return QString();
}

} // namespace

ScratchPostgres::ScratchPostgres(const QStringList &initdbOptions)
    : m_options(initdbOptions), m_dir(QDir::tempPath() + QStringLiteral("/korvel-pg-XXXXXX")), m_bin(postgresBin())
{
}

ScratchPostgres::~ScratchPostgres()
{
    if (m_started) {
        QString output;
        run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                                       QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")},
            &output);
    }
}

bool ScratchPostgres::run(const QString &tool, const QStringList &args, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = m_bin + QLatin1Char('/') + tool;
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                       QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
    const bool finished = p.waitForFinished(60000);
    *output = QString::fromLocal8Bit(p.readAll());
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ScratchPostgres::start()
{
    if (m_bin.isEmpty()) {
        ADD_FAILURE() << "no PostgreSQL programs under /usr/lib/postgresql";
        return false;
    }
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "no temporary folder for the server";
        return false;
    }
    if (::geteuid() == 0) {
        const passwd *pg = ::getpwnam("postgres");
        if (!pg || ::chown(QFile::encodeName(m_dir.path()).constData(), pg->pw_uid, pg->pw_gid) != 0) {
            ADD_FAILURE() << "the user postgres cannot be given " << m_dir.path().toStdString();
            return false;
        }
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    QString output;
    if (!run(QStringLiteral("initdb"),
             QStringList{QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                         QStringLiteral("--auth=trust"), QStringLiteral("--no-sync")} + m_options,
             &output)) {
        ADD_FAILURE() << "initdb: " << output.toStdString();
        return false;
    }
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("log")),
              QStringLiteral("-w"), QStringLiteral("start"), QStringLiteral("-o"),
              QStringLiteral("-p %1 -k %2 -c listen_addresses='' -c fsync=off").arg(kPort).arg(m_dir.path())},
             &output)) {
        ADD_FAILURE() << "pg_ctl start: " << output.toStdString();
        return false;
    }
    m_started = true;
    return true;
}

ConnectionSpec ScratchPostgres::login(const QString &database) const
{
    ConnectionSpec s;
    s.driver = kDriverPostgreSQL;
    s.server = QStringLiteral("%1:%2").arg(m_dir.path()).arg(kPort);
    s.user = QStringLiteral("postgres");
    s.database = database;
    return s;
}

} // namespace korvel::test
