#include "common/database.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/fakeui.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <functional>
#include <unistd.h>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

class DatabaseTest : public DbTest {};

TEST_P(DatabaseTest, StatementsBindValuesAndTransactionsRollBack)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t (id %1, name VARCHAR(50) UNIQUE, d %2)")
                           .arg(c.dialect().identityColumn(), c.dialect().dateType())));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name, d) VALUES (?, ?)"),
                       {QStringLiteral("O'Neil"), c.dialect().dateParam(QDate(2003, 5, 7))}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT name FROM t WHERE name = ?"), {QStringLiteral("O'Neil")}).toString(),
              QStringLiteral("O'Neil"));
    EXPECT_EQ(toDate(c.scalar(QStringLiteral("SELECT d FROM t"))), QDate(2003, 5, 7));

    {
        Transaction tx(c);
        ASSERT_TRUE(tx.started());
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('b')")));
    } // not committed
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);

    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QStringLiteral("O'Neil")}));
    QSqlQuery q = c.query();
    q.prepare(QStringLiteral("INSERT INTO t (name) VALUES (?)"));
    q.addBindValue(QStringLiteral("O'Neil"));
    EXPECT_FALSE(q.exec());
    EXPECT_TRUE(isUniqueViolation(q.lastError())) << q.lastError().text().toStdString();
}

