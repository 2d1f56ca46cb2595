#include "common/database.h"
#include "common/globals.h"
#include "common/ui/sublib.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/scratchdisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

    // A transaction a failed statement spoilt commits nothing on PostgreSQL
    // (which answers its COMMIT with ROLLBACK) and says so; on SQLite the
    // failed statement alone is undone.
    {
        Transaction tx(c);
        ASSERT_TRUE(tx.started());
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES ('c')")));
        EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QStringLiteral("O'Neil")}));
        const bool committed = tx.commit();
        EXPECT_EQ(committed, !c.dialect().isPostgres()) << c.errorText().toStdString();
        if (!committed)
            EXPECT_TRUE(c.errorText().contains(QStringLiteral("事务已经撤销"))) << c.errorText().toStdString();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE name = 'c'")).toInt(), c.dialect().isPostgres() ? 0 : 1);
    EXPECT_TRUE(c.exec(QStringLiteral("DELETE FROM t WHERE name = 'c'")));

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

// A PostgreSQL connection given back moments ago is handed out again
// without a check; one idle longer is checked, and a dead one replaced.
TEST_P(DatabaseTest, RecentlyUsedConnectionsSkipTheLivenessCheck)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite connections need no check";
    struct Restore { ~Restore() { pool::setTrustedIdleMs(5000); } } restore;
    Connection killer;
    const QString pidSql = QStringLiteral("SELECT pg_backend_pid()");

    pool::setTrustedIdleMs(60000);
    int pid = 0;
    {
        Connection c = connect();
        pid = c.scalar(pidSql).toInt();
    }
    int checks = pool::livenessChecks();
    {
        Connection c = connect();
        EXPECT_EQ(c.scalar(pidSql).toInt(), pid); // the same session, unchecked
    }
    EXPECT_EQ(pool::livenessChecks(), checks);

    pool::setTrustedIdleMs(0);
    {
        Connection c = connect();     // takes the idle one back: checked
        EXPECT_EQ(pool::livenessChecks(), checks + 1);
        EXPECT_EQ(c.scalar(pidSql).toInt(), pid);
        killer = connect();           // a second session, while the first is out
        ASSERT_NE(killer.scalar(pidSql).toInt(), pid);
    }
    ASSERT_TRUE(killer.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
    for (int i = 0; i < 50 && killer.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() > 0; ++i)
        QThread::msleep(20);
    Connection c = connect();         // the dead session is found out and replaced
    EXPECT_EQ(pool::livenessChecks(), checks + 2);
    const int fresh = c.scalar(pidSql).toInt();
    EXPECT_NE(fresh, 0) << c.errorText().toStdString();
    EXPECT_NE(fresh, pid);
}

