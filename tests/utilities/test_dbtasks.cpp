#include "taskdatabases.h"

#include "common/titleindex.h"
#include "support/scratchpostgres.h"

#include "utilities/dbkeeper/autobackup.h"
#include "utilities/dbkeeper/sqlshell.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel::test {
namespace {

class DbTasksTest : public TaskDatabases {};

const QDate kWednesday(2026, 12, 16);

TEST_P(DbTasksTest, CreateGivesTablesAndDeliveredRowsAndRefusesAnExistingOne)
{
    const QString n = made(QStringLiteral("libdata41"));
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM LibUse WHERE username = 'system'")), 1);
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 38);
    const TaskResult again = createDatabase(loginFor(n), n);
    EXPECT_FALSE(again.ok);
    EXPECT_FALSE(again.error.isEmpty());
    if (backend() == Backend::PostgreSQL) {
        // PostgreSQL would cut a longer name to 63 bytes and make another database.
        const QString tooLong = nameOf(QStringLiteral("库").repeated(22));
        EXPECT_FALSE(createDatabase(loginFor(tooLong), tooLong).ok);
        Connection c;
        ASSERT_TRUE(c.open(loginFor(n).toString(), false));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE ?"),
                           {QStringLiteral("库库%")}).toInt(), 0);
    }
}

TEST_P(DbTasksTest, WeekdayBackupRestoresIntoNewAndExistingDatabases)
{
    const QString from = made(QStringLiteral("libdata40"));
    {
        Connection c;
        ASSERT_TRUE(c.open(adminLogin(from).toString(), false));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                           {QStringLiteral("王五"), QStringLiteral("x")}))
            << c.errorText().toStdString();
    }
    const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path() + QStringLiteral("/"), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    EXPECT_EQ(b.file, m_dir.path() + QStringLiteral("/libdataSave3.qv"));
    EXPECT_TRUE(QFile::exists(b.file));
    EXPECT_FALSE(QFile::exists(b.file + QStringLiteral(".part")));

    const QString to = nameOf(QStringLiteral("libdata42"));
    TaskResult r = restoreDatabase(loginFor(to), b.file, to);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QMap<QString, int> expected = rowCounts(from);
    EXPECT_GT(expected.size(), 20);
    EXPECT_EQ(rowCounts(to), expected);

    // Over an existing database: its own rows go. An SQLite desk that keeps
    // the file open meanwhile reads the restored rows.
    {
        Connection c;
        ASSERT_TRUE(c.open(adminLogin(to).toString(), false));
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM ztfdl")));
    }
    Connection desk;
    if (backend() == Backend::SQLite)
        ASSERT_TRUE(desk.open(adminLogin(to).toString(), false));
    r = restoreDatabase(loginFor(to), b.file, to);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    if (desk.isOpen()) {
        EXPECT_EQ(desk.scalar(QStringLiteral("SELECT count(*) FROM ztfdl")).toInt(), expected.value(QStringLiteral("ztfdl")));
        desk.close();
    }
    EXPECT_EQ(rowCounts(to), expected);
}

TEST_P(DbTasksTest, FailuresLeaveTheDatabaseAndTheOlderBackupAlone)
{
    const QString n = made(QStringLiteral("libdata43"));
    const TaskResult b = backupDatabase(loginFor(n), n, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    QFile f(b.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();

    {
        Connection conn;
        ASSERT_TRUE(conn.open(adminLogin(n).toString(), false));
        ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM ztfdl WHERE leibie = 'A'")));
    }
    // The reason opens with the librarian's words, the tool's own follow.
    const QString damaged = QStringLiteral("备份文件已损坏：");
    const struct {
        const char *what;
        QByteArray contents;
        QString lead;
    } bad[] = {
        {"cut in half", whole.left(whole.size() / 2), damaged},
        {"a text file", QByteArray("这不是备份文件\n").repeated(200),
         backend() == Backend::PostgreSQL ? kNotOurDatabase : damaged},
    };
    for (const auto &k : bad) {
        SCOPED_TRACE(k.what);
        const QString file = m_dir.filePath(QStringLiteral("bad.qv"));
        QFile c(file);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
        c.write(k.contents);
        c.close();
        const TaskResult r = restoreDatabase(loginFor(n), file, n);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith(k.lead)) << r.error.toStdString();
        EXPECT_GT(r.error.size(), k.lead.size());
        EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 37);
    }

    // A backup of a database that is not there fails and keeps the older file.
    const QString missing = nameOf(QStringLiteral("libdata44"));
    const TaskResult failed = backupDatabase(loginFor(missing), missing, m_dir.path(), kWednesday);
    EXPECT_FALSE(failed.ok);
    if (backend() == Backend::PostgreSQL) {
        EXPECT_EQ(failed.failure, ConnectFailure::NoDatabase);
        EXPECT_TRUE(failed.error.startsWith(connectFailureLead(ConnectFailure::NoDatabase))) << failed.error.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), whole);
    EXPECT_FALSE(QFile::exists(b.file + QStringLiteral(".part")));
}

