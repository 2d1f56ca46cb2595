#include "utilities/dbkeeper/autobackup.h"

#include "common/connectionstring.h"
#include "common/privatefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

namespace korvel::dbkeeper {

namespace {

const QString kRightsHint = QStringLiteral("（设置自动备份需要系统管理员(root)的权限，请用管理员身份运行本工具）");

TaskResult failed(const QString &error)
{
    TaskResult r;
    r.error = error;
    r.failure = ConnectFailure::Other;
    return r;
}

// Writes one file of the job; a write refused for want of rights says that
// the setting needs the administrator.
bool writeJobFile(const QString &path, const QByteArray &data, int mode, QString *error)
{
    int code = 0;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        *error = QStringLiteral("无法创建文件夹 %1").arg(folder);
        code = QFileInfo(QFileInfo(folder).absolutePath()).isWritable() ? 0 : EACCES;
    } else if (writeFileReplacing(path, data, mode, error, &code)) {
        return true;
    }
    if (code == EACCES || code == EPERM || code == EROFS)
        *error += kRightsHint;
    return false;
}

bool runSystemctl(const QStringList &args, QString *error)
{
    QProcess p;
    p.start(QStringLiteral("systemctl"), args);
    if (!p.waitForStarted()) {
        *error = QStringLiteral("无法运行 systemctl：%1").arg(p.errorString());
        return false;
    }
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString out = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        *error = QStringLiteral("systemctl %1 失败：%2").arg(args.join(QLatin1Char(' ')), out);
        return false;
    }
    return true;
}

QString currentUser()
{
    if (const passwd *pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::geteuid());
}

} // namespace

JobPlaces JobPlaces::system()
{
    JobPlaces p;
    p.jobFile = QStringLiteral("/etc/korvel/autobackup.conf");
    p.passwordFile = QStringLiteral("/etc/korvel/autobackup.password");
    p.unitFile = QStringLiteral("/etc/systemd/system/") + kAutoBackupUnit;
    p.program = QCoreApplication::applicationFilePath();
    p.user = currentUser();
    return p;
}

QString systemdWord(const QString &word)
{
    QString w = word;
    w.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    w.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    w.replace(QLatin1Char('%'), QStringLiteral("%%"));
    w.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('"') + w + QLatin1Char('"');
}

QString unitText(const JobPlaces &places)
{
    return QStringLiteral("[Unit]\n"
                          "Description=Korvel weekday backup of the library database\n"
                          "Wants=network-online.target\n"
                          "After=network-online.target postgresql.service\n"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "User=%1\n"
                          "ExecStart=%2 --autobackup %3\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=multi-user.target\n")
        .arg(places.user, systemdWord(places.program), systemdWord(places.jobFile));
}

TaskResult installAutoBackup(const BackupJob &job, const JobPlaces &places)
{
    QString error;
    if (!writeJobFile(places.passwordFile, job.login.password.toUtf8() + '\n', 0600, &error))
        return failed(error);
    QJsonObject o;
    o.insert(QStringLiteral("driver"), job.login.driver);
    o.insert(QStringLiteral("server"), job.login.server);
    o.insert(QStringLiteral("user"), job.login.user);
    o.insert(QStringLiteral("file"), isEmbedded(job.login) ? job.login.database : QString());
    o.insert(QStringLiteral("database"), job.name);
    o.insert(QStringLiteral("folder"), job.folder);
    o.insert(QStringLiteral("passwordFile"), places.passwordFile);
    if (!writeJobFile(places.jobFile, QJsonDocument(o).toJson(), 0644, &error)
        || !writeJobFile(places.unitFile, unitText(places).toUtf8(), 0644, &error))
        return failed(error);
    if (places.enable
        && (!runSystemctl({QStringLiteral("daemon-reload")}, &error)
            || !runSystemctl({QStringLiteral("enable"), kAutoBackupUnit}, &error)))
        return failed(error);
    TaskResult ok;
    ok.ok = true;
    ok.file = places.unitFile;
    return ok;
}

bool readBackupJob(const QString &jobFile, BackupJob *job, QString *error)
{
    QFile f(jobFile);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取自动备份设置文件 %1：%2").arg(jobFile, f.errorString());
        return false;
    }
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    const auto text = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    job->login = ConnectionSpec();
    job->login.driver = text("driver");
    job->login.server = text("server");
    job->login.user = text("user");
    job->login.database = isEmbedded(job->login) ? text("file") : kMaintenanceDatabase;
    job->name = text("database");
    job->folder = text("folder");
    if (job->folder.isEmpty() || (isEmbedded(job->login) ? job->login.database.isEmpty() : job->name.isEmpty())) {
        *error = QStringLiteral("自动备份设置文件 %1 不完整").arg(jobFile);
        return false;
    }
    QFile pw(text("passwordFile"));
    if (!pw.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取密码文件 %1：%2").arg(pw.fileName(), pw.errorString());
        return false;
    }
    QByteArray line = pw.readAll();
    if (line.endsWith('\n'))
        line.chop(1);
    job->login.password = QString::fromUtf8(line);
    return true;
}

int runAutoBackup(const QString &jobFile, const QDate &date, QString *logLine)
{
    BackupJob job;
    QString error;
    if (!readBackupJob(jobFile, &job, &error)) {
        *logLine = QStringLiteral("自动备份失败：%1").arg(error);
        return 1;
    }
    const QString what = isEmbedded(job.login) ? job.login.database : job.name;
    // A restore's swap cut off half-way is finished or undone first, then
    // the copies that killed restores left on the server go.
    const QStringList mended = finishInterruptedRestores(job.login);
    const QStringList leftovers = dropRestoreLeftovers(job.login);
    QString dropped = leftovers.isEmpty()
        ? QString()
        : QStringLiteral("；删除了中断的恢复留下的 %1 个临时数据库：%2")
              .arg(leftovers.size())
              .arg(leftovers.join(QStringLiteral("、")));
    const TaskResult r = backupDatabase(job.login, job.name, job.folder, date);
    for (const QString &m : mended)
        if (r.ok || !r.error.contains(m)) // a refusal that gives the swap's line already says it
            dropped += QStringLiteral("；") + m;
    if (!r.ok) {
        QString reason = r.error;
        reason.replace(QLatin1Char('\n'), QLatin1Char(' '));
        *logLine = QStringLiteral("自动备份数据库【%1】失败：%2").arg(what, reason.simplified()) + dropped;
        return 1;
    }
    *logLine = QStringLiteral("自动备份数据库【%1】到 %2").arg(what, r.file) + dropped;
    return 0;
}

QStringList finishInterruptedRestoresAtStart(const QString &jobFile)
{
    BackupJob job;
    QString error;
    if (readBackupJob(jobFile, &job, &error))
        return finishInterruptedRestores(job.login);
    const QString setting = readConnectionSetting();
    if (setting == kNoSetting || isEmbeddedSetting(setting))
        return {};
    ConnectionSpec login = ConnectionSpec::parse(setting);
    login.database = kMaintenanceDatabase;
    return finishInterruptedRestores(login);
}

} // namespace korvel::dbkeeper
