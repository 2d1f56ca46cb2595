// A PostgreSQL restore cut off in its swap, met by what the IT person does
// next and by the run that comes after: the library is finished, undone or
// left as it stands, and no copy of it is ever dropped while the database
// under its name may be another.
#include "taskdatabases.h"

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <atomic>
#include <csignal>
#include <latch>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace korvel::test {
namespace {

const QDate kWednesday(2026, 12, 16);

class RestoreSwapTest : public TaskDatabases {
protected:
    void SetUp() override
    {
        TaskDatabases::SetUp();
        if (!IsSkipped() && !HasFatalFailure() && backend() != Backend::PostgreSQL)
            GTEST_SKIP() << "an SQLite restore swaps by one rename";
    }
    void TearDown() override
    {
        setSwapStepHook({});
        if (backend() == Backend::PostgreSQL && !m_setting.isEmpty())
            m_made << databasesLike(QStringLiteral("korvel\\_%\\_%1\\_%").arg(QCoreApplication::applicationPid()));
        TaskDatabases::TearDown();
    }

    QStringList databasesLike(const QString &pattern)
    {
        Connection c;
        EXPECT_TRUE(c.open(adminLogin(QStringLiteral("postgres")).toString(), false));
        QSqlQuery q;
        EXPECT_TRUE(c.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? ORDER BY 1"), {pattern}, &q));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
    // The copies a restore of this process (or of one it started) made:
    // kind "old" or "restore". The number of a process that has ended goes
    // to the next program started beside: the copies of one it started are
    // read as soon as it ended, and named one by one from then on.
    QStringList copies(const char *kind, qint64 pid = QCoreApplication::applicationPid())
    {
        return databasesLike(QStringLiteral("korvel\\_%1\\_%2\\_%").arg(QLatin1String(kind)).arg(pid));
    }
    bool exists(const QString &name) { return !databasesLike(name).isEmpty(); }
    // Whether the database takes sessions and carries no restore's mark.
    bool open(const QString &name)
    {
        return scalarIn(QStringLiteral("postgres"),
                        QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1' AND datallowconn "
                                       "AND shobj_description(oid, 'pg_database') IS NULL")
                            .arg(name))
            == 1;
    }
    int ztfdl(const QString &name) { return scalarIn(name, QStringLiteral("SELECT count(*) FROM ztfdl")); }

    // A library of its own whose rows differ from the backup's: ztfdl is
    // emptied (the backup holds 38 rows).
    QString library(const QString &base)
    {
        const QString n = made(base);
        Connection c;
        EXPECT_TRUE(c.open(adminLogin(n).toString(), false));
        EXPECT_TRUE(c.exec(QStringLiteral("DELETE FROM ztfdl")));
        c.close();
        pool::clear();
        return n;
    }
    // The restore of the backup into `name`, cut off at a step of its swap
    // as by a kill: the program's sessions end with it.
    void restoreCutOffAt(const QString &step, const QString &backup, const QString &name)
    {
        setSwapStepHook([step](const QString &at) {
            if (at == step)
                throw std::runtime_error("killed");
        });
        EXPECT_THROW(restoreDatabase(loginFor(name), backup, name), std::runtime_error);
        setSwapStepHook({});
        pool::clear();
    }
    // The server's own tool, run as the IT person would with the login.
    int tool(const QString &program, const QString &name)
    {
        const ConnectionSpec login = loginFor(name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString server = login.server;
        env.insert(QStringLiteral("PGHOST"), server.section(QLatin1Char(':'), 0, 0));
        if (server.contains(QLatin1Char(':')))
            env.insert(QStringLiteral("PGPORT"), server.section(QLatin1Char(':'), 1));
        env.insert(QStringLiteral("PGUSER"), login.user);
        env.insert(QStringLiteral("PGPASSWORD"), login.password);
        env.remove(QStringLiteral("PGOPTIONS"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(postgresTool(program), {name});
        EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Whether a weekday file holds a library (its ztfdl table), as a dump
    // of a database made empty does not.
    static bool holdsLibrary(const QString &file)
    {
        QProcess p;
        p.start(postgresTool(QStringLiteral("pg_restore")), {QStringLiteral("--list"), file});
        return p.waitForFinished(60000) && p.exitCode() == 0
            && p.readAllStandardOutput().contains(" TABLE DATA public ztfdl ");
    }
    // The weekday job of the library, its folder holding that day's file
    // (a copy of the backup); answers the day's file.
    QString weekdayJob(const QString &name, const QString &backup, const JobPlaces &places)
    {
        const QString folder = m_dir.filePath(QStringLiteral("day"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/libdataSave3.qv");
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(backup, file));
        EXPECT_TRUE(installAutoBackup(BackupJob{loginFor(name), name, folder}, places).ok);
        return file;
    }
};

// The family, every row tested:
//
//   the kill came            | the library's name holds   | beside it
//   "copied"  copy marked    | the library                | korvel_restore_ (marked as the copy)
//   "closed"  library marked | the library, closed        | korvel_restore_
//   "aside"   first rename   | nothing                    | korvel_old_ (the library), korvel_restore_
//   "named"   second rename  | the restored copy (marked) | korvel_old_
//   "dropped" old copy gone  | the restored copy (marked) | —
//
// × what the IT person did then: nothing; `createdb` of the name (which
// succeeds only while the name is empty and makes a stand-in); 创建数据库
// (refused: it first finishes the swap); a second restore (which first
// finishes the swap)
// × the run that comes next: the weekday run, DbKeeper's start, the next
// restore.
//
// A stand-in under the name keeps both copies and the day's file, and every
// run says what stands where; otherwise the swap ends finished (the backup's
// 38 rows) or undone (the library's 0), with no copy, mark or closed
// library left.
enum class After { Nothing, Createdb, CreateForm, Restore };
enum class Next { Weekday, Start, Restore };

struct Moment {
    const char *step;
    int rows; // ztfdl rows under the name once the swap is finished or undone
    bool swapBegun; // the library carries a mark (the run says so)
};
const Moment kMoments[] = {
    {"copied", 0, false}, {"closed", 0, true}, {"aside", 38, true}, {"named", 38, true}, {"dropped", 38, true},
};

class InterruptedSwapFamily : public RestoreSwapTest {
protected:
    void runFamily(Next next)
    {
        const QString from = made(QStringLiteral("libdata70"));
        const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path(), kWednesday);
        ASSERT_TRUE(b.ok) << b.error.toStdString();
        const JobPlaces places = placesIn(m_dir.path());
        int row = 0;
        for (const Moment &m : kMoments) {
            for (const After after : {After::Nothing, After::Createdb, After::CreateForm, After::Restore}) {
                const QString n = library(QStringLiteral("libdata71_%1").arg(++row));
                SCOPED_TRACE(QStringLiteral("killed at %1, then %2 (%3)")
                                 .arg(QLatin1String(m.step))
                                 .arg(int(after))
                                 .arg(n)
                                 .toStdString());
                restoreCutOffAt(QString::fromLatin1(m.step), b.file, n);
                const bool nameEmpty = QLatin1String(m.step) == QLatin1String("aside");
                bool standIn = false;
                switch (after) {
                case After::Nothing:
                    break;
                case After::Createdb:
                    standIn = nameEmpty;
                    EXPECT_EQ(tool(QStringLiteral("createdb"), n) == 0, standIn);
                    break;
                case After::CreateForm: {
                    const TaskResult r = createDatabase(loginFor(n), n);
                    EXPECT_FALSE(r.ok);
                    EXPECT_TRUE(r.error.contains(QStringLiteral("数据库【%1】已经存在").arg(n))) << r.error.toStdString();
                    break;
                }
                case After::Restore: {
                    const TaskResult r = restoreDatabase(loginFor(n), b.file, n);
                    EXPECT_TRUE(r.ok) << r.error.toStdString();
                    break;
                }
                }
                pool::clear();
                const QStringList oldBefore = copies("old");
                const QStringList tempBefore = copies("restore");

                QString said;
                const QString file = weekdayJob(n, b.file, places);
                const QByteArray dayBefore = contents(file);
                if (next == Next::Weekday) {
                    EXPECT_EQ(runAutoBackup(places.jobFile, kWednesday, &said), standIn ? 1 : 0) << said.toStdString();
                    if (standIn) {
                        EXPECT_EQ(contents(file), dayBefore);
                    } else {
                        EXPECT_NE(contents(file), dayBefore);
                        EXPECT_TRUE(holdsLibrary(file));
                    }
                } else if (next == Next::Start) {
                    said = finishInterruptedRestoresAtStart(places.jobFile).join(QLatin1Char('\n'));
                } else {
                    const TaskResult r = restoreDatabase(loginFor(n), b.file, n);
                    EXPECT_EQ(r.ok, !standIn) << r.error.toStdString();
                    said = r.ok ? r.note : r.error;
                }
                pool::clear();

                if (standIn) {
                    // Nothing dropped or renamed; the words say where each is.
                    EXPECT_EQ(copies("old"), oldBefore);
                    EXPECT_EQ(copies("restore"), tempBefore);
                    ASSERT_EQ(oldBefore.size(), 1);
                    ASSERT_EQ(tempBefore.size(), 1);
                    EXPECT_EQ(ztfdl(tempBefore.first()), 38);
                    for (const QString &word : {QStringLiteral("后来新建"), oldBefore.first(), tempBefore.first(),
                                                QStringLiteral("dropdb")})
                        EXPECT_TRUE(said.contains(word)) << said.toStdString();
                    // Out of the next row's way.
                    Connection c;
                    ASSERT_TRUE(c.open(loginFor(n).toString(), false));
                    for (const QString &db : QStringList{n} + oldBefore + tempBefore)
                        ASSERT_TRUE(c.exec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(quoteIdentifier(db))))
                            << c.errorText().toStdString();
                    continue;
                }
                const int rows = after == After::Restore || next == Next::Restore ? 38 : m.rows;
                EXPECT_EQ(ztfdl(n), rows);
                EXPECT_TRUE(open(n));
                EXPECT_TRUE(copies("old").isEmpty());
                EXPECT_TRUE(sweptClean());
                // The run that found the swap says what it did with it.
                const bool found = after == After::Nothing || (after == After::Createdb && !nameEmpty);
                if (found && m.swapBegun)
                    EXPECT_TRUE(said.contains(QStringLiteral("上次恢复数据库【%1】时被中断").arg(n))) << said.toStdString();
                EXPECT_FALSE(said.contains(QStringLiteral("后来新建"))) << said.toStdString();
                pool::clear();
            }
        }
    }
};

TEST_P(InterruptedSwapFamily, FoundByTheWeekdayRun) { runFamily(Next::Weekday); }
TEST_P(InterruptedSwapFamily, FoundByDbKeepersStart) { runFamily(Next::Start); }
TEST_P(InterruptedSwapFamily, FoundByTheNextRestore) { runFamily(Next::Restore); }

KORVEL_DB_TESTS(InterruptedSwapFamily);

// The case as it happened: DbKeeper killed between its two renames, the IT
// person makes the name again with `createdb`, a desk opens the new database
// (which gets the tables) and lends, and the machine starts its weekday run.
// Both copies and the day's file stay; the run and DbKeeper's start say what
// stands where; done as they say, DbKeeper's start finishes the restore.
TEST_P(RestoreSwapTest, KilledBetweenTheRenamesThenCreatedbThenTheWeekdayRun)
{
    const QString from = made(QStringLiteral("libdata72"));
    const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const QString n = library(QStringLiteral("libdata73"));

    // DbKeeper in a process of its own, killed (SIGKILL) once the library
    // went aside.
    pool::clear();
    const pid_t restorer = ::fork();
    ASSERT_GE(restorer, 0);
    if (restorer == 0) {
        setSwapStepHook([](const QString &at) {
            if (at == QLatin1String("aside"))
                ::raise(SIGKILL);
        });
        restoreDatabase(loginFor(n), b.file, n);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(restorer, &status, 0), restorer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // Read at once: from now on another program may get the number.
    const QStringList old = copies("old", restorer);
    const QStringList temp = copies("restore", restorer);
    m_made << old << temp;
    ASSERT_EQ(old.size(), 1);
    ASSERT_EQ(temp.size(), 1);
    EXPECT_FALSE(exists(n));

    ASSERT_EQ(tool(QStringLiteral("createdb"), n), 0);
    {
        Connection desk; // the desks' first open gives it the tables
        ASSERT_TRUE(desk.open(adminLogin(n).toString(), true)) << desk.errorText().toStdString();
        ASSERT_TRUE(desk.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                              {QStringLiteral("王五"), QStringLiteral("x")}));
    }
    pool::clear();

    const JobPlaces places = placesIn(m_dir.path());
    const QString file = weekdayJob(n, b.file, places);
    const QByteArray day = contents(file);
    QString line;
    EXPECT_EQ(runAutoBackup(places.jobFile, kWednesday, &line), 1) << line.toStdString();
    EXPECT_EQ(contents(file), day);
    const QString started = finishInterruptedRestoresAtStart(places.jobFile).join(QLatin1Char('\n'));
    for (const QString &said : {line, started})
        for (const QString &word : {QStringLiteral("上次恢复数据库【%1】时被中断").arg(n), old.first(), temp.first(),
                                    QStringLiteral("后来新建"), QStringLiteral("dropdb")})
            EXPECT_TRUE(said.contains(word)) << said.toStdString();
    pool::clear();
    EXPECT_TRUE(exists(old.first()));
    EXPECT_EQ(ztfdl(temp.first()), 38);
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM LibUse WHERE username = '王五'")), 1);

    // As the words say: the new database dropped, DbKeeper started.
    pool::clear();
    ASSERT_EQ(tool(QStringLiteral("dropdb"), n), 0);
    const QString done = finishInterruptedRestoresAtStart(places.jobFile).join(QLatin1Char('\n'));
    EXPECT_TRUE(done.contains(QStringLiteral("已完成这次恢复"))) << done.toStdString();
    pool::clear();
    EXPECT_EQ(ztfdl(n), 38);
    EXPECT_TRUE(open(n));
    EXPECT_FALSE(exists(old.first()));
    EXPECT_FALSE(exists(temp.first()));
    EXPECT_EQ(runAutoBackup(places.jobFile, kWednesday, &line), 0) << line.toStdString();
    EXPECT_TRUE(holdsLibrary(file));
}

// Runs at once meet an interrupted swap, as on a server that several
// machines use: the weekday run and two DbKeepers starting, while other
// DbKeepers sweep the server's leftovers without a pause. The swap is
// finished (or undone) by one of them and said once; none of them takes
// another for a restore that runs, the weekday run backs the library up, and
// nothing of the library is dropped.
TEST_P(RestoreSwapTest, RunsAtOnceFinishAnInterruptedSwapOnce)
{
    const QString from = made(QStringLiteral("libdata74"));
    const TaskResult b = backupDatabase(loginFor(from), from, m_dir.path(), kWednesday);
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    const JobPlaces places = placesIn(m_dir.path());
    const ConnectionSpec server = adminLogin(QStringLiteral("postgres"));
    int row = 0;
    for (const Moment &m : kMoments) {
        const QString n = library(QStringLiteral("libdata75_%1").arg(++row));
        SCOPED_TRACE(QStringLiteral("killed at %1 (%2)").arg(QLatin1String(m.step), n).toStdString());
        restoreCutOffAt(QString::fromLatin1(m.step), b.file, n);
        const QString file = weekdayJob(n, b.file, places);
        const QByteArray dayBefore = contents(file);

        std::atomic<bool> runsDone{false};
        std::vector<std::thread> sweeps;
        for (int i = 0; i < 3; ++i)
            sweeps.emplace_back([&] {
                while (!runsDone)
                    dropRestoreLeftovers(server);
                pool::clear();
            });
        QString said[3];
        int weekday = -1;
        std::latch start(3);
        std::vector<std::thread> runs;
        runs.emplace_back([&] {
            start.arrive_and_wait();
            weekday = runAutoBackup(places.jobFile, kWednesday, &said[0]);
            pool::clear();
        });
        for (int i = 1; i < 3; ++i)
            runs.emplace_back([&, i] {
                start.arrive_and_wait();
                said[i] = finishInterruptedRestoresAtStart(places.jobFile).join(QLatin1Char('\n'));
                pool::clear();
            });
        for (std::thread &t : runs)
            t.join();
        runsDone = true;
        for (std::thread &t : sweeps)
            t.join();

        const QString all = QStringList{said[0], said[1], said[2]}.join(QStringLiteral("\n--\n"));
        EXPECT_EQ(weekday, 0) << all.toStdString();
        EXPECT_EQ(all.count(QStringLiteral("上次恢复数据库【%1】时被中断").arg(n)), m.swapBegun ? 1 : 0) << all.toStdString();
        for (const QString &word : {QStringLiteral("正在被恢复"), QStringLiteral("后来新建")})
            EXPECT_FALSE(all.contains(word)) << all.toStdString();
        EXPECT_EQ(ztfdl(n), m.rows);
        EXPECT_TRUE(open(n));
        EXPECT_TRUE(copies("old").isEmpty());
        EXPECT_TRUE(sweptClean());
        EXPECT_TRUE(contents(file) != dayBefore); // the day's file is the library's backup of today
        EXPECT_TRUE(holdsLibrary(file));
        pool::clear();
    }
}

KORVEL_DB_TESTS(RestoreSwapTest);

} // namespace
} // namespace korvel::test
