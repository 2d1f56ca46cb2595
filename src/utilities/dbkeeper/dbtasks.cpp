#include "utilities/dbkeeper/dbtasks.h"

#include "common/database.h"
#include "common/schema.h"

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
#include <QThread>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::dbkeeper {

namespace {

std::atomic<int> g_restoreLockWaitMs{10000};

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

// The environment the PostgreSQL tools connect with: the password travels
// here, never on their command line.
QProcessEnvironment toolEnvironment(const ConnectionSpec &login)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString host = login.server.trimmed();
    int sep = host.lastIndexOf(QLatin1Char(','));
    if (sep < 0 && host.count(QLatin1Char(':')) == 1)
        sep = host.indexOf(QLatin1Char(':'));
    if (sep > 0) {
        env.insert(QStringLiteral("PGPORT"), host.mid(sep + 1).trimmed());
        host = host.left(sep).trimmed();
    }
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

// The statement that ends every other session on a database.
const QString kEndSessions = QStringLiteral(
    "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()");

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
    dropRestoreLeftovers(c);
    const QString temp = QStringLiteral("korvel_restore_%1").arg(uniqueSuffix());
    // The name is held before the database exists, so that another
    // program's sweep never takes a restore in progress for a leftover.
    if (!holdRestoreName(c, temp))
        return c.errorText().isEmpty() ? fail(QStringLiteral("无法锁定临时数据库名称 %1").arg(temp)) : failOn(c);
    struct Release {
        Connection &c;
        QString name;
        ~Release()
        {
            c.exec(QStringLiteral("SELECT pg_advisory_unlock(?, hashtext(?))"), {kRestoreLockClass, name});
        }
    } release{c, temp};
    // An empty database: what template1 carries would clash with the archive.
    if (!c.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(quoteIdentifier(temp))))
        return failOn(c);
    const auto dropTemp = [&] {
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(temp)));
    };
    QString error;
    // Tables load and indexes build on several sessions at once: a restore
    // of a large loan history is bound by the index builds, not the copy.
    const int jobs = std::clamp(QThread::idealThreadCount(), 1, 4);
    if (!runTool(postgresTool(QStringLiteral("pg_restore")),
                 {QStringLiteral("--exit-on-error"), QStringLiteral("--format=custom"),
                  QStringLiteral("--jobs=%1").arg(jobs), QStringLiteral("--dbname=%1").arg(temp),
                  QFileInfo(backupFile).absoluteFilePath()},
                 toolEnvironment(login), &error)) {
        dropTemp();
        return fail(error);
    }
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
        if (restored.scalar(librarySchemaProbe()).toInt() < 1) {
            restored.close();
            pool::clear();
            dropTemp();
            return fail(kNotOurDatabase);
        }
        const QString owner = restored.scalar(QStringLiteral(
            "SELECT tableowner FROM pg_tables WHERE tablename = 'libuse' AND tableowner <> current_user")).toString();
        restored.close();
        if (!owner.isEmpty())
            c.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(quoteIdentifier(temp), quoteIdentifier(owner)));
    }
    // The restored copy is complete: swap it in. The old database is renamed
    // aside first and dropped only once the new one has its name.
    pool::clear();
    bool exists = false;
    if (!databaseExists(c, name, &exists)) {
        dropTemp();
        return failOn(c);
    }
    const QString old = QStringLiteral("korvel_old_%1").arg(uniqueSuffix());
    const auto allowConnections = [&](const QString &db, bool allow) {
        c.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                   .arg(quoteIdentifier(db), allow ? QStringLiteral("true") : QStringLiteral("false")));
    };
    if (exists) {
        // No new session may come in between ending the others and the rename.
        allowConnections(name, false);
        c.exec(kEndSessions, {name});
        if (!c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoteIdentifier(name), quoteIdentifier(old)))) {
            const TaskResult r = failOn(c);
            allowConnections(name, true);
            dropTemp();
            return r;
        }
    }
    if (!c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoteIdentifier(temp), quoteIdentifier(name)))) {
        const TaskResult r = failOn(c);
        if (exists) {
            c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoteIdentifier(old), quoteIdentifier(name)));
            allowConnections(name, true);
        }
        dropTemp();
        return r;
    }
    if (exists)
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(old)));
    return success();
}

