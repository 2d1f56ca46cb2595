#pragma once
#include "common/connectfailure.h"
#include "common/dialect.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace korvel {

// How an embedded database file was opened read-only (file empty: it was not).
struct ReadOnlyOpen {
    QString file;
    bool immutable = false; // WAL mode: read as it stood, without later changes
};

// The current row of Connection::scan(), valid only while the function it
// is handed to runs.
class ScanRow {
public:
    bool isNull(int column) const;
    // The value as UTF-8 text; empty for NULL. The bytes stay valid until
    // the next row (on SQLite they are the library's own): copy what is
    // kept longer.
    std::string_view text(int column) const;
    qint64 integer(int column) const;
    // A date column's day; invalid when it holds none. SQLite's stored
    // text is read as "yyyy-MM-dd" (a time after it is ignored).
    QDate date(int column) const;

private:
    friend class Connection;
    sqlite3_stmt *m_stmt = nullptr;  // SQLite
    pg_result *m_pg = nullptr;       // PostgreSQL: the result holding the row, its values as text
    int m_row = 0;                   // the row's place in m_pg
};

// One user action's connection to the shared database. Opening takes a
// physical connection from a per-thread pool (keyed by the setting text) or
// makes a new one; closing (or destroying the handle) gives it back after
// rolling back a transaction that is still open. Move-only.
//
// An embedded library's file may be replaced while its connections are
// open (a restore renames a whole copy over a damaged file) or removed.
// Before each statement the handle compares the file at the library's path
// with the one its connection has open (device and inode): outside a
// transaction it moves onto a connection opened on the file now there (a
// pooled one is left for it as well); inside one the statement is refused
// with words saying so and the transaction is undone. A commit into a
// replaced file is rolled back instead (checked under the write lock).
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens on a connection setting text (see ConnectionSpec). With
    // withSchema the database is given the suite's schema (created or
    // upgraded) the first time this process opens it. False on failure, with
    // errorText() and failure() telling why.
    //
    // An embedded (SQLite) database file is only made with createFile, which
    // only the connection dialog's save and the set-up command pass: a
    // missing file is a failure (NoDatabase), never a new empty database.
    // A file in a folder this user cannot write to is opened read-only (see
    // readOnlyNotice()).
    bool open(const QString &connectionString, bool withSchema = true, bool createFile = false);

    // Gives the physical connection back to the pool. Idempotent.
    void close();

    // True when a statement on this handle failed because its database
    // session had ended (a server restart, a restore, an administrator
    // ending it); the pool drops that session when the handle closes.
    bool sessionEnded() const;

    bool isOpen() const { return !m_name.isEmpty(); }
    // The connection setting it was opened on; empty when it is not open.
    QString setting() const { return m_key; }
    QSqlDatabase database() const;
    const Dialect &dialect() const { return m_dialect; }
    QString errorText() const { return m_error; }
    // Why open() failed (DiskFull too when the schema could not be made or
    // upgraded for want of disk space); after a failed statement DiskFull
    // when it failed for want of disk space (its errorText() then leads
    // with the words naming the folder), else Other.
    ConnectFailure failure() const { return m_failure; }
    // True when the embedded database could only be opened read-only; then
    // readOnlyNotice() holds the words for the user, else it is empty.
    bool isReadOnly() const { return !m_readOnly.file.isEmpty(); }
    QString readOnlyNotice() const;

    // A new query bound to this connection.
    QSqlQuery query() const { return QSqlQuery(database()); }

    // Runs one statement with positional values; on failure returns false and
    // sets errorText(). Outside a transaction, and as long as nothing but
    // SELECTs was sent on this handle since open(), a PostgreSQL session
    // its server has ended is left for a fresh one: before the statement is
    // sent when the session ended while idle (a restore, an administrator, a
    // server restart), and once more after it failed for a SELECT and for a
    // change the server undid as it ended the session (SQLSTATE 57P01). A
    // change whose connection broke without the server's word may have been
    // saved and is not sent again; a transaction's statements never are.
    // When no fresh session can be had, errorText() and failure() are what
    // its open met (a closed library, a server gone). *out receives the
    // executed query when given. Text
    // holding more than one statement is refused (isSingleStatement()), so
    // a statement runs one at a time on both backends.
    // The result is read forwards only (next() until the end; no previous(),
    // seek(), last() or size()). On SQLite its rows are not kept once read;
    // on PostgreSQL the driver holds the whole result, so that another
    // statement may run on the connection while rows are still being read.
    // PostgreSQL: a statement with values is prepared once per pooled
    // session (the first time its text runs there) and executed afterwards.
    bool exec(const QString &sql, const QVariantList &values = {}, QSqlQuery *out = nullptr);

    // exec() for a long result that is read to its end before any other
    // statement runs on this connection: PostgreSQL too hands the rows over
    // one at a time instead of holding them all. (A statement run on the
    // connection before the last row has been read takes away the rest.)
    bool execStreamed(const QString &sql, const QVariantList &values, QSqlQuery *out);

    // Runs a statement over many rows (statistics over a year of loans) and
    // hands each row to each as it is read, with the least work per value
    // the database allows: the values are read straight from the database
    // library's row (SQLite's statement, libpq's rows one at a time),
    // without a QVariant or a copy. Nothing else may run on the connection
    // until it returns. False with errorText() on failure (rows handed over
    // before a failure may have been used already). A session that turns out
    // to have ended before the first row is left as exec() leaves it.
    bool scan(const QString &sql, const QVariantList &values, const std::function<void(const ScanRow &)> &each);
    // The first column of the first row of a statement, or an invalid value
    // when there is no row or the statement failed (see errorText()).
    QVariant scalar(const QString &sql, const QVariantList &values = {});

    // Transactions; on SQLite begin() takes the write lock at once
    // (BEGIN IMMEDIATE) so counters read inside are safe from other writers.
    // A begin() whose session has ended is tried once more on a fresh one
    // under the same conditions as a SELECT. A commit() whose session ended
    // says whether the transaction is surely lost (the server's word) or
    // may have been saved (the connection broke).
    bool begin();
    bool commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

