// Backups and restores against the disks and the desks around them: a
// backup on a read-only medium, disks that are full, and desks that keep
// the library open while a restore replaces its file.
#include "taskdatabases.h"

#include "support/scratchdisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel::test {
namespace {

class RestoreMediaTest : public TaskDatabases {};

const QDate kWednesday(2026, 12, 16);

// Name, size and modification time of every file in a folder.
QStringList listing(const QString &folder)
{
    QStringList files;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        files << QStringLiteral("%1 %2 %3").arg(f.fileName()).arg(f.size()).arg(f.lastModified().toMSecsSinceEpoch());
    return files;
}

QStringList privateCopiesLeft()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("korvel-backup-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

void overwriteFirstPage(const QString &file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(QByteArray(4096, 'x'));
}

// A library file with a desk's row still in its log (-wal) beside it: the
// pair copied into `folder` while the desk has it open.
void backupWithItsLog(const QString &library, const QString &folder, QString *backup)
{
    ConnectionSpec setting;
    setting.driver = kDriverSQLite;
    setting.database = library;
    Connection desk;
    ASSERT_TRUE(desk.open(setting.toString(), false)) << desk.errorText().toStdString();
    ASSERT_TRUE(desk.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                          {QStringLiteral("王五"), QStringLiteral("x")}));
    ASSERT_GT(QFileInfo(library + QStringLiteral("-wal")).size(), 0);
    *backup = QDir(folder).filePath(QStringLiteral("today.db"));
    ASSERT_TRUE(QFile::copy(library, *backup));
    ASSERT_TRUE(QFile::copy(library + QStringLiteral("-wal"), *backup + QStringLiteral("-wal")));
}

// A backup whose log lies beside it is read from a private copy of both:
// from a read-only medium too, and nothing is written beside it.
TEST_P(RestoreMediaTest, ABackupWithItsLogIsReadFromAPrivateCopy)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "a PostgreSQL backup is an archive without a log";
    if (!inOwnMountNamespace())
        return;
    ScratchDisk medium(64 << 20);
    ASSERT_TRUE(medium.isMounted()) << medium.error().toStdString();
    const QString from = made(QStringLiteral("libdata71"));
    QString backup;
    backupWithItsLog(target(from), medium.path(), &backup);
    pool::clear();
    const QStringList before = listing(medium.path());
    ASSERT_EQ(before.size(), 2);
    const QStringList copiesBefore = privateCopiesLeft();
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "on a read-only medium" : "in a folder that can be written");
        if (readOnly)
            ASSERT_TRUE(medium.makeReadOnly());
        const QString to = made(QStringLiteral("libdata72_%1").arg(int(readOnly)));
        const TaskResult r = restoreDatabase(loginFor(to), backup, to);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        pool::clear();
        EXPECT_EQ(scalarIn(to, QStringLiteral("SELECT count(*) FROM LibUse WHERE username = '王五'")), 1);
        EXPECT_EQ(listing(medium.path()), before); // no -shm, nothing changed
        EXPECT_EQ(privateCopiesLeft(), copiesBefore);
    }
}

