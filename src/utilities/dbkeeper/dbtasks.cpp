#include "utilities/dbkeeper/dbtasks.h"

#include "common/database.h"
#include "common/privatefile.h"
#include "common/schema.h"

#include <QSet>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <atomic>
#include <memory>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace korvel::dbkeeper {

namespace {

std::atomic<int> g_restoreLockWaitMs{10000};
std::function<void(const QString &)> g_swapStep;

// The first key of the session locks that mark running restores.
constexpr int kRestoreLockClass = 74612;

TaskResult fail(const QString &error, ConnectFailure failure = ConnectFailure::Other)
{
    TaskResult r;
    r.error = error;
    r.failure = failure;
    return r;
}

TaskResult failOn(const Connection &c) { return fail(c.errorText(), c.failure()); }

// The words for a library of a later release of this system: it is no
// foreign file, and the newer program restores it.
QString newerLibraryText(int version)
{
    return kNewerLibrary
        + QStringLiteral("：它的数据库结构版本（%1）比本程序的（%2）新。"
                         "请先安装新版本的本系统，再用新版本的数据库处理工具恢复这个备份。")
        .arg(version)
        .arg(currentSchemaVersion());
}

TaskResult success(const QString &file = QString())
{
    TaskResult r;
    r.ok = true;
    r.file = file;
    return r;
}

ConnectionSpec onDatabase(ConnectionSpec login, const QString &database)
{
    login.database = database;
    return login;
}

// Replaces `to` with `from` in one step (the file system's rename).
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = QStringLiteral("无法把 %1 改名为 %2").arg(from, to);
        return false;
    }
    return true;
}

// The server of a login as host and port (0: the default).
void splitServer(const ConnectionSpec &login, QString *host, int *port)
{
    *host = login.server.trimmed();
    *port = 0;
    int sep = host->lastIndexOf(QLatin1Char(','));
    if (sep < 0 && host->count(QLatin1Char(':')) == 1)
        sep = host->indexOf(QLatin1Char(':'));
    if (sep > 0) {
        *port = host->mid(sep + 1).trimmed().toInt();
        *host = host->left(sep).trimmed();
    }
}

// The environment the PostgreSQL tools connect with: the password travels
// here, never on their command line.
QProcessEnvironment toolEnvironment(const ConnectionSpec &login)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString host;
    int port = 0;
    splitServer(login, &host, &port);
    if (port > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(port));
    if (!host.isEmpty())
        env.insert(QStringLiteral("PGHOST"), host);
    if (!login.dsn.isEmpty())
        env.insert(QStringLiteral("PGSERVICE"), login.dsn);
    if (!login.user.isEmpty())
        env.insert(QStringLiteral("PGUSER"), login.user);
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!login.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), login.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(kTaskConnectTimeoutSeconds));
    // The session options of the suite's own connections are not the tools'.
    env.remove(QStringLiteral("PGOPTIONS"));
    return env;
}

// Runs a PostgreSQL tool with its arguments apart (no shell).
bool runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env, QString *error)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    endWithParent(p);
    p.start(program, args);
    if (!p.waitForStarted()) {
        *error = QStringLiteral("无法启动 %1：%2").arg(program, p.errorString());
        return false;
    }
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString out = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        *error = out.isEmpty() ? QStringLiteral("%1 失败（退出码 %2）").arg(program).arg(p.exitCode()) : out;
        return false;
    }
    return true;
}

// A tool's failure in the librarian's words: a connection the server
// refused gets the lead of that failure (probed again with the tool's login),
// a backup file pg_restore cannot read the one of a damaged or a foreign
// file, anything else the task's general lead; the tool's own text follows.
TaskResult toolFailure(const ConnectionSpec &login, const QString &database, bool restoring, const QString &detail)
{
    if (detail.contains(QLatin1String("connection to server")) || detail.contains(QLatin1String("connection to database"))) {
        PostgresParams params;
        splitServer(login, &params.host, &params.port);
        params.user = login.user;
        params.password = login.password;
        params.database = database;
        params.service = login.dsn;
        params.connectTimeoutSeconds = kTaskConnectTimeoutSeconds;
        const ConnectFailure failure = probePostgresFailure(params);
        if (const QString lead = connectFailureLead(failure); !lead.isEmpty())
            return fail(lead + detail, failure);
    }
    if (restoring) {
        const bool foreign = (detail.contains(QLatin1String("not appear to be a valid archive"))
                              && !detail.contains(QLatin1String("too short")))
            || detail.contains(QLatin1String("text format dump")) || detail.contains(QLatin1String("unsupported version"));
        if (foreign)
            return fail(kNotOurDatabase + detail);
        static const char *const damaged[] = {"input file", "archive", "end of file", "corrupt", "uncompress",
                                              "compressed data", "data block"};
        for (const char *d : damaged)
            if (detail.contains(QLatin1String(d)))
                return fail(QStringLiteral("备份文件已损坏：") + detail);
        return fail(QStringLiteral("恢复备份文件失败：") + detail);
    }
    return fail(QStringLiteral("备份数据库失败：") + detail);
}

// One line to the system log (the daemon facility, as DbKeeper).
void toSystemLog(const QString &line, int priority)
{
    const QByteArray text = line.toUtf8();
    openlog("DbKeeper", LOG_PID, LOG_DAEMON);
    syslog(priority, "%s", text.constData());
    closelog();
}

QString uniqueSuffix()
{
    return QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
}

// Opens the maintenance database without giving it the suite's schema.
bool openMaintenance(Connection &c, const ConnectionSpec &login)
{
    return c.open(onDatabase(login, kMaintenanceDatabase).toString(), false);
}