// A TCP relay in front of the PostgreSQL test server that can be stopped
// (the server gone: open sessions cut, new ones refused) and started again
// on the same port (the server back), or cut its open sessions without a
// word while it takes new ones (the network lost for a moment).
class Relay {
public:
    ~Relay() { stop(); }
    // Listens on 127.0.0.1:port (0: a free one) and relays to the upstream port.
    bool start(quint16 upstream, quint16 port = 0)
    {
        m_upstream = upstream;
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = address(port);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 16) != 0
            || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0 || ::pipe(m_wake) != 0) {
            ::close(m_listen);
            return false;
        }
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
        return true;
    }
    // Closes the open sessions' sockets; returns once they are closed.
    void cut()
    {
        m_cut = false;
        (void)!::write(m_wake[1], "c", 1);
        while (!m_cut)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop()
    {
        if (!m_thread.joinable())
            return;
        (void)!::write(m_wake[1], "x", 1);
        m_thread.join();
        for (int fd : {m_listen, m_wake[0], m_wake[1]})
            ::close(fd);
    }
    quint16 port() const { return m_port; }

private:
    static sockaddr_in address(quint16 port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    void run()
    {
        std::vector<std::pair<int, int>> links; // client, server
        for (;;) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            for (const auto &l : links) {
                fds.push_back({l.first, POLLIN, 0});
                fds.push_back({l.second, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents) {
                char what = 'x';
                (void)!::read(m_wake[0], &what, 1);
                if (what != 'c')
                    break;
                for (const auto &l : links) {
                    ::close(l.first);
                    ::close(l.second);
                }
                links.clear();
                m_cut = true;
                continue;
            }
            if (fds[1].revents & POLLIN) {
                const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in a = address(m_upstream);
                if (client >= 0 && ::connect(server, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0) {
                    links.emplace_back(client, server);
                } else {
                    ::close(client);
                    ::close(server);
                }
            }
            std::vector<std::pair<int, int>> kept;
            for (size_t i = 0; i < links.size(); ++i) {
                bool open = true;
                for (int side = 0; side < 2 && open; ++side) {
                    const pollfd &p = fds[2 + 2 * i + size_t(side)];
                    if (!p.revents)
                        continue;
                    const int from = side == 0 ? links[i].first : links[i].second;
                    const int to = side == 0 ? links[i].second : links[i].first;
                    char buf[65536];
                    const ssize_t n = ::read(from, buf, sizeof buf);
                    open = n > 0 && ::send(to, buf, size_t(n), MSG_NOSIGNAL) == n;
                }
                if (open) {
                    kept.push_back(links[i]);
                } else {
                    ::close(links[i].first);
                    ::close(links[i].second);
                }
            }
            links = kept;
        }
        for (const auto &l : links) {
            ::close(l.first);
            ::close(l.second);
        }
    }
    quint16 m_upstream = 0;
    quint16 m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_cut{false};
    std::thread m_thread;
};

// The test library reached through a Relay, as the program's own library
// (gConnectionString): what its sessions meet is a connection failure.
// Waits (through `watch`) until the session `pid` is gone.
struct RelayedLibrary {
    quint16 upstream = 0;
    Relay relay;
    QString setting;
    bool start(const ConnectionSpec &direct)
    {
        upstream = quint16(direct.server.section(QLatin1Char(':'), 1).toInt());
        if (!relay.start(upstream))
            return false;
        ConnectionSpec through = direct;
        through.server = QStringLiteral("127.0.0.1:%1").arg(relay.port());
        setting = through.toString();
        gConnectionString = setting;
        return true;
    }
    // The server back on the same port after stop().
    bool restart() { return relay.start(upstream, relay.port()); }
};

void waitUntilGone(Connection &watch, int pid)
{
    for (int i = 0; i < 250 && watch.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt() > 0; ++i)
        QThread::msleep(20);
}

// A PostgreSQL session that its server ended, or that was cut without a
// word, while no statement ran on it: while it lay in the pool (given back
// moments ago, so handed out without a round trip) or while a handle held
// it between statements. Whatever the statement, it goes to a fresh
// session before it reaches the dead one, and nothing is shown. When no
// fresh session can be had, the failure is what the fresh one met, in its
// own words (a library a restore has closed, a server gone), a connection
// failure.
TEST_P(DatabaseTest, AStatementLeavesASessionItsServerEndedForAFreshOne)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no server";
    struct Restore { ~Restore() { pool::setTrustedIdleMs(5000); } } restore;
    pool::setTrustedIdleMs(60000);
    RelayedLibrary library;
    ASSERT_TRUE(library.start(spec()));
    exec(QStringLiteral("CREATE TABLE written (n INTEGER)"));
    Connection killer = connect();
    // A library is closed to new sessions from another database.
    ConnectionSpec maintenance = spec();
    maintenance.database = QStringLiteral("postgres");
    Connection closer;
    ASSERT_TRUE(closer.open(maintenance.toString(), false)) << closer.errorText().toStdString();
    const QString pidSql = QStringLiteral("SELECT pg_backend_pid()");
    const QString rowsSql = QStringLiteral("SELECT count(*) FROM written");

    enum class Meets { Live, Closed, Gone };
    const struct {
        const char *what;
        bool byServer; // pg_terminate_backend (57P01); else the relay cuts or stops
        Meets meets;
        ConnectFailure failure;
    } endings[] = {
        {"ended by an administrator", true, Meets::Live, ConnectFailure::None},
        {"cut without the server's word", false, Meets::Live, ConnectFailure::None},
        {"ended by a restore that closed the library", true, Meets::Closed, ConnectFailure::RestorePending},
        {"the server gone", false, Meets::Gone, ConnectFailure::Unreachable},
    };
    const struct {
        const char *what;
        int rows; // written when it runs
        std::function<bool(Connection &)> run;
    } statements[] = {
        {"a SELECT", 0, [](Connection &c) { return c.exec(QStringLiteral("SELECT 1")); }},
        {"a SET", 0, [](Connection &c) { return c.exec(QStringLiteral("SET application_name TO 'desk'")); }},
        {"an INSERT with values", 1,
         [](Connection &c) { return c.exec(QStringLiteral("INSERT INTO written (n) VALUES (?)"), {1}); }},
        {"a transaction", 1,
         [](Connection &c) {
             Transaction tx(c);
             return tx.started() && c.exec(QStringLiteral("INSERT INTO written (n) VALUES (2)")) && tx.commit();
         }},
        {"a scan", 0,
         [](Connection &c) { return c.scan(QStringLiteral("SELECT n FROM written"), {}, [](const ScanRow &) {}); }},
    };
    for (const auto &ending : endings)
        for (const bool held : {false, true})
            for (const auto &statement : statements) {
                SCOPED_TRACE(std::string(ending.what) + (held ? ", held by the handle, " : ", in the pool, ")
                             + statement.what);
                pool::clear();
                const int before = killer.scalar(rowsSql).toInt();
                Connection c;
                ASSERT_TRUE(c.open(library.setting)) << c.errorText().toStdString();
                const int pid = c.scalar(pidSql).toInt();
                ASSERT_NE(pid, 0) << c.errorText().toStdString();
                if (!held)
                    c.close();
                if (ending.meets == Meets::Closed)
                    ASSERT_TRUE(closer.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(spec().database)));
                if (ending.byServer) {
                    ASSERT_TRUE(killer.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}).toBool());
                    waitUntilGone(killer, pid);
                } else if (ending.meets == Meets::Gone) {
                    library.relay.stop();
                } else {
                    library.relay.cut();
                }
                const bool ok = (held || c.open(library.setting)) && statement.run(c);
                if (ending.meets == Meets::Live) {
                    EXPECT_TRUE(ok) << c.errorText().toStdString();
                    const int now = c.scalar(pidSql).toInt();
                    EXPECT_NE(now, 0) << c.errorText().toStdString();
                    EXPECT_NE(now, pid);
                    EXPECT_EQ(killer.scalar(rowsSql).toInt(), before + statement.rows);
                } else {
                    EXPECT_FALSE(ok);
                    EXPECT_EQ(c.failure(), ending.failure) << c.errorText().toStdString();
                    EXPECT_TRUE(c.errorText().startsWith(connectFailureLead(ending.failure))) << c.errorText().toStdString();
                    EXPECT_TRUE(isConnectionFailure(c.errorText())) << c.errorText().toStdString();
                    EXPECT_EQ(killer.scalar(rowsSql).toInt(), before);
                }
                c.close();
                if (ending.meets == Meets::Closed)
                    ASSERT_TRUE(closer.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(spec().database)));
                if (ending.meets == Meets::Gone)
                    ASSERT_TRUE(library.restart());
            }
}