TEST_P(DbTasksTest, AnAdministratorsRestoreLeavesTheDatabaseToTheTablesOwner)
{
    const std::optional<ConnectionSpec> superuser = superuserLogin();
    if (!superuser)
        GTEST_SKIP() << "needs the PostgreSQL server's administrator (scripts/test.sh gives it)";
    const ConnectionSpec admin = *superuser;
    const QString from = made(QStringLiteral("libdata47"));
    const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const QString to = nameOf(QStringLiteral("libdata48"));
    const TaskResult r = restoreDatabase(admin, b.file, to);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    // The desks' own role opens it (schema step included) and writes to it.
    pool::clear();
    Connection c;
    ASSERT_TRUE(c.open(adminLogin(to).toString(), true)) << c.errorText().toStdString();
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                       {QStringLiteral("赵六"), QStringLiteral("x")}))
        << c.errorText().toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"), {to})
                  .toString(),
              spec().user);
}

TEST_P(DbTasksTest, WrongPasswordGivesTheLoginLine)
{
    if (backend() == Backend::SQLite)
        GTEST_SKIP() << "the embedded database has no login";
    ConnectionSpec login = adminLogin(QStringLiteral("postgres"));
    login.password = QStringLiteral("wrong");
    const QString n = nameOf(QStringLiteral("libdata45"));
    const TaskResult r = createDatabase(login, n);
    ASSERT_FALSE(r.ok);
    EXPECT_TRUE(failureReport(r, QStringLiteral("T"), QStringLiteral("G"))
                    .startsWith(QStringLiteral("连接sql server失败，请检查用户名和密码！然后重试！\r\n详细信息如下：")));
}

TEST_P(DbTasksTest, RestoreRefusesADatabaseThatIsNotALibraryAndKeepsTheLibrary)
{
    const QString library = made(QStringLiteral("libdata50"));
    {
        Connection c;
        ASSERT_TRUE(c.open(adminLogin(library).toString(), false));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                           {QStringLiteral("王五"), QStringLiteral("x")}));
    }
    const QMap<QString, int> before = rowCounts(library);
    const struct {
        const char *what;
        std::function<QString()> make; // the database whose backup is restored
        const char *named = nullptr;    // what the reason names after the refusal
        bool newer = false;             // a later release's library: no foreign file
    } cases[] = {
        {"another program's store", [&] {
             const QString n = nameOf(QStringLiteral("qvserver"));
             Connection c;
             if (backend() == Backend::PostgreSQL) {
                 Connection m;
                 EXPECT_TRUE(m.open(adminLogin(QStringLiteral("postgres")).toString(), false));
                 EXPECT_TRUE(m.exec(QStringLiteral("CREATE DATABASE %1").arg(quoteIdentifier(n))));
             }
             EXPECT_TRUE(c.open(adminLogin(n).toString(), false, true)) << c.errorText().toStdString();
             EXPECT_TRUE(c.exec(QStringLiteral("CREATE TABLE zhuji (name TEXT, addr TEXT)")));
             EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO zhuji VALUES ('desk1', '10.0.0.1')")));
             return n;
         }},
        {"a library without its schema marker", [&] {
             const QString n = made(QStringLiteral("libdata51"));
             Connection c;
             EXPECT_TRUE(c.open(adminLogin(n).toString(), false));
             EXPECT_TRUE(c.exec(QStringLiteral("DROP TABLE korvel_schema"))) << c.errorText().toStdString();
             return n;
         }},
        {"a store with the marker and three of the library's tables", [&] {
             const QString n = nameOf(QStringLiteral("lookalike"));
             if (backend() == Backend::PostgreSQL) {
                 Connection m;
                 EXPECT_TRUE(m.open(adminLogin(QStringLiteral("postgres")).toString(), false));
                 EXPECT_TRUE(m.exec(QStringLiteral("CREATE DATABASE %1").arg(quoteIdentifier(n))));
             }
             Connection c;
             EXPECT_TRUE(c.open(adminLogin(n).toString(), false, true)) << c.errorText().toStdString();
             for (const char *sql : {"CREATE TABLE korvel_schema (version INTEGER NOT NULL)",
                                     "INSERT INTO korvel_schema VALUES (48)", "CREATE TABLE LibUse (username TEXT)",
                                     "CREATE TABLE zsk (zskid INTEGER)"})
                 EXPECT_TRUE(c.exec(QString::fromLatin1(sql))) << sql;
             return n;
         }, "ztfdl"},
        {"a library of a version newer than this program's", [&] {
             const QString n = made(QStringLiteral("libdata57"));
             Connection c;
             EXPECT_TRUE(c.open(adminLogin(n).toString(), false));
             EXPECT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 999")));
             return n;
         }, "999", true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString other = k.make();
        pool::clear();
        const TaskResult b = backupDatabase(loginFor(other), other, m_dir.path(), kWednesday);
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        const TaskResult r = restoreDatabase(loginFor(library), b.file, library);
        EXPECT_FALSE(r.ok);
        if (!k.named) {
            EXPECT_EQ(failureReport(r, QStringLiteral("T"), QStringLiteral("G")),
                      QStringLiteral("G\r\n详细信息如下：备份文件不是本系统的数据库。"));
        } else {
            EXPECT_TRUE(r.error.startsWith(k.newer ? kNewerLibrary : kNotOurDatabase)) << r.error.toStdString();
            EXPECT_TRUE(r.error.contains(QLatin1String(k.named))) << r.error.toStdString();
            // What to do about it, and never that it is none of ours.
            EXPECT_EQ(r.error.contains(QStringLiteral("安装新版本")), k.newer) << r.error.toStdString();
            EXPECT_EQ(r.error.contains(kNotOurDatabase), !k.newer) << r.error.toStdString();
        }
        EXPECT_EQ(rowCounts(library), before);
        if (backend() == Backend::PostgreSQL)
            EXPECT_EQ(scalarIn(QStringLiteral("postgres"),
                               QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE 'korvel\\_restore\\_%1\\_%'")
                                   .arg(QCoreApplication::applicationPid())),
                      0);
    }
}