// On a full disk every task says where space is needed, in the librarian's
// words, and leaves what was there: the library, its damaged file, the
// older backup of the weekday.
TEST_P(RestoreMediaTest, AFullDiskNamesTheFolderThatNeedsSpaceAndKeepsWhatWasThere)
{
    if (!inOwnMountNamespace())
        return;
    ScratchDisk disk(24 << 20);
    ASSERT_TRUE(disk.isMounted()) << disk.error().toStdString();
    const auto leadsWith = [](const TaskResult &r, const QString &folder) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, ConnectFailure::DiskFull);
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("磁盘空间已满：文件夹【%1】").arg(folder))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("没有丢失"))) << r.error.toStdString();
        // The form's report leads with it too, never with "错误未知".
        EXPECT_TRUE(failureReport(r, QStringLiteral("T"), QStringLiteral("G"))
                        .startsWith(QStringLiteral("磁盘空间已满：文件夹【%1】").arg(folder)));
    };

    // The weekday backup into a folder on the full disk.
    const QString n = made(QStringLiteral("libdata73"));
    const TaskResult older = backupDatabase(loginFor(n), n, disk.path(), kWednesday);
    ASSERT_TRUE(older.ok) << older.error.toStdString();
    const QByteArray olderBytes = contents(older.file);
    ASSERT_TRUE(disk.fill());
    {
        SCOPED_TRACE("backup");
        leadsWith(backupDatabase(loginFor(n), n, disk.path(), kWednesday), disk.path());
        EXPECT_EQ(contents(older.file), olderBytes);
        EXPECT_FALSE(QFile::exists(older.file + QStringLiteral(".part")));
    }
    disk.empty();
    if (backend() == Backend::PostgreSQL)
        return; // the restore writes on the server's disk, not here
    ASSERT_TRUE(QFile::remove(older.file));

    // The library on the full disk, restored from a backup elsewhere: in
    // place, and over a damaged file (a whole copy beside it).
    const TaskResult b = backupDatabase(loginFor(n), n, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const QMap<QString, int> expected = rowCounts(n);
    ConnectionSpec onDisk = loginFor(n);
    onDisk.database = disk.filePath(QStringLiteral("library.db"));
    ASSERT_TRUE(createDatabase(onDisk, QString()).ok);
    {
        Connection c;
        ASSERT_TRUE(c.open(onDisk.toString(), false));
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM ztfdl")));
    }
    pool::clear();
    const auto libraryRows = [&] {
        pool::clear();
        Connection c;
        EXPECT_TRUE(c.open(onDisk.toString(), false)) << c.errorText().toStdString();
        return c.scalar(QStringLiteral("SELECT count(*) FROM ztfdl")).toInt();
    };
    {
        SCOPED_TRACE("restore in place");
        ASSERT_TRUE(disk.fill());
        leadsWith(restoreDatabase(onDisk, b.file, QString()), disk.path());
        disk.empty();
        EXPECT_EQ(libraryRows(), 0);
    }
    {
        SCOPED_TRACE("restore over a damaged file");
        overwriteFirstPage(onDisk.database);
        const QByteArray damaged = contents(onDisk.database);
        ASSERT_TRUE(disk.fill());
        leadsWith(restoreDatabase(onDisk, b.file, QString()), disk.path());
        disk.empty();
        EXPECT_EQ(contents(onDisk.database), damaged);
        EXPECT_FALSE(QFile::exists(onDisk.database + QStringLiteral(".restoring")));
        // With room again the same restore goes through.
        const TaskResult again = restoreDatabase(onDisk, b.file, QString());
        ASSERT_TRUE(again.ok) << again.error.toStdString();
        EXPECT_EQ(libraryRows(), expected.value(QStringLiteral("ztfdl")));
    }
    {
        SCOPED_TRACE("a backup with its log, the temporary folder full");
        QString withLog;
        backupWithItsLog(target(n), m_dir.path(), &withLog);
        pool::clear();
        const QByteArray temporary = qgetenv("TMPDIR");
        struct Back { QByteArray value; ~Back() { qputenv("TMPDIR", value); } } back{temporary};
        qputenv("TMPDIR", QFile::encodeName(disk.path()));
        ASSERT_TRUE(disk.fill());
        leadsWith(restoreDatabase(onDisk, withLog, QString()), disk.path());
        disk.empty();
        EXPECT_TRUE(QDir(disk.path()).entryList({QStringLiteral("korvel-backup-*")}, QDir::Dirs).isEmpty());
        EXPECT_EQ(libraryRows(), expected.value(QStringLiteral("ztfdl")));
    }
}