// A session that ends while its statement runs. A SELECT, and a change the
// server undid as it ended the session (SQLSTATE 57P01, which a restore's
// or an administrator's end of a session gives), run once more on a fresh
// session. A transaction is lost with its session: it is not run again, and
// the words say that nothing of it was saved. A change cut off without the
// server's word (a COMMIT, a change outside a transaction) may have been
// saved there after all: it is not sent again, and the words say that it
// cannot be told. `runs` counts how often the statement was run by the
// server; `rows` what the library holds afterwards.
TEST_P(DatabaseTest, ASessionEndedUnderAStatementRunsItAgainOnlyWhereNothingCanBeSavedTwice)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded database has no server";
    RelayedLibrary library;
    ASSERT_TRUE(library.start(spec()));
    // ended_once(how) ends its own session the first time it runs
    // ('ended': as pg_terminate_backend does) or sleeps while the relay
    // cuts it ('cut'); after that it answers at once. at_commit runs it when
    // its transaction commits.
    for (const char *sql : {
             "CREATE SEQUENCE runs",
             "CREATE TABLE saved (how TEXT)",
             "CREATE TABLE at_commit (how TEXT)",
             "CREATE FUNCTION ended_once(how TEXT) RETURNS INTEGER LANGUAGE plpgsql AS $$ BEGIN "
             "IF nextval('runs') = 1 THEN "
             "IF how = 'ended' THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); "
             "ELSE PERFORM pg_sleep(1); END IF; END IF; RETURN 1; END $$",
             "CREATE FUNCTION at_commit_run() RETURNS TRIGGER LANGUAGE plpgsql AS $$ BEGIN "
             "PERFORM ended_once(NEW.how); RETURN NULL; END $$",
             "CREATE CONSTRAINT TRIGGER at_commit_run AFTER INSERT ON at_commit DEFERRABLE INITIALLY DEFERRED "
             "FOR EACH ROW EXECUTE FUNCTION at_commit_run()"})
        exec(QString::fromLatin1(sql));
    Connection watch = connect();
    const QString savedSql = QStringLiteral("INSERT INTO saved SELECT ? WHERE ended_once(?) = 1");
    const auto alone = [](const QString &sql, const QVariantList &values) {
        return [sql, values](Connection &c) { return c.exec(sql, values); };
    };
    const auto inTransaction = [](const QString &sql, const QVariantList &values) {
        return [sql, values](Connection &c) {
            Transaction tx(c);
            return tx.started() && c.exec(sql, values) && tx.commit();
        };
    };
    const QString notSaved = QStringLiteral("所做的修改都没有保存");
    const QString mayBeSaved = QStringLiteral("不能确定这次的修改是否已经保存");
    const struct {
        const char *what;
        bool cut;
        std::function<bool(Connection &)> run;
        bool ok;
        QString words; // in the reason when it fails
        int rows;
        int runs;
    } cases[] = {
        {"a SELECT ended", false, alone(QStringLiteral("SELECT ended_once(?)"), {QStringLiteral("ended")}), true, {}, 0, 2},
        {"a SELECT cut", true, alone(QStringLiteral("SELECT ended_once(?)"), {QStringLiteral("cut")}), true, {}, 0, 2},
        {"a change ended", false, alone(savedSql, {QStringLiteral("ended"), QStringLiteral("ended")}), true, {}, 1, 2},
        {"a change cut", true, alone(savedSql, {QStringLiteral("cut"), QStringLiteral("cut")}), false, mayBeSaved, 1, 1},
        {"a transaction's change ended", false, inTransaction(savedSql, {QStringLiteral("ended"), QStringLiteral("ended")}),
         false, notSaved, 0, 1},
        {"a transaction's COMMIT ended", false,
         inTransaction(QStringLiteral("INSERT INTO at_commit VALUES (?)"), {QStringLiteral("ended")}), false, notSaved, 0, 1},
        {"a transaction's COMMIT cut", true,
         inTransaction(QStringLiteral("INSERT INTO at_commit VALUES (?)"), {QStringLiteral("cut")}), false, mayBeSaved, 1, 1},
    };
    const QString busy = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                        "AND pid <> pg_backend_pid() AND state = 'active'");
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        pool::clear();
        for (const char *sql : {"ALTER SEQUENCE runs RESTART", "DELETE FROM saved", "DELETE FROM at_commit"})
            ASSERT_TRUE(watch.exec(QString::fromLatin1(sql))) << watch.errorText().toStdString();
        // The relay cuts the session once it sleeps in ended_once.
        std::thread cutter;
        if (k.cut)
            cutter = std::thread([&library, setting = m_setting] {
                Connection w;
                if (!w.open(setting))
                    return;
                for (int i = 0; i < 500; ++i) {
                    if (w.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                "AND wait_event = 'PgSleep'")).toInt() > 0)
                        break;
                    QThread::msleep(5);
                }
                library.relay.cut();
            });
        Connection c;
        ASSERT_TRUE(c.open(library.setting)) << c.errorText().toStdString();
        const bool ok = k.run(c);
        if (cutter.joinable())
            cutter.join();
        EXPECT_EQ(ok, k.ok) << c.errorText().toStdString();
        if (!k.ok) {
            EXPECT_TRUE(c.errorText().startsWith(QStringLiteral("与数据库服务器的连接"))) << c.errorText().toStdString();
            EXPECT_TRUE(c.errorText().contains(k.words)) << c.errorText().toStdString();
            EXPECT_TRUE(isConnectionFailure(c.errorText())) << c.errorText().toStdString();
        }
        c.close();
        // The cut session's server goes on to the end of its statement.
        for (int i = 0; i < 250 && watch.scalar(busy).toInt() > 0; ++i)
            QThread::msleep(20);
        EXPECT_EQ(watch.scalar(QStringLiteral("SELECT (SELECT count(*) FROM saved) + (SELECT count(*) FROM at_commit)")).toInt(),
                  k.rows);
        EXPECT_EQ(watch.scalar(QStringLiteral("SELECT last_value FROM runs")).toInt(), k.runs);
    }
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
    // A database closed to new sessions, as a restore leaves the library
    // while it swaps the restored copy in.
    const QString closed = QStringLiteral("korvel_closed_%1").arg(QCoreApplication::applicationPid());
    exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(closed));
    exec(QStringLiteral("CREATE DATABASE %1").arg(closed));
    exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(closed));
    struct Case { const char *what; ConnectFailure failure; std::function<void(ConnectionSpec &)> change; };
    const Case cases[] = {
        {"wrong password", ConnectFailure::LoginFailed, [](ConnectionSpec &c) { c.password = QStringLiteral("wrong'pass;word"); }},
        {"unknown user", ConnectFailure::LoginFailed, [](ConnectionSpec &c) { c.user = QStringLiteral("nobody_here"); }},
        {"unknown database", ConnectFailure::NoDatabase, [](ConnectionSpec &c) { c.database = QStringLiteral("no_such_db"); }},
        {"nothing listening", ConnectFailure::Unreachable, [](ConnectionSpec &c) { c.server = QStringLiteral("127.0.0.1:1"); }},
        {"no sessions taken", ConnectFailure::RestorePending, [&closed](ConnectionSpec &c) { c.database = closed; }},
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
    exec(QStringLiteral("DROP DATABASE %1").arg(closed));
    EXPECT_TRUE(connectFailureLead(ConnectFailure::RestorePending).contains(QStringLiteral("DbKeeper")));
}

