#include "support/dbtest.h"
#include "support/fakeui.h"
#include "common/globals.h"
#include "common/schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace korvel::test {

namespace {
const QString kAdmin = QStringLiteral("korvel-test-admin");

QString testDatabase() { return QStringLiteral("kt_%1").arg(QCoreApplication::applicationPid()); }

QString sqliteSetting(const QString &file)
{
    ConnectionSpec s;
    s.driver = kDriverSQLite;
    s.server = QStringLiteral("localhost");
    s.database = file;
    return s.toString();
}

QString withDatabase(const QString &setting, const QString &database)
{
    ConnectionSpec s = ConnectionSpec::parse(setting);
    s.database = database;
    return s.toString();
}

// The test program's templates are named after it (and "c" for those whose
// ctype is "C") and after a key of the program file and the schema version,
// so that a rebuilt program makes its templates again (a changed schema
// comes with a rebuilt program).
QString templatePrefix(bool ctypeC)
{
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower();
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            c = QLatin1Char('_');
    return QStringLiteral("kt_tpl_%1_%2").arg(name, ctypeC ? QStringLiteral("c_") : QString());
}

constexpr int kTemplateKeyLength = 12;

QString templateName(bool ctypeC)
{
    static const QString key = [] {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(exe.absoluteFilePath().toUtf8());
        h.addData(QByteArray::number(exe.lastModified().toMSecsSinceEpoch()));
        h.addData(QByteArray::number(exe.size()));
        h.addData(QByteArray::number(currentSchemaVersion()));
        return QString::fromLatin1(h.result().toHex().left(kTemplateKeyLength));
    }();
    return templatePrefix(ctypeC) + key;
}

// What CREATE DATABASE is given for a test database: a ctype "C" one is
// made from template0, which any locale may be copied from.
QString databaseOptions(bool ctypeC)
{
    return ctypeC ? QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'") : QString();
}

// Opens a database once, which gives it the schema and the delivered rows,
// and closes every connection again.
bool fillWithSchema(const QString &setting, QString *error)
{
    pool::clear();
    bool ok = false;
    {
        Connection c;
        ok = c.open(setting);
        if (!ok)
            *error = c.errorText();
    }
    pool::clear();
    return ok;
}

// The SQLite template beside the test program; made under a name of its own
// and renamed into place, so that test processes starting together never see
// half of one. Older programs' templates are removed.
bool sqliteTemplate(QString *path, QString *error)
{
    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/dbtest-templates"));
    *path = dir.filePath(templateName(false) + QStringLiteral(".db"));
    if (QFileInfo::exists(*path))
        return true;
    if (!QDir().mkpath(dir.path())) {
        *error = QStringLiteral("cannot make %1").arg(dir.path());
        return false;
    }
    const QString building = *path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    QFile file(building);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.close();
    if (!fillWithSchema(sqliteSetting(building), error))
        return false;
    // The last connection folds the write-ahead log into the file.
    if (QFileInfo::exists(building + QStringLiteral("-wal"))) {
        *error = QStringLiteral("the template %1 kept its write-ahead log").arg(building);
        return false;
    }
    for (const QString &old : dir.entryList({templatePrefix(false) + QStringLiteral("*.db")}, QDir::Files))
        if (old != QFileInfo(*path).fileName())
            QFile::remove(dir.filePath(old));
    // Another process may have put its own in place meanwhile: either will do.
    if (!QFile::rename(building, *path))
        QFile::remove(building);
    if (!QFileInfo::exists(*path)) {
        *error = QStringLiteral("cannot make the template %1").arg(*path);
        return false;
    }
    return true;
}

// A plain connection outside the pool, to the server's test database, for
// making and dropping the test databases.
bool adminExec(const QString &sql, QString *error, QSqlQuery *result = nullptr)
{
    if (!QSqlDatabase::contains(kAdmin)) {
        const ConnectionSpec s = ConnectionSpec::parse(postgresSetting());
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
        // No notice for every "DROP DATABASE IF EXISTS" of a database not there.
        if (db.open())
            QSqlQuery(QStringLiteral("SET client_min_messages TO warning"), db);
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
    if (result)
        *result = std::move(q);
    return true;
}

// The PostgreSQL template database of this test program (of the ctype "C"
// ones with ctypeC): made by the first test process that needs it while the
// others wait on an advisory lock, under a name of its own and renamed when
// complete. Older programs' templates are dropped.
bool postgresTemplate(bool ctypeC, QString *name, QString *error)
{
    *name = templateName(ctypeC);
    const QString prefix = templatePrefix(ctypeC);
    const QString lock = QStringLiteral("SELECT pg_advisory_lock(74611, 90)");
    if (!adminExec(lock, error))
        return false;
    const auto made = [&] {
        QSqlQuery q;
        if (!adminExec(QStringLiteral("SELECT datname FROM pg_database WHERE left(datname, %1) = '%2' "
                                      "AND length(datname) = %3")
                           .arg(prefix.size())
                           .arg(prefix)
                           .arg(name->size()),
                       error, &q))
            return false;
        QStringList old;
        bool present = false;
        while (q.next()) {
            const QString n = q.value(0).toString();
            if (n == *name)
                present = true;
            else
                old << n;
        }
        if (present)
            return true;
        const QString building = *name + QStringLiteral("_new");
        if (!adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(building), error)
            || !adminExec(QStringLiteral("CREATE DATABASE %1%2").arg(building, databaseOptions(ctypeC)), error)
            || !fillWithSchema(withDatabase(postgresSetting(), building), error))
            return false;
        for (const QString &n : std::as_const(old))
            if (!adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(n), error))
                return false;
        return adminExec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, *name), error);
    }();
    QString unlockError;
    const bool unlocked = adminExec(QStringLiteral("SELECT pg_advisory_unlock(74611, 90)"), &unlockError);
    if (made && !unlocked)
        *error = unlockError;
    return made && unlocked;
}
} // namespace