private:
    QString m_name;   // the QSqlDatabase connection name while open
    QString m_key;    // the pool key (the setting text)
    Dialect m_dialect;
    QString m_error;
    ConnectFailure m_failure = ConnectFailure::None;
    ReadOnlyOpen m_readOnly;
    bool m_inTransaction = false;
    bool m_wrote = false;   // a statement other than a SELECT was sent since open()
    QStringList m_ended;    // sessions this handle left because they had ended; dropped by close()
    void endTransaction();
    bool mayTakeFreshSession() const;
    // Outside a transaction, moves the handle off a PostgreSQL session that
    // its server has ended while the handle held it idle, onto a fresh one
    // (under the conditions of a retried SELECT); false, with the reason,
    // when none can be had.
    bool onLiveSession();
    bool onCurrentFile();
    bool takeFreshSession();
    bool runPrepared(const QString &sql, const QVariantList &values, QSqlQuery &q);
    void freeLeastUsed();
    bool run(const QString &sql, const QVariantList &values, QSqlQuery *out, bool forwardOnly);
    bool scanSqlite(sqlite3 *lib, const QString &sql, const QVariantList &values,
                    const std::function<void(const ScanRow &)> &each);
    bool scanPostgres(pg_conn *pg, const QString &sql, const QVariantList &values,
                      const std::function<void(const ScanRow &)> &each);
};

// The folders an embedded library's work writes into: the library's own
// and SQLite's temporary folder (where it sorts and keeps statement
// journals).
QStringList embeddedFolders(const QString &databaseFile);
// failureForSqliteCode() for work on the embedded library `databaseFile`.
ConnectFailure embeddedFailure(int sqliteCode, const QString &databaseFile);
// The words for an embedded library's work that failed for want of disk
// space: diskFullLead() naming those of its folders that can be seen to be
// full, else the library's own.
QString embeddedDiskFullLead(const QString &databaseFile);

// The database library's own connection under Qt's driver (its
// QSqlDriver::handle()) when the handle is of one of the named types
// ("sqlite3*"), else nullptr.
void *nativeHandle(const QSqlDatabase &db, std::initializer_list<const char *> typeNames);
// libpq's connection under a PostgreSQL QSqlDatabase, else nullptr.
pg_conn *postgresHandle(const QSqlDatabase &db);

// Runs the scope in one transaction: rolled back unless commit() succeeded.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_c(c), m_ok(c.begin()) {}
    ~Transaction() { if (m_ok && !m_done) m_c.rollback(); }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    bool started() const { return m_ok; }
    bool commit() { m_done = true; return m_ok && m_c.commit(); }
private:
    Connection &m_c;
    bool m_ok;
    bool m_done = false;
};

namespace pool {
// Pooling of physical connections on or off (on by default); for benchmarks.
void setEnabled(bool on);
bool enabled();
// Closes every idle physical connection of this thread and forgets which
// databases have been given their schema.
void clear();
// Idle physical connections of this thread.
int idleCount();
// A pooled PostgreSQL connection given back within this many milliseconds
// is handed out again without the round trip that checks it is still alive
// (default 5000; 0 checks every time).
void setTrustedIdleMs(int ms);
// How many such checks this thread has run.
int livenessChecks();
// Commands this thread's connections have sent to the database: each
// statement, transaction command and liveness check, and on PostgreSQL each
// PREPARE, EXECUTE and DEALLOCATE (one round trip to the server each).
qint64 roundTrips();
} // namespace pool

// Seconds a PostgreSQL open waits for a server that does not answer before
// it fails as a time-out (10 unless set; libpq takes no less than 2). One
// value for the whole process: the database tool sets it at its start.
void setConnectTimeoutSeconds(int seconds);
int connectTimeoutSeconds();

// Benchmarks: a function told of every statement a Connection sends (exec,
// the transaction commands, the liveness check of a pooled PostgreSQL
// connection), with its bound values; nullptr (the default) for none.
using StatementObserver = void (*)(const QString &sql, const QVariantList &values);
void setStatementObserver(StatementObserver observer);

// The schema initialiser that Connection::open runs once per database and
// process (see schema.h). Installed by the schema module; tests may replace it.
using SchemaInitializer = bool (*)(Connection &, QString *error);
void setSchemaInitializer(SchemaInitializer init);

} // namespace korvel