// A desk that is writing holds a restore off only so long, into a sound
// library (SQLite's own locks) as over a damaged file that is replaced
// whole (the desks' write lock on it): then it fails as a time-out and the
// library is as it was; once the desk is done the restore goes through and
// the desk reads the restored rows.
TEST_P(DbTasksTest, RestoreWaitsForADesksWriteOnlySoLong)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL ends the desks' sessions instead of waiting";
    struct Restore { ~Restore() { setRestoreLockWaitMs(10000); } } restore;
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "over a damaged file" : "into a sound library");
        const QString n = made(QStringLiteral("libdata52_%1").arg(int(damaged)));
        const TaskResult b = backupDatabase(loginFor(n), n, m_dir.path(), kWednesday);
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        Connection desk;
        ASSERT_TRUE(desk.open(adminLogin(n).toString(), false));
        ASSERT_TRUE(desk.exec(QStringLiteral("DELETE FROM ztfdl")));
        // The damage in the file itself, not hidden behind the log.
        ASSERT_TRUE(desk.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        ASSERT_TRUE(desk.begin());
        ASSERT_TRUE(desk.exec(QStringLiteral("INSERT INTO ztfdl (leibie, mingcheng) VALUES ('91', 'q')")))
            << desk.errorText().toStdString();
        if (damaged) {
            QFile f(target(n));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(4096, 'x'));
        }
        const QByteArray before = contents(target(n));

        setRestoreLockWaitMs(300);
        QElapsedTimer took;
        took.start();
        const TaskResult r = restoreDatabase(loginFor(n), b.file, n);
        EXPECT_LT(took.elapsed(), 5000);
        ASSERT_FALSE(r.ok);
        EXPECT_TRUE(failureReport(r, QStringLiteral("恢复数据库失败，超时！请重试！"), QStringLiteral("G"))
                        .startsWith(QStringLiteral("恢复数据库失败，超时！请重试！\r\n详细信息如下：")))
            << r.error.toStdString();
        EXPECT_EQ(contents(target(n)), before);
        EXPECT_FALSE(QFile::exists(target(n) + QStringLiteral(".restoring")));
        ASSERT_TRUE(desk.commit());
        if (!damaged)
            EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 1); // the desk's row, nothing restored

        // Once the desk is done, the same restore goes through.
        const TaskResult again = restoreDatabase(loginFor(n), b.file, n);
        ASSERT_TRUE(again.ok) << again.error.toStdString();
        EXPECT_EQ(desk.scalar(QStringLiteral("SELECT count(*) FROM ztfdl")).toInt(), 38);
        desk.close();
        EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 38);
    }
}

// A restore killed half-way left its working copy on the server: the next
// restore drops it, while one that another program is still running stays.
TEST_P(DbTasksTest, TheNextRestoreDropsWhatAKilledRestoreLeft)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an SQLite restore works beside the file";
    const QString from = made(QStringLiteral("libdata53"));
    const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const qint64 pid = QCoreApplication::applicationPid();
    const QString dead = QStringLiteral("korvel_restore_%1_1").arg(pid);
    const QString running = QStringLiteral("korvel_restore_%1_2").arg(pid);
    m_made << dead << running;
    Connection killed;   // the session of a restore that was killed
    Connection other;    // the session of a restore still running
    for (Connection *c : {&killed, &other})
        ASSERT_TRUE(c->open(adminLogin(QStringLiteral("postgres")).toString(), false));
    ASSERT_TRUE(holdRestoreName(killed, dead));
    ASSERT_TRUE(holdRestoreName(other, running));
    ASSERT_FALSE(holdRestoreName(killed, running)); // one holder at a time
    for (const QString &n : {dead, running})
        ASSERT_TRUE(other.exec(QStringLiteral("CREATE DATABASE %1").arg(quoteIdentifier(n)))) << other.errorText().toStdString();
    // The kill: the server ends the session with the program.
    const QVariant killedPid = killed.scalar(QStringLiteral("SELECT pg_backend_pid()"));
    ASSERT_TRUE(other.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {killedPid}).toBool());
    for (int i = 0; i < 250 && other.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"),
                                             {killedPid}).toInt() > 0; ++i)
        QThread::msleep(20);
    killed.close();
    pool::clear(); // the program that held it is gone, and its session with it

    const QString to = nameOf(QStringLiteral("libdata54"));
    const TaskResult r = restoreDatabase(loginFor(to), b.file, to);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto exists = [&](const QString &n) {
        return other.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), {n}).toInt() == 1;
    };
    EXPECT_FALSE(exists(dead));
    EXPECT_TRUE(exists(running));
    EXPECT_EQ(rowCounts(to), rowCounts(from));
}