// A PostgreSQL server of the test's own whose relations (base, global)
// lie on a ScratchDisk. Its log of changes and the folders of its own
// bookkeeping lie beside the disk, as on a server whose data disk filled
// up while it went on: statements then fail for want of space instead of
// the server stopping. Reached over a socket in a folder of its own. The
// server runs in a user namespace of its own, as a user other than its
// root (it refuses to run as root): so it does as root and under any user,
// and needs no system account. Only in a test that inOwnMountNamespace()
// let go on.
class ServerOnDisk {
public:
    explicit ServerOnDisk(qint64 bytes) : m_disk(bytes) {}
    ~ServerOnDisk()
    {
        if (!m_started)
            return;
        pool::clear();
        run(postgresTool(QStringLiteral("pg_ctl")),
            {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
    }
    bool start(QString *error)
    {
        if (!m_disk.isMounted()) {
            *error = m_disk.error();
            return false;
        }
        const QString side = m_side.path();
        if (!run(postgresTool(QStringLiteral("initdb")),
                 {QStringLiteral("-D"), dataFolder(), QStringLiteral("--waldir=%1/pg_wal").arg(side), QStringLiteral("-U"),
                  QStringLiteral("postgres"), QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                 error))
            return false;
        for (const char *folder : {"pg_commit_ts", "pg_dynshmem", "pg_logical", "pg_multixact", "pg_notify", "pg_replslot",
                                   "pg_serial", "pg_snapshots", "pg_stat", "pg_stat_tmp", "pg_subtrans", "pg_twophase",
                                   "pg_xact"}) {
            const QString there = dataFolder() + QLatin1Char('/') + QLatin1String(folder);
            const QString beside = side + QLatin1Char('/') + QLatin1String(folder);
            if (!run(QStringLiteral("mv"), {there, beside}, error) || !QFile::link(beside, there)) {
                *error += QStringLiteral("; cannot move %1 beside the disk").arg(there);
                return false;
            }
        }
        m_started = run(postgresTool(QStringLiteral("pg_ctl")),
                        {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"), side + QStringLiteral("/log"),
                         QStringLiteral("-w"), QStringLiteral("-o"),
                         QStringLiteral("-p 5432 -k %1 -c listen_addresses='' -c fsync=off").arg(side),
                         QStringLiteral("start")},
                        error);
        return m_started;
    }
    ScratchDisk &disk() { return m_disk; }
    QString dataFolder() const { return m_disk.filePath(QStringLiteral("data")); }
    qint64 freeBytes() const
    {
        struct statvfs fs {};
        return ::statvfs(QFile::encodeName(m_disk.path()).constData(), &fs) == 0 ? qint64(fs.f_bavail * fs.f_frsize) : -1;
    }
    // The server's administrator, on its maintenance database.
    ConnectionSpec login(ConnectionSpec like) const
    {
        like.server = m_side.path() + QStringLiteral(":5432");
        like.user = QStringLiteral("postgres");
        like.password = QStringLiteral("any");
        like.database = kMaintenanceDatabase;
        return like;
    }
    QString log() const { return QString::fromUtf8(contents(m_side.path() + QStringLiteral("/log"))); }

private:
    // A program as the server's user (mv too, so that the moved folders are its).
    bool run(const QString &program, const QStringList &args, QString *error = nullptr) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("unshare"), QStringList{QStringLiteral("--user"), QStringLiteral("--map-user=1"),
                                                       QStringLiteral("--map-group=1"), QStringLiteral("--"), program}
                                               + args);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok && error)
            *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return ok;
    }

    ScratchDisk m_disk;
    QTemporaryDir m_side;
    bool m_started = false;
};

