#include "common/database.h"
#include "common/privatefile.h"
#include "common/libpq.h"
#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/sqlitetext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QTimeZone>
#include <QSet>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlResult>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <cstdlib>
#include <sqlite3.h>
#include <poll.h>
#include <sys/stat.h>

namespace korvel {

namespace {

SchemaInitializer g_schemaInit = nullptr;
std::atomic<bool> g_poolEnabled{true};
std::atomic<int> g_serial{0};
constexpr int kMaxIdlePerKey = 8;
std::atomic<int> g_trustedIdleMs{5000};

// Milliseconds on a clock that only moves forward; never 0.
qint64 monotonicMs()
{
    static const QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed() + 1;
}
// Seconds a PostgreSQL open waits for the server (setConnectTimeoutSeconds).
std::atomic<int> g_connectTimeoutSeconds{10};
// Prepared statements kept per PostgreSQL session; past this the least
// recently used ones are freed (outside a transaction).
constexpr int kPreparedPerSession = 200;
std::atomic<quint64> g_preparedSerial{0};

// A PostgreSQL session's prepared statements, by statement text. Qt's
// driver prepares a bound statement for every query and frees it when the
// query goes (PREPARE, EXECUTE, DEALLOCATE: three round trips); here each
// text is prepared once per session and then only executed.
struct PreparedStatements {
    QHash<QString, QString> names;   // statement text -> prepared statement's name
    QHash<QString, quint64> used;    // statement text -> when it last ran (a serial)
    quint64 clock = 0;
};

// The file an embedded library's connection has open, by device and inode.
// A restore may put another file in its place (or the file may be removed):
// the connection then still reads and writes the old one, which nobody else
// sees any more.
struct LibraryFile {
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
    // True when the path names another file than the one opened, or none.
    bool replaced() const
    {
        struct stat st {};
        if (::stat(path.constData(), &st) != 0)
            return errno == ENOENT;
        return st.st_dev != device || st.st_ino != inode;
    }
};

// The commit gate of every embedded connection: a transaction is rolled
// back instead of committed into a file that has been replaced. The check
// runs while the transaction holds the write lock, so a restore that
// replaces the file under that lock (dbkeeper) cannot slip in between.
int refuseCommitIntoReplacedFile(void *file)
{
    return static_cast<const LibraryFile *>(file)->replaced() ? 1 : 0;
}

struct ThreadPool {
    QHash<QString, QStringList> idle;  // key -> idle connection names
    QHash<QString, Backend> backend;   // connection name -> backend
    QHash<QString, ReadOnlyOpen> readOnly; // connection name -> how it was opened read-only
    QSet<QString> schemaReady;         // keys whose schema is known to be current
    QHash<QString, qint64> givenBack;  // PostgreSQL connection name -> when it was last given back
    QHash<QString, PreparedStatements> prepared; // PostgreSQL connection name -> its prepared statements
    QSet<QString> lost;                // connections whose session ended or whose file was replaced: dropped, never pooled
    QHash<QString, std::shared_ptr<LibraryFile>> files; // SQLite connection name -> the file it has open
    int livenessChecks = 0;
    qint64 roundTrips = 0;
    ~ThreadPool() { dropAll(); }
    void dropAll()
    {
        for (const QStringList &names : std::as_const(idle))
            for (const QString &n : names) {
                prepared.remove(n);
                forgetFile(n);
                QSqlDatabase::removeDatabase(n);
            }
        idle.clear();
        givenBack.clear();
    }
    // Takes the commit gate off a connection before it goes (a query still
    // holding its driver may outlive the pool's entry).
    void forgetFile(const QString &name)
    {
        if (!files.contains(name))
            return;
        {
            const QSqlDatabase db = QSqlDatabase::database(name, false);
            if (auto *lib = static_cast<sqlite3 *>(nativeHandle(db, {"sqlite3*"})))
                sqlite3_commit_hook(lib, nullptr, nullptr);
        }
        files.remove(name);
    }
};

ThreadPool &threadPool()
{
    thread_local ThreadPool p;
    return p;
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

// A failure's text for the user: the class in words, then the database's own text.
QString failureText(ConnectFailure failure, const QString &detail)
{
    const QString lead = connectFailureLead(failure);
    if (lead.isEmpty())
        return detail;
    return detail.isEmpty() ? lead : lead + QLatin1Char('\n') + detail;
}

// The SQLite URI of a file with an access mode ("rw", "rwc", "ro"); the
// URI form lets an open refuse to make a missing file.
QString sqliteUri(const QString &file, const char *mode, bool immutable = false)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/"))
        + QStringLiteral("?mode=") + QLatin1String(mode)
        + (immutable ? QStringLiteral("&immutable=1") : QString());
}

bool sqliteOpenWith(QSqlDatabase &db, const QString &uri)
{
    db.close();
    db.setDatabaseName(uri);
    return db.open();
}

// Gives a freshly opened embedded database the suite's text functions
// (sqlitetext.h); on failure the connection is closed.
bool installTextFunctions(QSqlDatabase &db, QString *error, ConnectFailure *failure)
{
    auto *lib = static_cast<sqlite3 *>(nativeHandle(db, {"sqlite3*"}));
    QString why = QStringLiteral("no handle");
    if (lib && sqlitetext::install(lib, &why))
        return true;
    *error = QStringLiteral("无法打开数据库文件：") + why;
    *failure = ConnectFailure::Other;
    db.close();
    return false;
}

// Opens the embedded database on db: read-write in WAL mode; when the file
// or its folder cannot be written, read-only. *readOnly tells which.
bool openSQLite(QSqlDatabase &db, const QString &file, bool createFile, ReadOnlyOpen *readOnly,
                QString *error, ConnectFailure *failure)
{
    *readOnly = ReadOnlyOpen();
    const QFileInfo info(file);
    const QString path = info.absoluteFilePath();
    if (!createFile && !info.exists()) {
        *error = QStringLiteral("数据库文件不存在：%1").arg(path);
        *failure = ConnectFailure::NoDatabase;
        return false;
    }
    // The library is its owner's alone (as its backups are): a new file is
    // made 0600 before SQLite writes to it, and SQLite gives its -wal, -shm
    // and -journal files the file's mode. An older library's modes are
    // mended when it is opened for writing.
    if (createFile && !info.exists() && !makeOwnerOnlyFile(path, error)) {
        *failure = ConnectFailure::Other;
        return false;
    }
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_URI"));
    QSqlError failed;
    if (sqliteOpenWith(db, sqliteUri(path, createFile ? "rwc" : "rw"))) {
        keepLibraryOwnerOnly(path);
        // Switching a fresh file to WAL needs it alone for a moment; SQLite
        // answers "busy" at once, without its busy handler, when another
        // connection is doing the same. Wait as the busy time-out would.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
                // Pages read through a mapping of the file instead of one
                // read call each: long scans (statistics, lists) take half
                // the time. Writes still go through the WAL as before.
                q.exec(QStringLiteral("PRAGMA mmap_size=1073741824"));
                return true;
            }
            failed = q.lastError();
            const int busy = failed.nativeErrorCode().toInt() & 0xff;
            if ((busy != 5 /* SQLITE_BUSY */ && busy != 6 /* SQLITE_LOCKED */) || waited.elapsed() > 10000)
                break;
            QThread::msleep(20);
        }
    } else {
        failed = db.lastError();
    }
    // A folder without write access (or a read-only medium) cannot hold the
    // WAL files: the database is read, not written. A database in WAL mode
    // can only be read there as an immutable file.
    const int code = failed.nativeErrorCode().toInt() & 0xff;
    const bool noWriteAccess = !QFileInfo(info.absolutePath()).isWritable() || !info.isWritable()
        || code == 8 /* SQLITE_READONLY */ || code == 14 /* SQLITE_CANTOPEN */;
    if (QFileInfo::exists(path) && noWriteAccess) {
        for (bool immutable : {false, true}) {
            if (!sqliteOpenWith(db, sqliteUri(path, "ro", immutable)))
                continue;
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
                *readOnly = {path, immutable};
                return true;
            }
        }
    }
    *failure = embeddedFailure(code, path);
    *error = *failure == ConnectFailure::DiskFull
        ? embeddedDiskFullLead(path) + QLatin1Char('\n') + describe(failed)
        : QStringLiteral("无法打开数据库文件 %1：").arg(path) + describe(failed);
    return false;
}