// A full disk is told by its code and leads the reason with the
// librarian's words, whatever the statement and however the connection
// meets it: the server's SQLSTATE 53100 (raised here as the server raises
// it, outside a transaction and inside one), and on SQLite a real full disk
// under a statement and under the open of a desk that starts after it
// filled up (SQLite cannot make its shared-memory file then).
TEST_P(DatabaseTest, AFullDiskIsToldByItsCodeWhereverItIsMet)
{
    if (backend() == Backend::PostgreSQL) {
        const QString full = QStringLiteral(
            "DO $$BEGIN RAISE EXCEPTION 'could not extend file \"base/1/2\": No space left on device' "
            "USING ERRCODE = 'disk_full'; END$$");
        const QString lead = QStringLiteral("磁盘空间已满：数据库服务器存放数据的磁盘");
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(inTransaction ? "inside a transaction" : "on its own");
            Connection c = connect();
            if (inTransaction)
                ASSERT_TRUE(c.begin());
            EXPECT_FALSE(c.exec(full));
            EXPECT_EQ(c.failure(), ConnectFailure::DiskFull);
            EXPECT_TRUE(c.errorText().startsWith(lead)) << c.errorText().toStdString();
            // The test's role may not read the server's data folder: whom to ask.
            EXPECT_TRUE(c.errorText().contains(QStringLiteral("请服务器的管理员查看"))) << c.errorText().toStdString();
            EXPECT_TRUE(c.errorText().contains(QStringLiteral("could not extend file"))) << c.errorText().toStdString();
            c.rollback();
            // Another failure is no full disk.
            EXPECT_FALSE(c.exec(QStringLiteral("SELECT 1/0")));
            EXPECT_EQ(c.failure(), ConnectFailure::Other);
            EXPECT_FALSE(c.errorText().contains(QStringLiteral("磁盘空间已满"))) << c.errorText().toStdString();
        }
        return;
    }
    if (!korvel::test::inOwnMountNamespace())
        return;
    korvel::test::ScratchDisk disk(16 << 20);
    ASSERT_TRUE(disk.isMounted()) << disk.error().toStdString();
    const QString setting = korvel::test::embeddedLibraryCopy(m_setting, disk.path());
    const QString lead = QStringLiteral("磁盘空间已满：文件夹【%1】").arg(disk.path());
    {
        Connection c;
        ASSERT_TRUE(c.open(setting, false)) << c.errorText().toStdString();
        ASSERT_TRUE(disk.fill());
        EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"),
                            {QStringLiteral("王五"), QString(2000, QLatin1Char('x'))}));
        EXPECT_EQ(c.failure(), ConnectFailure::DiskFull);
        EXPECT_TRUE(c.errorText().startsWith(lead)) << c.errorText().toStdString();
        EXPECT_TRUE(c.errorText().contains(QStringLiteral("原有的数据没有丢失"))) << c.errorText().toStdString();
    }
    pool::clear();
    {
        Connection c;
        EXPECT_FALSE(c.open(setting, false));
        EXPECT_EQ(c.failure(), ConnectFailure::DiskFull);
        EXPECT_TRUE(c.errorText().startsWith(lead)) << c.errorText().toStdString();
    }
    disk.empty();
    Connection c;
    ASSERT_TRUE(c.open(setting, false)) << c.errorText().toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM LibUse WHERE username = ?"), {QStringLiteral("王五")}).toInt(), 0);
}