TEST_P(DbTasksTest, BackupsAreTheOwnersAloneAndAKilledRunsPartsGo)
{
    const QString n = made(QStringLiteral("libdata55"));
    const mode_t saved = ::umask(022);
    struct Umask { mode_t m; ~Umask() { ::umask(m); } } restoreUmask{saved};
    const auto part = [&](int day) { return m_dir.filePath(QStringLiteral("libdataSave%1.qv.part").arg(day)); };
    // A killed run's leftover, and the file of a run still writing (it holds its lock).
    QFile stale(part(5));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("half a dump");
    stale.close();
    QFile live(part(6));
    ASSERT_TRUE(live.open(QIODevice::WriteOnly));
    ASSERT_EQ(::flock(live.handle(), LOCK_EX | LOCK_NB), 0);

    const TaskResult b = backupDatabase(loginFor(n), n, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(b.file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(QFile::exists(part(5)));
    EXPECT_TRUE(QFile::exists(part(6)));
    EXPECT_FALSE(QFile::exists(part(3)));
}

// The library file itself offered as its backup: refused, also under another
// path. A backup read while its -wal lies beside it brings what the log holds.
TEST_P(DbTasksTest, RestoreRefusesTheLibraryItselfAndReadsABackupsLog)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "a PostgreSQL restore reads archives, never the library's files";
    const QString n = made(QStringLiteral("libdata60"));
    Connection desk; // a desk's day of work, still in the library's log
    ASSERT_TRUE(desk.open(adminLogin(n).toString(), false));
    ASSERT_TRUE(desk.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                          {QStringLiteral("王五"), QStringLiteral("x")}));
    ASSERT_GT(QFileInfo(target(n) + QStringLiteral("-wal")).size(), 0);
    const QString link = m_dir.filePath(QStringLiteral("today.db"));
    ASSERT_TRUE(QFile::link(target(n), link));
    for (const QString &backup : {target(n), link, m_dir.path() + QStringLiteral("/./libdata60_%1.db").arg(QCoreApplication::applicationPid())}) {
        const TaskResult r = restoreDatabase(loginFor(n), backup, n);
        EXPECT_FALSE(r.ok) << backup.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("就是要恢复的数据库文件本身"))) << r.error.toStdString();
    }
    EXPECT_EQ(desk.scalar(QStringLiteral("SELECT count(*) FROM LibUse WHERE username = ?"), {QStringLiteral("王五")}).toInt(), 1);

    // The same library as the backup of another: its log comes with it.
    const QString other = nameOf(QStringLiteral("libdata61"));
    const TaskResult r = restoreDatabase(loginFor(other), target(n), other);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    desk.close();
    pool::clear();
    EXPECT_EQ(scalarIn(other, QStringLiteral("SELECT count(*) FROM LibUse WHERE username = '王五'")), 1);
}

// A library moved to a new server: the roles that owned it there do not
// exist here; its objects go to the login that restores it, named as the
// desks' role.
TEST_P(DbTasksTest, ARestoreOntoAServerWithoutTheOwnerRoleGivesTheObjectsToTheRestoringLogin)
{
    const std::optional<ConnectionSpec> superuser = superuserLogin();
    if (!superuser)
        GTEST_SKIP() << "needs the PostgreSQL server's administrator (scripts/test.sh gives it)";
    const ConnectionSpec admin = *superuser;
    const QString role = QStringLiteral("korvel_gone_%1").arg(QCoreApplication::applicationPid());
    const QString from = nameOf(QStringLiteral("libdata62"));
    Connection a;
    ASSERT_TRUE(a.open(admin.toString(), false));
    ASSERT_TRUE(a.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'gone'").arg(quoteIdentifier(role))));
    struct DropRole {
        Connection &a;
        QString role;
        ~DropRole() { a.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoteIdentifier(role))); }
    } dropRole{a, role};
    ASSERT_TRUE(a.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(quoteIdentifier(from), quoteIdentifier(role))));
    {
        ConnectionSpec owner = adminLogin(from);
        owner.user = role;
        owner.password = QStringLiteral("gone");
        Connection c; // the library as its own role made it
        ASSERT_TRUE(c.open(owner.toString(), true)) << c.errorText().toStdString();
    }
    pool::clear();
    const TaskResult b = backupDatabase(admin, from, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    ASSERT_TRUE(a.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteIdentifier(from))));
    ASSERT_TRUE(a.exec(QStringLiteral("DROP ROLE %1").arg(quoteIdentifier(role)))) << a.errorText().toStdString();

    const QString to = nameOf(QStringLiteral("libdata63"));
    const TaskResult r = restoreDatabase(loginFor(to), b.file, to, RestoreRoles{spec().user, QString()});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.note.contains(role)) << r.note.toStdString();
    pool::clear();
    Connection c;
    ASSERT_TRUE(c.open(adminLogin(to).toString(), true)) << c.errorText().toStdString();
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                       {QStringLiteral("赵六"), QStringLiteral("x")}))
        << c.errorText().toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tableowner <> ?"),
                       {spec().user}).toInt(), 0);
}

