#include "utilities/dbkeeper/dbtasks.h"

#include "common/database.h"
#include "support/dbtest.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>

namespace korvel::test {
namespace {

using namespace korvel::dbkeeper;

// Whole databases made, restored and backed up by the maintenance tasks.
// On PostgreSQL each name carries the process id and is dropped afterwards.
class DbTasksTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_options = qgetenv("PGOPTIONS");
        // New databases have only the public schema.
        qunsetenv("PGOPTIONS");
    }
    void TearDown() override
    {
        pool::clear();
        if (backend() == Backend::PostgreSQL && !m_setting.isEmpty()) {
            Connection c;
            if (c.open(adminLogin(QStringLiteral("postgres")).toString(), false))
                for (const QString &n : std::as_const(m_made))
                    c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(n)));
        }
        qputenv("PGOPTIONS", m_options);
        DbTest::TearDown();
    }

    // The login for a database called `base`: a PostgreSQL name, or a file.
    ConnectionSpec adminLogin(const QString &base) const
    {
        ConnectionSpec s = spec();
        s.database = backend() == Backend::SQLite ? m_dir.filePath(base + QStringLiteral(".db")) : base;
        return s;
    }
    QString nameOf(const QString &base)
    {
        const QString n = QStringLiteral("%1_%2").arg(base).arg(QCoreApplication::applicationPid());
        m_made << n;
        return n;
    }
    ConnectionSpec loginFor(const QString &name) const
    {
        return backend() == Backend::SQLite ? adminLogin(name) : adminLogin(QStringLiteral("postgres"));
    }
    QString target(const QString &name) const { return adminLogin(name).database; }

    // Rows per table of a database.
    QMap<QString, int> rowCounts(const QString &name)
    {
        QMap<QString, int> counts;
        Connection c;
        EXPECT_TRUE(c.open(adminLogin(name).toString(), false)) << c.errorText().toStdString();
        const QStringList tables = c.database().tables();
        for (const QString &t : tables) {
            if (t.startsWith(QLatin1String("sqlite_")))
                continue;
            counts[t.toLower()] = c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(t))).toInt();
        }
        return counts;
    }
    int scalarIn(const QString &name, const QString &sql)
    {
        Connection c;
        EXPECT_TRUE(c.open(adminLogin(name).toString(), false)) << c.errorText().toStdString();
        return c.scalar(sql).toInt();
    }
    QString made(const QString &base)
    {
        const QString n = nameOf(base);
        const TaskResult r = createDatabase(loginFor(n), n);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return n;
    }

    QByteArray m_options;
    QStringList m_made;
};

const QDate kWednesday(2026, 12, 16);

TEST_P(DbTasksTest, CreateGivesTablesAndDeliveredRowsAndRefusesAnExistingOne)
{
    const QString n = made(QStringLiteral("libdata41"));
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM LibUse WHERE username = 'system'")), 1);
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 22);
    const TaskResult again = createDatabase(loginFor(n), n);
    EXPECT_FALSE(again.ok);
    EXPECT_FALSE(again.error.isEmpty());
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

    // Over an existing database: its own rows go.
    {
        Connection c;
        ASSERT_TRUE(c.open(adminLogin(to).toString(), false));
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM ztfdl")));
    }
    r = restoreDatabase(loginFor(to), b.file, to);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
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
    EXPECT_EQ(scalarIn(n, QStringLiteral("SELECT count(*) FROM ztfdl")), 21);

    // A backup of a database that is not there fails and keeps the older file.
    const QString missing = nameOf(QStringLiteral("libdata44"));
    const TaskResult failed = backupDatabase(loginFor(missing), missing, m_dir.path(), kWednesday);
    EXPECT_FALSE(failed.ok);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), whole);
    EXPECT_FALSE(QFile::exists(b.file + QStringLiteral(".part")));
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

KORVEL_DB_TESTS(DbTasksTest);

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