// A right the login lacks (SQLSTATE 42501), as a desks' role given its
// table rights by hand and none on sequences meets it, leads the reason
// with words naming the login, the object where the server's error fields
// name it, and whom to ask, the server's words after them: however the
// statement is sent, inside a transaction or not, and at the open of a
// library the login may not connect to. It is no connection failure.
TEST_P(DatabaseTest, AMissingRightNamesTheLoginAndWhomToAsk)
{
    if (backend() != Backend::PostgreSQL)
        GTEST_SKIP() << "an embedded library has no rights";
    // numbered's own sequence, as a serial column has, is not granted;
    // unshared is made after the grants.
    exec(QStringLiteral("CREATE TABLE numbered (id SERIAL PRIMARY KEY, n INTEGER)"));
    QString desk;
    makeLoginRole({QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")}, &desk);
    if (desk.isEmpty())
        return;
    exec(QStringLiteral("CREATE TABLE unshared (n INTEGER)"));
    const QString role = ConnectionSpec::parse(desk).user;
    const QString lead = QStringLiteral("权限不足：本登录用户【%1】对").arg(role);
    const QString anyObject = QStringLiteral("这次操作用到的数据库对象");
    const struct {
        const char *what;
        std::function<bool(Connection &)> run;
        QString object;
    } cases[] = {
        {"an insert that draws the sequence",
         [](Connection &c) { return c.exec(QStringLiteral("INSERT INTO numbered (n) VALUES (?)"), {1}); }, anyObject},
        {"the same inside a transaction",
         [](Connection &c) {
             Transaction tx(c);
             return tx.started() && c.exec(QStringLiteral("INSERT INTO numbered (n) VALUES (?)"), {1}) && tx.commit();
         },
         anyObject},
        {"a SELECT without values", [](Connection &c) { return c.exec(QStringLiteral("SELECT n FROM unshared")); }, anyObject},
        {"a scan",
         [](Connection &c) { return c.scan(QStringLiteral("SELECT n FROM unshared"), {}, [](const ScanRow &) {}); },
         anyObject},
        {"a refusal whose fields name its table",
         [](Connection &c) {
             return c.exec(QStringLiteral("DO $$BEGIN RAISE EXCEPTION 'permission denied for table jhsk' USING "
                                          "ERRCODE = 'insufficient_privilege', SCHEMA = 'public', TABLE = 'jhsk'; END$$"));
         },
         QStringLiteral("数据库对象【public.jhsk】")},
    };
    Connection c;
    ASSERT_TRUE(c.open(desk)) << c.errorText().toStdString();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_FALSE(k.run(c));
        EXPECT_EQ(c.failure(), ConnectFailure::NoPrivilege) << c.errorText().toStdString();
        EXPECT_TRUE(c.errorText().startsWith(lead + k.object)) << c.errorText().toStdString();
        for (const QString &word : {QStringLiteral("数据库管理员"), QStringLiteral("工作站登录角色"), QStringLiteral("permission denied")})
            EXPECT_TRUE(c.errorText().contains(word)) << c.errorText().toStdString();
        EXPECT_FALSE(isConnectionFailure(c.errorText()));
    }
    EXPECT_FALSE(c.exec(QStringLiteral("SELECT 1/0")));
    EXPECT_EQ(c.failure(), ConnectFailure::Other);
    EXPECT_FALSE(c.errorText().contains(QStringLiteral("权限不足"))) << c.errorText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM numbered")).toInt(), 0);
    c.close();

    // The library itself refused to the login.
    exec(QStringLiteral("REVOKE CONNECT ON DATABASE %1 FROM PUBLIC").arg(spec().database));
    pool::clear();
    Connection refused;
    EXPECT_FALSE(refused.open(desk));
    EXPECT_EQ(refused.failure(), ConnectFailure::NoPrivilege) << refused.errorText().toStdString();
    EXPECT_TRUE(refused.errorText().startsWith(lead + QStringLiteral("数据库【%1】").arg(spec().database)))
        << refused.errorText().toStdString();
}

// Refused statements, inside and outside transactions, leave no prepared
// statement behind in the pooled PostgreSQL session but the one each
// statement text keeps there; the session stays usable.
TEST_P(DatabaseTest, RefusedStatementsLeaveNoPreparedStatementsInThePooledSession)
{
    exec(QStringLiteral("CREATE TABLE t (name VARCHAR(10) UNIQUE)"));
    exec(QStringLiteral("INSERT INTO t (name) VALUES ('a')"));
    const bool pg = backend() == Backend::PostgreSQL;
    const QString count = QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements");
    Connection c = connect();
    const int before = pg ? c.scalar(count).toInt() : 0;
    for (int i = 0; i < 100; ++i) {
        Transaction tx(c);
        ASSERT_TRUE(tx.started());
        QSqlQuery found;   // a query that succeeded before the refusal, dropped before the rollback
        ASSERT_TRUE(c.exec(QStringLiteral("SELECT name FROM t WHERE name = ?"), {QStringLiteral("a")}, &found));
        EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QStringLiteral("a")}));
    }
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QStringLiteral("a")}));
    {
        Transaction tx(c);   // a long transaction refused at its end
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QString::number(i)}));
        EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QStringLiteral("a")}));
    }
    c.close();
    Connection again = connect();   // the same pooled session
    ASSERT_EQ(pool::idleCount(), 0);
    if (pg)   // the SELECT and the INSERT, prepared once each
        EXPECT_EQ(again.scalar(count).toInt(), before + 2);
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE name = ?"), {QStringLiteral("a")}).toInt(), 1);
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
}

