#include "common/database.h"
#include "common/connectionstring.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <QSet>
#include <QThread>
#include <atomic>

namespace korvel {

namespace {

SchemaInitializer g_schemaInit = nullptr;
std::atomic<bool> g_poolEnabled{true};
std::atomic<int> g_serial{0};
constexpr int kMaxIdlePerKey = 8;
constexpr int kConnectTimeoutSeconds = 10;
constexpr int kHeldTxQueries = 64;

struct ThreadPool {
    QHash<QString, QStringList> idle;  // key -> idle connection names
    QHash<QString, Backend> backend;   // connection name -> backend
    QSet<QString> schemaReady;         // keys whose schema is known to be current
    ~ThreadPool() { dropAll(); }
    void dropAll()
    {
        for (const QStringList &names : std::as_const(idle))
            for (const QString &n : names)
                QSqlDatabase::removeDatabase(n);
        idle.clear();
    }
};

ThreadPool &threadPool()
{
    thread_local ThreadPool p;
    return p;
}

ConnectFailure classify(const QSqlError &e)
{
    const QString t = e.databaseText() + QLatin1Char(' ') + e.driverText();
    if (t.contains(QLatin1String("password authentication failed"))
        || t.contains(QLatin1String("no password supplied"))
        || t.contains(QLatin1String("Login failed"))
        || (t.contains(QLatin1String("role")) && t.contains(QLatin1String("does not exist"))))
        return ConnectFailure::LoginFailed;
    if (t.contains(QLatin1String("timeout expired")) || t.contains(QLatin1String("timed out")))
        return ConnectFailure::Timeout;
    return ConnectFailure::Other;
}

QString describe(const QSqlError &e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t;
}

// The start-up options of every PostgreSQL session: standard_conforming_strings
// on, whatever the server, role or database says. Qt's driver writes bound
// values into the statement as literals, escaped for the setting it finds when
// it connects; so the setting must hold from the first statement on (a SET
// afterwards would come too late). PGOPTIONS, which this parameter replaces,
// is kept in front.
QString sessionOptions()
{
    QString opts = qEnvironmentVariable("PGOPTIONS").trimmed();
    if (!opts.isEmpty())
        opts += QLatin1Char(' ');
    opts += QStringLiteral("-c standard_conforming_strings=on");
    opts.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("options='%1'").arg(opts);
}

// Makes a new physical connection; returns its name or empty with *error set.
QString openPhysical(const QString &key, Backend *backend, QString *error, ConnectFailure *failure)
{
    const ConnectionSpec spec = ConnectionSpec::parse(key);
    const QString name = QStringLiteral("korvel-%1-%2")
                             .arg(quintptr(QThread::currentThreadId()))
                             .arg(++g_serial);
    const bool sqlite = spec.dsn.isEmpty() && spec.driver == kDriverSQLite;
    if (spec.dsn.isEmpty() && !sqlite && spec.driver != kDriverPostgreSQL) {
        *error = QStringLiteral("不支持的数据库驱动：%1").arg(spec.driver);
        *failure = ConnectFailure::Other;
        return QString();
    }
    if (sqlite && spec.database.trimmed().isEmpty()) {
        *error = QStringLiteral("没有指定 SQLite 数据库文件。");
        *failure = ConnectFailure::Other;
        return QString();
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE")
                                                           : QStringLiteral("QPSQL"), name);
        if (sqlite) {
            db.setDatabaseName(spec.database);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        } else {
            QStringList options{QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds),
                                sessionOptions()};
            if (!spec.dsn.isEmpty())
                options << QStringLiteral("service=%1").arg(spec.dsn);
            QString host = spec.server.trimmed();
            int sep = host.lastIndexOf(QLatin1Char(','));
            if (sep < 0 && host.count(QLatin1Char(':')) == 1)
                sep = host.indexOf(QLatin1Char(':'));
            if (sep > 0) {
                db.setPort(host.mid(sep + 1).trimmed().toInt());
                host = host.left(sep).trimmed();
            }
            if (!host.isEmpty())
                db.setHostName(host);
            if (!spec.user.isEmpty())
                db.setUserName(spec.user);
            if (!spec.password.isEmpty())
                db.setPassword(spec.password);
            if (!spec.database.isEmpty())
                db.setDatabaseName(spec.database);
            db.setConnectOptions(options.join(QLatin1Char(';')));
        }
        bool ok = db.open();
        if (ok && sqlite) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            if (!ok) {
                *error = describe(q.lastError());
                *failure = ConnectFailure::Other;
            }
        } else if (ok) {
            // The session keeps this computer's time zone, so that the server's
            // "now" is local time even on a server that runs in UTC.
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages TO warning"));
            const QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
            static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
            if (safe.match(zone).hasMatch())
                q.exec(QStringLiteral("SET TIME ZONE '%1'").arg(zone));
        } else {
            *error = describe(db.lastError());
            *failure = classify(db.lastError());
        }
        if (!ok) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return QString();
        }
    }
    *backend = sqlite ? Backend::SQLite : Backend::PostgreSQL;
    threadPool().backend.insert(name, *backend);
    return name;
}