bool databaseExists(Connection &c, const QString &name, bool *exists)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}, &q))
        return false;
    *exists = q.next();
    return true;
}

// PostgreSQL cuts longer names to 63 bytes without failing: the task would
// make or replace a database of another name than the one typed.
bool nameFits(const QString &name, TaskResult *r)
{
    if (name.toUtf8().size() <= 63)
        return true;
    *r = fail(QStringLiteral("数据库名称【%1】太长：PostgreSQL的数据库名称最多63个字节。").arg(name));
    return false;
}

TaskResult createPostgres(const ConnectionSpec &login, const QString &name)
{
    TaskResult tooLong;
    if (!nameFits(name, &tooLong))
        return tooLong;
    Connection c;
    if (!openMaintenance(c, login))
        return failOn(c);
    bool exists = false;
    if (!databaseExists(c, name, &exists))
        return failOn(c);
    if (exists)
        return fail(QStringLiteral("数据库【%1】已经存在。").arg(name));
    if (!c.exec(QStringLiteral("CREATE DATABASE %1").arg(quoteIdentifier(name))))
        return failOn(c);
    c.close();
    Connection made;
    if (!made.open(onDatabase(login, name).toString(), true))
        return failOn(made);
    return success();
}

TaskResult createSQLite(const ConnectionSpec &login)
{
    if (QFileInfo::exists(login.database))
        return fail(QStringLiteral("数据库文件【%1】已经存在。").arg(login.database));
    Connection made;
    if (!made.open(login.toString(), true, true))
        return failOn(made);
    return success();
}

// Why the tables and marker a database holds are not a library of this
// suite (librarySchemaFault()); empty when they are.
QString judgeLibrary(const QStringList &tables, int version)
{
    // No marker (its callers give 0 then): no library of this suite at all.
    if (version < 1)
        return kNotOurDatabase;
    // A library of this system, only of a later release.
    if (version > currentSchemaVersion())
        return newerLibraryText(version);
    const QString fault = librarySchemaFault(version, tables);
    return fault.isEmpty() ? QString() : kNotOurDatabase + fault;
}

// judgeLibrary() on a PostgreSQL database; *error is set (and false
// answered) when the catalogue cannot be read.
bool checkLibrary(Connection &c, QString *fault, QString *error)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                               "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"),
                {}, &q)) {
        *error = c.errorText();
        return false;
    }
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    int version = 0;
    if (tables.contains(QStringLiteral("korvel_schema"), Qt::CaseInsensitive)) {
        QSqlQuery v;
        if (!c.exec(storedVersionQuery(), {}, &v) || !v.next()) {
            *error = c.errorText();
            return false;
        }
        version = v.value(0).toInt();
    }
    *fault = judgeLibrary(tables, version);
    return true;
}

// The roles that own the objects of a custom-format archive, read from its
// table of contents ("<id>; <oid> <oid> <type> <schema> <name> <owner>"; an
// entry without an owner ends in a blank).
bool archiveOwners(const QString &file, const ConnectionSpec &login, QSet<QString> *owners, QString *error)
{
    QProcess p;
    p.setProcessEnvironment(toolEnvironment(login));
    endWithParent(p);
    p.start(postgresTool(QStringLiteral("pg_restore")), {QStringLiteral("--list"), file});
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (error->isEmpty())
            *error = QStringLiteral("无法读取备份文件的目录：%1").arg(p.errorString());
        return false;
    }
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ .* (\\S+)$"));
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch())
            owners->insert(m.captured(1));
    }
    return true;
}

// The sessions on a database other than this one, as the librarian reads
// them: user, client address and application. Only sessions of a role: the
// server ends its own workers on the database (an autovacuum worker, which
// has none) when the database is renamed or dropped. Another role's row
// hides its kind (backend_type) from a login that is no superuser, but not
// its role.
struct Session {
    qint64 pid;
    QString text;
};

bool otherSessions(Connection &c, const QString &database, QList<Session> *sessions)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT pid, usename, client_addr::text, application_name FROM pg_stat_activity "
                               "WHERE datname = ? AND pid <> pg_backend_pid() AND usesysid IS NOT NULL"),
                {database}, &q))
        return false;
    while (q.next()) {
        const QString address = q.value(2).isNull() ? QStringLiteral("本机或不详") : q.value(2).toString();
        const QString program = q.value(3).toString().isEmpty() ? QStringLiteral("不详") : q.value(3).toString();
        sessions->append({q.value(0).toLongLong(),
                          QStringLiteral("用户 %1（地址 %2，程序 %3）").arg(q.value(1).toString(), address, program)});
    }
    return true;
}

// Ends every other session on the database, each on its own (one refused
// end does not keep the others). Answers the sessions this login may not
// end: those of another role without the right to end them (SQLSTATE
// 42501).
QStringList endOtherSessions(Connection &c, const QString &database)
{
    QList<Session> sessions;
    otherSessions(c, database, &sessions);
    QStringList kept;
    for (const Session &s : std::as_const(sessions))
        if (!c.exec(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {s.pid}))
            kept << s.text;
    return kept;
}

QString keptByText(const QString &database, const QStringList &kept)
{
    return QStringLiteral("数据库【%1】上还有以下连接，本用户无权结束它们，恢复的数据库因此不能替代它：%2。"
                          "请先让这些程序退出，或者由数据库的超级用户(如 postgres)来恢复。")
        .arg(database, kept.join(QStringLiteral("；")));
}