// Notes the file the embedded connection `name` has open and gives the
// connection the commit gate.
void watchLibraryFile(const QString &name, const QString &path)
{
    auto file = std::make_shared<LibraryFile>();
    file->path = QFile::encodeName(path);
    struct stat st {};
    if (::stat(file->path.constData(), &st) != 0)
        return;
    file->device = st.st_dev;
    file->inode = st.st_ino;
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    auto *lib = static_cast<sqlite3 *>(nativeHandle(db, {"sqlite3*"}));
    if (!lib)
        return;
    sqlite3_commit_hook(lib, &refuseCommitIntoReplacedFile, file.get());
    threadPool().files.insert(name, std::move(file));
}

// Whether the embedded connection `name` has a file open that is no longer
// the one at its path.
bool fileReplaced(const QString &name)
{
    const std::shared_ptr<LibraryFile> file = threadPool().files.value(name);
    return file && file->replaced();
}

// Makes a new physical connection; returns its name or empty with *error set.
QString openPhysical(const QString &key, bool createFile, Backend *backend, ReadOnlyOpen *readOnly,
                     QString *error, ConnectFailure *failure)
{
    *readOnly = ReadOnlyOpen();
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
        PostgresParams params;
        if (!sqlite) {
            const int timeout = g_connectTimeoutSeconds.load();
            QStringList options{QStringLiteral("connect_timeout=%1").arg(timeout),
                                sessionOptions()};
            if (!spec.dsn.isEmpty())
                options << QStringLiteral("service=%1").arg(spec.dsn);
            QString host = spec.server.trimmed();
            int sep = host.lastIndexOf(QLatin1Char(','));
            if (sep < 0 && host.count(QLatin1Char(':')) == 1)
                sep = host.indexOf(QLatin1Char(':'));
            if (sep > 0) {
                params.port = host.mid(sep + 1).trimmed().toInt();
                db.setPort(params.port);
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
            params.host = host;
            params.user = spec.user;
            params.password = spec.password;
            params.database = spec.database;
            params.service = spec.dsn;
            params.connectTimeoutSeconds = timeout;
        }
        QElapsedTimer timer;
        timer.start();
        bool ok = sqlite ? openSQLite(db, spec.database, createFile, readOnly, error, failure)
                             && installTextFunctions(db, error, failure)
                         : db.open();
        if (ok && !sqlite) {
            // The session keeps this computer's time zone, so that the server's
            // "now" is local time even on a server that runs in UTC.
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages TO warning"));
            const QString zone = QString::fromLatin1(QTimeZone::systemTimeZoneId());
            static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_/+-]+$"));
            if (safe.match(zone).hasMatch())
                q.exec(QStringLiteral("SET TIME ZONE '%1'").arg(zone));
        } else if (!sqlite) {
            // The class comes from the server's SQLSTATE and the connection
            // state, not from the wording of the message. A failure that took
            // the whole time-out is not tried a second time.
            *failure = timer.elapsed() >= qint64(params.connectTimeoutSeconds) * 1000 - 250
                ? ConnectFailure::Timeout
                : probePostgresFailure(params);
            if (*failure == ConnectFailure::None)
                *failure = ConnectFailure::Other;
            // A login without the right to connect: named with the database.
            *error = *failure == ConnectFailure::NoPrivilege
                ? noPrivilegeLead(params.user, params.database.isEmpty() ? QString()
                                                                         : QStringLiteral("数据库【%1】").arg(params.database))
                    + QLatin1Char('\n') + describe(db.lastError())
                : failureText(*failure, describe(db.lastError()));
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
    if (sqlite)
        watchLibraryFile(name, QFileInfo(spec.database).absoluteFilePath());
    if (!readOnly->file.isEmpty())
        threadPool().readOnly.insert(name, *readOnly);
    return name;
}

StatementObserver g_statementObserver = nullptr;

void observe(const QString &sql, const QVariantList &values = {})
{
    if (g_statementObserver)
        g_statementObserver(sql, values);
}

// True when the statement's first word is `word` (any case).
bool startsWithWord(const QString &sql, QStringView word)
{
    const QStringView t = QStringView(sql).trimmed();
    return t.startsWith(word, Qt::CaseInsensitive)
           && (t.size() == word.size() || !t.at(word.size()).isLetterOrNumber());
}

// Runs one command on the server (one round trip on PostgreSQL).
bool send(QSqlQuery &q, const QString &text)
{
    ++threadPool().roundTrips;
    return q.exec(text);
}

// The statement with each ? placeholder (the nth from 0) replaced by
// what `at` gives for it; a ? inside quotes stays.
QString replacePlaceholders(const QString &sql, const std::function<QString(int)> &at)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            out += ch;
        } else if (ch == QLatin1Char('?')) {
            out += at(n++);
        } else {
            if (ch == QLatin1Char('\'') || ch == QLatin1Char('"'))
                quote = ch;
            out += ch;
        }
    }
    return out;
}