TEST_P(DatabaseTest, DialectPiecesRunOnBothBackends)
{
    Connection c = connect();
    const Dialect &d = c.dialect();
    const QDateTime now = toDateTime(c.scalar(QStringLiteral("SELECT ") + d.now()));
    EXPECT_LT(qAbs(now.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ") + d.dateSlashed(QStringLiteral("CAST('2003-05-07' AS %1)").arg(d.dateType()))).toString(),
              QStringLiteral("2003/05/07"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ") + d.dayDiff(QStringLiteral("'2003-05-07'"), QStringLiteral("'2003-06-07'"))).toInt(), 31);
    EXPECT_EQ(toDate(c.scalar(QStringLiteral("SELECT ") + d.addDays(QStringLiteral("'2003-12-30'"), QStringLiteral("3")))),
              QDate(2004, 1, 2));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT CASE WHEN ") + d.ilike(QStringLiteral("'ABC'"), QStringLiteral("?"))
                           + QStringLiteral(" THEN 1 ELSE 0 END"), {QStringLiteral("%b%")}).toInt(), 1);
}

TEST_P(DatabaseTest, ClosedConnectionsArePooledAndTransactionsDoNotLeak)
{
    {
        Connection c = connect();
        c.exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
        ASSERT_TRUE(c.begin());
        c.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
    } // released with the transaction open: rolled back
    EXPECT_EQ(pool::idleCount(), 1);
    Connection a = connect();
    Connection b = connect();   // a second physical connection while a is out
    EXPECT_EQ(pool::idleCount(), 0);
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    a.close();
    b.close();
    EXPECT_EQ(pool::idleCount(), 2);
}

TEST_P(DatabaseTest, WritersOnTwoConnectionsDoNotCorruptCounter)
{
    exec(QStringLiteral("CREATE TABLE counter (n INTEGER)"));
    exec(QStringLiteral("INSERT INTO counter VALUES (0)"));
    auto worker = [this] {
        for (int i = 0; i < 25; ++i) {
            Connection c;
            ASSERT_TRUE(c.open(m_setting)) << c.errorText().toStdString();
            Transaction tx(c);
            ASSERT_TRUE(tx.started()) << c.errorText().toStdString();
            ASSERT_TRUE(c.exec(QStringLiteral("UPDATE counter SET n = n + 1")));
            ASSERT_TRUE(tx.commit());
        }
    };
    QThread *t1 = QThread::create(worker);
    QThread *t2 = QThread::create(worker);
    t1->start();
    t2->start();
    t1->wait();
    t2->wait();
    delete t1;
    delete t2;
    EXPECT_EQ(scalar(QStringLiteral("SELECT n FROM counter")).toInt(), 50);
}

TEST_P(DatabaseTest, FailedOpenTellsWhyByClassNotByWording)
{
    ConnectionSpec s = spec();
    if (backend() == Backend::SQLite) {
        // A missing file is a failure; only an open that may make it makes it.
        s.database = m_dir.filePath(QStringLiteral("gone.db"));
        Connection c;
        EXPECT_FALSE(c.open(s.toString()));
        EXPECT_EQ(c.failure(), ConnectFailure::NoDatabase);
        EXPECT_TRUE(c.errorText().contains(s.database)) << c.errorText().toStdString();
        EXPECT_FALSE(QFile::exists(s.database));
        ASSERT_TRUE(c.open(s.toString(), true, true)) << c.errorText().toStdString();
        EXPECT_TRUE(QFile::exists(s.database));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse")).toInt(), 1);
        EXPECT_FALSE(c.isReadOnly());
        return;
    }
    struct Case { const char *what; ConnectFailure failure; std::function<void(ConnectionSpec &)> change; };
    const Case cases[] = {
        {"wrong password", ConnectFailure::LoginFailed, [](ConnectionSpec &c) { c.password = QStringLiteral("wrong'pass;word"); }},
        {"unknown user", ConnectFailure::LoginFailed, [](ConnectionSpec &c) { c.user = QStringLiteral("nobody_here"); }},
        {"unknown database", ConnectFailure::NoDatabase, [](ConnectionSpec &c) { c.database = QStringLiteral("no_such_db"); }},
        {"nothing listening", ConnectFailure::Unreachable, [](ConnectionSpec &c) { c.server = QStringLiteral("127.0.0.1:1"); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        ConnectionSpec changed = spec();
        k.change(changed);
        Connection c;
        EXPECT_FALSE(c.open(changed.toString()));
        EXPECT_EQ(c.failure(), k.failure) << c.errorText().toStdString();
        EXPECT_TRUE(c.errorText().startsWith(connectFailureLead(k.failure))) << c.errorText().toStdString();
    }
}

KORVEL_DB_TESTS(DatabaseTest);

TEST(ConnectFailures, SqlStateIsReadWhateverTheServersLanguage)
{
    const struct { const char16_t *message; const char *sqlState; ConnectFailure failure; } cases[] = {
        {u"connection to server at \"db\" (10.0.0.1), port 5432 failed: FATAL:  28P01: password authentication "
         u"failed for user \"u\"\nLOCATION:  auth_failed, auth.c:334\n",
         "28P01", ConnectFailure::LoginFailed},
        {u"connection to server at \"db\", port 5432 failed: 致命错误:  3D000: 数据库 \"x\" 不存在\n", "3D000",
         ConnectFailure::NoDatabase},
        {u"connection to server at \"db\", port 5432 failed: FATAL:  28000: no pg_hba.conf entry\n", "28000",
         ConnectFailure::LoginFailed},
        {u"connection to server at \"db\", port 5432 failed: FATAL:  53300: too many clients\n", "53300",
         ConnectFailure::Other},
        {u"connection to server at \"db\", port 1 failed: Connection refused\n", "", ConnectFailure::Other},
    };
    for (const auto &k : cases) {
        const QString state = sqlStateInVerboseMessage(QString::fromUtf16(k.message));
        EXPECT_EQ(state, QString::fromLatin1(k.sqlState));
        if (!state.isEmpty())
            EXPECT_EQ(failureForSqlState(state), k.failure) << k.sqlState;
    }
    EXPECT_EQ(failureForSqlState(QStringLiteral("57014")), ConnectFailure::Timeout);
}

TEST(EmbeddedDatabase, FolderWithoutWriteAccessOpensReadOnly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ConnectionSpec s;
    s.driver = kDriverSQLite;
    s.database = folder + QStringLiteral("/lib.db");
    const QString setting = s.toString();
    {
        Connection made;
        ASSERT_TRUE(made.open(setting, true, true)) << made.errorText().toStdString();
    }
    pool::clear();
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    struct Unlock {
        QString folder;
        ~Unlock() { QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }
    } unlock{folder};

    Connection c;
    ASSERT_TRUE(c.open(setting)) << c.errorText().toStdString();
    EXPECT_TRUE(c.isReadOnly());
    EXPECT_TRUE(c.readOnlyNotice().contains(QStringLiteral("只读"))) << c.readOnlyNotice().toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse")).toInt(), 1);
    EXPECT_FALSE(c.exec(QStringLiteral("DELETE FROM LibUse")));
    c.close();

    // A program's opens say so once.
    ASSERT_TRUE(writeConnectionSetting(setting));
    for (int i = 0; i < 2; ++i) {
        Connection conn;
        EXPECT_EQ(SubLib::OpenConnection(conn), SubLib::kOpen);
    }
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().messages[0].text.contains(QStringLiteral("只读")));
    pool::clear();
}