// The mark a restore puts on the library before it renames it aside
// (korvel_old_<suffix>): its suffix and the library's name, so that an
// interrupted swap can be finished or undone.
const QString kSwapMark = QStringLiteral("korvel-swap:");

QString swapMark(const QString &suffix, const QString &name) { return kSwapMark + suffix + QLatin1Char(':') + name; }

bool setComment(Connection &c, const QString &database, const QString &comment)
{
    return c.exec(QStringLiteral("COMMENT ON DATABASE %1 IS %2")
               .arg(quoteIdentifier(database),
                    comment.isEmpty() ? QStringLiteral("NULL")
                                      : QLatin1Char('\'') + QString(comment).replace(QLatin1Char('\''), QStringLiteral("''"))
                                            + QLatin1Char('\'')));
}

bool exists(Connection &c, const QString &name)
{
    bool there = false;
    return databaseExists(c, name, &there) && there;
}

void allowConnections(Connection &c, const QString &db, bool allow)
{
    c.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
               .arg(quoteIdentifier(db), allow ? QStringLiteral("true") : QStringLiteral("false")));
}

bool renameDatabase(Connection &c, const QString &from, const QString &to)
{
    return c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoteIdentifier(from), quoteIdentifier(to)));
}

// The restore proper on the maintenance connection; *notes gathers what the
// librarian should know.
TaskResult restoreAndSwap(Connection &c, const ConnectionSpec &login, const QString &backupFile, const QString &name,
                          QStringList &notes)
{
    dropRestoreLeftovers(c);
    const QString suffix = uniqueSuffix();
    const QString temp = QStringLiteral("korvel_restore_%1").arg(suffix);
    // The name is held before the database exists, so that another
    // program's sweep never takes a restore in progress for a leftover.
    if (!holdRestoreName(c, temp))
        return c.errorText().isEmpty() ? fail(QStringLiteral("无法锁定临时数据库名称 %1").arg(temp)) : failOn(c);
    struct Release {
        Connection &c;
        QString name;
        ~Release()
        {
            releaseRestoreName(c, name);
        }
    } release{c, temp};
    const QString file = QFileInfo(backupFile).absoluteFilePath();
    // Roles the archive's objects belong to that this server lacks (a
    // library moved to a new server): the objects then go to the restoring
    // login, without the grants to the missing roles.
    QSet<QString> owners;
    QString error;
    if (!archiveOwners(file, login, &owners, &error))
        return toolFailure(login, kMaintenanceDatabase, true, error);
    QStringList missing;
    for (const QString &o : std::as_const(owners)) {
        const QVariant known = c.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {o});
        if (!known.isValid())
            return failOn(c);
        if (known.toInt() == 0)
            missing << o;
    }
    missing.sort();
    // An empty database: what template1 carries would clash with the archive.
    if (!c.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(quoteIdentifier(temp))))
        return failOn(c);
    const auto dropTemp = [&] {
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(temp)));
    };
    // Tables load and indexes build on several sessions at once: a restore
    // of a large loan history is bound by the index builds, not the copy.
    const int jobs = std::clamp(QThread::idealThreadCount(), 1, 4);
    QStringList args = {QStringLiteral("--exit-on-error"), QStringLiteral("--format=custom"),
                        QStringLiteral("--jobs=%1").arg(jobs), QStringLiteral("--dbname=%1").arg(temp)};
    if (!missing.isEmpty())
        args << QStringLiteral("--no-owner") << QStringLiteral("--no-privileges");
    if (!runTool(postgresTool(QStringLiteral("pg_restore")), args << file, toolEnvironment(login), &error)) {
        dropTemp();
        // Probed on the server's maintenance database: the restore's own
        // is gone by now, and a probe of it would read "no such database".
        return toolFailure(login, kMaintenanceDatabase, true, error);
    }
    if (!missing.isEmpty())
        notes << QStringLiteral("备份中的角色 %1 在本服务器上不存在：恢复的数据库对象归当前登录用户【%2】所有。")
                     .arg(missing.join(QStringLiteral("、")), c.scalar(QStringLiteral("SELECT current_user")).toString());
    // Only a library of this system may replace the library. The tables
    // keep their owners and grants, and the database goes to the role that
    // owns them: the desks' role may then still bring the schema forward,
    // also after an administrator restored it.
    {
        Connection restored;
        if (!restored.open(onDatabase(login, temp).toString(), false)) {
            const TaskResult r = failOn(restored);
            dropTemp();
            return r;
        }
        QString fault;
        if (!checkLibrary(restored, &fault, &error) || !fault.isEmpty()) {
            restored.close();
            pool::clear();
            dropTemp();
            return fail(fault.isEmpty() ? error : fault);
        }
        const QString owner = restored.scalar(QStringLiteral(
            "SELECT tableowner FROM pg_tables WHERE tablename = 'libuse' AND tableowner <> current_user")).toString();
        restored.close();
        if (!owner.isEmpty())
            c.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(quoteIdentifier(temp), quoteIdentifier(owner)));
    }
    // The restored copy is complete: swap it in. The old database is marked
    // and renamed aside first and dropped only once the new one has its
    // name; a swap cut off half-way is finished by the next run
    // (finishInterruptedRestores).
    pool::clear();
    bool present = false;
    if (!databaseExists(c, name, &present)) {
        dropTemp();
        return failOn(c);
    }
    const QString old = QStringLiteral("korvel_old_%1").arg(suffix);
    const auto success = [&notes] {
        TaskResult r;
        r.ok = true;
        r.note = notes.join(QLatin1Char('\n'));
        return r;
    };
    if (present) {
        if (!setComment(c, name, swapMark(suffix, name))) {
            const TaskResult r = failOn(c);
            dropTemp();
            return r;
        }
        const auto undo = [&] {
            allowConnections(c, name, true);
            setComment(c, name, QString());
            dropTemp();
        };
        // No new session may come in between ending the others and the rename.
        allowConnections(c, name, false);
        if (const QStringList kept = endOtherSessions(c, name); !kept.isEmpty()) {
            undo();
            return fail(keptByText(name, kept));
        }
        if (g_swapStep)
            g_swapStep(QStringLiteral("closed"));
        if (!renameDatabase(c, name, old)) {
            const TaskResult r = failOn(c);
            undo();
            return r;
        }
        if (g_swapStep)
            g_swapStep(QStringLiteral("aside"));
    }
    if (!renameDatabase(c, temp, name)) {
        const TaskResult r = failOn(c);
        if (present && renameDatabase(c, old, name)) {
            allowConnections(c, name, true);
            setComment(c, name, QString());
        }
        dropTemp();
        return r;
    }
    if (present)
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(old)));
    return success();
}