QString postgresSetting() { return qEnvironmentVariable("KORVEL_TEST_PG"); }

void PrintTo(const TestDatabase &database, std::ostream *out)
{
    *out << (database.backend == Backend::SQLite ? "SQLite" : "PostgreSQL") << (database.ctypeC ? ", ctype C" : "");
}

std::string backendName(const ::testing::TestParamInfo<TestDatabase> &info)
{
    if (info.param.backend == Backend::SQLite)
        return "SQLite";
    return info.param.ctypeC ? "PostgreSQLCtypeC" : "PostgreSQL";
}

void DbTest::SetUp()
{
    fakeUi().reset();
    pool::clear();
    ASSERT_TRUE(m_dir.isValid());
    if (backend() == Backend::SQLite) {
        const QString file = m_dir.filePath(QStringLiteral("korvel.db"));
        m_setting = sqliteSetting(file);
        if (m_emptyDatabase) {
            // An empty file is an empty SQLite database (opens never make one).
            QFile empty(file);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        } else {
            QString templ, error;
            ASSERT_TRUE(sqliteTemplate(&templ, &error)) << error.toStdString();
            ASSERT_TRUE(QFile::copy(templ, file)) << file.toStdString();
        }
    } else {
        m_setting = postgresSetting();
        if (m_setting.isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "KORVEL_TEST_PG is not set: the PostgreSQL test server is required under CI";
            GTEST_SKIP() << "no PostgreSQL test server (set KORVEL_TEST_PG)";
        }
        QString error, templ;
        if (!m_emptyDatabase)
            ASSERT_TRUE(postgresTemplate(ctypeC(), &templ, &error)) << error.toStdString();
        ASSERT_TRUE(adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(testDatabase()), &error))
            << error.toStdString();
        ASSERT_TRUE(adminExec(templ.isEmpty()
                                  ? QStringLiteral("CREATE DATABASE %1%2").arg(testDatabase(), databaseOptions(ctypeC()))
                                  : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(testDatabase(), templ),
                              &error))
            << error.toStdString();
        if (ctypeC()) {
            QSqlQuery q;
            ASSERT_TRUE(adminExec(QStringLiteral("SELECT datctype FROM pg_database WHERE datname = '%1'")
                                      .arg(testDatabase()), &error, &q) && q.next()) << error.toStdString();
            ASSERT_EQ(q.value(0).toString(), QStringLiteral("C"));
        }
        m_setting = withDatabase(m_setting, testDatabase());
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
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(testDatabase()), &error);
    }
    // The roles' rights went with the database.
    if (!m_roles.isEmpty())
        if (const std::optional<ConnectionSpec> super = superuserLogin()) {
            Connection c;
            if (c.open(super->toString(), false))
                for (const QString &role : std::as_const(m_roles))
                    c.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        }
    m_roles.clear();
    pool::clear();
}