// A statement with values costs one command per run once its text has run
// on the session; a table made anew with other columns does not break it,
// and a new session prepares its statements afresh.
TEST_P(DatabaseTest, BoundStatementsArePreparedOncePerSession)
{
    exec(QStringLiteral("CREATE TABLE t (n INTEGER, s VARCHAR(10))"));
    const bool pg = backend() == Backend::PostgreSQL;
    const QString insert = QStringLiteral("INSERT INTO t (n, s) VALUES (?, ?)");
    const QString select = QStringLiteral("SELECT * FROM t WHERE n = ?");
    const QString prepared = QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?");
    {
        Connection c = connect();
        ASSERT_TRUE(c.exec(insert, {1, QStringLiteral("a'?")})) << c.errorText().toStdString();
        const qint64 trips = pool::roundTrips();
        for (int n = 2; n <= 4; ++n)
            ASSERT_TRUE(c.exec(insert, {n, n == 3 ? QVariant(QString()) : QVariant(QStringLiteral("b"))}));
        EXPECT_EQ(pool::roundTrips() - trips, 3);
        if (pg)
            EXPECT_EQ(c.scalar(prepared, {QStringLiteral("%INSERT INTO t (n, s)%")}).toInt(), 1);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT s FROM t WHERE n = ?"), {1}).toString(), QStringLiteral("a'?"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s IS NULL AND n = ?"), {3}).toInt(), 1);
        QSqlQuery q;
        ASSERT_TRUE(c.exec(select, {2}, &q) && q.next());
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("b"));
        q = QSqlQuery();   // SQLite drops no table that a statement still reads

        ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE t"))) << c.errorText().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t (s VARCHAR(10), n INTEGER, m INTEGER)")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t (s, n, m) VALUES ('c', 2, 7)")));
        ASSERT_TRUE(c.exec(select, {2}, &q)) << c.errorText().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("c"));
        EXPECT_EQ(q.value(2).toInt(), 7);
    }
    pool::clear();
    Connection fresh = connect();
    if (pg)
        EXPECT_EQ(fresh.scalar(prepared, {QStringLiteral("%INSERT INTO t (n, s)%")}).toInt(), 0);
    EXPECT_EQ(fresh.scalar(QStringLiteral("SELECT m FROM t WHERE n = ?"), {2}).toInt(), 7);
}

// A statement runs alone: text with a second statement is refused on both
// backends, whatever the first one is.
TEST_P(DatabaseTest, TextWithASecondStatementIsRefused)
{
    exec(QStringLiteral("CREATE TABLE t (name VARCHAR(20))"));
    Connection c = connect();
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t VALUES ('a'); DROP TABLE t")));
    EXPECT_FALSE(c.exec(QStringLiteral("SELECT 1; DROP TABLE t"), {}));
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO t VALUES (?); DROP TABLE t"), {QStringLiteral("a")}));
    EXPECT_FALSE(c.errorText().isEmpty());
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO t VALUES ('x;y');")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
}