// The server's disk full under a restore and under 创建数据库 (full to
// the last byte, with room for an empty database alone, or full once the
// archive is in and the desks' grants are to be made), with another
// library's swap left standing (a database made again under its name) and
// the desks' role still to be made: each task leads with the words of a
// full disk, naming the server's data folder, the swap's line after them;
// the library keeps its rows and takes sessions, and no copy, role or
// half-made database is left; with room again both go through.
TEST_P(RestoreMediaTest, AFullServerDiskLeadsEveryTaskAndLeavesTheServerAsItWas)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "the server's own disk";
    if (!inOwnMountNamespace())
        return;
    ServerOnDisk server(160 << 20);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    const ConnectionSpec admin = server.login(spec());
    const qint64 pid = QCoreApplication::applicationPid();
    const auto name = [pid](const char *base) { return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(pid); };
    const auto on = [&admin](const QString &database) {
        ConnectionSpec s = admin;
        s.database = database;
        return s;
    };
    Connection sql;
    ASSERT_TRUE(sql.open(admin.toString(), false)) << sql.errorText().toStdString();
    const auto count = [&sql](const QString &query, const QVariantList &values = {}) {
        return sql.scalar(query, values).toInt();
    };

    // The backup: the delivered rows (38 in ztfdl) and a loan history of
    // some megabytes.
    const QString from = name("libdata90");
    ASSERT_TRUE(createDatabase(admin, from).ok);
    {
        Connection c;
        ASSERT_TRUE(c.open(on(from).toString(), false));
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE history AS SELECT md5(i::text) || md5((-i)::text) AS line "
                                          "FROM generate_series(1, 100000) AS i")))
            << c.errorText().toStdString();
    }
    const TaskResult b = backupDatabase(admin, from, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    pool::clear();
    ASSERT_TRUE(sql.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteIdentifier(from))));
    // The library it is to replace (none of the rows).
    const QString library = name("libdata91");
    ASSERT_TRUE(createDatabase(admin, library).ok);
    {
        Connection c;
        ASSERT_TRUE(c.open(on(library).toString(), false));
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM ztfdl")));
    }
    pool::clear();
    // Another library's restore cut off between its renames, its name made
    // again since.
    const QString other = name("libdata92");
    ASSERT_TRUE(createDatabase(admin, other).ok);
    setSwapStepHook([](const QString &at) {
        if (at == QLatin1String("aside"))
            throw std::runtime_error("killed");
    });
    EXPECT_THROW(restoreDatabase(admin, b.file, other), std::runtime_error);
    setSwapStepHook({});
    pool::clear();
    ASSERT_TRUE(sql.exec(QStringLiteral("CREATE DATABASE %1").arg(quoteIdentifier(other))));
    const QString copies = QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE 'korvel\\_restore\\_%'");
    ASSERT_EQ(count(copies), 1);

    // What an empty database takes of the disk when it is made (the server
    // writes most of its pages later), and what a library does.
    const auto taken = [&](const std::function<bool()> &make) {
        EXPECT_TRUE(sql.exec(QStringLiteral("CHECKPOINT")));
        const qint64 before = server.freeBytes();
        EXPECT_TRUE(make());
        const qint64 bytes = before - server.freeBytes();
        pool::clear();
        EXPECT_TRUE(sql.exec(QStringLiteral("DROP DATABASE probe"))) << sql.errorText().toStdString();
        return bytes;
    };
    const qint64 empty = taken([&] { return sql.exec(QStringLiteral("CREATE DATABASE probe")); });
    const qint64 whole = taken([&] { return createDatabase(admin, QStringLiteral("probe")).ok; });
    ASSERT_LT(empty + (512 << 10), whole);

    const QString desks = name("korvel_desks");
    const QString made = name("libdata93");
    const QString lead = QStringLiteral("磁盘空间已满：数据库服务器存放数据的磁盘（服务器的数据文件夹【%1】）")
                             .arg(server.dataFolder());
    const QString password = QStringLiteral("新的'密码");
    enum class Task { Restore, Create };
    const struct {
        const char *what;
        Task task;
        qint64 free;        // left on the disk before the task
        const char *fillAt; // the restore's step at which the rest fills up; none: the task begins so
        const char *detail; // what follows the lead: the server's code, pg_restore's words, the statement
    } rows[] = {
        {"restore, the disk full", Task::Restore, 0, nullptr, "(53100)"},
        {"restore, room for an empty copy alone", Task::Restore, empty + (2 << 20), nullptr, "pg_restore"},
        {"restore, the disk full once the archive is in: the desks' grants", Task::Restore, 0, "loaded", "(53100)"},
        {"创建数据库, the disk full", Task::Create, 0, nullptr, "(53100)"},
        {"创建数据库, room for an empty database alone", Task::Create, empty + (whole - empty) / 16, nullptr, "CREATE TABLE"},
    };
    for (const auto &k : rows) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(sql.exec(QStringLiteral("CHECKPOINT")));
        const auto fill = [&server, &k] {
            ASSERT_TRUE(server.disk().fill());
            ASSERT_TRUE(server.disk().leaveFree(k.free));
        };
        if (k.fillAt)
            setSwapStepHook([&](const QString &at) {
                if (at == QLatin1String(k.fillAt))
                    fill();
            });
        else
            fill();
        const TaskResult r = k.task == Task::Create
            ? createDatabase(admin, made)
            : restoreDatabase(admin, b.file, library, RestoreRoles{desks, password});
        setSwapStepHook({});
        server.disk().empty();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure, ConnectFailure::DiskFull) << r.error.toStdString();
        const QString report = failureReport(r, QStringLiteral("T"), QStringLiteral("G"));
        EXPECT_TRUE(report.section(QStringLiteral("\r\n"), 0, 0).contains(lead)) << report.toStdString();
        for (const QString &word : {QStringLiteral("上次恢复数据库【%1】时被中断").arg(other), QString::fromUtf8(k.detail)})
            EXPECT_TRUE(report.contains(word)) << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("已创建"))) << report.toStdString();
        pool::clear();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {desks}), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {made}), 0);
        EXPECT_EQ(count(copies), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ? AND datallowconn "
                                       "AND shobj_description(oid, 'pg_database') IS NULL"),
                        {library}),
                  1);
        Connection c;
        ASSERT_TRUE(c.open(on(library).toString(), false)) << c.errorText().toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM ztfdl")).toInt(), 0);
        c.close();
        pool::clear();
    }
    const TaskResult r = restoreDatabase(admin, b.file, library, RestoreRoles{desks, password});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const TaskResult c = createDatabase(admin, made);
    EXPECT_TRUE(c.ok) << c.error.toStdString();
    pool::clear();
    Connection desk;
    ConnectionSpec asDesks = on(library);
    asDesks.user = desks;
    ASSERT_TRUE(desk.open(asDesks.toString(), true)) << desk.errorText().toStdString();
    EXPECT_EQ(desk.scalar(QStringLiteral("SELECT count(*) FROM ztfdl")).toInt(), 38);
    desk.close();
    sql.close();
    pool::clear();
    EXPECT_FALSE(server.log().contains(QLatin1String("PANIC"))) << server.log().toStdString();
}