// Opens a backup file read-only as it stands (no lock, no log beside it).
bool openBackupFile(const QString &file, sqlite3 **db, QString *error)
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded() + "?immutable=1";
    if (sqlite3_open_v2(uri.constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(sqlite3_errmsg(*db));
    return false;
}

// Checks a backup file: SQLite's structural check of every page (a cut or
// damaged file fails it), then that it holds a library of this system.
bool checkSQLiteFile(const QString &file, QString *error)
{
    sqlite3 *db = nullptr;
    bool ok = false;
    if (openBackupFile(file, &db, error)) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK
            || sqlite3_step(st) != SQLITE_ROW) {
            *error = QStringLiteral("备份文件已损坏：%1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        } else if (const QString result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                   result != QLatin1String("ok")) {
            *error = QStringLiteral("备份文件已损坏：%1").arg(result);
        } else {
            sqlite3_finalize(st);
            st = nullptr;
            const QByteArray probe = librarySchemaProbe().toUtf8();
            ok = sqlite3_prepare_v2(db, probe.constData(), -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
            if (!ok)
                *error = kNotOurDatabase;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

// Copies every page of the database file `from` into the database `to` with
// SQLite's backup API, waiting up to restoreLockWaitMs() for the other
// connections' locks; past that it fails as a time-out and `to` is as it was.
bool copyIntoDatabase(const QString &from, const QString &to, QString *error, ConnectFailure *failure)
{
    sqlite3 *source = nullptr;
    sqlite3 *dest = nullptr;
    const auto closeBoth = [&] {
        sqlite3_close(source);
        sqlite3_close(dest);
    };
    if (!openBackupFile(from, &source, error)) {
        closeBoth();
        return false;
    }
    if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(dest));
        closeBoth();
        return false;
    }
    // The wait is counted here; each step asks once.
    sqlite3_busy_timeout(dest, 0);
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(dest));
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
        *error = QStringLiteral("恢复数据库文件失败：%1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        *failure = ConnectFailure::Other;
    }
    closeBoth();
    return rc == SQLITE_DONE;
}

TaskResult restoreSQLite(const ConnectionSpec &login, const QString &backupFile)
{
    const QString target = login.database;
    if (!QFileInfo(backupFile).isFile())
        return fail(QStringLiteral("备份文件【%1】不存在。").arg(backupFile));
    QString error;
    if (!checkSQLiteFile(backupFile, &error))
        return fail(error);
    if (!QFileInfo::exists(target)) {
        // Nobody works on it yet: a copy beside it takes its name once whole.
        const QString temp = target + QStringLiteral(".restoring");
        QFile::remove(temp);
        if (!QFile::copy(backupFile, temp) || !replaceFile(temp, target, &error)) {
            QFile::remove(temp);
            return fail(error.isEmpty() ? QStringLiteral("无法写入 %1").arg(temp) : error);
        }
        return success();
    }
    // Into the database that the desks may have open, through SQLite's own
    // locks: one write transaction, so they see the old content or the new,
    // and a failure leaves the old.
    ConnectFailure failure = ConnectFailure::None;
    if (!copyIntoDatabase(backupFile, target, &error, &failure))
        return fail(error, failure);
    return success();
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
            *error = QStringLiteral("无法写入 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            if (m_fd >= 0) {
                ::close(m_fd);
                ::unlink(m_name.constData());
            }
            m_fd = -1;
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

void setRestoreLockWaitMs(int ms) { g_restoreLockWaitMs = qMax(0, ms); }

int restoreLockWaitMs() { return g_restoreLockWaitMs; }

bool holdRestoreName(Connection &maintenance, const QString &name)
{
    return maintenance.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, hashtext(?))"), {kRestoreLockClass, name})
        .toBool();
}

QStringList dropRestoreLeftovers(Connection &maintenance)
{
    static const QRegularExpression ours(QStringLiteral("^korvel_restore_[0-9]+_[0-9]+$"));
    QSqlQuery q;
    if (!maintenance.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'korvel%restore%'"), {}, &q))
        return {};
    QStringList names;
    while (q.next())
        if (const QString n = q.value(0).toString(); ours.match(n).hasMatch())
            names << n;
    QStringList dropped;
    for (const QString &n : std::as_const(names)) {
        if (!holdRestoreName(maintenance, n))
            continue; // its restore still runs
        if (maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(n))))
            dropped << n;
        maintenance.exec(QStringLiteral("SELECT pg_advisory_unlock(?, hashtext(?))"), {kRestoreLockClass, n});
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
    if (result.failure == ConnectFailure::LoginFailed)
        first = QStringLiteral("连接sql server失败，请检查用户名和密码！然后重试！");
    else if (result.failure == ConnectFailure::Timeout)
        first = timeoutText;
    return first + QStringLiteral("\r\n详细信息如下：") + result.error;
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
    if (!part.create(temp, &error))
        return fail(error);
    if (isEmbedded(login)) {
        if (!QFileInfo::exists(login.database))
            return fail(QStringLiteral("数据库文件【%1】不存在。").arg(login.database));
        Connection c;
        if (!c.open(login.toString(), false))
            return failOn(c);
        // A consistent copy even while others write.
        if (!c.exec(QStringLiteral("VACUUM INTO ?"), {temp}))
            return failOn(c);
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
                     env, &error))
            return fail(error);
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
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return fail(QStringLiteral("文件夹 %1 不存在。").arg(folder.absoluteFilePath()), ConnectFailure::NoDatabase);
    if (!folder.isWritable())
        return fail(QStringLiteral("不能在文件夹 %1 中创建文件。").arg(folder.absoluteFilePath()));
    return success();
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