// A server made with initdb --locale=C gives a plain CREATE DATABASE
// SQL_ASCII under the ctype "C". DbKeeper makes a library there, and
// restores one from another server, as UTF-8 sorted by code point under
// C.UTF-8: its Chinese text is characters (a title as long as its box
// fits), its letters fold beyond ASCII and its trigram index takes Chinese
// characters for letters.
TEST_P(DbTasksTest, ALibraryOnAServerMadeWithTheLocaleCIsUtf8)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "a PostgreSQL server of its own";
    ScratchPostgres server({QStringLiteral("--locale=C")});
    ASSERT_TRUE(server.start());
    const QString from = made(QStringLiteral("libdata68"));
    const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const struct {
        const char *what;
        std::function<TaskResult()> make;
        QString name;
    } ways[] = {
        {"made", [&] { return createDatabase(server.login(), QStringLiteral("libdata")); }, QStringLiteral("libdata")},
        // The desks of the moved library log in as the new server's own role.
        {"restored",
         [&] { return restoreDatabase(server.login(), b.file, QStringLiteral("moved"), RestoreRoles{server.login().user, {}}); },
         QStringLiteral("moved")},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        const TaskResult r = w.make();
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        Connection c;
        ASSERT_TRUE(c.open(server.login(w.name).toString())) << c.errorText().toStdString();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT pg_encoding_to_char(encoding) || ' ' || datcollate || ' ' || "
                                          "lower(replace(datctype, '-', '')) FROM pg_database "
                                          "WHERE datname = current_database()")).toString(),
                  QStringLiteral("UTF8 C c.utf8"));
        const QString longest = QString(50, QChar(0x7EA2)); // as many 红 as 书名 takes
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (1, ?), (2, ?), (3, ?)"),
                           {longest, QString::fromUtf16(u"Ο ΚΟΣΜΟΣ"), QString::fromUtf16(u"ο κοσμος")}))
            << c.errorText().toStdString();
        const SqlWhere w2 = titleindex::contains(c.dialect(), {QStringLiteral("bookname")}, QString::fromUtf16(u"ΚΟΣΜΟΣ"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM zsk WHERE ") + w2.text, w2.values).toInt(), 2)
            << c.errorText().toStdString();
        EXPECT_GT(c.scalar(QStringLiteral("SELECT cardinality(korvel_ext.show_trgm(?))"), {QStringLiteral("红楼梦")}).toInt(), 0)
            << c.errorText().toStdString();
    }
}

// Sessions the restoring login may not end keep the library; the reason
// names them. So by an administrator who may make roles, with a desks'
// role to make: the role goes again, and the reason never says it was
// made.
TEST_P(DbTasksTest, SessionsTheRestoreMayNotEndAreNamedAndTheLibraryStays)
{
    const std::optional<ConnectionSpec> superuser = superuserLogin();
    if (!superuser)
        GTEST_SKIP() << "needs the PostgreSQL server's administrator (scripts/test.sh gives it)";
    const ConnectionSpec admin = *superuser;
    const QString n = made(QStringLiteral("libdata64"));
    const TaskResult b = backupDatabase(loginFor(n), n, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    {
        Connection c;
        ASSERT_TRUE(c.open(adminLogin(n).toString(), false));
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM ztfdl")));
    }
    ConnectionSpec superOnLibrary = admin;
    superOnLibrary.database = n;
    Connection super; // a superuser's program on the library
    ASSERT_TRUE(super.open(superOnLibrary.toString(), false));
    ASSERT_TRUE(super.exec(QStringLiteral("SET application_name = 'stocktaking'")));
    pool::clear();

    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString roleMaker = QStringLiteral("korvel_roles_") + pid;
    const QString desks = QStringLiteral("korvel_newdesks_") + pid;
    ASSERT_TRUE(super.exec(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB CREATEROLE PASSWORD 'rm'").arg(roleMaker)));
    struct DropRoles {
        Connection &c;
        QStringList roles;
        ~DropRoles()
        {
            for (const QString &r : roles)
                c.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(r));
        }
    } dropRoles{super, {roleMaker, desks}};
    ASSERT_TRUE(super.exec(QStringLiteral("GRANT %1 TO %2").arg(quoteIdentifier(spec().user), roleMaker)));
    ConnectionSpec maker = loginFor(n);
    maker.user = roleMaker;
    maker.password = QStringLiteral("rm");
    const struct {
        const char *what;
        ConnectionSpec login;
        RestoreRoles roles;
    } cases[] = {
        {"the backup's owner", loginFor(n), RestoreRoles()},
        {"a desks' role made for the restore", maker, RestoreRoles{desks, QStringLiteral("pw")}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const TaskResult r = restoreDatabase(k.login, b.file, n, k.roles);
        ASSERT_FALSE(r.ok);
        for (const QString &word : {QStringLiteral("数据库【%1】上还有").arg(n), admin.user, QStringLiteral("stocktaking")})
            EXPECT_TRUE(r.error.contains(word)) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QStringLiteral("已创建"))) << r.error.toStdString();
        EXPECT_EQ(super.scalar(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {desks}).toInt(), 0);
        EXPECT_EQ(super.scalar(QStringLiteral("SELECT count(*) FROM ztfdl")).toInt(), 0);
    }
    super.close();
    pool::clear();
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM pg_database WHERE datallowconn AND datname = current_database()"
                                         " AND shobj_description(oid, 'pg_database') IS NULL")),
              1);
}