// A long read hands each row over once: texts of every column at once
// (the first row too), NULLs, whole numbers and days, with bound values.
TEST_P(DatabaseTest, ScanHandsOverEveryRowWithItsValues)
{
    Connection c = connect();
    const Dialect &d = c.dialect();
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE t (id INTEGER, code VARCHAR(40), name VARCHAR(40), d %1)")
                           .arg(d.dateType())));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t VALUES (1, 'R1', '甲乙丙丁戊己庚辛壬癸', ?), (2, 'R2', NULL, ?), "
                                      "(3, 'R3', 'x', NULL), (4, 'R4', 'y', ?)"),
                       {d.dateParam(QDate(2003, 5, 7)), d.dateParam(QDate(2004, 2, 29)), d.dateParam(QDate(2005, 1, 1))}));
    QStringList seen;
    ASSERT_TRUE(c.scan(QStringLiteral("SELECT id, code, name, d FROM t WHERE id < ? AND code <> ? ORDER BY id"),
                       {4, QStringLiteral("R3")}, [&](const ScanRow &r) {
                           const std::string_view code = r.text(1);  // kept while the next columns are read
                           const std::string_view name = r.text(2);
                           seen << QStringLiteral("%1|%2|%3|%4|%5")
                                       .arg(r.integer(0))
                                       .arg(QString::fromUtf8(code.data(), qsizetype(code.size())),
                                            r.isNull(2) ? QStringLiteral("NULL")
                                                        : QString::fromUtf8(name.data(), qsizetype(name.size())),
                                            r.date(3).toString(Qt::ISODate))
                                       .arg(r.isNull(3));
                       }))
        << qPrintable(c.errorText());
    EXPECT_EQ(seen, QStringList({QStringLiteral("1|R1|甲乙丙丁戊己庚辛壬癸|2003-05-07|0"),
                                 QStringLiteral("2|R2|NULL|2004-02-29|0")}));

    int rows = 0;
    EXPECT_TRUE(c.scan(QStringLiteral("SELECT d FROM t WHERE id = 3"), {}, [&](const ScanRow &r) {
        EXPECT_TRUE(r.isNull(0));
        EXPECT_FALSE(r.date(0).isValid());
        EXPECT_TRUE(r.text(0).empty());
        ++rows;
    }));
    EXPECT_EQ(rows, 1);

    // Failures: a statement that does not run, a second statement, values
    // that do not fit the placeholders.
    EXPECT_FALSE(c.scan(QStringLiteral("SELECT nothing FROM t"), {}, [](const ScanRow &) {}));
    EXPECT_FALSE(c.errorText().isEmpty());
    EXPECT_FALSE(c.scan(QStringLiteral("SELECT 1; DROP TABLE t"), {}, [](const ScanRow &) {}));
    EXPECT_FALSE(c.scan(QStringLiteral("SELECT id FROM t WHERE id = ?"), {}, [](const ScanRow &) {}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 4);
}

// A streamed statement hands over its first rows while the server is still
// making the later ones: here the later ones fail (a division by zero at
// the row numbered by the value), after the first rows have come. Its values
// match as bound values do, whatever their kind and text.
TEST_P(DatabaseTest, StreamedStatementsHandOverRowsAsTheyAreMade)
{
    Connection c = connect();
    const Dialect &d = c.dialect();
    QSqlQuery q;
    ASSERT_TRUE(c.execStreamed(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                              "SELECT i, 100 / (? - i) FROM n"),
                               {20000, 10000}, &q))
        << qPrintable(c.errorText());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    while (q.next()) {
    }
    EXPECT_TRUE(q.lastError().isValid() || !d.isPostgres());  // SQLite divides by zero to NULL
    q = QSqlQuery();
    c.close();

    Connection again = connect();
    ASSERT_TRUE(again.exec(QStringLiteral("CREATE TABLE t (id INTEGER, name VARCHAR(40), d %1, x NUMERIC(8, 2))")
                               .arg(d.dateType())));
    ASSERT_TRUE(again.exec(QStringLiteral("INSERT INTO t VALUES (1, ?, ?, 0.1), (2, ?, ?, 2.5), (3, NULL, NULL, NULL)"),
                           {QStringLiteral("a'b?\\c"), d.dateParam(QDate(2004, 2, 29)), QStringLiteral("甲%_"),
                            d.dateParam(QDate(2005, 1, 1))}));
    struct Case {
        const char *where;
        QVariantList values;
        QList<int> ids;
    };
    const Case cases[] = {
        {"name = ?", {QStringLiteral("a'b?\\c")}, {1}},
        {"name LIKE ?", {QStringLiteral("甲%")}, {2}},
        {"d >= ? AND id <> ?", {d.dateParam(QDate(2004, 2, 29)), 2}, {1}},
        {"x = ?", {0.1}, {1}},
        {"id > ? AND name IS NULL", {qlonglong(2)}, {3}},
        {"COALESCE(name, ?) = ?", {QStringLiteral("?"), QStringLiteral("?")}, {3}},
        {"(? = 1 OR name = ?)", {2, QString()}, {}},
        {"id = ? AND '?' = '?'", {1}, {1}},
    };
    for (const Case &k : cases) {
        QSqlQuery rows;
        ASSERT_TRUE(again.execStreamed(QStringLiteral("SELECT id FROM t WHERE %1 ORDER BY id").arg(QLatin1String(k.where)),
                                       k.values, &rows))
            << k.where << ": " << qPrintable(again.errorText());
        QList<int> ids;
        while (rows.next())
            ids << rows.value(0).toInt();
        EXPECT_EQ(ids, k.ids) << k.where;
    }
}