TaskResult restorePostgres(const ConnectionSpec &login, const QString &backupFile, const QString &name)
{
    TaskResult tooLong;
    if (!nameFits(name, &tooLong))
        return tooLong;
    if (!QFileInfo(backupFile).isFile())
        return fail(QStringLiteral("备份文件【%1】不存在。").arg(backupFile));
    Connection c;
    if (!openMaintenance(c, login))
        return failOn(c);
    // An interrupted swap first: its restored copy is no leftover. What
    // was done to it is said whether this restore succeeds or not.
    QStringList notes = finishInterruptedRestores(c);
    TaskResult r = restoreAndSwap(c, login, backupFile, name, notes);
    if (!r.ok && !notes.isEmpty())
        r.error = notes.join(QLatin1Char('\n')) + QLatin1Char('\n') + r.error;
    return r;
}

// The file of an SQLite backup as it is read: without a log beside it the
// backup itself, read as it stands (immutable: no lock taken, nothing
// written beside it). With its -wal or -journal beside it, a copy of both in
// a private temporary folder (0700, the copies 0600), read there with its
// log applied: so a backup on a read-only medium (a CD, a stick, a share)
// is read as well as any, and no -shm is ever left beside a backup.
class BackupSource {
public:
    bool prepare(const QString &backupFile, QString *error, ConnectFailure *failure);
    const QString &path() const { return m_path; }
    bool immutable() const { return m_log.isEmpty(); }
    // The log found beside the backup; empty when there is none.
    const QString &log() const { return m_log; }

private:
    std::unique_ptr<QTemporaryDir> m_copy;
    QString m_path;
    QString m_log;
};

// Size and modification time of a file, to tell whether it changed.
QPair<qint64, qint64> fileState(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {-1, -1};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Copies `from` into a new owner-only file `to`; *systemError is errno on
// failure.
bool copyPrivately(const QString &from, const QString &to, int *systemError)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *systemError = errno;
        return false;
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    *systemError = ok ? 0 : errno;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *systemError = errno;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                *systemError = errno;
                ok = false;
            } else {
                done += w;
            }
        }
    }
    if (out >= 0 && ::close(out) != 0 && ok) {
        *systemError = errno;
        ok = false;
    }
    ::close(in);
    return ok;
}

bool BackupSource::prepare(const QString &backupFile, QString *error, ConnectFailure *failure)
{
    const QString path = QFileInfo(backupFile).absoluteFilePath();
    m_path = path;
    m_log.clear();
    for (const char *ending : {"-wal", "-journal"})
        if (QFileInfo(path + QLatin1String(ending)).size() > 0)
            m_log = path + QLatin1String(ending);
    if (m_log.isEmpty())
        return true;
    const QString temporary = QDir::tempPath();
    m_copy = std::make_unique<QTemporaryDir>(temporary + QStringLiteral("/korvel-backup-XXXXXX"));
    if (!m_copy->isValid()) {
        *error = QStringLiteral("无法在临时文件夹【%1】中复制备份文件：%2").arg(temporary, m_copy->errorString());
        if (diskIsFull(temporary)) {
            *failure = ConnectFailure::DiskFull;
            *error = diskFullLead({temporary}) + QLatin1Char('\n') + *error;
        }
        return false;
    }
    const QString copy = m_copy->filePath(QStringLiteral("backup.db"));
    const QString logCopy = copy + m_log.mid(path.size());
    // A file that changed while it was copied is copied again: the copies
    // must be of one moment.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QFile::remove(copy);
        QFile::remove(logCopy);
        const auto before = std::make_pair(fileState(path), fileState(m_log));
        int systemError = 0;
        if (!copyPrivately(path, copy, &systemError) || !copyPrivately(m_log, logCopy, &systemError)) {
            if (systemError == ENOSPC || systemError == EDQUOT) {
                *failure = ConnectFailure::DiskFull;
                *error = diskFullLead({temporary}) + QStringLiteral("\n复制备份文件连同它的日志 %1 时：%2")
                                                         .arg(m_log, QString::fromLocal8Bit(std::strerror(systemError)));
            } else {
                *error = QStringLiteral("无法把备份文件连同它的日志 %1 复制到临时文件夹【%2】：%3")
                             .arg(m_log, temporary, QString::fromLocal8Bit(std::strerror(systemError)));
            }
            return false;
        }
        if (before == std::make_pair(fileState(path), fileState(m_log))) {
            m_path = copy;
            return true;
        }
    }
    *error = QStringLiteral("备份文件【%1】在复制时一直被其他程序修改，请在没有程序使用它时再恢复。").arg(path);
    return false;
}