// A restore cut off in its swap (the program killed) is found by DbKeeper's
// start, the next restore or the weekday run: finished when its restored
// copy is whole, undone otherwise, said in words; the old copy goes only
// once the library stands.
TEST_P(DbTasksTest, AnInterruptedSwapIsFinishedOrUndoneByTheNextRun)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an SQLite restore swaps by one rename";
    struct Hook { ~Hook() { setSwapStepHook({}); } } hook;
    const qint64 pid = QCoreApplication::applicationPid();
    const auto left = [&](const char *kind) {
        return scalarIn(QStringLiteral("postgres"),
                        QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE 'korvel\\_%1\\_%2\\_%'")
                            .arg(QLatin1String(kind)).arg(pid));
    };
    const JobPlaces places = placesIn(m_dir.path());
    enum Finder { Start, Restore, Weekday };
    const struct {
        const char *what;
        const char *step;
        bool restoredCopyLost;
        Finder finder;
        int ztfdl;          // rows of ztfdl in the library afterwards: 38 restored, 0 the old copy
        const char *says;
    } cases[] = {
        {"renamed aside, found at the start", "aside", false, Start, 38, "已完成"},
        {"renamed aside, found by the next restore", "aside", false, Restore, 38, "已完成"},
        {"renamed aside, found by the weekday run", "aside", false, Weekday, 38, "已完成"},
        {"renamed aside, the restored copy lost", "aside", true, Start, 0, "已撤销"},
        {"closed, not yet renamed", "closed", false, Weekday, 0, "已撤销"},
    };
    int made65 = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString n = made(QStringLiteral("libdata65_%1").arg(++made65));
        const TaskResult b = backupDatabase(loginFor(n), n, m_dir.path(), kWednesday);
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        {
            Connection c;
            ASSERT_TRUE(c.open(adminLogin(n).toString(), false));
            ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM ztfdl")));
        }
        pool::clear();
        const QString step = QString::fromLatin1(k.step);
        setSwapStepHook([step](const QString &at) {
            if (at == step)
                throw std::runtime_error("killed");
        });
        EXPECT_THROW(restoreDatabase(loginFor(n), b.file, n), std::runtime_error);
        setSwapStepHook({});
        pool::clear();
        EXPECT_EQ(left("old"), step == QLatin1String("aside") ? 1 : 0);
        if (k.restoredCopyLost) {
            Connection m;
            ASSERT_TRUE(m.open(adminLogin(QStringLiteral("postgres")).toString(), false));
            QSqlQuery q;
            ASSERT_TRUE(m.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'korvel\\_restore\\_%1\\_%'").arg(pid), {}, &q));
            QStringList copies;
            while (q.next())
                copies << q.value(0).toString();
            for (const QString &copy : std::as_const(copies))
                ASSERT_TRUE(m.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteIdentifier(copy))));
        }

        QString said;
        if (k.finder == Start) {
            BackupJob job{loginFor(n), n, m_dir.path()};
            ASSERT_TRUE(installAutoBackup(job, places).ok);
            said = finishInterruptedRestoresAtStart(places.jobFile).join(QLatin1Char('\n'));
        } else if (k.finder == Restore) {
            const TaskResult again = restoreDatabase(loginFor(n), b.file, n);
            ASSERT_TRUE(again.ok) << again.error.toStdString();
            said = again.note;
        } else {
            BackupJob job{loginFor(n), n, m_dir.path()};
            ASSERT_TRUE(installAutoBackup(job, places).ok);
            EXPECT_EQ(runAutoBackup(places.jobFile, kWednesday, &said), 0) << said.toStdString();
        }
        EXPECT_TRUE(said.contains(QStringLiteral("上次恢复数据库【%1】时被中断").arg(n))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(k.says))) << said.toStdString();
        pool::clear();
        EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), k.ztfdl);
        EXPECT_EQ(left("old"), 0);
        EXPECT_TRUE(sweptClean());
        pool::clear();
    }
}

// Rows mended by hand in the programs' own terms: the catalogue written and
// its fragment index read, which the plain sqlite3 shell cannot.
TEST_P(DbTasksTest, TheSqlModeWritesTheCatalogueAndReadsItsFragmentIndex)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL's own psql reads and writes every table";
    const QString n = made(QStringLiteral("libdata66"));
    QString out;
    QString error;
    ASSERT_TRUE(runSqlScript(target(n),
                             QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (7, '红楼梦');\n"
                                            "-- a title mended by hand\n"
                                            "UPDATE zsk SET bookname = '石头记' WHERE zskid = 7;\n"
                                            "SELECT rowid, bookname FROM zsk_pieces WHERE zsk_pieces MATCH '石头';\n"
                                            "SELECT count(*) FROM zsk_pieces WHERE zsk_pieces MATCH '红楼'"),
                             &out, &error))
        << error.toStdString();
    EXPECT_EQ(out, QStringLiteral("7\t石头记\n0\n"));

    out.clear();
    EXPECT_FALSE(runSqlScript(target(n), QStringLiteral("DELETE FROM zsk; SELECT * FROM nosuch; DELETE FROM ztfdl"), &out, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nosuch"))) << error.toStdString();
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM zsk")), 0);
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 38);
    EXPECT_FALSE(runSqlScript(m_dir.filePath(QStringLiteral("none.db")), QStringLiteral("SELECT 1"), &out, &error));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("none.db"))));
}