// A pooled PostgreSQL connection may have died with its server.
bool stillAlive(const QString &name, Backend backend)
{
    if (backend == Backend::SQLite)
        return true;
    QSqlQuery q(QSqlDatabase::database(name, false));
    return q.exec(QStringLiteral("SELECT 1"));
}

void dropPhysical(const QString &name)
{
    threadPool().backend.remove(name);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

Connection::~Connection() { close(); }

Connection::Connection(Connection &&o) noexcept { *this = std::move(o); }

Connection &Connection::operator=(Connection &&o) noexcept
{
    if (this != &o) {
        close();
        m_name = std::exchange(o.m_name, QString());
        m_key = std::exchange(o.m_key, QString());
        m_dialect = o.m_dialect;
        m_error = o.m_error;
        m_failure = o.m_failure;
        m_inTransaction = std::exchange(o.m_inTransaction, false);
        m_txQueries = std::exchange(o.m_txQueries, {});
    }
    return *this;
}

bool Connection::open(const QString &connectionString, bool withSchema)
{
    close();
    m_error.clear();
    m_failure = ConnectFailure::None;
    ThreadPool &p = threadPool();
    QString name;
    Backend backend = Backend::SQLite;
    if (g_poolEnabled) {
        QStringList &idle = p.idle[connectionString];
        while (!idle.isEmpty() && name.isEmpty()) {
            const QString candidate = idle.takeLast();
            backend = p.backend.value(candidate);
            if (stillAlive(candidate, backend))
                name = candidate;
            else
                dropPhysical(candidate);
        }
    }
    if (name.isEmpty())
        name = openPhysical(connectionString, &backend, &m_error, &m_failure);
    if (name.isEmpty())
        return false;
    m_name = name;
    m_key = connectionString;
    m_dialect = Dialect(backend);
    if (withSchema && g_schemaInit && !p.schemaReady.contains(connectionString)) {
        QString err;
        if (!g_schemaInit(*this, &err)) {
            m_error = err;
            m_failure = ConnectFailure::Other;
            close();
            return false;
        }
        p.schemaReady.insert(connectionString);
    }
    return true;
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    if (m_inTransaction)
        rollback();
    const QString name = std::exchange(m_name, QString());
    QStringList &idle = threadPool().idle[m_key];
    if (g_poolEnabled && idle.size() < kMaxIdlePerKey)
        idle.append(name);
    else
        dropPhysical(name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::exec(const QString &sql, const QVariantList &values, QSqlQuery *out)
{
    if (!isSingleStatement(sql)) {
        m_error = QStringLiteral("一次只能执行一条语句。");
        if (out)
            *out = QSqlQuery();
        return false;
    }
    QSqlQuery q(database());
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            ok = q.exec();
        }
    }
    if (!ok)
        m_error = describe(q.lastError());
    if (m_inTransaction && m_dialect.isPostgres() && !values.isEmpty()) {
        // A long transaction keeps only its latest queries: after a success
        // the transaction is sound, so an older one can be let go now.
        if (ok && m_txQueries.size() >= kHeldTxQueries)
            m_txQueries.removeFirst();
        m_txQueries.append(q);
    }
    if (out)
        *out = std::move(q);
    return ok;
}

void Connection::endTransaction()
{
    m_inTransaction = false;
    // The transaction is over: the queries' prepared statements can go now
    // (those the caller still holds go with the caller's copy).
    m_txQueries.clear();
}

QVariant Connection::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q;
    if (!exec(sql, values, &q) || !q.next())
        return QVariant();
    return q.value(0);
}

bool Connection::begin()
{
    if (!isOpen() || m_inTransaction)
        return false;
    QSqlDatabase db = database();
    bool ok;
    if (m_dialect.isPostgres()) {
        ok = db.transaction();
        if (!ok)
            m_error = describe(db.lastError());
    } else {
        ok = exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    m_inTransaction = ok;
    return ok;
}

bool Connection::commit()
{
    if (!m_inTransaction)
        return false;
    QSqlDatabase db = database();
    const bool ok = db.commit();
    if (!ok) {
        m_error = describe(db.lastError());
        db.rollback();
    }
    endTransaction();
    return ok;
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    database().rollback();
    endTransaction();
}

namespace pool {
void setEnabled(bool on)
{
    g_poolEnabled = on;
    if (!on)
        threadPool().dropAll();
}
bool enabled() { return g_poolEnabled; }
void clear()
{
    threadPool().dropAll();
    threadPool().schemaReady.clear();
}
int idleCount()
{
    int n = 0;
    for (const QStringList &names : std::as_const(threadPool().idle))
        n += names.size();
    return n;
}
} // namespace pool

void setSchemaInitializer(SchemaInitializer init) { g_schemaInit = init; }

} // namespace korvel