// Opens a backup for reading (BackupSource): one with a log applies it in
// its private copy (or fails, saying so), never leaving it out.
bool openBackupFile(const BackupSource &source, sqlite3 **db, QString *error, ConnectFailure *failure)
{
    const QByteArray uri = QUrl::fromLocalFile(source.path()).toEncoded();
    const bool opened = source.immutable()
        ? sqlite3_open_v2((uri + "?immutable=1").constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
              == SQLITE_OK
        : sqlite3_open_v2(uri.constData(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) == SQLITE_OK
              && sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (opened)
        return true;
    *error = QString::fromUtf8(sqlite3_errmsg(*db));
    if (failureForSqliteCode(sqlite3_errcode(*db), {QDir::tempPath()}) == ConnectFailure::DiskFull) {
        *failure = ConnectFailure::DiskFull;
        *error = diskFullLead({QDir::tempPath()}) + QLatin1Char('\n') + *error;
    } else if (!source.log().isEmpty()) {
        *error = QStringLiteral("备份文件旁边有它的日志文件 %1，读取备份文件连同日志时出错：%2").arg(source.log(), *error);
    }
    return false;
}

// The first column of every row of a statement.
bool sqliteColumn(sqlite3 *db, const char *sql, QStringList *values)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        *values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Checks a backup file: SQLite's structural check of every page (a cut or
// damaged file fails it), then that it holds a library of this system.
bool checkSQLiteFile(const BackupSource &source, QString *error, ConnectFailure *failure)
{
    sqlite3 *db = nullptr;
    bool ok = false;
    if (openBackupFile(source, &db, error, failure)) {
        QStringList check;
        QStringList tables;
        QStringList version;
        if (!sqliteColumn(db, "PRAGMA quick_check", &check) || check.isEmpty()) {
            *error = QStringLiteral("备份文件已损坏：%1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        } else if (check.first() != QLatin1String("ok")) {
            *error = QStringLiteral("备份文件已损坏：%1").arg(check.join(QLatin1Char(' ')));
        } else if (!sqliteColumn(db, "SELECT name FROM sqlite_master WHERE type = 'table'", &tables)) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        } else if (tables.contains(QStringLiteral("korvel_schema"), Qt::CaseInsensitive)
                   && !sqliteColumn(db, storedVersionQuery().toUtf8().constData(), &version)) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            *error = judgeLibrary(tables, version.value(0).toInt());
            ok = error->isEmpty();
        }
    }
    sqlite3_close(db);
    return ok;
}

// Copies every page of the backup `from` into the database `to` with
// SQLite's backup API, waiting up to restoreLockWaitMs() for the other
// connections' locks; past that it fails as a time-out and `to` is as it was.
// *notDatabase tells a target that SQLite cannot read as a database; a disk
// without room for it fails as DiskFull, naming the target's folder.
bool copyIntoDatabase(const BackupSource &from, const QString &to, QString *error, ConnectFailure *failure,
                      bool *notDatabase)
{
    sqlite3 *source = nullptr;
    sqlite3 *dest = nullptr;
    *notDatabase = false;
    const auto closeBoth = [&] {
        sqlite3_close(source);
        sqlite3_close(dest);
    };
    const auto damaged = [&](int rc) {
        rc &= 0xff;
        *notDatabase = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
    };
    if (!openBackupFile(from, &source, error, failure)) {
        closeBoth();
        return false;
    }
    if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(dest));
        damaged(sqlite3_errcode(dest));
        closeBoth();
        return false;
    }
    // The wait is counted here; each step asks once.
    sqlite3_busy_timeout(dest, 0);
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(dest));
        damaged(sqlite3_errcode(dest));
        closeBoth();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    int rc = SQLITE_OK;
    bool timedOut = false;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (waited.elapsed() >= g_restoreLockWaitMs) {
                timedOut = true;
                break;
            }
            sqlite3_sleep(50);
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (timedOut) {
        *error = QStringLiteral("数据库文件 %1 被其他程序锁定，%2 毫秒后仍未释放。").arg(to).arg(waited.elapsed());
        *failure = ConnectFailure::Timeout;
    } else if (rc != SQLITE_DONE) {
        *failure = embeddedFailure(rc, to);
        *error = *failure == ConnectFailure::DiskFull
            ? embeddedDiskFullLead(to) + QLatin1Char('\n') + QString::fromUtf8(sqlite3_errstr(rc))
            : QStringLiteral("恢复数据库文件失败：%1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        damaged(rc);
    }
    closeBoth();
    return rc == SQLITE_DONE;
}

