#include "support/dbtest.h"
#include "support/fakeui.h"
#include "common/globals.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace korvel::test {

namespace {
const QString kAdmin = QStringLiteral("korvel-test-admin");

QString testSchema() { return QStringLiteral("kt_%1").arg(QCoreApplication::applicationPid()); }

// A plain connection outside the pool, for resetting the test schema.
bool adminExec(const QString &setting, const QString &sql, QString *error)
{
    if (!QSqlDatabase::contains(kAdmin)) {
        const ConnectionSpec s = ConnectionSpec::parse(setting);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kAdmin);
        QString host = s.server;
        const int colon = host.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            db.setPort(host.mid(colon + 1).toInt());
            host = host.left(colon);
        }
        db.setHostName(host);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
    }
    QSqlDatabase db = QSqlDatabase::database(kAdmin);
    if (!db.isOpen()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}
} // namespace

QString postgresSetting() { return qEnvironmentVariable("KORVEL_TEST_PG"); }

std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void DbTest::SetUp()
{
    fakeUi().reset();
    pool::clear();
    ASSERT_TRUE(m_dir.isValid());
    if (backend() == Backend::SQLite) {
        ConnectionSpec s;
        s.driver = kDriverSQLite;
        s.server = QStringLiteral("localhost");
        s.database = m_dir.filePath(QStringLiteral("korvel.db"));
        m_setting = s.toString();
        // An empty file is an empty SQLite database (opens never make one).
        QFile empty(s.database);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    } else {
        m_setting = postgresSetting();
        if (m_setting.isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "KORVEL_TEST_PG is not set: the PostgreSQL test server is required under CI";
            GTEST_SKIP() << "no PostgreSQL test server (set KORVEL_TEST_PG)";
        }
        QString error;
        ASSERT_TRUE(adminExec(m_setting,
                              QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; CREATE SCHEMA %1")
                                  .arg(testSchema()),
                              &error))
            << error.toStdString();
    }
    QString error;
    ASSERT_TRUE(writeConnectionSetting(m_setting, &error)) << error.toStdString();
    gConnectionString = m_setting;
    gServerName.clear();
    gDatabaseName.clear();
    splitServerDatabase(m_setting, &gServerName, &gDatabaseName);
    gOperatorName = QStringLiteral("system");
}

void DbTest::TearDown()
{
    pool::clear();
    if (backend() == Backend::PostgreSQL && !m_setting.isEmpty()) {
        QString error;
        adminExec(m_setting, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(testSchema()), &error);
    }
}

Connection DbTest::connect()
{
    Connection c;
    EXPECT_TRUE(c.open(m_setting)) << c.errorText().toStdString();
    return c;
}

void DbTest::exec(const QString &sql, const QVariantList &values)
{
    Connection c = connect();
    EXPECT_TRUE(c.exec(sql, values)) << sql.toStdString() << ": " << c.errorText().toStdString();
}

QVariant DbTest::scalar(const QString &sql, const QVariantList &values)
{
    Connection c = connect();
    QSqlQuery q;
    EXPECT_TRUE(c.exec(sql, values, &q)) << sql.toStdString() << ": " << c.errorText().toStdString();
    return q.next() ? q.value(0) : QVariant();
}

} // namespace korvel::test