// A script that ends inside a transaction is never a silent success. The
// SQLite mode fails, names the statement that began it and keeps nothing of
// it; PostgreSQL's psql, run as INSTALL.md says, commits it at the end and
// stops at a failure with nothing of the open transaction kept. What the
// script's own COMMIT (or END, RELEASE) ended before a failure is kept by
// both, what its ROLLBACK ended by neither.
TEST_P(DbTasksTest, AScriptThatLeavesATransactionOpenIsNeverASilentSuccess)
{
    const struct {
        const char *what;
        const char *script;
        bool sqliteOk;
        int sqliteLeft;       // ztfdl rows of class 'A' afterwards
        const char *named;    // what the SQLite failure names
        bool undone;          // the SQLite failure says an open transaction was undone
        bool psqlOk;
        int psqlLeft;
    } cases[] = {
        {"BEGIN without COMMIT", "BEGIN;\nDELETE FROM ztfdl WHERE leibie = 'A';\nSELECT count(*) FROM ztfdl;\n", false,
         1, "BEGIN", true, true, 0},
        {"a savepoint never released", "SAVEPOINT mend;\nDELETE FROM ztfdl WHERE leibie = 'A';\n", false, 1,
         "SAVEPOINT mend", true, true, 0},
        {"a failure inside the transaction",
         "BEGIN;\nDELETE FROM ztfdl WHERE leibie = 'A';\nSELECT * FROM nosuch;\nCOMMIT;\n", false, 1, "nosuch", true,
         false, 1},
        {"a statement refused as it runs inside the transaction",
         "BEGIN;\nDELETE FROM ztfdl WHERE leibie = 'A';\nINSERT INTO ztfdl (leibie, mingcheng) VALUES ('B', 'twice');\n"
         "COMMIT;\n",
         false, 1, "INSERT INTO ztfdl", true, false, 1},
        {"a failure after the script's own COMMIT",
         "BEGIN;\nDELETE FROM ztfdl WHERE leibie = 'A';\nCOMMIT;\nSELECT * FROM nosuch;\n", false, 0, "nosuch", false,
         false, 0},
        {"BEGIN and COMMIT", "BEGIN;\nDELETE FROM ztfdl WHERE leibie = 'A';\nCOMMIT;\n", true, 0, nullptr, false, true, 0},
        {"BEGIN and END", "BEGIN;\nDELETE FROM ztfdl WHERE leibie = 'A';\nEND;\n", true, 0, nullptr, false, true, 0},
        {"BEGIN and ROLLBACK", "BEGIN;\nDELETE FROM ztfdl WHERE leibie = 'A';\nROLLBACK;\n", true, 1, nullptr, false, true,
         1},
        {"a savepoint released", "SAVEPOINT mend;\nDELETE FROM ztfdl WHERE leibie = 'A';\nRELEASE mend;\n", true, 0,
         nullptr, false, true, 0},
    };
    const QString left = QStringLiteral("SELECT count(*) FROM ztfdl WHERE leibie = 'A'");
    int i = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString n = made(QStringLiteral("libdata69_%1").arg(++i));
        ASSERT_EQ(scalarIn(n, left), 1);
        if (backend() == Backend::SQLite) {
            QString out;
            QString error;
            EXPECT_EQ(runSqlScript(target(n), QString::fromUtf8(k.script), &out, &error), k.sqliteOk) << error.toStdString();
            if (k.named)
                EXPECT_TRUE(error.contains(QString::fromUtf8(k.named))) << error.toStdString();
            EXPECT_EQ(error.contains(QStringLiteral("已全部撤销")), k.undone) << error.toStdString();
            // Nothing stays open on the pooled connection: another desk writes at once.
            Connection other;
            ASSERT_TRUE(other.open(adminLogin(n).toString(), false));
            QElapsedTimer took;
            took.start();
            EXPECT_TRUE(other.exec(QStringLiteral("UPDATE ztfdl SET mingcheng = mingcheng WHERE leibie = 'B'")))
                << other.errorText().toStdString();
            EXPECT_LT(took.elapsed(), 2000);
            EXPECT_EQ(scalarIn(n, left), k.sqliteLeft);
        } else {
            QProcess psql;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            const ConnectionSpec s = spec();
            env.insert(QStringLiteral("PGHOST"), s.server.section(QLatin1Char(':'), 0, 0));
            env.insert(QStringLiteral("PGPORT"), s.server.section(QLatin1Char(':'), 1));
            env.insert(QStringLiteral("PGUSER"), s.user);
            env.insert(QStringLiteral("PGPASSWORD"), s.password);
            env.insert(QStringLiteral("PGDATABASE"), n);
            env.remove(QStringLiteral("PGOPTIONS"));
            psql.setProcessEnvironment(env);
            psql.start(postgresTool(QStringLiteral("psql")),
                       {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                        QStringLiteral("--single-transaction")});
            ASSERT_TRUE(psql.waitForStarted());
            psql.write(k.script);
            psql.closeWriteChannel();
            ASSERT_TRUE(psql.waitForFinished(60000));
            EXPECT_EQ(psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0, k.psqlOk)
                << psql.readAllStandardError().toStdString();
            EXPECT_EQ(scalarIn(n, left), k.psqlLeft);
        }
    }
}