// SQLite's write lock on a library that desks have open in WAL mode (one
// byte of its -shm file, as SQLite's own locking takes it), held as an
// open-file-description lock so that it binds this program's connections
// too. While it is held no desk commits into the file; a desk that waited
// for it then finds the file replaced and its commit refused (the commit
// gate of common/database.cpp).
class WriterLock {
public:
    WriterLock() = default;
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    ~WriterLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Waits for the lock at most restoreLockWaitMs(); true when it is held or
    // no desk has the library open in WAL mode (no -shm file).
    bool take(const QString &library, QString *error, ConnectFailure *failure)
    {
        const QString shm = library + QStringLiteral("-shm");
        m_fd = ::open(QFile::encodeName(shm).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (m_fd < 0)
            return errno == ENOENT;
        constexpr off_t kWriterLockByte = 120;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kWriterLockByte;
        lock.l_len = 1;
        QElapsedTimer waited;
        waited.start();
        while (::fcntl(m_fd, F_OFD_SETLK, &lock) != 0) {
            if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || waited.elapsed() >= g_restoreLockWaitMs) {
                *error = QStringLiteral("数据库文件 %1 被其他程序锁定，%2 毫秒后仍未释放。").arg(library).arg(waited.elapsed());
                *failure = ConnectFailure::Timeout;
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

private:
    int m_fd = -1;
};

// Makes a whole copy of the backup beside the target (owner-only) and
// renames it over the target under the desks' write lock (WriterLock); the
// target's own logs go first, since they belong to the file that is
// replaced. Desks that have the old file open move onto the new one at
// their next statement (Connection).
bool restoreBeside(const BackupSource &backup, const QString &target, QString *error, ConnectFailure *failure)
{
    const QString temp = target + QStringLiteral(".restoring");
    QFile::remove(temp);
    if (!makeOwnerOnlyFile(temp, error)) {
        if (errno == ENOSPC || errno == EDQUOT) {
            *failure = ConnectFailure::DiskFull;
            *error = embeddedDiskFullLead(target) + QLatin1Char('\n') + *error;
        }
        return false;
    }
    bool notDatabase = false;
    if (!copyIntoDatabase(backup, temp, error, failure, &notDatabase)) {
        QFile::remove(temp);
        return false;
    }
    WriterLock lock;
    if (!lock.take(target, error, failure)) {
        QFile::remove(temp);
        return false;
    }
    for (const char *ending : {"-wal", "-journal", "-shm"})
        QFile::remove(target + QLatin1String(ending));
    if (!replaceFile(temp, target, error)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// The same file by device and inode (a link or another path to it too).
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

TaskResult restoreSQLite(const ConnectionSpec &login, const QString &backupFile)
{
    const QString target = login.database;
    if (!QFileInfo(backupFile).isFile())
        return fail(QStringLiteral("备份文件【%1】不存在。").arg(backupFile));
    if (sameFile(backupFile, target))
        return fail(QStringLiteral("选择的备份文件【%1】就是要恢复的数据库文件本身，不能用它来恢复。请选择一个备份文件。")
                        .arg(backupFile));
    QString error;
    ConnectFailure failure = ConnectFailure::Other;
    BackupSource backup;
    if (!backup.prepare(backupFile, &error, &failure) || !checkSQLiteFile(backup, &error, &failure))
        return fail(error, failure);
    // This program's own idle connections to the library go first.
    pool::clear();
    const auto restored = [](const QString &first = QString()) {
        TaskResult r = success();
        r.note = (first.isEmpty() ? QString() : first + QLatin1Char('\n')) + kDesksAfterRestore;
        return r;
    };
    if (!QFileInfo::exists(target)) {
        // Nobody works on it yet: a copy beside it takes its name once whole.
        if (!restoreBeside(backup, target, &error, &failure))
            return fail(error, failure);
        return restored();
    }
    // Into the database that the desks may have open, through SQLite's own
    // locks: one write transaction, so they see the old content or the new,
    // and a failure leaves the old.
    bool notDatabase = false;
    if (copyIntoDatabase(backup, target, &error, &failure, &notDatabase))
        return restored();
    // A library file that is no database (overwritten, cut short) is what a
    // restore is for: it is replaced as a missing one is.
    if (!notDatabase)
        return fail(error, failure);
    failure = ConnectFailure::Other;
    if (!restoreBeside(backup, target, &error, &failure))
        return fail(error, failure);
    return restored(QStringLiteral("原来的数据库文件已损坏，已被恢复的数据库整个替换。"));
}

// The ".part" file of a weekday backup while it is written: made with mode
// 0600 (whatever the umask) and locked (flock) for as long as the run
// holds it, so that another run tells a live one from a leftover. Removed
// at the end unless it was renamed into place.
class PartFile {
public:
    PartFile() = default;
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;
    ~PartFile()
    {
        if (m_fd < 0)
            return;
        if (!m_renamed)
            ::unlink(m_name.constData());
        ::close(m_fd);
    }
    bool create(const QString &path, QString *error)
    {
        m_name = QFile::encodeName(path);
        m_fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0 || ::fchmod(m_fd, 0600) != 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            *error = QStringLiteral("无法写入 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(why)));
            if (m_fd >= 0) {
                ::close(m_fd);
                ::unlink(m_name.constData());
            }
            m_fd = -1;
            errno = why; // for the caller, which tells a full disk
            return false;
        }
        return true;
    }
    // Renames the finished file over `to`.
    bool renameTo(const QString &to, QString *error)
    {
        m_renamed = replaceFile(QFile::decodeName(m_name), to, error);
        return m_renamed;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    bool m_renamed = false;
};

// Removes the ".part" files of every weekday in the folder that no run
// holds: what a killed run left.
void removeStaleParts(const QString &folder)
{
    for (int day = 1; day <= 7; ++day) {
        // 1 January 2024 was a Monday.
        const QByteArray part = QFile::encodeName(
            joinFolder(folder, weekdayBackupName(QDate(2024, 1, day)) + QStringLiteral(".part")));
        const int fd = ::open(part.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(part.constData());
        ::close(fd);
    }
}

} // namespace

void setSwapStepHook(std::function<void(const QString &)> hook) { g_swapStep = std::move(hook); }

namespace {
std::function<bool(const QString &)> g_swapScope;
}

void setSwapScopeForTesting(std::function<bool(const QString &)> ours) { g_swapScope = std::move(ours); }

void setRestoreLockWaitMs(int ms) { g_restoreLockWaitMs = qMax(0, ms); }

int restoreLockWaitMs() { return g_restoreLockWaitMs; }

bool holdRestoreName(Connection &maintenance, const QString &name)
{
    return maintenance.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, hashtext(?))"), {kRestoreLockClass, name})
        .toBool();
}

void releaseRestoreName(Connection &maintenance, const QString &name)
{
    maintenance.exec(QStringLiteral("SELECT pg_advisory_unlock(?, hashtext(?))"), {kRestoreLockClass, name});
}

namespace {

// The interrupted swaps on the server: the databases that carry a swap
// mark, with the mark.
QList<QPair<QString, QString>> markedDatabases(Connection &c, bool *ok)
{
    QSqlQuery q;
    QList<QPair<QString, QString>> marked;
    *ok = c.exec(QStringLiteral("SELECT datname, shobj_description(oid, 'pg_database') FROM pg_database "
                                "WHERE shobj_description(oid, 'pg_database') LIKE 'korvel-swap:%'"),
                 {}, &q);
    while (*ok && q.next())
        marked.append({q.value(0).toString(), q.value(1).toString()});
    return marked;
}

} // namespace

QStringList finishInterruptedRestores(Connection &maintenance)
{
    Connection &c = maintenance;
    bool ok = false;
    const QList<QPair<QString, QString>> marked = markedDatabases(c, &ok);
    QStringList notes;
    for (const auto &[db, mark] : marked) {
        const QString rest = mark.mid(kSwapMark.size());
        const QString suffix = rest.section(QLatin1Char(':'), 0, 0);
        const QString name = rest.section(QLatin1Char(':'), 1);
        const QString temp = QStringLiteral("korvel_restore_%1").arg(suffix);
        const QString old = QStringLiteral("korvel_old_%1").arg(suffix);
        if (name.isEmpty() || (db != name && db != old) || (g_swapScope && !g_swapScope(name))
            || !holdRestoreName(c, temp))
            continue; // not ours, or its restore still runs
        const QString lead = QStringLiteral("上次恢复数据库【%1】时被中断：").arg(name);
        QString note;
        if (db == name) {
            // Cut off before the rename: the library stands, only closed.
            allowConnections(c, name, true);
            setComment(c, name, QString());
            note = lead + QStringLiteral("原来的数据库还没有被替代，已撤销这次恢复，数据库重新开放使用；如仍需恢复，请重新恢复。");
        } else if (exists(c, name)) {
            // The restored copy has the name already; only the old copy is left.
            if (c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(old))))
                note = lead + QStringLiteral("恢复已经完成，删除了留下的原数据库 %1。").arg(old);
            else
                note = lead + QStringLiteral("恢复已经完成，但无法删除留下的原数据库 %1：%2").arg(old, c.errorText());
        } else if (exists(c, temp) && renameDatabase(c, temp, name)) {
            // The restored copy was complete before the old one went aside.
            note = lead + QStringLiteral("已完成这次恢复，恢复好的数据库替代了原来的数据库。");
            if (!c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(old))))
                note += QStringLiteral("无法删除原数据库 %1：%2").arg(old, c.errorText());
        } else if (renameDatabase(c, old, name)) {
            allowConnections(c, name, true);
            setComment(c, name, QString());
            note = lead + QStringLiteral("恢复的数据库已不在，已撤销这次恢复，原来的数据库已还原并重新开放使用；请重新恢复。");
        } else {
            note = lead + QStringLiteral("无法完成也无法撤销这次恢复（原数据库在 %1）：%2").arg(old, c.errorText());
        }
        releaseRestoreName(c, temp);
        notes << note;
        toSystemLog(note, LOG_WARNING);
    }
    return notes;
}

QStringList finishInterruptedRestores(const ConnectionSpec &login)
{
    if (isEmbedded(login))
        return {};
    Connection c;
    if (!openMaintenance(c, login))
        return {};
    return finishInterruptedRestores(c);
}

QStringList dropRestoreLeftovers(Connection &maintenance)
{
    static const QRegularExpression ours(QStringLiteral("^korvel_restore_[0-9]+_[0-9]+$"));
    // The restored copy of a swap cut off half-way is the library to be, no leftover.
    bool ok = false;
    QSet<QString> swapping;
    for (const auto &[db, mark] : markedDatabases(maintenance, &ok))
        swapping.insert(QStringLiteral("korvel_restore_") + mark.mid(kSwapMark.size()).section(QLatin1Char(':'), 0, 0));
    if (!ok)
        return {};
    QSqlQuery q;
    if (!maintenance.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'korvel%restore%'"), {}, &q))
        return {};
    QStringList names;
    while (q.next())
        if (const QString n = q.value(0).toString(); ours.match(n).hasMatch() && !swapping.contains(n))
            names << n;
    QStringList dropped;
    for (const QString &n : std::as_const(names)) {
        if (!holdRestoreName(maintenance, n))
            continue; // its restore still runs
        if (maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(n))))
            dropped << n;
        releaseRestoreName(maintenance, n);
    }
    return dropped;
}

