#pragma once
// The fixture of the DbKeeper tests: whole databases made, restored and
// backed up, named per test process and dropped afterwards.
#include "utilities/dbkeeper/autobackup.h"
#include "utilities/dbkeeper/dbtasks.h"

#include "common/database.h"
#include "support/dbtest.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QThread>

#include <optional>

namespace korvel::test {

using namespace korvel::dbkeeper;

// Job places in the test's folder; nothing is enabled.
inline JobPlaces placesIn(const QString &dir)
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

// The bytes of a file; empty when it cannot be read.
inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whole databases made, restored and backed up by the maintenance tasks.
// On PostgreSQL each name carries the process id and is dropped afterwards.
class TaskDatabases : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Test programs share the server: each takes up only its own
        // libraries' interrupted swaps (their names carry its process id).
        setSwapScopeForTesting([](const QString &library) {
            return library.endsWith(QStringLiteral("_%1").arg(QCoreApplication::applicationPid()));
        });
        m_options = qgetenv("PGOPTIONS");
        // New databases have only the public schema.
        qunsetenv("PGOPTIONS");
    }
    void TearDown() override
    {
        pool::clear();
        if (backend() == Backend::PostgreSQL && !m_setting.isEmpty()) {
            // As the server's administrator where the tests have one: a
            // session of another role on the database (an autovacuum worker,
            // say) keeps the databases' own role from dropping it.
            Connection c;
            if (c.open(superuserLogin().value_or(adminLogin(QStringLiteral("postgres"))).toString(), false))
                for (const QString &n : std::as_const(m_made))
                    c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(n)));
        }
        setSwapScopeForTesting({});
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
    // Whether the sweep of leftovers (dropRestoreLeftovers()) leaves none of
    // this process's restore copies. Another test program's sweep may hold
    // a copy's name for a moment while it looks at it (and drops it), so
    // the sweep is given a few tries.
    bool sweptClean()
    {
        const QString ours = QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE 'korvel\\_restore\\_%1\\_%'")
                                 .arg(QCoreApplication::applicationPid());
        for (int i = 0; i < 50; ++i) {
            dropRestoreLeftovers(adminLogin(QStringLiteral("postgres")));
            if (scalarIn(QStringLiteral("postgres"), ours) == 0)
                return true;
            QThread::msleep(100);
        }
        return false;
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

} // namespace korvel::test