// A server whose data disk is full refuses a session on a database it has
// not opened since it was made: it cannot write that database's cache file
// ("could not write init file", SQLSTATE XX000, no code of its own). A
// desk's open and DbKeeper's backup lead with the words of a server that
// failed inside, naming its disk among what to check, the server's words
// below them: not those of a full disk, which only the wording tells.
TEST_P(RestoreMediaTest, ASessionAFullServerRefusesLeadsWithTheServersFault)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "the server's own disk";
    if (!inOwnMountNamespace())
        return;
    ServerOnDisk server(128 << 20);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    const ConnectionSpec admin = server.login(spec());
    const QString library = QStringLiteral("libdata94_%1").arg(QCoreApplication::applicationPid());
    ConnectionSpec desk = admin;
    desk.database = library;
    {
        Connection sql;
        ASSERT_TRUE(sql.open(admin.toString(), false)) << sql.errorText().toStdString();
        ASSERT_TRUE(sql.exec(QStringLiteral("CREATE DATABASE %1").arg(library))) << sql.errorText().toStdString();
        ASSERT_TRUE(sql.exec(QStringLiteral("CHECKPOINT")));
    }
    pool::clear();
    ASSERT_TRUE(server.disk().fill());
    const QString lead = connectFailureLead(ConnectFailure::ServerFault);
    {
        Connection c;
        EXPECT_FALSE(c.open(desk.toString(), false));
        EXPECT_EQ(c.failure(), ConnectFailure::ServerFault) << c.errorText().toStdString();
        EXPECT_TRUE(c.errorText().startsWith(lead + QLatin1Char('\n'))) << c.errorText().toStdString();
        EXPECT_TRUE(c.errorText().contains(QLatin1String("init file"))) << c.errorText().toStdString();
    }
    const TaskResult b = backupDatabase(admin, library, m_dir.path(), kWednesday);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.failure, ConnectFailure::ServerFault) << b.error.toStdString();
    EXPECT_TRUE(b.error.startsWith(lead)) << b.error.toStdString();
    EXPECT_TRUE(lead.contains(QStringLiteral("磁盘"))) << "the disk is among what to check";
    server.disk().empty();
    Connection c;
    EXPECT_TRUE(c.open(desk.toString(), false)) << c.errorText().toStdString();
}