QStringList dropRestoreLeftovers(const ConnectionSpec &login)
{
    if (isEmbedded(login))
        return {};
    Connection c;
    if (!openMaintenance(c, login))
        return {};
    return dropRestoreLeftovers(c);
}

void endWithParent(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The program may have ended before the line above took effect.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

bool isEmbedded(const ConnectionSpec &login) { return login.dsn.isEmpty() && login.driver == kDriverSQLite; }

QString quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

TaskResult createDatabase(const ConnectionSpec &login, const QString &name)
{
    return isEmbedded(login) ? createSQLite(login) : createPostgres(login, name);
}

TaskResult restoreDatabase(const ConnectionSpec &login, const QString &backupFile, const QString &name)
{
    return isEmbedded(login) ? restoreSQLite(login, backupFile) : restorePostgres(login, backupFile, name);
}

QString failureReport(const TaskResult &result, const QString &timeoutText, const QString &generalText)
{
    QString first = generalText;
    QString detail = result.error;
    if (result.failure == ConnectFailure::LoginFailed) {
        first = QStringLiteral("连接sql server失败，请检查用户名和密码！然后重试！");
    } else if (result.failure == ConnectFailure::Timeout) {
        first = timeoutText;
    } else if (result.failure == ConnectFailure::DiskFull) {
        // The cause is known: its words (one line) lead instead of "错误未知".
        first = detail.section(QLatin1Char('\n'), 0, 0);
        detail = detail.section(QLatin1Char('\n'), 1);
    }
    return first + QStringLiteral("\r\n详细信息如下：") + detail;
}

QString weekdayBackupName(const QDate &date)
{
    return QStringLiteral("libdataSave%1.qv").arg(date.dayOfWeek());
}

QString joinFolder(const QString &folder, const QString &file)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (f.isEmpty())
        return file;
    return f == QLatin1String("/") ? f + file : f + QLatin1Char('/') + file;
}