// Every PostgreSQL session has standard_conforming_strings on, even where the
// server, role or start-up options turn it off: bound values then keep their
// backslashes and apostrophes as they are.
TEST_P(DatabaseTest, SessionsHaveStandardConformingStringsOn)
{
    const QByteArray saved = qgetenv("PGOPTIONS");
    qputenv("PGOPTIONS", saved + " -c standard_conforming_strings=off");
    pool::clear();
    Connection c = connect();
    qputenv("PGOPTIONS", saved);
    if (backend() == Backend::PostgreSQL) {
        // What a session without our set-up gets from these start-up options.
        {
            const ConnectionSpec s = spec();
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("raw-scs"));
            raw.setHostName(s.server.section(QLatin1Char(':'), 0, 0));
            raw.setPort(s.server.section(QLatin1Char(':'), 1).toInt());
            raw.setUserName(s.user);
            raw.setPassword(s.password);
            raw.setDatabaseName(s.database);
            qputenv("PGOPTIONS", saved + " -c standard_conforming_strings=off");
            ASSERT_TRUE(raw.open()) << raw.lastError().text().toStdString();
            qputenv("PGOPTIONS", saved);
            QSqlQuery q(raw);
            ASSERT_TRUE(q.exec(QStringLiteral("SHOW standard_conforming_strings")) && q.next());
            EXPECT_EQ(q.value(0).toString(), QStringLiteral("off"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw-scs"));
        EXPECT_EQ(c.scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(), QStringLiteral("on"));
    }
    for (const QString &v : {QStringLiteral("\\"), QStringLiteral("\\'"), QStringLiteral("'); SELECT ('"),
                             QStringLiteral("a\\\\b")})
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT CAST(? AS VARCHAR(40))"), {v}).toString(), v);
}

TEST(StatementTextTest, OneStatementAtATime)
{
    struct Case { QString sql; bool single; };
    const Case cases[] = {
        {QStringLiteral("SELECT 1"), true},
        {QStringLiteral("SELECT 1;  \n"), true},
        {QStringLiteral("SELECT 1; SELECT 2"), false},
        {QStringLiteral("SELECT ';' FROM t"), true},
        {QStringLiteral("SELECT 'it''s;' ; DROP TABLE t"), false},
        {QStringLiteral("SELECT \"a;b\" FROM t"), true},
        {QStringLiteral("SELECT 1 -- ; not a statement\n"), true},
        {QStringLiteral("SELECT 1 /* ; */ + 1"), true},
        {QStringLiteral("SELECT E'\\';' FROM t"), true},
        {QStringLiteral("SELECT LIKE'\\'; DROP TABLE t"), false},   // no E-string: the backslash is plain
        {QStringLiteral("SELECT $$a;b$$, $1"), true},
        {QStringLiteral("SELECT $1; DROP TABLE t"), false},
        {QStringLiteral("SELECT 'unterminated; DROP"), true},
        {QStringLiteral("CREATE TRIGGER x BEFORE INSERT ON t BEGIN SELECT CASE WHEN 1 THEN RAISE(ABORT, 'a;b') END; "
                        "DELETE FROM u; END;"), true},
        {QStringLiteral("CREATE TRIGGER x BEFORE INSERT ON t BEGIN SELECT 1; END; DROP TABLE t"), false},
        {QStringLiteral("BEGIN; DROP TABLE t"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isSingleStatement(c.sql), c.single) << c.sql.toStdString();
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
        {u"ERROR:  53100: could not extend file \"base/16384/2619\": No space left on device\n", "53100",
         ConnectFailure::DiskFull},
        // A server on its way down is, for the librarian, a server that does not answer.
        {u"connection to server at \"db\", port 5432 failed: FATAL:  57P03: the database system is shutting down\n",
         "57P03", ConnectFailure::Unreachable},
        // A library a restore has closed for its swap.
        {u"connection to server at \"db\", port 5432 failed: FATAL:  55000: database \"korvel\" is not currently "
         u"accepting connections\n",
         "55000", ConnectFailure::RestorePending},
    };
    for (const auto &k : cases) {
        const QString state = sqlStateInVerboseMessage(QString::fromUtf16(k.message));
        EXPECT_EQ(state, QString::fromLatin1(k.sqlState));
        if (!state.isEmpty())
            EXPECT_EQ(failureForSqlState(state), k.failure) << k.sqlState;
    }
    EXPECT_EQ(failureForSqlState(QStringLiteral("57014")), ConnectFailure::Timeout);
}

// Runs the current test again in a child of this test program under the
// unprivileged user nobody, for a check that file permissions make: they do
// not bind root (the CI runs the tests as root). When nobody cannot reach
// the program where it is, a copy in a folder of its own runs.
namespace {
void runCurrentTestAsNobody()
{
    const QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
    ASSERT_FALSE(runuser.isEmpty()) << "runuser is needed to run this test as root";
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()));
    const auto asNobody = [&](const QStringList &args, QByteArray *output) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QStringLiteral("/"));
        p.start(runuser, QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")} + args);
        const bool done = p.waitForFinished(120000);
        if (output)
            *output = p.readAll();
        return done && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };
    QString program = QCoreApplication::applicationFilePath();
    QTemporaryDir copyDir(QStringLiteral("/tmp/korvel-asnobody.XXXXXX"));
    if (asNobody({QStringLiteral("test"), QStringLiteral("-x"), program}, nullptr) != 0) {
        ASSERT_TRUE(copyDir.isValid());
        const QString copy = copyDir.filePath(QFileInfo(program).fileName());
        ASSERT_TRUE(QFile::copy(program, copy));
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                          | QFileDevice::ExeOther;
        ASSERT_TRUE(QFile::setPermissions(copyDir.path(), open) && QFile::setPermissions(copy, open));
        program = copy;
    }
    QByteArray output;
    const int code = asNobody({program, filter}, &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    // A filter that matched nothing passes too: the child must have run it.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
} // namespace

TEST(EmbeddedDatabase, FolderWithoutWriteAccessOpensReadOnly)
{
    if (::geteuid() == 0) {
        runCurrentTestAsNobody();
        return;
    }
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