// The statement with its ? placeholders numbered $1, $2, ... as PostgreSQL's
// PREPARE takes them.
QString numberedPlaceholders(const QString &sql)
{
    return replacePlaceholders(sql, [](int n) { return QLatin1Char('$') + QString::number(n + 1); });
}

bool isNullValue(const QVariant &v);

// A value as text in the server's input form (dates "yyyy-MM-dd"), for the
// kinds of value that have a plain one; nothing for NULL or another kind.
std::optional<QByteArray> inputText(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::Bool:
        return QByteArray(v.toBool() ? "true" : "false");
    case QMetaType::Double:
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toString().toUtf8();
    default:
        return std::nullopt;
    }
}

// A streamed statement with its values written into it as literals of no
// stated type, which the server types from where they stand as it types
// the values of a prepared statement: the rows then come as the statement
// makes them (an EXECUTE makes all of them before it sends the first).
// Nothing when a value is of a kind without a plain text form.
std::optional<QString> withLiterals(pg_conn *pg, const QString &sql, const QVariantList &values)
{
    const LibPq *pq = libPq();
    if (!pq)
        return std::nullopt;
    QStringList literals;
    for (const QVariant &v : values) {
        if (isNullValue(v)) {
            literals << QStringLiteral("NULL");
            continue;
        }
        const std::optional<QByteArray> text = inputText(v);
        if (!text)
            return std::nullopt;
        char *quoted = pq->PQescapeLiteral(pg, text->constData(), size_t(text->size()));
        if (!quoted)
            return std::nullopt;
        literals << QString::fromUtf8(quoted);
        pq->PQfreemem(quoted);
    }
    return replacePlaceholders(sql, [&](int n) { return n < literals.size() ? literals[n] : QStringLiteral("?"); });
}

// A bound value that Qt's driver writes as NULL.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return !v.toDate().isValid();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QUuid: return v.toUuid().isNull();
    default: return false;
    }
}

// The EXECUTE of a prepared statement with its values written as literals,
// as Qt's driver writes them into its own EXECUTE.
QString executeText(const QString &name, const QVariantList &values, const QSqlDriver *driver)
{
    QStringList literals;
    literals.reserve(values.size());
    QSqlField f;
    for (const QVariant &v : values) {
        if (isNullValue(v)) {
            literals << QStringLiteral("NULL");
            continue;
        }
        f.setMetaType(v.metaType());
        f.setValue(v);
        literals << driver->formatValue(f);
    }
    return QStringLiteral("EXECUTE %1 (%2)").arg(name, literals.join(QStringLiteral(", ")));
}

// True when the idle PostgreSQL session under `name` has been ended by its
// server: an idle session is sent nothing unasked but a notice, so a
// socket with something to read is read, and a server that ended the
// session (a restore, an administrator, a server stopping or restarting)
// has sent its last words and closed it. No round trip: a session whose
// server went away without a word (a cable, a host switched off) is not
// seen so.
bool endedWhileIdle(const QString &name)
{
    pg_conn *pg = postgresHandle(QSqlDatabase::database(name, false));
    const LibPq *pq = libPq();
    if (!pg || !pq)
        return false;
    if (pq->PQstatus(pg) == CONNECTION_BAD)
        return true;
    pollfd p{pq->PQsocket(pg), short(POLLIN | POLLRDHUP), 0};
    if (p.fd < 0)
        return true;
    // Something came unasked: the server's last words, and (a moment
    // later, should it not be there yet) the close that follows them.
    for (int wait : {0, 100}) {
        if (::poll(&p, 1, wait) <= 0)
            return false;
        if (!pq->PQconsumeInput(pg) || pq->PQstatus(pg) == CONNECTION_BAD || (p.revents & (POLLRDHUP | POLLHUP)) != 0)
            return true;
    }
    return false;
}

// A pooled PostgreSQL connection may have died with its server. One given
// back moments ago is taken as alive unless its server has ended it
// (endedWhileIdle): a check by round trip would double the round trips of
// a desk that opens a connection for each small step.
bool stillAlive(const QString &name, Backend backend)
{
    if (backend == Backend::SQLite)
        return true;
    const qint64 at = threadPool().givenBack.take(name);
    if (at > 0 && monotonicMs() - at < g_trustedIdleMs)
        return !endedWhileIdle(name);
    ++threadPool().livenessChecks;
    QSqlQuery q(QSqlDatabase::database(name, false));
    observe(QStringLiteral("SELECT 1"));
    return send(q, QStringLiteral("SELECT 1"));
}

