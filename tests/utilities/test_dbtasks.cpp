#include "taskdatabases.h"

#include "utilities/dbkeeper/autobackup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>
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

    const QString cut = m_dir.filePath(QStringLiteral("cut.qv"));
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.write(whole.left(whole.size() / 2));
    c.close();
    {
        Connection conn;
        ASSERT_TRUE(conn.open(adminLogin(n).toString(), false));
        ASSERT_TRUE(conn.exec(QStringLiteral("DELETE FROM ztfdl WHERE leibie = 'A'")));
    }
    const TaskResult r = restoreDatabase(loginFor(n), cut, n);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 37);

    // A backup of a database that is not there fails and keeps the older file.
    const QString missing = nameOf(QStringLiteral("libdata44"));
    const TaskResult failed = backupDatabase(loginFor(missing), missing, m_dir.path(), kWednesday);
    EXPECT_FALSE(failed.ok);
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
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString other = k.make();
        pool::clear();
        const TaskResult b = backupDatabase(loginFor(other), other, m_dir.path(), kWednesday);
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        const TaskResult r = restoreDatabase(loginFor(library), b.file, library);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(failureReport(r, QStringLiteral("T"), QStringLiteral("G")),
                  QStringLiteral("G\r\n详细信息如下：备份文件不是本系统的数据库。"));
        EXPECT_EQ(rowCounts(library), before);
        if (backend() == Backend::PostgreSQL)
            EXPECT_EQ(scalarIn(QStringLiteral("postgres"),
                               QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE 'korvel_restore_%1_%'")
                                   .arg(QCoreApplication::applicationPid())),
                      0);
    }
}

TEST_P(DbTasksTest, RestoreWaitsForADesksWriteOnlySoLong)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "PostgreSQL ends the desks' sessions instead of waiting";
    struct Restore { ~Restore() { setRestoreLockWaitMs(10000); } } restore;
    const QString n = made(QStringLiteral("libdata52"));
    const TaskResult b = backupDatabase(loginFor(n), n, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    Connection desk;
    ASSERT_TRUE(desk.open(adminLogin(n).toString(), false));
    ASSERT_TRUE(desk.exec(QStringLiteral("DELETE FROM ztfdl")));
    ASSERT_TRUE(desk.begin());
    ASSERT_TRUE(desk.exec(QStringLiteral("INSERT INTO ztfdl (leibie, mingcheng) VALUES ('Q', 'q')"))) << desk.errorText().toStdString();

    setRestoreLockWaitMs(300);
    QElapsedTimer took;
    took.start();
    const TaskResult r = restoreDatabase(loginFor(n), b.file, n);
    EXPECT_LT(took.elapsed(), 5000);
    ASSERT_FALSE(r.ok);
    EXPECT_TRUE(failureReport(r, QStringLiteral("恢复数据库失败，超时！请重试！"), QStringLiteral("G"))
                    .startsWith(QStringLiteral("恢复数据库失败，超时！请重试！\r\n详细信息如下：")))
        << r.error.toStdString();
    ASSERT_TRUE(desk.commit());
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 1); // the desk's row, nothing restored

    // Once the desk is done, the same restore goes through.
    const TaskResult again = restoreDatabase(loginFor(n), b.file, n);
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 38);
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

// Job places in the test's folder; nothing is enabled.
JobPlaces placesIn(const QString &dir)
{
    JobPlaces p;
    p.jobFile = dir + QStringLiteral("/etc/autobackup.conf");
    p.passwordFile = dir + QStringLiteral("/etc/autobackup.password");
    p.unitFile = dir + QStringLiteral("/units/") + kAutoBackupUnit;
    p.program = QStringLiteral("/opt/korvel 4/DbKeeper");
    p.user = QStringLiteral("backup");
    p.enable = false;
    return p;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