// A desk in a process of its own. Each command runs one statement there and
// answers "ok <first column>" or "err <reason>": "held <sql>" on a handle the
// desk keeps open, "new <sql>" on a handle opened for it (a new action),
// "side <sql>" through the held handle's driver, past the handle.
class OtherDesk {
public:
    explicit OtherDesk(const QString &setting)
    {
        // This process's pooled connections stay here: SQLite's are not to
        // be used across a fork.
        pool::clear();
        int toDesk[2];
        int fromDesk[2];
        if (::pipe(toDesk) != 0 || ::pipe(fromDesk) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toDesk[1]);
            ::close(fromDesk[0]);
            serve(setting, toDesk[0], fromDesk[1]);
            ::_exit(0);
        }
        ::close(toDesk[0]);
        ::close(fromDesk[1]);
        m_in = fromDesk[0];
        m_out = toDesk[1];
    }
    ~OtherDesk()
    {
        ::close(m_out);
        ::close(m_in);
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
    }
    bool started() const { return m_pid > 0; }
    QString run(const QString &command)
    {
        const QByteArray line = command.toUtf8() + '\n';
        if (::write(m_out, line.constData(), size_t(line.size())) != line.size())
            return QStringLiteral("err no desk");
        return readLine(m_in);
    }

private:
    static QString readLine(int fd)
    {
        QByteArray line;
        char c = 0;
        while (::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return QString::fromUtf8(line);
    }
    static void serve(const QString &setting, int in, int out)
    {
        Connection held;
        for (;;) {
            const QString command = readLine(in);
            if (command.isEmpty())
                return;
            const QString how = command.section(QLatin1Char(' '), 0, 0);
            const QString sql = command.section(QLatin1Char(' '), 1);
            QString answer;
            if (!held.isOpen() && !held.open(setting, false)) {
                answer = QStringLiteral("err ") + held.errorText();
            } else if (how == QLatin1String("side")) {
                QSqlQuery q(held.database());
                answer = q.exec(sql) ? QStringLiteral("ok") : QStringLiteral("err ") + q.lastError().text();
            } else {
                Connection fresh;
                Connection &c = how == QLatin1String("new") ? fresh : held;
                if (!c.isOpen() && !c.open(setting, false)) {
                    answer = QStringLiteral("err ") + c.errorText();
                } else {
                    QSqlQuery q;
                    answer = c.exec(sql, {}, &q) ? QStringLiteral("ok ") + (q.next() ? q.value(0).toString() : QString())
                                                 : QStringLiteral("err ") + c.errorText();
                }
            }
            const QByteArray line = answer.replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n';
            if (::write(out, line.constData(), size_t(line.size())) != line.size())
                return;
        }
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// Desks that keep the library open while a restore replaces it (a damaged
// file replaced whole, a removed file made again, a sound one overwritten
// in place) write into the restored library at their next statement, never
// into the file that was there; what they had begun on the old file is
// refused, saying why.
TEST_P(RestoreMediaTest, DesksOpenThroughARestoreWriteIntoTheRestoredLibrary)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "a PostgreSQL restore ends the desks' sessions; they reconnect";
    const QString from = made(QStringLiteral("libdata74"));
    const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const int backupRows = scalarIn(from, QStringLiteral("SELECT count(*) FROM ztfdl"));
    const struct {
        const char *what;
        std::function<void(const QString &)> harm;
        bool whole; // the file is replaced, not written in place
    } cases[] = {
        {"first page overwritten", [](const QString &f) { overwriteFirstPage(f); }, true},
        {"file removed", [](const QString &f) { ASSERT_TRUE(QFile::remove(f)); }, true},
        {"a sound library", [](const QString &) {}, false},
    };
    int i = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString n = made(QStringLiteral("libdata75_%1").arg(++i));
        pool::clear();
        OtherDesk desk(adminLogin(n).toString());
        ASSERT_TRUE(desk.started());
        ASSERT_EQ(desk.run(QStringLiteral("held SELECT count(*) FROM ztfdl")), QStringLiteral("ok 38"));
        ASSERT_EQ(desk.run(QStringLiteral("new SELECT count(*) FROM ztfdl")), QStringLiteral("ok 38"));
        ASSERT_EQ(desk.run(QStringLiteral("held DELETE FROM ztfdl")), QStringLiteral("ok "));
        // The damage is in the file itself, not hidden behind the log.
        ASSERT_EQ(desk.run(QStringLiteral("held PRAGMA wal_checkpoint(TRUNCATE)")), QStringLiteral("ok 0"));
        // A transaction another desk has begun (reading) when the restore comes.
        OtherDesk reading(adminLogin(n).toString());
        if (k.whole) {
            ASSERT_EQ(reading.run(QStringLiteral("held BEGIN")), QStringLiteral("ok "));
            ASSERT_EQ(reading.run(QStringLiteral("held SELECT count(*) FROM ztfdl")), QStringLiteral("ok 0"));
        }
        k.harm(target(n));
        if (!QFileInfo::exists(target(n)))
            EXPECT_TRUE(desk.run(QStringLiteral("new INSERT INTO ztfdl (leibie, mingcheng) VALUES ('91', 'lost')"))
                            .contains(QStringLiteral("不存在")));

        const TaskResult r = restoreDatabase(loginFor(n), b.file, n);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.note.contains(kDesksAfterRestore)) << r.note.toStdString();

        EXPECT_EQ(desk.run(QStringLiteral("new INSERT INTO ztfdl (leibie, mingcheng) VALUES ('92', 'next action')")),
                  QStringLiteral("ok "));
        EXPECT_EQ(desk.run(QStringLiteral("held INSERT INTO ztfdl (leibie, mingcheng) VALUES ('93', 'held handle')")),
                  QStringLiteral("ok "));
        if (k.whole) {
            const QString begun =
                reading.run(QStringLiteral("held INSERT INTO ztfdl (leibie, mingcheng) VALUES ('94', 'begun')"));
            EXPECT_TRUE(begun.startsWith(QStringLiteral("err ")) && begun.contains(QStringLiteral("已经被替换")))
                << begun.toStdString();
            // Past the handle, a write into the old file is rolled back at its commit.
            OtherDesk past(adminLogin(n).toString());
            ASSERT_EQ(past.run(QStringLiteral("held SELECT count(*) FROM ztfdl")),
                      QStringLiteral("ok %1").arg(backupRows + 2));
            ASSERT_EQ(past.run(QStringLiteral("held PRAGMA wal_checkpoint(TRUNCATE)")), QStringLiteral("ok 0"));
            k.harm(target(n));
            ASSERT_TRUE(restoreDatabase(loginFor(n), b.file, n).ok);
            EXPECT_TRUE(past.run(QStringLiteral("side INSERT INTO ztfdl (leibie, mingcheng) VALUES ('95', 'side')"))
                            .startsWith(QStringLiteral("err ")));
            EXPECT_EQ(past.run(QStringLiteral("held SELECT count(*) FROM ztfdl")),
                      QStringLiteral("ok %1").arg(backupRows));
            EXPECT_EQ(desk.run(QStringLiteral("held INSERT INTO ztfdl (leibie, mingcheng) VALUES ('96', 'again')")),
                      QStringLiteral("ok "));
            EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), backupRows + 1);
        } else {
            // Written in place: the same file, with the restored rows.
            EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), backupRows + 2);
        }
        pool::clear();
    }
}

KORVEL_DB_TESTS(RestoreMediaTest);

} // namespace
} // namespace korvel::test