TaskResult backupDatabase(const ConnectionSpec &login, const QString &name, const QString &folder,
                          const QDate &date)
{
    const QString file = joinFolder(folder, weekdayBackupName(date));
    const QString temp = file + QStringLiteral(".part");
    removeStaleParts(folder);
    // Made here, owner-only from its first byte and held for the run; the
    // tools write into it as it is (pg_dump truncates it, VACUUM INTO takes
    // an empty file).
    PartFile part;
    QString error;
    // Want of space in the backup folder: said so, naming it (the words of a
    // failure the database itself classed name the folder it saw full).
    const auto noRoom = [&](const QString &detail) {
        return fail(diskFullLead(fullFolders({folder, QDir::tempPath()})) + QLatin1Char('\n') + detail,
                    ConnectFailure::DiskFull);
    };
    if (!part.create(temp, &error))
        return errno == ENOSPC || errno == EDQUOT ? noRoom(error) : fail(error);
    if (isEmbedded(login)) {
        if (!QFileInfo::exists(login.database))
            return fail(QStringLiteral("数据库文件【%1】不存在。").arg(login.database));
        Connection c;
        if (!c.open(login.toString(), false))
            return failOn(c);
        // A consistent copy even while others write.
        if (!c.exec(QStringLiteral("VACUUM INTO ?"), {temp}))
            return c.failure() == ConnectFailure::DiskFull ? noRoom(QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))
                                                           : failOn(c);
    } else {
        QProcessEnvironment env = toolEnvironment(login);
        // The name goes through the environment, where it is only ever a name.
        env.insert(QStringLiteral("PGDATABASE"), name);
        // The lightest compression: the dump is bound by compressing, and
        // level 1 writes a large library in well under half the time of the
        // default for a file about a quarter larger.
        if (!runTool(postgresTool(QStringLiteral("pg_dump")),
                     {QStringLiteral("--format=custom"), QStringLiteral("--compress=1"),
                      QStringLiteral("--file=%1").arg(temp)},
                     env, &error)) {
            // pg_dump gives no code for a full disk: the folder is looked at.
            if (diskIsFull(folder))
                return noRoom(error);
            return toolFailure(login, name, false, error);
        }
    }
    if (!part.renameTo(file, &error))
        return fail(error);
    return success(file);
}

ConnectionSpec taskLogin(bool embedded, const QString &server, const QString &user, const QString &password,
                         const QString &file)
{
    ConnectionSpec s;
    if (embedded) {
        s.driver = kDriverSQLite;
        s.database = file.trimmed().isEmpty() ? QString() : QFileInfo(file.trimmed()).absoluteFilePath();
        return s;
    }
    s.driver = kDriverPostgreSQL;
    s.server = server.trimmed();
    s.user = user.trimmed();
    s.password = password.trimmed();
    s.database = kMaintenanceDatabase;
    return s;
}

namespace {

// Whether a new database file may be made where the login's file lies.
TaskResult testFolder(const ConnectionSpec &login)
{
    const QFileInfo folder(QFileInfo(login.database).absolutePath());
    if (!folder.isDir())
        return fail(QStringLiteral("文件夹 %1 不存在。").arg(folder.absoluteFilePath()), ConnectFailure::NoDatabase);
    if (!folder.isWritable())
        return fail(QStringLiteral("不能在文件夹 %1 中创建文件。").arg(folder.absoluteFilePath()));
    return success();
}

} // namespace

TaskResult testRestoreTarget(const ConnectionSpec &login)
{
    return isEmbedded(login) ? testFolder(login) : testConnection(login);
}

TaskResult testConnection(const ConnectionSpec &login)
{
    if (!isEmbedded(login)) {
        Connection c;
        if (!openMaintenance(c, login))
            return failOn(c);
        return success();
    }
    const QFileInfo file(login.database);
    if (file.exists()) {
        Connection c;
        if (!c.open(login.toString(), false))
            return failOn(c);
        return success();
    }
    return testFolder(login);
}

QString postgresTool(const QString &name)
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Newest version first, by number (10 after 9).
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) {
        return a.toDouble() > b.toDouble();
    });
    for (const QString &v : std::as_const(versions)) {
        const QString path = root.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return name;
}

} // namespace korvel::dbkeeper