void dropPhysical(const QString &name)
{
    threadPool().forgetFile(name);
    threadPool().lost.remove(name);
    threadPool().givenBack.remove(name);
    threadPool().prepared.remove(name);
    threadPool().backend.remove(name);
    threadPool().readOnly.remove(name);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// An idle pooled session of the setting that is still alive, or empty;
// *backend is set to its backend. Dead ones met on the way are dropped.
QString takeIdle(const QString &key, Backend *backend)
{
    if (!g_poolEnabled)
        return QString();
    QStringList &idle = threadPool().idle[key];
    while (!idle.isEmpty()) {
        const QString candidate = idle.takeLast();
        *backend = threadPool().backend.value(candidate);
        if (fileReplaced(candidate)) {
            // A restored library may be of an older schema version.
            threadPool().schemaReady.remove(key);
        } else if (stillAlive(candidate, *backend)) {
            return candidate;
        }
        dropPhysical(candidate);
    }
    return QString();
}

// An idle pooled session of the setting (takeIdle) or a new one; empty,
// with *error and *failure telling why, when neither can be had.
QString idleOrNew(const QString &key, bool createFile, Backend *backend, QString *error, ConnectFailure *failure)
{
    const QString name = takeIdle(key, backend);
    if (!name.isEmpty())
        return name;
    ReadOnlyOpen readOnly;
    return openPhysical(key, createFile, backend, &readOnly, error, failure);
}

// The words before the server's when a statement failed because its session
// ended: outside a transaction, where nothing was saved (a read, or a
// change the server undid as it ended the session)...
const QString kSessionLost =
    QStringLiteral("与数据库服务器的连接已断开（服务器重新启动、停止或结束了这个会话），请重新操作。");
// ... inside one, which the server undoes...
const QString kSessionLostInTransaction =
    QStringLiteral("与数据库服务器的连接已断开（服务器重新启动、停止或结束了这个会话）：这次操作没有完成，"
                   "所做的修改都没有保存，请重新操作。");
// ... and while a change was being saved (a COMMIT, a change outside a
// transaction) with no word from the server: it may have been saved
// before the connection broke.
const QString kSessionLostWhileSaving =
    QStringLiteral("与数据库服务器的连接在保存修改时断开了（服务器停止、重新启动或者网络中断）：不能确定这次的修改是否已经保存。"
                   "请先查看数据，确认没有保存后再重新操作。");

// SQLSTATE admin_shutdown: the server ended the session (a restore, an
// administrator, a server stopping) and with it undid the statement it was
// running, committing nothing.
bool endedBeforeCommit(const QString &code)
{
    return code == QLatin1String("57P01");
}

// The words for a statement refused because the library's file was replaced.
QString replacedFileText(const QString &name)
{
    const std::shared_ptr<LibraryFile> file = threadPool().files.value(name);
    return QStringLiteral("数据库文件 %1 已经被替换（例如恢复了数据库）：这次操作没有完成，也没有保存。请重新操作。")
        .arg(file ? QDir::toNativeSeparators(QFile::decodeName(file->path)) : QString());
}

// The PostgreSQL server's data folder, read over a session of its own like
// that of `name` (the failed one may be inside a spoilt transaction); empty
// when this login may not read it.
QString serverDataFolder(const QString &name)
{
    const QString probe = name + QStringLiteral("-datafolder");
    QString folder;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(name, probe);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT current_setting('data_directory')")) && q.next())
                folder = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(probe);
    return folder;
}

// The table a failed statement's result names in its error fields
// (schema.table, or the schema alone), else empty.
QString errorObject(const LibPq *pq, const pg_result *r)
{
    if (!pq || !r)
        return QString();
    const QString schema = QString::fromUtf8(pq->PQresultErrorField(r, PG_DIAG_SCHEMA_NAME));
    const QString table = QString::fromUtf8(pq->PQresultErrorField(r, PG_DIAG_TABLE_NAME));
    if (table.isEmpty())
        return schema;
    return schema.isEmpty() ? table : schema + QLatin1Char('.') + table;
}

// libpq's result under a query run through Qt's PostgreSQL driver, else
// nullptr.
const pg_result *postgresResult(const QSqlQuery &q)
{
    const QSqlResult *result = q.result();
    const QVariant handle = result ? result->handle() : QVariant();
    if (!handle.isValid() || !libPq()
        || (qstrcmp(handle.typeName(), "pg_result*") != 0 && qstrcmp(handle.typeName(), "PGresult*") != 0))
        return nullptr;
    return *static_cast<const pg_result *const *>(handle.constData());
}

// The same for a query run through Qt's driver.
QString errorObject(const QSqlQuery &q)
{
    return errorObject(libPq(), postgresResult(q));
}

// How a statement that failed stood to the work it was part of, for the
// words when its session ended.
struct StatementPlace {
    bool inTransaction = false; // the transaction is lost with the session
    bool saves = false;         // a COMMIT or a change outside a transaction: it may have been saved
};

// The reason of a failed statement on the physical connection `name`, with
// its class in *failure: DiskFull for want of disk space (SQLite's
// SQLITE_FULL, the server's SQLSTATE 53100), whose reason leads with the
// words naming the folder; NoPrivilege for a right the login lacks (SQLSTATE
// 42501), led by words naming the login, the object when the server's error
// fields name it (`object`, schema.table), and whom to ask; else Other.
// `code` is the SQLSTATE on PostgreSQL, SQLite's result code on SQLite. A
// PostgreSQL session that has ended (SQLSTATE class 08, 57P01 to 57P03, or
// libpq's connection gone) and an SQLite connection whose file was replaced
// are marked lost, so that they are dropped instead of pooled when their
// handle closes and the next action gets a live one; the reason says so,
// and what became of the work (`place`). A reason is never empty.
QString failedStatement(const QString &name, const Dialect &dialect, const QString &detail, const QString &code,
                        ConnectFailure *failure, StatementPlace place = {}, const QString &object = {})
{
    *failure = ConnectFailure::Other;
    if (!dialect.isPostgres()) {
        if (fileReplaced(name)) {
            threadPool().lost.insert(name);
            return replacedFileText(name) + QLatin1Char('\n') + detail;
        }
        const std::shared_ptr<LibraryFile> file = threadPool().files.value(name);
        if (!file)
            return detail;
        const QString path = QFile::decodeName(file->path);
        // Qt's driver gives no code for a failed COMMIT: the library's last one.
        int rc = code.toInt();
        if (rc == 0)
            if (auto *lib = static_cast<sqlite3 *>(nativeHandle(QSqlDatabase::database(name, false), {"sqlite3*"})))
                rc = sqlite3_extended_errcode(lib);
        *failure = embeddedFailure(rc, path);
        if (*failure == ConnectFailure::DiskFull)
            return embeddedDiskFullLead(path) + QLatin1Char('\n') + detail;
        return detail;
    }
    if (name.isEmpty())
        return detail;
    pg_conn *pg = postgresHandle(QSqlDatabase::database(name, false));
    const LibPq *pq = libPq();
    const bool lost = code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01")
        || code == QLatin1String("57P02") || code == QLatin1String("57P03") || !pg || !pq
        || pq->PQstatus(pg) == CONNECTION_BAD;
    QString reason = detail;
    if (reason.isEmpty() && pg && pq)
        reason = QString::fromUtf8(pq->PQerrorMessage(pg)).trimmed();
    if (lost) {
        threadPool().lost.insert(name);
        const QString &lead = place.saves && !endedBeforeCommit(code) ? kSessionLostWhileSaving
            : place.inTransaction                                     ? kSessionLostInTransaction
                                                                      : kSessionLost;
        const QString text = reason.isEmpty() ? lead : lead + QLatin1Char('\n') + reason;
        noteConnectionFailure(text);
        return text;
    }
    switch (failureForSqlState(code)) {
    case ConnectFailure::DiskFull:
        *failure = ConnectFailure::DiskFull;
        return serverDiskFullLead(serverDataFolder(name)) + QLatin1Char('\n') + reason;
    case ConnectFailure::NoPrivilege:
        *failure = ConnectFailure::NoPrivilege;
        return noPrivilegeLead(QString::fromUtf8(pq->PQuser(pg)),
                               object.isEmpty() ? QString() : QStringLiteral("数据库对象【%1】").arg(object))
            + QLatin1Char('\n') + reason;
    default:
        break;
    }
    if (reason.isEmpty())
        reason = code.isEmpty() ? QStringLiteral("数据库没有给出原因。")
                                : QStringLiteral("数据库没有给出原因（SQLSTATE %1）。").arg(code);
    return reason;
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
        m_readOnly = o.m_readOnly;
        m_inTransaction = std::exchange(o.m_inTransaction, false);
        m_wrote = std::exchange(o.m_wrote, false);
        m_ended = std::exchange(o.m_ended, QStringList());
    }
    return *this;
}