TEST_P(DbTasksTest, AutoBackupJobKeepsThePasswordAsideAndFailsLoudly)
{
    const QString n = made(QStringLiteral("libdata46"));
    const JobPlaces places = placesIn(m_dir.path());
    const QString folder = m_dir.filePath(QStringLiteral("bak"));
    ASSERT_TRUE(QDir().mkpath(folder));
    BackupJob job{loginFor(n), n, folder};
    const TaskResult set = installAutoBackup(job, places);
    ASSERT_TRUE(set.ok) << set.error.toStdString();

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(places.passwordFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray unit = contents(places.unitFile);
    EXPECT_TRUE(unit.contains("ExecStart=\"/opt/korvel 4/DbKeeper\" --autobackup \"" + places.jobFile.toUtf8() + "\""))
        << unit.constData();
    EXPECT_TRUE(unit.contains("User=backup"));
    if (backend() == Backend::PostgreSQL) {
        const QByteArray password = job.login.password.toUtf8();
        EXPECT_EQ(contents(places.passwordFile), password + "\n");
        EXPECT_FALSE(unit.contains(password));
        EXPECT_FALSE(contents(places.jobFile).contains(password));
    }

    QString line;
    ASSERT_EQ(runAutoBackup(places.jobFile, kWednesday, &line), 0) << line.toStdString();
    const QString file = folder + QStringLiteral("/libdataSave3.qv");
    const QByteArray first = contents(file);
    ASSERT_FALSE(first.isEmpty()) << line.toStdString();

    // The database gone: the run fails with its reason, the older file stays.
    pool::clear();
    if (backend() == Backend::SQLite) {
        ASSERT_TRUE(QFile::remove(target(n)));
    } else {
        // The server's administrator drops it: an autovacuum worker that
        // happens to be on the new database is no session the databases'
        // own role may end.
        Connection c;
        ASSERT_TRUE(c.open(superuserLogin().value_or(adminLogin(QStringLiteral("postgres"))).toString(), false));
        ASSERT_TRUE(c.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteIdentifier(n))))
            << c.errorText().toStdString();
    }
    EXPECT_EQ(runAutoBackup(places.jobFile, kWednesday, &line), 1);
    EXPECT_TRUE(line.contains(QStringLiteral("失败"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    EXPECT_EQ(contents(file), first);

    // Setting it again replaces the job.
    job.folder = m_dir.path();
    ASSERT_TRUE(installAutoBackup(job, places).ok);
    BackupJob read;
    QString error;
    ASSERT_TRUE(readBackupJob(places.jobFile, &read, &error)) << error.toStdString();
    EXPECT_EQ(read.folder, m_dir.path());
    EXPECT_EQ(read.login.password, job.login.password);
}

KORVEL_DB_TESTS(DbTasksTest);

TEST(AutoBackupJob, WithoutRightsTheReasonSaysSo)
{
    QTemporaryDir dir;
    // A folder that this account may not write to; as root, the job is
    // installed by an ordinary account in a child process.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    JobPlaces places = placesIn(dir.path());
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/etc")));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path() + QStringLiteral("/etc")).constData(), 0555), 0);
    const BackupJob job{taskLogin(false, QStringLiteral("localhost"), QStringLiteral("postgres"), QStringLiteral("pw")),
                        QStringLiteral("libdata41"), dir.path()};
    const auto says = [&] {
        const TaskResult r = installAutoBackup(job, places);
        return !r.ok && r.error.contains(QStringLiteral("root")) && !QFile::exists(places.unitFile);
    };
    if (::geteuid() != 0) {
        EXPECT_TRUE(says());
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(says() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(AutoBackupJob, SystemdWordsComeBackAsOneArgument)
{
    const struct { const char *word, *written; } cases[] = {
        {"/usr/bin/DbKeeper", "\"/usr/bin/DbKeeper\""},
        {"/opt/a b/x", "\"/opt/a b/x\""},
        {"/opt/100%/$HOME", "\"/opt/100%%/$$HOME\""},
        {"/opt/\"q\"\\", "\"/opt/\\\"q\\\"\\\\\""},
    };
    for (const auto &k : cases)
        EXPECT_EQ(systemdWord(QString::fromUtf8(k.word)), QString::fromUtf8(k.written)) << k.word;
}

// A tool the program started ends when the program is killed.
TEST(ToolProcess, EndsWithTheProgram)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        QProcess tool;
        endWithParent(tool);
        tool.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        const qint64 pid = tool.waitForStarted() ? tool.processId() : 0;
        (void)!::write(fds[1], &pid, sizeof pid);
        ::_exit(0); // as killed: nothing cleans up
    }
    ::close(fds[1]);
    qint64 tool = 0;
    ASSERT_EQ(::read(fds[0], &tool, sizeof tool), ssize_t(sizeof tool));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    ASSERT_GT(tool, 0);
    // Running means alive and not yet a zombie waiting for its new parent.
    const auto running = [tool] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(tool));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z' && line.at(close + 2) != 'X';
    };
    for (int i = 0; i < 100 && running(); ++i)
        QThread::msleep(20);
    const bool stillRunning = running();
    if (stillRunning)
        ::kill(pid_t(tool), SIGKILL);
    EXPECT_FALSE(stillRunning);
}

TEST(FailureReport, ChoosesTheFirstLineByTheFailure)
{
    const struct { ConnectFailure failure; const char *first; } cases[] = {
        {ConnectFailure::Timeout, "T"}, {ConnectFailure::Other, "G"}, {ConnectFailure::Unreachable, "G"},
    };
    for (const auto &k : cases) {
        TaskResult r;
        r.failure = k.failure;
        r.error = QStringLiteral("why");
        EXPECT_EQ(failureReport(r, QStringLiteral("T"), QStringLiteral("G")),
                  QString::fromLatin1(k.first) + QStringLiteral("\r\n详细信息如下：why"));
    }
}

TEST(WeekdayBackupName, NumbersTheDaysFromMondayAndJoinsWithOneSlash)
{
    EXPECT_EQ(weekdayBackupName(QDate(2026, 12, 14)), QStringLiteral("libdataSave1.qv"));
    EXPECT_EQ(weekdayBackupName(kWednesday), QStringLiteral("libdataSave3.qv"));
    EXPECT_EQ(weekdayBackupName(QDate(2026, 12, 20)), QStringLiteral("libdataSave7.qv"));
    const struct { const char *folder, *path; } cases[] = {
        {"/srv/bak", "/srv/bak/f"}, {"/srv/bak/", "/srv/bak/f"}, {"/srv/bak//", "/srv/bak/f"}, {"/", "/f"},
    };
    for (const auto &k : cases)
        EXPECT_EQ(joinFolder(QString::fromLatin1(k.folder), QStringLiteral("f")), QString::fromLatin1(k.path))
            << k.folder;
}

} // namespace
} // namespace korvel::test