std::optional<ConnectionSpec> DbTest::superuserLogin(const QString &database) const
{
    const QString info = qEnvironmentVariable("KORVEL_TEST_PG_ADMIN");
    if (backend() != Backend::PostgreSQL || info.isEmpty())
        return std::nullopt;
    ConnectionSpec admin = spec();
    admin.database = database;
    for (const QString &pair : info.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (pair.startsWith(QLatin1String("user=")))
            admin.user = pair.mid(5);
        else if (pair.startsWith(QLatin1String("password=")))
            admin.password = pair.mid(9);
    }
    return admin;
}

void DbTest::makeLoginRole(const QStringList &grants, QString *setting)
{
    setting->clear();
    ASSERT_EQ(backend(), Backend::PostgreSQL);
    const std::optional<ConnectionSpec> super = superuserLogin();
    if (!super) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "KORVEL_TEST_PG_ADMIN is not set: the PostgreSQL server's administrator is required under CI";
        GTEST_SKIP() << "needs the PostgreSQL server's administrator (scripts/test.sh gives it)";
    }
    const QString role = QStringLiteral("korvel_role_%1_%2").arg(QCoreApplication::applicationPid()).arg(m_roles.size());
    const QString password = QStringLiteral("desk-pw");
    {
        Connection admin;
        ASSERT_TRUE(admin.open(super->toString(), false)) << admin.errorText().toStdString();
        ASSERT_TRUE(admin.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role))) << admin.errorText().toStdString();
        ASSERT_TRUE(admin.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)))
            << admin.errorText().toStdString();
        m_roles << role;
    }
    for (const QString &grant : grants)
        exec(grant.arg(role));
    ConnectionSpec login = spec();
    login.user = role;
    login.password = password;
    *setting = login.toString();
}

void DbTest::loseLibrary(LibraryLoss how)
{
    QString error;
    if (how == LibraryLoss::Closed) {
        ASSERT_EQ(backend(), Backend::PostgreSQL);
        ASSERT_TRUE(adminExec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(testDatabase()), &error))
            << error.toStdString();
        ASSERT_TRUE(adminExec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1'")
                                  .arg(testDatabase()),
                              &error))
            << error.toStdString();
        // Until they are gone, as they are by the time a librarian acts
        // again (each has sent its last words by then).
        for (int i = 0; i < 250; ++i) {
            QSqlQuery q;
            ASSERT_TRUE(adminExec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1' "
                                                 "AND usesysid IS NOT NULL").arg(testDatabase()),
                                  &error, &q) && q.next())
                << error.toStdString();
            if (q.value(0).toInt() == 0)
                break;
            QThread::msleep(20);
        }
        return;
    }
    pool::clear();
    ConnectionSpec moved = spec();
    moved.database = backend() == Backend::SQLite ? m_dir.filePath(QStringLiteral("moved-away.db"))
                                                  : QStringLiteral("korvel_moved_away");
    ASSERT_TRUE(writeConnectionSetting(moved.toString(), &error)) << error.toStdString();
    gConnectionString = moved.toString();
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