bool Connection::open(const QString &connectionString, bool withSchema, bool createFile)
{
    close();
    m_error.clear();
    m_failure = ConnectFailure::None;
    m_readOnly = ReadOnlyOpen();
    m_wrote = false;
    ThreadPool &p = threadPool();
    Backend backend = Backend::SQLite;
    const QString name = idleOrNew(connectionString, createFile, &backend, &m_error, &m_failure);
    // A failed open of the program's own database is a connection failure
    // wherever its reason is shown.
    const auto failed = [&] {
        if (connectionString == gConnectionString)
            noteConnectionFailure(m_error);
        return false;
    };
    if (name.isEmpty())
        return failed();
    m_readOnly = p.readOnly.value(name);
    m_name = name;
    m_key = connectionString;
    m_dialect = Dialect(backend);
    if (withSchema && g_schemaInit && !isReadOnly() && !p.schemaReady.contains(connectionString)) {
        QString err;
        m_failure = ConnectFailure::None;
        if (!g_schemaInit(*this, &err)) {
            m_error = err;
            // A statement of the schema that failed for want of disk space
            // says so (its words lead the reason); anything else is Other.
            if (m_failure != ConnectFailure::DiskFull)
                m_failure = ConnectFailure::Other;
            close();
            return failed();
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
    for (const QString &ended : std::exchange(m_ended, QStringList()))
        dropPhysical(ended);
    QStringList &idle = threadPool().idle[m_key];
    if (threadPool().lost.contains(name)) {
        dropPhysical(name);
    } else if (g_poolEnabled && idle.size() < kMaxIdlePerKey) {
        idle.append(name);
        if (m_dialect.isPostgres())
            threadPool().givenBack.insert(name, monotonicMs());
    } else
        dropPhysical(name);
}

bool Connection::sessionEnded() const
{
    return !m_name.isEmpty() && threadPool().lost.contains(m_name);
}

bool Connection::mayTakeFreshSession() const
{
    return !m_wrote && !m_inTransaction && m_ended.isEmpty() && sessionEnded();
}

// Moves the handle onto a live session of the same setting: an idle one
// that answers (every idle one is checked, the ended session may not have
// been the only one) or a new one. The ended session stays with the handle
// until close(), so that results read from it before stay readable.
bool Connection::takeFreshSession()
{
    for (const QString &idle : threadPool().idle.value(m_key))
        threadPool().givenBack.remove(idle);
    Backend backend = m_dialect.backend();
    QString error;
    ConnectFailure failure = ConnectFailure::None;
    const QString name = idleOrNew(m_key, false, &backend, &error, &failure);
    if (name.isEmpty()) {
        // What the fresh session met is what the user is told: a library a
        // restore has closed, a server that is gone. Its open is one of the
        // program's database, as open() would note it.
        m_error = error;
        m_failure = failure;
        if (m_key == gConnectionString)
            noteConnectionFailure(m_error);
        return false;
    }
    m_ended << std::exchange(m_name, name);
    return true;
}

bool Connection::onLiveSession()
{
    if (!m_dialect.isPostgres() || m_inTransaction || !m_ended.isEmpty() || !endedWhileIdle(m_name))
        return true;
    threadPool().lost.insert(m_name);
    if (mayTakeFreshSession())
        return takeFreshSession();
    // The session's state is not to be had on another: the statement, not
    // sent, fails as one on an ended session.
    m_error = failedStatement(m_name, m_dialect, QString(), QStringLiteral("08006"), &m_failure);
    return false;
}

bool Connection::onCurrentFile()
{
    if (m_dialect.isPostgres() || !fileReplaced(m_name))
        return true;
    // The file this connection reads and writes is no longer the library.
    threadPool().schemaReady.remove(m_key);
    threadPool().lost.insert(m_name);
    auto *lib = static_cast<sqlite3 *>(nativeHandle(database(), {"sqlite3*"}));
    if (lib && sqlite3_get_autocommit(lib) && !m_inTransaction) {
        // Nothing begun on the old file: the handle goes on with the file
        // that now has the library's name (or fails as an open would).
        Backend backend = Backend::SQLite;
        const QString name = idleOrNew(m_key, false, &backend, &m_error, &m_failure);
        if (name.isEmpty())
            return false;
        m_ended << std::exchange(m_name, name);
        m_readOnly = threadPool().readOnly.value(m_name);
        return true;
    }
    // A transaction begun on the old file ends there, undone.
    m_error = replacedFileText(m_name);
    m_failure = ConnectFailure::Other;
    QSqlQuery undo(database());
    undo.exec(QStringLiteral("ROLLBACK"));
    m_inTransaction = false;
    return false;
}

QString Connection::readOnlyNotice() const
{
    if (!isReadOnly())
        return QString();
    return QStringLiteral("对数据库文件 %1 或它所在的文件夹没有写入权限，数据库以只读方式打开："
                          "可以查询，但不能保存任何修改")
               .arg(QDir::toNativeSeparators(m_readOnly.file))
        + (m_readOnly.immutable ? QStringLiteral("，也看不到此后其他工作站的修改。") : QStringLiteral("。"));
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::exec(const QString &sql, const QVariantList &values, QSqlQuery *out)
{
    // Forward-only on SQLite: Qt would otherwise keep a copy of every row
    // read. PostgreSQL's forward-only mode reads row by row from the server
    // and loses the rest as soon as another statement runs on the
    // connection, which a loop over one result may well do.
    return run(sql, values, out, !m_dialect.isPostgres());
}

bool Connection::execStreamed(const QString &sql, const QVariantList &values, QSqlQuery *out)
{
    return run(sql, values, out, true);
}

bool Connection::run(const QString &sql, const QVariantList &values, QSqlQuery *out, bool forwardOnly)
{
    if (!isSingleStatement(sql)) {
        m_error = QStringLiteral("一次只能执行一条语句。");
        if (out)
            *out = QSqlQuery();
        return false;
    }
    if (!onCurrentFile()) {
        if (out)
            *out = QSqlQuery();
        return false;
    }
    const bool read = startsWithWord(sql, u"SELECT");
    if (!onLiveSession()) {
        if (out)
            *out = QSqlQuery();
        return false;
    }
    // Whatever happens to it, a statement that may write is one that a
    // fresh session would not know of.
    struct NoteWrite {
        Connection *c;
        bool wrote;
        ~NoteWrite() { c->m_wrote = c->m_wrote || wrote; }
    } noteWrite{this, !read && !startsWithWord(sql, u"BEGIN")};
    observe(sql, values);
    QSqlQuery q(database());
    q.setForwardOnly(forwardOnly);
    bool ok;
    if (values.isEmpty()) {
        ok = send(q, sql);
    } else if (m_dialect.isPostgres()) {
        std::optional<QString> text;
        if (forwardOnly)
            if (pg_conn *pg = postgresHandle(database()))
                text = withLiterals(pg, sql, values);
        ok = text ? send(q, *text) : runPrepared(sql, values, q);
    } else {
        ++threadPool().roundTrips;
        ok = q.prepare(sql);
        if (ok) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values[i]);
            ok = q.exec();
        }
    }
    if (!ok) {
        const QString code = q.lastError().nativeErrorCode();
        m_error = failedStatement(m_name, m_dialect, describe(q.lastError()), code, &m_failure,
                                  {m_inTransaction, !read && !m_inTransaction}, errorObject(q));
        // Once (the ended session stays with the handle, which
        // mayTakeFreshSession() then refuses): a SELECT, or a change the
        // server undid as it ended the session. A change cut off without
        // the server's word may have been saved and is not sent again.
        if ((read || endedBeforeCommit(code)) && mayTakeFreshSession() && takeFreshSession())
            return run(sql, values, out, forwardOnly);
    }
    if (out)
        *out = std::move(q);
    return ok;
}

bool Connection::runPrepared(const QString &sql, const QVariantList &values, QSqlQuery &q)
{
    PreparedStatements &cache = threadPool().prepared[m_name];
    QString name = cache.names.value(sql);
    if (name.isEmpty()) {
        if (!m_inTransaction)
            freeLeastUsed();
        name = QStringLiteral("korvel_%1").arg(++g_preparedSerial);
        QSqlQuery prepare(database());
        if (!send(prepare, QStringLiteral("PREPARE %1 AS ").arg(name) + numberedPlaceholders(sql))) {
            q = std::move(prepare);
            return false;
        }
        cache.names.insert(sql, name);
    }
    cache.used.insert(sql, ++cache.clock);
    const QString text = executeText(name, values, database().driver());
    if (send(q, text))
        return true;
    // A table changed under the statement so that its rows would change
    // shape: prepare it afresh. Inside a transaction the failure stands (the
    // transaction is spoilt); the next run outside one prepares it again.
    if (!m_inTransaction && q.lastError().nativeErrorCode() == QLatin1String("0A000")) {
        cache.names.remove(sql);
        cache.used.remove(sql);
        QSqlQuery free(database());
        send(free, QStringLiteral("DEALLOCATE ") + name);
        return runPrepared(sql, values, q);
    }
    return false;
}

// Frees the least recently used prepared statements of this session while
// it holds too many.
void Connection::freeLeastUsed()
{
    PreparedStatements &cache = threadPool().prepared[m_name];
    while (cache.names.size() >= kPreparedPerSession) {
        auto oldest = cache.used.cbegin();
        for (auto it = cache.used.cbegin(); it != cache.used.cend(); ++it)
            if (it.value() < oldest.value())
                oldest = it;
        const QString sql = oldest.key();
        QSqlQuery free(database());
        send(free, QStringLiteral("DEALLOCATE ") + cache.names.take(sql));
        cache.used.remove(sql);
    }
}

void Connection::endTransaction()
{
    m_inTransaction = false;
}

namespace {

// "yyyy-MM-dd" at the start of a stored text, or an invalid date.
QDate isoDay(const unsigned char *t, int n)
{
    if (!t || n < 10 || t[4] != '-' || t[7] != '-')
        return QDate();
    int v[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (int k = from[i]; k < from[i] + len[i]; ++k) {
            if (t[k] < '0' || t[k] > '9')
                return QDate();
            v[i] = v[i] * 10 + (t[k] - '0');
        }
    return QDate(v[0], v[1], v[2]);
}

// Binds a value the way Qt's SQLite driver does: texts (and dates as
// "yyyy-MM-dd") as text, whole numbers as integers.
int bindSqlite(sqlite3_stmt *st, int at, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(st, at);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(st, at, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        return sqlite3_bind_text(st, at, v.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                 SQLITE_TRANSIENT);
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text64(st, at, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

} // namespace

void *nativeHandle(const QSqlDatabase &db, std::initializer_list<const char *> typeNames)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid())
        return nullptr;
    for (const char *name : typeNames)
        if (qstrcmp(handle.typeName(), name) == 0)
            return *static_cast<void *const *>(handle.constData());
    return nullptr;
}

pg_conn *postgresHandle(const QSqlDatabase &db)
{
    // Qt names the type after libpq's struct: "pg_conn*" ("PGconn*" in its
    // documentation).
    return static_cast<pg_conn *>(nativeHandle(db, {"pg_conn*", "PGconn*"}));
}

namespace {

// libpq's calls for the rows of a PostgreSQL scan: scanPostgres has loaded
// them before there is a row.
const LibPq &pqRows()
{
    return *libPq();
}

} // namespace

bool ScanRow::isNull(int column) const
{
    if (m_stmt)
        return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
    return pqRows().PQgetisnull(m_pg, m_row, column) != 0;
}

std::string_view ScanRow::text(int column) const
{
    if (m_stmt) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return t ? std::string_view(t, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
    }
    const LibPq &pq = pqRows();
    return {pq.PQgetvalue(m_pg, m_row, column), size_t(pq.PQgetlength(m_pg, m_row, column))};
}

qint64 ScanRow::integer(int column) const
{
    if (m_stmt)
        return sqlite3_column_int64(m_stmt, column);
    return std::strtoll(pqRows().PQgetvalue(m_pg, m_row, column), nullptr, 10);
}

QDate ScanRow::date(int column) const
{
    if (m_stmt)
        return isoDay(sqlite3_column_text(m_stmt, column), sqlite3_column_bytes(m_stmt, column));
    // Qt's driver sets the session's DateStyle to ISO: "yyyy-MM-dd".
    const LibPq &pq = pqRows();
    return isoDay(reinterpret_cast<const unsigned char *>(pq.PQgetvalue(m_pg, m_row, column)),
                  pq.PQgetlength(m_pg, m_row, column));
}

bool Connection::scan(const QString &sql, const QVariantList &values, const std::function<void(const ScanRow &)> &each)
{
    if (!isSingleStatement(sql)) {
        m_error = QStringLiteral("一次只能执行一条语句。");
        return false;
    }
    if (!onCurrentFile() || !onLiveSession())
        return false;
    const QSqlDatabase db = database();
    pg_conn *pg = postgresHandle(db);
    auto *lib = static_cast<sqlite3 *>(nativeHandle(db, {"sqlite3*"}));
    if (!pg && !lib) {
        m_error = QStringLiteral("数据库连接已关闭。");
        return false;
    }
    observe(sql, values);
    ++threadPool().roundTrips;
    if (!pg)
        return scanSqlite(lib, sql, values, each);
    // A session that turns out to have ended before the first row: once
    // more on a fresh one, as a SELECT of exec().
    bool handed = false;
    const bool ok = scanPostgres(pg, sql, values, [&](const ScanRow &row) {
        handed = true;
        each(row);
    });
    if (!ok && !handed && mayTakeFreshSession() && takeFreshSession())
        return scan(sql, values, each);
    return ok;
}

bool Connection::scanPostgres(pg_conn *pg, const QString &sql, const QVariantList &values,
                              const std::function<void(const ScanRow &)> &each)
{
    // The values go apart from the statement, as text in the server's
    // input forms (dates "yyyy-MM-dd").
    std::vector<QByteArray> texts;
    std::vector<const char *> params;
    texts.reserve(size_t(values.size()));
    for (const QVariant &v : values) {
        if (v.isNull()) {
            params.push_back(nullptr);
            continue;
        }
        texts.push_back(inputText(v).value_or(v.toString().toUtf8()));
        params.push_back(texts.back().constData());
    }
    const LibPq *pq = libPq();
    if (!pq) {
        m_error = QStringLiteral("无法载入PostgreSQL的客户端库：%1").arg(libPqError());
        return false;
    }
    const QByteArray text = numberedPlaceholders(sql).toUtf8();
    if (!pq->PQsendQueryParams(pg, text.constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0)) {
        m_error = failedStatement(m_name, m_dialect, QString::fromUtf8(pq->PQerrorMessage(pg)).trimmed(), QString(),
                                  &m_failure, {m_inTransaction, false});
        return false;
    }
    // Row by row; should the mode not take, the rows come in one result
    // and are handed over from there.
    pq->PQsetSingleRowMode(pg);
    // Every result is taken, whatever happens, so that the session is free
    // for the next statement.
    struct Results {
        const LibPq *pq;
        PGconn *pg;
        PGresult *current = nullptr;
        PGresult *next() { clear(); return current = pq->PQgetResult(pg); }
        void clear() { if (current) pq->PQclear(current); current = nullptr; }
        ~Results() { while (next()) {} }
    } results{pq, pg};
    ScanRow row;
    bool ok = true;
    while (PGresult *r = results.next()) {
        switch (pq->PQresultStatus(r)) {
        case PGRES_SINGLE_TUPLE:
        case PGRES_TUPLES_OK:
            row.m_pg = r;
            for (row.m_row = 0; row.m_row < pq->PQntuples(r); ++row.m_row)
                each(row);
            break;
        case PGRES_COMMAND_OK:
            break;
        default:
            if (ok)
                m_error = failedStatement(m_name, m_dialect, QString::fromUtf8(pq->PQresultErrorMessage(r)).trimmed(),
                                          QString::fromLatin1(pq->PQresultErrorField(r, PG_DIAG_SQLSTATE)),
                                          &m_failure, {m_inTransaction, false}, errorObject(pq, r));
            ok = false;
        }
    }
    return ok;
}

bool Connection::scanSqlite(sqlite3 *lib, const QString &sql, const QVariantList &values,
                            const std::function<void(const ScanRow &)> &each)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    int rc = sqlite3_prepare_v2(lib, text.constData(), int(text.size()), &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> st(raw, &sqlite3_finalize);
    if (rc == SQLITE_OK && sqlite3_bind_parameter_count(raw) != values.size()) {
        m_error = QStringLiteral("语句的参数个数（%1）与所给的值（%2）不符。")
                      .arg(sqlite3_bind_parameter_count(raw))
                      .arg(values.size());
        return false;
    }
    for (int i = 0; rc == SQLITE_OK && i < values.size(); ++i)
        rc = bindSqlite(raw, i + 1, values[i]);
    if (rc != SQLITE_OK) {
        m_error = failedStatement(m_name, m_dialect, QString::fromUtf8(sqlite3_errmsg(lib)), QString::number(rc),
                                  &m_failure);
        return false;
    }
    ScanRow row;
    row.m_stmt = raw;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        each(row);
    if (rc != SQLITE_DONE) {
        m_error = failedStatement(m_name, m_dialect, QString::fromUtf8(sqlite3_errmsg(lib)), QString::number(rc),
                                  &m_failure);
        return false;
    }
    return true;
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
    bool ok;
    if (m_dialect.isPostgres()) {
        if (!onLiveSession())
            return false;
        // Again on a fresh session, once, when the session had ended.
        do {
            QSqlDatabase db = database();
            observe(QStringLiteral("BEGIN"));
            ++threadPool().roundTrips;
            ok = db.transaction();
            if (!ok)
                m_error = failedStatement(m_name, m_dialect, describe(db.lastError()), db.lastError().nativeErrorCode(),
                                          &m_failure);
        } while (!ok && mayTakeFreshSession() && takeFreshSession());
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
    observe(QStringLiteral("COMMIT"));
    ++threadPool().roundTrips;
    bool ok;
    bool undone = false; // the server has ended the transaction itself
    if (m_dialect.isPostgres()) {
        // As a statement, so that a session ended under it keeps the
        // server's code (the driver's own COMMIT loses it to libpq's words
        // about the closed connection). A transaction a failed statement
        // spoilt is answered "ROLLBACK".
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("COMMIT"));
        const pg_result *r = ok ? postgresResult(q) : nullptr;
        if (r && qstrcmp(libPq()->PQcmdStatus(const_cast<pg_result *>(r)), "ROLLBACK") == 0) {
            ok = false;
            undone = true;
            m_error = QStringLiteral("事务中有语句失败，整个事务已经撤销，没有保存任何修改。");
            m_failure = ConnectFailure::Other;
        } else if (!ok) {
            m_error = failedStatement(m_name, m_dialect, describe(q.lastError()), q.lastError().nativeErrorCode(),
                                      &m_failure, {true, true});
        }
    } else {
        ok = db.commit();
        if (!ok)
            m_error = failedStatement(m_name, m_dialect, describe(db.lastError()), db.lastError().nativeErrorCode(),
                                      &m_failure, {true, true});
    }
    if (!ok && !undone) {
        ++threadPool().roundTrips;
        db.rollback();
    }
    endTransaction();
    return ok;
}

void Connection::rollback()
{
    if (!m_inTransaction)
        return;
    observe(QStringLiteral("ROLLBACK"));
    ++threadPool().roundTrips;
    database().rollback();
    endTransaction();
}

QStringList embeddedFolders(const QString &databaseFile)
{
    // Where SQLite puts its temporary files (sorts, statement journals):
    // the first of these folders that this user may write to.
    QString temporary;
    QStringList places{qEnvironmentVariable("SQLITE_TMPDIR"), qEnvironmentVariable("TMPDIR"),
                       QStringLiteral("/var/tmp"), QStringLiteral("/usr/tmp"), QStringLiteral("/tmp")};
    for (const QString &p : std::as_const(places)) {
        const QFileInfo info(p);
        if (!p.isEmpty() && info.isDir() && info.isWritable() && info.isExecutable()) {
            temporary = info.absoluteFilePath();
            break;
        }
    }
    QStringList folders{QFileInfo(databaseFile).absolutePath()};
    if (!temporary.isEmpty())
        folders << temporary;
    return folders;
}

ConnectFailure embeddedFailure(int sqliteCode, const QString &databaseFile)
{
    return failureForSqliteCode(sqliteCode, embeddedFolders(databaseFile));
}

QString embeddedDiskFullLead(const QString &databaseFile)
{
    return diskFullLead(fullFolders(embeddedFolders(databaseFile)));
}

void setConnectTimeoutSeconds(int seconds)
{
    g_connectTimeoutSeconds = qMax(2, seconds);
}

int connectTimeoutSeconds()
{
    return g_connectTimeoutSeconds.load();
}

void setStatementObserver(StatementObserver observer)
{
    g_statementObserver = observer;
}

namespace pool {
void setEnabled(bool on)
{
    g_poolEnabled = on;
    if (!on)
        threadPool().dropAll();
}
bool enabled() { return g_poolEnabled; }
void setTrustedIdleMs(int ms) { g_trustedIdleMs = ms; }
int livenessChecks() { return threadPool().livenessChecks; }
qint64 roundTrips() { return threadPool().roundTrips; }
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
