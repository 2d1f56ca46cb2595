#include "utilities/dbkeeper/dbtasks.h"

#include "common/database.h"
#include "common/libpq.h"
#include "common/privatefile.h"
#include "common/schema.h"

#include <QSet>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <atomic>
#include <memory>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace korvel::dbkeeper {

namespace {

std::atomic<int> g_restoreLockWaitMs{10000};
std::function<void(const QString &)> g_swapStep;

// The first key of the session locks that mark running restores.
constexpr int kRestoreLockClass = 74612;
// The first key of the session locks of the runs that look at a restore's
// name (NameLook).
constexpr int kLookLockClass = 74613;
// How long a run waits for another one that looks at a restore's name: a
// sweep holds it for a moment, a run that finishes a swap for a rename and
// the drop of the old copy.
constexpr int kLookWaitMs = 10000;

TaskResult fail(const QString &error, ConnectFailure failure = ConnectFailure::Other)
{
    TaskResult r;
    r.error = error;
    r.failure = failure;
    return r;
}

TaskResult failOn(const Connection &c) { return fail(c.errorText(), c.failure()); }

// A failure with the lines of what was done before it (swaps of earlier
// restores finished or undone): they go before its reason, but after the
// words of a full disk, whose first line leads the failure report
// (failureReport()).
TaskResult withEarlierNotes(TaskResult r, const QStringList &notes)
{
    if (r.ok || notes.isEmpty())
        return r;
    const QString lines = notes.join(QLatin1Char('\n'));
    if (r.failure != ConnectFailure::DiskFull) {
        r.error = lines + QLatin1Char('\n') + r.error;
        return r;
    }
    const QString rest = r.error.section(QLatin1Char('\n'), 1);
    r.error = r.error.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n') + lines
        + (rest.isEmpty() ? QString() : QLatin1Char('\n') + rest);
    return r;
}

// The words for a library of a later release of this system: it is no
// foreign file, and the newer program restores it.
QString newerLibraryText(int version)
{
    return kNewerLibrary
        + QStringLiteral("：它的数据库结构版本（%1）比本程序的（%2）新。"
                         "请先安装新版本的本系统，再用新版本的数据库处理工具恢复这个备份。")
        .arg(version)
        .arg(currentSchemaVersion());
}

TaskResult success(const QString &file = QString())
{
    TaskResult r;
    r.ok = true;
    r.file = file;
    return r;
}

ConnectionSpec onDatabase(ConnectionSpec login, const QString &database)
{
    login.database = database;
    return login;
}

// Replaces `to` with `from` in one step (the file system's rename).
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = QStringLiteral("无法把 %1 改名为 %2").arg(from, to);
        return false;
    }
    return true;
}

// The server of a login as host and port (0: the default).
void splitServer(const ConnectionSpec &login, QString *host, int *port)
{
    *host = login.server.trimmed();
    *port = 0;
    int sep = host->lastIndexOf(QLatin1Char(','));
    if (sep < 0 && host->count(QLatin1Char(':')) == 1)
        sep = host->indexOf(QLatin1Char(':'));
    if (sep > 0) {
        *port = host->mid(sep + 1).trimmed().toInt();
        *host = host->left(sep).trimmed();
    }
}

// The environment the PostgreSQL tools connect with: the password travels
// here, never on their command line.
QProcessEnvironment toolEnvironment(const ConnectionSpec &login)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString host;
    int port = 0;
    splitServer(login, &host, &port);
    if (port > 0)
        env.insert(QStringLiteral("PGPORT"), QString::number(port));
    if (!host.isEmpty())
        env.insert(QStringLiteral("PGHOST"), host);
    if (!login.dsn.isEmpty())
        env.insert(QStringLiteral("PGSERVICE"), login.dsn);
    if (!login.user.isEmpty())
        env.insert(QStringLiteral("PGUSER"), login.user);
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!login.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), login.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(kTaskConnectTimeoutSeconds));
    // The session options of the suite's own connections are not the tools'.
    env.remove(QStringLiteral("PGOPTIONS"));
    return env;
}

// Runs a PostgreSQL tool with its arguments apart (no shell).
bool runTool(const QString &program, const QStringList &args, const QProcessEnvironment &env, QString *error)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    endWithParent(p);
    p.start(program, args);
    if (!p.waitForStarted()) {
        *error = QStringLiteral("无法启动 %1：%2").arg(program, p.errorString());
        return false;
    }
    p.closeWriteChannel();
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString out = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        *error = out.isEmpty() ? QStringLiteral("%1 失败（退出码 %2）").arg(program).arg(p.exitCode()) : out;
        return false;
    }
    return true;
}

// One line to the system log (the daemon facility, as DbKeeper).
void toSystemLog(const QString &line, int priority)
{
    const QByteArray text = line.toUtf8();
    openlog("DbKeeper", LOG_PID, LOG_DAEMON);
    syslog(priority, "%s", text.constData());
    closelog();
}

// A tool's failure in the librarian's words: a connection the server
// refused gets the lead of that failure (probed again with the tool's login),
// a backup file pg_restore cannot read the one of a damaged or a foreign
// file, anything else the task's general lead; the tool's own text follows.
TaskResult toolFailure(const ConnectionSpec &login, const QString &database, bool restoring, const QString &detail)
{
    if (detail.contains(QLatin1String("connection to server")) || detail.contains(QLatin1String("connection to database"))) {
        PostgresParams params;
        splitServer(login, &params.host, &params.port);
        params.user = login.user;
        params.password = login.password;
        params.database = database;
        params.service = login.dsn;
        params.connectTimeoutSeconds = kTaskConnectTimeoutSeconds;
        const ConnectFailure failure = probePostgresFailure(params);
        if (const QString lead = connectFailureLead(failure); !lead.isEmpty())
            return fail(lead + detail, failure);
    }
    if (restoring) {
        // What the roles checks before the restore did not foresee: the
        // server's own words go to the system log, not to the librarian.
        const bool rights = detail.contains(QLatin1String("must be member of role"))
            || detail.contains(QLatin1String("must be able to SET ROLE")) || detail.contains(QLatin1String("must be owner of"))
            || detail.contains(QLatin1String("permission denied"))
            || (detail.contains(QLatin1String("role \"")) && detail.contains(QLatin1String("does not exist")));
        if (rights) {
            toSystemLog(QStringLiteral("恢复数据库失败：") + QString(detail).replace(QLatin1Char('\n'), QLatin1Char(' ')), LOG_ERR);
            return fail(QStringLiteral("本登录用户的权限不足以恢复这个备份：备份中对象的所有者或授权涉及本用户不能代表的角色。"
                                       "请由超级用户(如 postgres)来恢复（系统日志 journalctl -t DbKeeper 中有服务器的原话）。"));
        }
        const bool foreign = (detail.contains(QLatin1String("not appear to be a valid archive"))
                              && !detail.contains(QLatin1String("too short")))
            || detail.contains(QLatin1String("text format dump")) || detail.contains(QLatin1String("unsupported version"));
        if (foreign)
            return fail(kNotOurDatabase + detail);
        static const char *const damaged[] = {"input file", "archive", "end of file", "corrupt", "uncompress",
                                              "compressed data", "data block"};
        for (const char *d : damaged)
            if (detail.contains(QLatin1String(d)))
                return fail(QStringLiteral("备份文件已损坏：") + detail);
        return fail(QStringLiteral("恢复备份文件失败：") + detail);
    }
    return fail(QStringLiteral("备份数据库失败：") + detail);
}


QString uniqueSuffix()
{
    return QStringLiteral("%1_%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
}

// Opens the maintenance database without giving it the suite's schema.
bool openMaintenance(Connection &c, const ConnectionSpec &login)
{
    return c.open(onDatabase(login, kMaintenanceDatabase).toString(), false);
}

bool databaseExists(Connection &c, const QString &name, bool *exists)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}, &q))
        return false;
    *exists = q.next();
    return true;
}

// PostgreSQL cuts longer names to 63 bytes without failing: the task would
// make or replace a database of another name than the one typed.
bool nameFits(const QString &name, TaskResult *r)
{
    if (name.toUtf8().size() <= 63)
        return true;
    *r = fail(QStringLiteral("数据库名称【%1】太长：PostgreSQL的数据库名称最多63个字节。").arg(name));
    return false;
}

// What CREATE DATABASE is given after the name for a library: nothing (or
// the empty template0, for a restore) where the template it copies holds
// UTF-8 text under a ctype that knows letters beyond ASCII; otherwise UTF-8
// from template0, sorted by code point ("C", as SQLite sorts) under the
// server's C.UTF-8 (or "C" where it has none). A server made with
// initdb --locale=C gives a plain CREATE DATABASE SQL_ASCII, whose text is
// bytes (a column's width counts bytes, no letter case beyond ASCII), and
// under the ctype "C" pg_trgm takes no Chinese character for a letter, so
// that the catalogue's trigram index serves no Chinese fragment.
bool libraryDatabaseOptions(Connection &c, bool forRestore, QString *options)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT pg_encoding_to_char(d.encoding) = 'UTF8' AND d.datctype NOT IN ('C', 'POSIX'), "
                               "(SELECT l.collctype FROM pg_collation l WHERE l.collprovider = 'c' "
                               "AND l.collencoding IN (-1, pg_char_to_encoding('UTF8')) "
                               "AND lower(replace(l.collctype, '-', '')) = 'c.utf8' ORDER BY l.collctype LIMIT 1) "
                               "FROM pg_database d WHERE d.datname = ?"),
                {forRestore ? QStringLiteral("template0") : QStringLiteral("template1")}, &q)
        || !q.next())
        return false;
    if (q.value(0).toBool()) {
        *options = forRestore ? QStringLiteral(" TEMPLATE template0") : QString();
        return true;
    }
    QString ctype = q.value(1).isNull() ? QStringLiteral("C") : q.value(1).toString();
    ctype.replace(QLatin1Char('\''), QStringLiteral("''"));
    *options = QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE '%1'").arg(ctype);
    return true;
}

TaskResult createPostgres(const ConnectionSpec &login, const QString &name)
{
    TaskResult tooLong;
    if (!nameFits(name, &tooLong))
        return tooLong;
    Connection c;
    if (!openMaintenance(c, login))
        return failOn(c);
    // A restore cut off in its swap left the name empty: it is finished
    // (or undone) first, and a name that still waits for its restored copy
    // is no name to make a new library under.
    const QStringList notes = finishInterruptedRestores(c);
    QString why;
    if (pendingSwap(c, name, &why))
        return withEarlierNotes(fail(why), notes);
    bool exists = false;
    if (!databaseExists(c, name, &exists))
        return withEarlierNotes(failOn(c), notes);
    if (exists)
        return withEarlierNotes(fail(QStringLiteral("数据库【%1】已经存在。").arg(name)), notes);
    QString options;
    if (!libraryDatabaseOptions(c, false, &options)
        || !c.exec(QStringLiteral("CREATE DATABASE %1%2").arg(quoteIdentifier(name), options)))
        return withEarlierNotes(failOn(c), notes);
    Connection made;
    if (!made.open(onDatabase(login, name).toString(), true)) {
        const TaskResult r = failOn(made);
        // The database made just now holds no library (its schema is made
        // in one transaction): it goes again, so that the task can be run
        // once more (a full disk), unless a session came onto it meanwhile.
        made.close();
        pool::clear();
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoteIdentifier(name)));
        return withEarlierNotes(r, notes);
    }
    TaskResult r = success();
    r.note = notes.join(QLatin1Char('\n'));
    return r;
}

TaskResult createSQLite(const ConnectionSpec &login)
{
    if (QFileInfo::exists(login.database))
        return fail(QStringLiteral("数据库文件【%1】已经存在。").arg(login.database));
    Connection made;
    if (!made.open(login.toString(), true, true))
        return failOn(made);
    return success();
}

// Why the tables and marker a database holds are not a library of this
// suite (librarySchemaFault()); empty when they are.
QString judgeLibrary(const QStringList &tables, int version)
{
    // No marker (its callers give 0 then): no library of this suite at all.
    if (version < 1)
        return kNotOurDatabase;
    // A library of this system, only of a later release.
    if (version > currentSchemaVersion())
        return newerLibraryText(version);
    const QString fault = librarySchemaFault(version, tables);
    return fault.isEmpty() ? QString() : kNotOurDatabase + fault;
}

// judgeLibrary() on a PostgreSQL database; *error is set (and false
// answered) when the catalogue cannot be read.
bool checkLibrary(Connection &c, QString *fault, QString *error)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                               "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'"),
                {}, &q)) {
        *error = c.errorText();
        return false;
    }
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    int version = 0;
    if (tables.contains(QStringLiteral("korvel_schema"), Qt::CaseInsensitive)) {
        QSqlQuery v;
        if (!c.exec(storedVersionQuery(), {}, &v) || !v.next()) {
            *error = c.errorText();
            return false;
        }
        version = v.value(0).toInt();
    }
    *fault = judgeLibrary(tables, version);
    return true;
}

// The PostgreSQL server's data folder; empty when this login may not read
// its name.
QString dataFolderOf(Connection &c)
{
    return c.scalar(QStringLiteral("SELECT current_setting('data_directory')")).toString();
}

// Runs pg_restore with the arguments and answers what it wrote.
bool pgRestoreOutput(const QStringList &args, const QProcessEnvironment &env, QByteArray *out, QString *error)
{
    QProcess p;
    p.setProcessEnvironment(env);
    endWithParent(p);
    p.start(postgresTool(QStringLiteral("pg_restore")), args);
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (error->isEmpty())
            *error = QStringLiteral("无法读取备份文件的目录：%1").arg(p.errorString());
        return false;
    }
    *out = p.readAllStandardOutput();
    return true;
}

// The roles named in a list of them as pg_dump writes it ("a, \"B c\"",
// PUBLIC left out).
QStringList rolesIn(const QString &text)
{
    QStringList roles;
    int i = 0;
    while (i < text.size()) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char(',') || ch.isSpace()) {
            ++i;
            continue;
        }
        QString role;
        if (ch == QLatin1Char('"')) {
            for (++i; i < text.size(); ++i) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                        role += QLatin1Char('"');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                role += text.at(i);
            }
        } else {
            while (i < text.size() && text.at(i) != QLatin1Char(',') && !text.at(i).isSpace())
                role += text.at(i++);
            if (role == QLatin1String("PUBLIC"))
                continue;
        }
        roles << role;
    }
    return roles;
}

// The owner of the library's tables when the line of an archive's table of
// contents is the entry of table libuse; else empty.
QString libraryOwnerIn(const QString &line)
{
    static const QRegularExpression library(QStringLiteral("^\\d+; \\d+ \\d+ TABLE \\S+ libuse (\\S+)$"));
    const QRegularExpressionMatch m = library.match(line);
    return m.hasMatch() ? m.captured(1) : QString();
}

// What a custom-format archive says of roles: its table of contents (as
// pg_restore --list writes it), the owner of every object, the owner of the
// library's tables, and each grant entry with the roles its statements name.
struct ArchiveRoles {
    struct Statement {
        QString sql;         // one GRANT, REVOKE or ALTER DEFAULT PRIVILEGES, as the archive has it
        QStringList roles;   // every role it names
    };
    struct Grant {
        int line = 0;             // its line in `toc`
        QSet<QString> grantees;   // given or taken rights (TO, FROM)
        QSet<QString> actors;     // acted as (FOR ROLE, SET SESSION AUTHORIZATION, GRANTED BY)
        bool asSession = false;   // SET SESSION AUTHORIZATION: a superuser's alone
        QList<Statement> statements;
    };
    QStringList toc;
    QSet<QString> owners;
    QString libraryOwner;
    QList<Grant> grants;
};

// Reads the archive's roles: the table of contents for the owners
// ("<id>; <oid> <oid> <type> <schema> <name> <owner>"; an entry without an
// owner ends in a blank), then the statements of its grant entries (ACL,
// DEFAULT ACL), which pg_restore writes under a heading that names each.
bool readArchiveRoles(const QString &file, const ConnectionSpec &login, ArchiveRoles *archive, QString *error)
{
    const QProcessEnvironment env = toolEnvironment(login);
    QByteArray out;
    if (!pgRestoreOutput({QStringLiteral("--list"), file}, env, &out, error))
        return false;
    archive->toc = QString::fromUtf8(out).split(QLatin1Char('\n'));
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ .* (\\S+)$"));
    static const QRegularExpression grant(QStringLiteral("^\\d+; \\d+ \\d+ (ACL|DEFAULT ACL) (\\S+) (.*) \\S*$"));
    QHash<QString, int> grantLines; // "<schema> <name>" -> index in archive->grants
    QStringList grantToc;
    for (int i = 0; i < archive->toc.size(); ++i) {
        const QString &line = archive->toc.at(i);
        if (const QRegularExpressionMatch m = entry.match(line); m.hasMatch())
            archive->owners.insert(m.captured(1));
        if (const QString owner = libraryOwnerIn(line); !owner.isEmpty())
            archive->libraryOwner = owner;
        if (const QRegularExpressionMatch m = grant.match(line); m.hasMatch()) {
            grantLines.insert(m.captured(2) + QLatin1Char(' ') + m.captured(3), archive->grants.size());
            ArchiveRoles::Grant g;
            g.line = i;
            archive->grants.append(g);
            grantToc << line;
        }
    }
    if (grantToc.isEmpty())
        return true;
    QTemporaryFile list;
    if (!list.open() || list.write((grantToc.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !list.flush()) {
        *error = QStringLiteral("无法写入临时文件：%1").arg(list.errorString());
        return false;
    }
    if (!pgRestoreOutput({QStringLiteral("--use-list=%1").arg(list.fileName()), QStringLiteral("--file=-"), file}, env,
                         &out, error))
        return false;
    static const QRegularExpression heading(
        QStringLiteral("^-- Name: (.*); Type: (?:ACL|DEFAULT ACL); Schema: (\\S+); Owner: .*$"));
    static const QRegularExpression forRole(QStringLiteral("^ALTER DEFAULT PRIVILEGES FOR ROLE (\"(?:[^\"]|\"\")+\"|\\S+) "));
    ArchiveRoles::Grant *current = nullptr;
    for (QString line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch()) {
            const int at = grantLines.value(m.captured(2) + QLatin1Char(' ') + m.captured(1), -1);
            current = at < 0 ? nullptr : &archive->grants[at];
            continue;
        }
        if (!current || line.startsWith(QLatin1String("--")) || !line.endsWith(QLatin1Char(';')))
            continue;
        line.chop(1);
        if (line.startsWith(QLatin1String("SET SESSION AUTHORIZATION "))) {
            current->asSession = true;
            for (const QString &r : rolesIn(line.mid(26)))
                current->actors.insert(r);
            continue;
        }
        ArchiveRoles::Statement statement{line, {}};
        if (const QRegularExpressionMatch m = forRole.match(line); m.hasMatch()) {
            for (const QString &r : rolesIn(m.captured(1))) {
                current->actors.insert(r);
                statement.roles << r;
            }
            line = line.mid(line.indexOf(QLatin1String(" GRANT ")) >= 0 ? line.indexOf(QLatin1String(" GRANT ")) + 1
                                                                          : line.indexOf(QLatin1String(" REVOKE ")) + 1);
        }
        QString roles;
        if (line.startsWith(QLatin1String("GRANT ")))
            roles = line.mid(line.lastIndexOf(QLatin1String(" TO ")) + 4);
        else if (line.startsWith(QLatin1String("REVOKE ")))
            roles = line.mid(line.lastIndexOf(QLatin1String(" FROM ")) + 6);
        else
            continue; // set_config and the like
        if (const int by = roles.indexOf(QLatin1String(" GRANTED BY ")); by >= 0) {
            for (const QString &r : rolesIn(roles.mid(by + 12))) {
                current->actors.insert(r);
                statement.roles << r;
            }
            roles.truncate(by);
        }
        for (const char *tail : {" WITH GRANT OPTION", " CASCADE"})
            if (roles.endsWith(QLatin1String(tail)))
                roles.chop(int(qstrlen(tail)));
        for (const QString &r : rolesIn(roles)) {
            current->grantees.insert(r);
            statement.roles << r;
        }
        current->statements << statement;
    }
    return true;
}

// The sessions on a database other than this one, as the librarian reads
// them: user, client address and application. Only sessions of a role: the
// server ends its own workers on the database (an autovacuum worker, which
// has none) when the database is renamed or dropped. Another role's row
// hides its kind (backend_type) from a login that is no superuser, but not
// its role.
struct Session {
    qint64 pid;
    QString text;
};

bool otherSessions(Connection &c, const QString &database, QList<Session> *sessions)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT pid, usename, client_addr::text, application_name FROM pg_stat_activity "
                               "WHERE datname = ? AND pid <> pg_backend_pid() AND usesysid IS NOT NULL"),
                {database}, &q))
        return false;
    while (q.next()) {
        const QString address = q.value(2).isNull() ? QStringLiteral("本机或不详") : q.value(2).toString();
        const QString program = q.value(3).toString().isEmpty() ? QStringLiteral("不详") : q.value(3).toString();
        sessions->append({q.value(0).toLongLong(),
                          QStringLiteral("用户 %1（地址 %2，程序 %3）").arg(q.value(1).toString(), address, program)});
    }
    return true;
}

// Ends every other session on the database, each on its own (one refused
// end does not keep the others). Answers the sessions this login may not
// end: those of another role without the right to end them (SQLSTATE
// 42501).
QStringList endOtherSessions(Connection &c, const QString &database)
{
    QList<Session> sessions;
    otherSessions(c, database, &sessions);
    QStringList kept;
    for (const Session &s : std::as_const(sessions))
        if (!c.exec(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {s.pid}))
            kept << s.text;
    return kept;
}

QString keptByText(const QString &database, const QStringList &kept)
{
    return QStringLiteral("数据库【%1】上还有以下连接，本用户无权结束它们，恢复的数据库因此不能替代它：%2。"
                          "请先让这些程序退出，或者由数据库的超级用户(如 postgres)来恢复。")
        .arg(database, kept.join(QStringLiteral("；")));
}

// The mark a restore puts on the library before it renames it aside
// (korvel_old_<suffix>): its suffix and the library's name, so that an
// interrupted swap can be finished or undone.
const QString kSwapMark = QStringLiteral("korvel-swap:");
// The mark a restore puts on its complete copy before the swap begins; it
// goes with the copy when the copy takes the library's name, and is taken
// off once the old copy is gone. Only a database that carries it under the
// library's name is the restored copy: a database made again under that
// name after a kill (createdb) carries none.
const QString kRestoredMark = QStringLiteral("korvel-restored:");

QString swapMark(const QString &suffix, const QString &name) { return kSwapMark + suffix + QLatin1Char(':') + name; }

QString restoredMark(const QString &suffix, const QString &name)
{
    return kRestoredMark + suffix + QLatin1Char(':') + name;
}

bool setComment(Connection &c, const QString &database, const QString &comment)
{
    return c.exec(QStringLiteral("COMMENT ON DATABASE %1 IS %2")
               .arg(quoteIdentifier(database),
                    comment.isEmpty() ? QStringLiteral("NULL")
                                      : QLatin1Char('\'') + QString(comment).replace(QLatin1Char('\''), QStringLiteral("''"))
                                            + QLatin1Char('\'')));
}

// The comment of a database (its mark), empty when it has none or is not there.
QString commentOf(Connection &c, const QString &database)
{
    return c.scalar(QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = ?"),
                    {database})
        .toString();
}

bool exists(Connection &c, const QString &name)
{
    bool there = false;
    return databaseExists(c, name, &there) && there;
}

void allowConnections(Connection &c, const QString &db, bool allow)
{
    c.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
               .arg(quoteIdentifier(db), allow ? QStringLiteral("true") : QStringLiteral("false")));
}

bool renameDatabase(Connection &c, const QString &from, const QString &to)
{
    return c.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoteIdentifier(from), quoteIdentifier(to)));
}

// A role on the server as a restore sees it.
struct Role {
    bool exists = false;
    bool canLogin = false;
    bool usable = false; // the login may act as it: SET ROLE, objects given to it
};

bool roleOf(Connection &c, const QString &name, Role *role)
{
    // Membership is what SET ROLE and an owner change ask for; from
    // PostgreSQL 16 on a membership may withhold SET.
    const int version = c.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int")).toInt();
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT rolcanlogin, pg_has_role(oid, ?) FROM pg_roles WHERE rolname = ?"),
                {version >= 160000 ? QStringLiteral("SET") : QStringLiteral("MEMBER"), name}, &q))
        return false;
    *role = Role();
    if (q.next()) {
        role->exists = true;
        role->canLogin = q.value(0).toBool();
        role->usable = q.value(1).toBool();
    }
    return true;
}

// The restoring login.
struct Login {
    QString name;
    bool superuser = false;
    bool createRole = false;
};

bool loginOf(Connection &c, Login *me)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT rolname, rolsuper, rolcreaterole FROM pg_roles WHERE rolname = current_user"), {}, &q)
        || !q.next())
        return false;
    me->name = q.value(0).toString();
    me->superuser = q.value(1).toBool();
    me->createRole = q.value(2).toBool();
    return true;
}

// Why a name cannot be a new role's, or empty.
QString roleNameFault(const QString &role)
{
    if (role.toUtf8().size() > 63)
        return QStringLiteral("角色名称【%1】太长：PostgreSQL的角色名称最多63个字节。").arg(role);
    if (role.startsWith(QLatin1String("pg_")))
        return QStringLiteral("角色名称【%1】不能以 pg_ 开头。").arg(role);
    for (const char *word : {"public", "none", "current_role", "current_user", "session_user"})
        if (role.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return QStringLiteral("【%1】是PostgreSQL的保留字，不能用作角色名称。").arg(role);
    return QString();
}

// Makes a role that logs in with the password. The password reaches the
// server only as its verifier (hashed here as the server asks), never in
// the statement's text, which the server may log. *failure tells a full
// disk.
bool createLoginRole(Connection &c, const QString &role, const QString &password, QString *error,
                     ConnectFailure *failure)
{
    const LibPq *pq = libPq();
    pg_conn *conn = postgresHandle(c.database());
    if (!pq || !conn) {
        *error = pq ? QStringLiteral("没有打开的数据库连接") : libPqError();
        return false;
    }
    char *verifier = pq->PQencryptPasswordConn(conn, password.toUtf8().constData(), role.toUtf8().constData(), nullptr);
    if (!verifier) {
        *error = QString::fromUtf8(pq->PQerrorMessage(conn)).trimmed();
        return false;
    }
    QString literal = QString::fromUtf8(verifier);
    pq->PQfreemem(verifier);
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (!c.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(quoteIdentifier(role), literal))) {
        *error = c.errorText();
        *failure = c.failure();
        return false;
    }
    return true;
}

// Gives the desks' role what the desks need in a restored library whose
// objects belong to another role: to connect, to read and write every
// table and to use every sequence of each of its schemas. *failure tells a
// full disk.
bool grantDesksRights(const ConnectionSpec &login, const QString &database, const QString &role, QString *error,
                      ConnectFailure *failure)
{
    Connection copy;
    if (!copy.open(onDatabase(login, database).toString(), false)) {
        *error = copy.errorText();
        *failure = copy.failure();
        return false;
    }
    const QString r = quoteIdentifier(role);
    QSqlQuery q;
    QStringList statements = {QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2").arg(quoteIdentifier(database), r),
                              QStringLiteral("GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA public TO %1").arg(r)};
    if (!copy.exec(QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' "
                                  "AND nspname <> 'information_schema'"),
                   {}, &q)) {
        *error = copy.errorText();
        *failure = copy.failure();
        return false;
    }
    while (q.next()) {
        const QString schema = quoteIdentifier(q.value(0).toString());
        statements << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schema, r)
                   << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER "
                                     "ON ALL TABLES IN SCHEMA %1 TO %2")
                          .arg(schema, r)
                   << QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schema, r);
    }
    for (const QString &sql : std::as_const(statements))
        if (!copy.exec(sql)) {
            *error = copy.errorText();
            *failure = copy.failure();
            return false;
        }
    return true;
}

// Makes the archive's grant statements in the restored copy, as the role
// that owns its objects (empty: the login itself), in one transaction.
// *failure tells a full disk.
bool replayGrants(const ConnectionSpec &login, const QString &database, const QString &asRole,
                  const QStringList &statements, QString *error, ConnectFailure *failure)
{
    Connection copy;
    if (!copy.open(onDatabase(login, database).toString(), false) || !copy.begin()) {
        *error = copy.errorText();
        *failure = copy.failure();
        return false;
    }
    QStringList all = statements;
    if (!asRole.isEmpty())
        all.prepend(QStringLiteral("SET LOCAL ROLE %1").arg(quoteIdentifier(asRole)));
    for (const QString &sql : std::as_const(all))
        if (!copy.exec(sql)) {
            *error = copy.errorText();
            *failure = copy.failure();
            copy.rollback();
            return false;
        }
    if (!copy.commit()) {
        *error = copy.errorText();
        *failure = copy.failure();
        return false;
    }
    return true;
}

// The restore refused because the desks' role is missing and this login
// may not make roles: what the IT person may do instead.
QString mayNotCreateRole(const QString &role, const QString &me)
{
    return QStringLiteral("角色【%1】在本服务器上不存在，而本登录用户【%2】无权创建角色，因此没有恢复。请任选其一："
                          "由超级用户(如 postgres)来恢复；或先由超级用户创建角色【%1】"
                          "（CREATE ROLE \"%1\" LOGIN PASSWORD '…'）再恢复；"
                          "或在“工作站登录角色”中填写一个已有的角色（例如本登录用户【%2】）。")
        .arg(role, me);
}

// The restore proper on the maintenance connection; *notes gathers what the
// librarian should know.
TaskResult restoreAndSwap(Connection &c, const ConnectionSpec &login, const QString &backupFile, const QString &name,
                          const RestoreRoles &roles, QStringList &notes)
{
    dropRestoreLeftovers(c);
    const QString suffix = uniqueSuffix();
    const QString temp = QStringLiteral("korvel_restore_%1").arg(suffix);
    // The name is held before the database exists, so that another
    // program's sweep never takes a restore in progress for a leftover.
    if (!holdRestoreName(c, temp))
        return c.errorText().isEmpty() ? fail(QStringLiteral("无法锁定临时数据库名称 %1").arg(temp)) : failOn(c);
    struct Release {
        Connection &c;
        QString name;
        ~Release()
        {
            releaseRestoreName(c, name);
        }
    } release{c, temp};
    const QString file = QFileInfo(backupFile).absoluteFilePath();
    ArchiveRoles archive;
    QString error;
    ConnectFailure failure = ConnectFailure::Other; // of the steps that tell a full disk
    if (!readArchiveRoles(file, login, &archive, &error))
        return toolFailure(login, kMaintenanceDatabase, true, error);
    Login me;
    if (!loginOf(c, &me))
        return failOn(c);
    QHash<QString, Role> known;
    const auto role = [&](const QString &n, Role *r) {
        if (const auto it = known.constFind(n); it != known.constEnd()) {
            *r = *it;
            return true;
        }
        if (!roleOf(c, n, r))
            return false;
        known.insert(n, *r);
        return true;
    };
    // Renaming and dropping the library it replaces are its owner's.
    if (exists(c, name)) {
        const QString owner =
            c.scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"), {name}).toString();
        Role o;
        if (!role(owner, &o))
            return failOn(c);
        if (!o.usable)
            return fail(QStringLiteral("数据库【%1】属于角色【%2】，本登录用户【%3】不是它的成员，不能替换它，因此没有恢复。"
                                       "请由超级用户(如 postgres)或角色【%2】来恢复。")
                            .arg(name, owner, me.name));
    }
    // The desks' role: the one named, else the backup's owner, else this login.
    const QString desks = !roles.desks.trimmed().isEmpty() ? roles.desks.trimmed()
        : !archive.libraryOwner.isEmpty()                   ? archive.libraryOwner
                                                            : me.name;
    Role d;
    if (!role(desks, &d))
        return failOn(c);
    // A role made for this restore goes again when the restore fails.
    struct MadeRole {
        Connection &c;
        QString name;
        bool made = false;
        bool keep = false;
        ~MadeRole()
        {
            if (made && !keep)
                c.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoteIdentifier(name)));
        }
    } made{c, desks};
    if (!d.exists) {
        if (const QString fault = roleNameFault(desks); !fault.isEmpty())
            return fail(fault);
        if (!me.superuser && !me.createRole)
            return fail(mayNotCreateRole(desks, me.name));
        if (roles.password.isEmpty())
            return fail(QStringLiteral("角色【%1】在本服务器上不存在：恢复时要创建它，请输入它的登录密码。").arg(desks));
        if (!createLoginRole(c, desks, roles.password, &error, &failure))
            return fail(QStringLiteral("无法创建角色【%1】：%2").arg(desks, error), failure);
        made.made = true;
        known.remove(desks);
        if (!role(desks, &d))
            return failOn(c);
    }
    // The archive's owners are kept when the login may act as each (a
    // library moved to a new server may lack them, or have them without
    // this login among their members); else the objects go to the desks'
    // role, or to the login when it may not act as that one either.
    QStringList missing;
    QStringList foreign;
    for (const QString &o : std::as_const(archive.owners)) {
        Role r;
        if (!role(o, &r))
            return failOn(c);
        if (!r.exists)
            missing << o;
        else if (!r.usable)
            foreign << o;
    }
    missing.sort();
    foreign.sort();
    const bool keepOwners = missing.isEmpty() && foreign.isEmpty();
    const QString owner = keepOwners ? (archive.libraryOwner.isEmpty() ? me.name : archive.libraryOwner)
                                     : (d.usable ? desks : me.name);
    // Grant entries that act as a role the login may not act as (another's
    // default privileges once the objects changed hands, another's grants)
    // are left out, and their roles named. Those that only name a role the
    // server lacks are left to pg_restore no more: their other statements
    // are made here once the copy stands, so the rights of the roles that
    // are there survive.
    QStringList toc = archive.toc;
    QSet<QString> leftOut;
    QSet<QString> absent;
    QStringList replay;
    bool anyLeftOut = false;
    for (const ArchiveRoles::Grant &g : std::as_const(archive.grants)) {
        bool foreignActor = (g.asSession && !me.superuser) || (!keepOwners && !g.actors.isEmpty());
        for (const QString &n : g.actors) {
            Role r;
            if (!role(n, &r))
                return failOn(c);
            foreignActor = foreignActor || !r.usable;
        }
        QSet<QString> gone;
        for (const QString &n : g.grantees) {
            Role r;
            if (!role(n, &r))
                return failOn(c);
            if (!r.exists)
                gone.insert(n);
        }
        if (!foreignActor && gone.isEmpty())
            continue;
        toc[g.line].prepend(QLatin1Char(';'));
        anyLeftOut = true;
        absent += gone;
        if (foreignActor) {
            leftOut += g.grantees;
            continue;
        }
        leftOut += gone;
        for (const ArchiveRoles::Statement &st : g.statements)
            if (std::none_of(st.roles.cbegin(), st.roles.cend(), [&gone](const QString &r) { return gone.contains(r); }))
                replay << st.sql;
    }
    // An empty database: what template1 carries would clash with the
    // archive. It belongs to the role that takes the objects from the
    // start, so that role may create them in its schemas.
    QString options;
    if (!libraryDatabaseOptions(c, true, &options)
        || !c.exec(QStringLiteral("CREATE DATABASE %1%2").arg(quoteIdentifier(temp), options)))
        return failOn(c);
    const auto dropTemp = [&] {
        c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(temp)));
    };
    if (owner != me.name
        && !c.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(quoteIdentifier(temp), quoteIdentifier(owner)))) {
        const TaskResult r = failOn(c);
        dropTemp();
        return r;
    }
    // Tables load and indexes build on several sessions at once: a restore
    // of a large loan history is bound by the index builds, not the copy.
    const int jobs = std::clamp(QThread::idealThreadCount(), 1, 4);
    QStringList args = {QStringLiteral("--exit-on-error"), QStringLiteral("--format=custom"),
                        QStringLiteral("--jobs=%1").arg(jobs), QStringLiteral("--dbname=%1").arg(temp)};
    if (!keepOwners) {
        args << QStringLiteral("--no-owner");
        if (owner != me.name)
            args << QStringLiteral("--role=%1").arg(owner);
    }
    QTemporaryFile list;
    if (anyLeftOut) {
        if (!list.open() || list.write((toc.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !list.flush()) {
            dropTemp();
            return fail(QStringLiteral("无法写入临时文件：%1").arg(list.errorString()));
        }
        args << QStringLiteral("--use-list=%1").arg(list.fileName());
    }
    if (!runTool(postgresTool(QStringLiteral("pg_restore")), args << file, toolEnvironment(login), &error)) {
        // pg_restore gives no code for a full disk: the server's data folder
        // is looked at while the copy still fills it (DbKeeper runs on the
        // server), and the system's words for it that the server passed on
        // are taken too (a login that may not read the folder's name).
        const QString folder = dataFolderOf(c);
        const bool full = diskIsFull(folder) || error.contains(QLatin1String("No space left on device"));
        dropTemp();
        if (full)
            return fail(serverDiskFullLead(folder) + QLatin1Char('\n') + error, ConnectFailure::DiskFull);
        // Probed on the server's maintenance database: the restore's own
        // is gone by now, and a probe of it would read "no such database".
        return toolFailure(login, kMaintenanceDatabase, true, error);
    }
    // Only a library of this system may replace the library.
    {
        Connection restored;
        if (!restored.open(onDatabase(login, temp).toString(), false)) {
            const TaskResult r = failOn(restored);
            dropTemp();
            return r;
        }
        QString fault;
        if (!checkLibrary(restored, &fault, &error) || !fault.isEmpty()) {
            restored.close();
            pool::clear();
            dropTemp();
            return fail(fault.isEmpty() ? error : fault);
        }
    }
    pool::clear();
    if (g_swapStep)
        g_swapStep(QStringLiteral("loaded"));
    if (!replay.isEmpty()
        && !replayGrants(login, temp, owner == me.name ? QString() : owner, replay, &error, &failure)) {
        pool::clear();
        dropTemp();
        return fail(QStringLiteral("无法恢复备份中的授权：%1").arg(error), failure);
    }
    if (desks != owner && !grantDesksRights(login, temp, desks, &error, &failure)) {
        pool::clear();
        dropTemp();
        return fail(QStringLiteral("无法给工作站登录角色【%1】授权：%2").arg(desks, error), failure);
    }
    if (made.made)
        notes << QStringLiteral("已创建工作站登录角色【%1】，它用刚才输入的密码登录。").arg(desks);
    if (!keepOwners) {
        QStringList why;
        if (!missing.isEmpty())
            why << QStringLiteral("角色 %1 在本服务器上不存在").arg(missing.join(QStringLiteral("、")));
        if (!foreign.isEmpty())
            why << QStringLiteral("本登录用户【%1】不是角色 %2 的成员").arg(me.name, foreign.join(QStringLiteral("、")));
        notes << QStringLiteral("备份中的数据库对象属于别的角色（%1）：恢复的数据库对象归角色【%2】所有。")
                     .arg(why.join(QStringLiteral("；")), owner);
    }
    leftOut.remove(desks);
    if (!leftOut.isEmpty()) {
        QStringList named = leftOut.values();
        named.sort();
        QStringList gone = absent.values();
        gone.sort();
        notes << QStringLiteral("备份中授予角色 %1 的权限没有恢复%2；如仍需要，请由数据库管理员重新授权。")
                     .arg(named.join(QStringLiteral("、")),
                          gone.isEmpty() ? QString()
                                         : QStringLiteral("（角色 %1 在本服务器上不存在）").arg(gone.join(QStringLiteral("、"))));
    }
    if (desks != owner)
        notes << QStringLiteral("工作站登录角色【%1】得到了读写数据库所需的权限；数据库对象归角色【%2】所有，"
                                "以后升级本系统时，请先用【%2】或数据库的超级用户打开一次数据库。")
                     .arg(desks, owner);
    if (!d.canLogin)
        notes << QStringLiteral("角色【%1】没有登录权限（NOLOGIN），工作站不能用它登录：请由数据库管理员执行 ALTER ROLE \"%1\" LOGIN。")
                     .arg(desks);
    // The restored copy is complete: swap it in. The copy is marked as the
    // restored one and the old database as the one going aside; the old one
    // is renamed aside first and dropped only once the copy has its name,
    // and the copy's mark goes last. A swap cut off half-way is finished by
    // the next run (finishInterruptedRestores).
    pool::clear();
    bool present = false;
    if (!databaseExists(c, name, &present) || !setComment(c, temp, restoredMark(suffix, name))) {
        const TaskResult r = failOn(c);
        dropTemp();
        return r;
    }
    if (g_swapStep)
        g_swapStep(QStringLiteral("copied"));
    const QString old = QStringLiteral("korvel_old_%1").arg(suffix);
    const auto success = [&notes] {
        TaskResult r;
        r.ok = true;
        r.note = notes.join(QLatin1Char('\n'));
        return r;
    };
    if (present) {
        if (!setComment(c, name, swapMark(suffix, name))) {
            const TaskResult r = failOn(c);
            dropTemp();
            return r;
        }
        const auto undo = [&] {
            allowConnections(c, name, true);
            setComment(c, name, QString());
            dropTemp();
        };
        // No new session may come in between ending the others and the rename.
        allowConnections(c, name, false);
        if (const QStringList kept = endOtherSessions(c, name); !kept.isEmpty()) {
            undo();
            return fail(keptByText(name, kept));
        }
        if (g_swapStep)
            g_swapStep(QStringLiteral("closed"));
        if (!renameDatabase(c, name, old)) {
            const TaskResult r = failOn(c);
            undo();
            return r;
        }
        if (g_swapStep)
            g_swapStep(QStringLiteral("aside"));
    }
    if (!renameDatabase(c, temp, name)) {
        const TaskResult r = failOn(c);
        if (present && renameDatabase(c, old, name)) {
            allowConnections(c, name, true);
            setComment(c, name, QString());
        }
        dropTemp();
        return r;
    }
    made.keep = true;
    if (present) {
        if (g_swapStep)
            g_swapStep(QStringLiteral("named"));
        // Left for the next run when it cannot go now: the copy keeps its
        // mark until then, which shows that it is the restored one.
        if (!c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(old))))
            return success();
        if (g_swapStep)
            g_swapStep(QStringLiteral("dropped"));
    }
    setComment(c, name, QString());
    return success();
}

TaskResult restorePostgres(const ConnectionSpec &login, const QString &backupFile, const QString &name,
                           const RestoreRoles &roles)
{
    TaskResult tooLong;
    if (!nameFits(name, &tooLong))
        return tooLong;
    if (!QFileInfo(backupFile).isFile())
        return fail(QStringLiteral("备份文件【%1】不存在。").arg(backupFile));
    Connection c;
    if (!openMaintenance(c, login))
        return failOn(c);
    // An interrupted swap first: its restored copy is no leftover. What
    // was done to it is said whether this restore succeeds or not. A swap
    // of this library that cannot be finished (another database took its
    // name) keeps every copy as it stands: the restore does not begin.
    const QStringList notes = finishInterruptedRestores(c);
    QString why;
    if (pendingSwap(c, name, &why))
        return withEarlierNotes(fail(why + QStringLiteral("没有进行这次恢复。")), notes);
    // What the restore itself notes (a role made, objects given to another)
    // holds only once it succeeded: a failed one made nothing of it.
    QStringList said = notes;
    const TaskResult r = restoreAndSwap(c, login, backupFile, name, roles, said);
    return r.ok ? r : withEarlierNotes(r, notes);
}

// The file of an SQLite backup as it is read: without a log beside it the
// backup itself, read as it stands (immutable: no lock taken, nothing
// written beside it). With its -wal or -journal beside it, a copy of both in
// a private temporary folder (0700, the copies 0600), read there with its
// log applied: so a backup on a read-only medium (a CD, a stick, a share)
// is read as well as any, and no -shm is ever left beside a backup.
class BackupSource {
public:
    bool prepare(const QString &backupFile, QString *error, ConnectFailure *failure);
    const QString &path() const { return m_path; }
    bool immutable() const { return m_log.isEmpty(); }
    // The log found beside the backup; empty when there is none.
    const QString &log() const { return m_log; }

private:
    std::unique_ptr<QTemporaryDir> m_copy;
    QString m_path;
    QString m_log;
};

// Size and modification time of a file, to tell whether it changed.
QPair<qint64, qint64> fileState(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {-1, -1};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Copies `from` into a new owner-only file `to`; *systemError is errno on
// failure.
bool copyPrivately(const QString &from, const QString &to, int *systemError)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *systemError = errno;
        return false;
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    *systemError = ok ? 0 : errno;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *systemError = errno;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                *systemError = errno;
                ok = false;
            } else {
                done += w;
            }
        }
    }
    if (out >= 0 && ::close(out) != 0 && ok) {
        *systemError = errno;
        ok = false;
    }
    ::close(in);
    return ok;
}

bool BackupSource::prepare(const QString &backupFile, QString *error, ConnectFailure *failure)
{
    const QString path = QFileInfo(backupFile).absoluteFilePath();
    m_path = path;
    m_log.clear();
    for (const char *ending : {"-wal", "-journal"})
        if (QFileInfo(path + QLatin1String(ending)).size() > 0)
            m_log = path + QLatin1String(ending);
    if (m_log.isEmpty())
        return true;
    const QString temporary = QDir::tempPath();
    m_copy = std::make_unique<QTemporaryDir>(temporary + QStringLiteral("/korvel-backup-XXXXXX"));
    if (!m_copy->isValid()) {
        *error = QStringLiteral("无法在临时文件夹【%1】中复制备份文件：%2").arg(temporary, m_copy->errorString());
        if (diskIsFull(temporary)) {
            *failure = ConnectFailure::DiskFull;
            *error = diskFullLead({temporary}) + QLatin1Char('\n') + *error;
        }
        return false;
    }
    const QString copy = m_copy->filePath(QStringLiteral("backup.db"));
    const QString logCopy = copy + m_log.mid(path.size());
    // A file that changed while it was copied is copied again: the copies
    // must be of one moment.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QFile::remove(copy);
        QFile::remove(logCopy);
        const auto before = std::make_pair(fileState(path), fileState(m_log));
        int systemError = 0;
        if (!copyPrivately(path, copy, &systemError) || !copyPrivately(m_log, logCopy, &systemError)) {
            if (systemError == ENOSPC || systemError == EDQUOT) {
                *failure = ConnectFailure::DiskFull;
                *error = diskFullLead({temporary}) + QStringLiteral("\n复制备份文件连同它的日志 %1 时：%2")
                                                         .arg(m_log, QString::fromLocal8Bit(std::strerror(systemError)));
            } else {
                *error = QStringLiteral("无法把备份文件连同它的日志 %1 复制到临时文件夹【%2】：%3")
                             .arg(m_log, temporary, QString::fromLocal8Bit(std::strerror(systemError)));
            }
            return false;
        }
        if (before == std::make_pair(fileState(path), fileState(m_log))) {
            m_path = copy;
            return true;
        }
    }
    *error = QStringLiteral("备份文件【%1】在复制时一直被其他程序修改，请在没有程序使用它时再恢复。").arg(path);
    return false;
}

// Opens a backup for reading (BackupSource): one with a log applies it in
// its private copy (or fails, saying so), never leaving it out.
bool openBackupFile(const BackupSource &source, sqlite3 **db, QString *error, ConnectFailure *failure)
{
    const QByteArray uri = QUrl::fromLocalFile(source.path()).toEncoded();
    const bool opened = source.immutable()
        ? sqlite3_open_v2((uri + "?immutable=1").constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
              == SQLITE_OK
        : sqlite3_open_v2(uri.constData(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) == SQLITE_OK
              && sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (opened)
        return true;
    *error = QString::fromUtf8(sqlite3_errmsg(*db));
    if (failureForSqliteCode(sqlite3_errcode(*db), {QDir::tempPath()}) == ConnectFailure::DiskFull) {
        *failure = ConnectFailure::DiskFull;
        *error = diskFullLead({QDir::tempPath()}) + QLatin1Char('\n') + *error;
    } else if (!source.log().isEmpty()) {
        *error = QStringLiteral("备份文件旁边有它的日志文件 %1，读取备份文件连同日志时出错：%2").arg(source.log(), *error);
    }
    return false;
}

// The first column of every row of a statement.
bool sqliteColumn(sqlite3 *db, const char *sql, QStringList *values)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        *values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Checks a backup file: SQLite's structural check of every page (a cut or
// damaged file fails it), then that it holds a library of this system.
bool checkSQLiteFile(const BackupSource &source, QString *error, ConnectFailure *failure)
{
    sqlite3 *db = nullptr;
    bool ok = false;
    if (openBackupFile(source, &db, error, failure)) {
        QStringList check;
        QStringList tables;
        QStringList version;
        if (!sqliteColumn(db, "PRAGMA quick_check", &check) || check.isEmpty()) {
            *error = QStringLiteral("备份文件已损坏：%1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        } else if (check.first() != QLatin1String("ok")) {
            *error = QStringLiteral("备份文件已损坏：%1").arg(check.join(QLatin1Char(' ')));
        } else if (!sqliteColumn(db, "SELECT name FROM sqlite_master WHERE type = 'table'", &tables)) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        } else if (tables.contains(QStringLiteral("korvel_schema"), Qt::CaseInsensitive)
                   && !sqliteColumn(db, storedVersionQuery().toUtf8().constData(), &version)) {
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            *error = judgeLibrary(tables, version.value(0).toInt());
            ok = error->isEmpty();
        }
    }
    sqlite3_close(db);
    return ok;
}

// Copies every page of the backup `from` into the database `to` with
// SQLite's backup API, waiting up to restoreLockWaitMs() for the other
// connections' locks; past that it fails as a time-out and `to` is as it was.
// *notDatabase tells a target that SQLite cannot read as a database; a disk
// without room for it fails as DiskFull, naming the target's folder.
bool copyIntoDatabase(const BackupSource &from, const QString &to, QString *error, ConnectFailure *failure,
                      bool *notDatabase)
{
    sqlite3 *source = nullptr;
    sqlite3 *dest = nullptr;
    *notDatabase = false;
    const auto closeBoth = [&] {
        sqlite3_close(source);
        sqlite3_close(dest);
    };
    const auto damaged = [&](int rc) {
        rc &= 0xff;
        *notDatabase = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
    };
    if (!openBackupFile(from, &source, error, failure)) {
        closeBoth();
        return false;
    }
    if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dest, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(dest));
        damaged(sqlite3_errcode(dest));
        closeBoth();
        return false;
    }
    // The wait is counted here; each step asks once.
    sqlite3_busy_timeout(dest, 0);
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(dest));
        damaged(sqlite3_errcode(dest));
        closeBoth();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    int rc = SQLITE_OK;
    bool timedOut = false;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (waited.elapsed() >= g_restoreLockWaitMs) {
                timedOut = true;
                break;
            }
            sqlite3_sleep(50);
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (timedOut) {
        *error = QStringLiteral("数据库文件 %1 被其他程序锁定，%2 毫秒后仍未释放。").arg(to).arg(waited.elapsed());
        *failure = ConnectFailure::Timeout;
    } else if (rc != SQLITE_DONE) {
        *failure = embeddedFailure(rc, to);
        *error = *failure == ConnectFailure::DiskFull
            ? embeddedDiskFullLead(to) + QLatin1Char('\n') + QString::fromUtf8(sqlite3_errstr(rc))
            : QStringLiteral("恢复数据库文件失败：%1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        damaged(rc);
    }
    closeBoth();
    return rc == SQLITE_DONE;
}

// SQLite's write lock on a library that desks have open in WAL mode (one
// byte of its -shm file, as SQLite's own locking takes it), held as an
// open-file-description lock so that it binds this program's connections
// too. While it is held no desk commits into the file; a desk that waited
// for it then finds the file replaced and its commit refused (the commit
// gate of common/database.cpp).
class WriterLock {
public:
    WriterLock() = default;
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    ~WriterLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Waits for the lock at most restoreLockWaitMs(); true when it is held or
    // no desk has the library open in WAL mode (no -shm file).
    bool take(const QString &library, QString *error, ConnectFailure *failure)
    {
        const QString shm = library + QStringLiteral("-shm");
        m_fd = ::open(QFile::encodeName(shm).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (m_fd < 0)
            return errno == ENOENT;
        constexpr off_t kWriterLockByte = 120;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kWriterLockByte;
        lock.l_len = 1;
        QElapsedTimer waited;
        waited.start();
        while (::fcntl(m_fd, F_OFD_SETLK, &lock) != 0) {
            if ((errno != EAGAIN && errno != EACCES && errno != EINTR) || waited.elapsed() >= g_restoreLockWaitMs) {
                *error = QStringLiteral("数据库文件 %1 被其他程序锁定，%2 毫秒后仍未释放。").arg(library).arg(waited.elapsed());
                *failure = ConnectFailure::Timeout;
                return false;
            }
            QThread::msleep(20);
        }
        return true;
    }

private:
    int m_fd = -1;
};

// Makes a whole copy of the backup beside the target (owner-only) and
// renames it over the target under the desks' write lock (WriterLock); the
// target's own logs go first, since they belong to the file that is
// replaced. Desks that have the old file open move onto the new one at
// their next statement (Connection).
bool restoreBeside(const BackupSource &backup, const QString &target, QString *error, ConnectFailure *failure)
{
    const QString temp = target + QStringLiteral(".restoring");
    QFile::remove(temp);
    if (!makeOwnerOnlyFile(temp, error)) {
        if (errno == ENOSPC || errno == EDQUOT) {
            *failure = ConnectFailure::DiskFull;
            *error = embeddedDiskFullLead(target) + QLatin1Char('\n') + *error;
        }
        return false;
    }
    bool notDatabase = false;
    if (!copyIntoDatabase(backup, temp, error, failure, &notDatabase)) {
        QFile::remove(temp);
        return false;
    }
    WriterLock lock;
    if (!lock.take(target, error, failure)) {
        QFile::remove(temp);
        return false;
    }
    for (const char *ending : {"-wal", "-journal", "-shm"})
        QFile::remove(target + QLatin1String(ending));
    if (!replaceFile(temp, target, error)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// The same file by device and inode (a link or another path to it too).
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

TaskResult restoreSQLite(const ConnectionSpec &login, const QString &backupFile)
{
    const QString target = login.database;
    if (!QFileInfo(backupFile).isFile())
        return fail(QStringLiteral("备份文件【%1】不存在。").arg(backupFile));
    if (sameFile(backupFile, target))
        return fail(QStringLiteral("选择的备份文件【%1】就是要恢复的数据库文件本身，不能用它来恢复。请选择一个备份文件。")
                        .arg(backupFile));
    QString error;
    ConnectFailure failure = ConnectFailure::Other;
    BackupSource backup;
    if (!backup.prepare(backupFile, &error, &failure) || !checkSQLiteFile(backup, &error, &failure))
        return fail(error, failure);
    // This program's own idle connections to the library go first.
    pool::clear();
    const auto restored = [](const QString &first = QString()) {
        TaskResult r = success();
        r.note = (first.isEmpty() ? QString() : first + QLatin1Char('\n')) + kDesksAfterRestore;
        return r;
    };
    if (!QFileInfo::exists(target)) {
        // Nobody works on it yet: a copy beside it takes its name once whole.
        if (!restoreBeside(backup, target, &error, &failure))
            return fail(error, failure);
        return restored();
    }
    // Into the database that the desks may have open, through SQLite's own
    // locks: one write transaction, so they see the old content or the new,
    // and a failure leaves the old.
    bool notDatabase = false;
    if (copyIntoDatabase(backup, target, &error, &failure, &notDatabase))
        return restored();
    // A library file that is no database (overwritten, cut short) is what a
    // restore is for: it is replaced as a missing one is.
    if (!notDatabase)
        return fail(error, failure);
    failure = ConnectFailure::Other;
    if (!restoreBeside(backup, target, &error, &failure))
        return fail(error, failure);
    return restored(QStringLiteral("原来的数据库文件已损坏，已被恢复的数据库整个替换。"));
}

// The ".part" file of a weekday backup while it is written: made with mode
// 0600 (whatever the umask) and locked (flock) for as long as the run
// holds it, so that another run tells a live one from a leftover. Removed
// at the end unless it was renamed into place.
class PartFile {
public:
    PartFile() = default;
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;
    ~PartFile()
    {
        if (m_fd < 0)
            return;
        if (!m_renamed)
            ::unlink(m_name.constData());
        ::close(m_fd);
    }
    bool create(const QString &path, QString *error)
    {
        m_name = QFile::encodeName(path);
        m_fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (m_fd < 0 || ::fchmod(m_fd, 0600) != 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            *error = QStringLiteral("无法写入 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(why)));
            if (m_fd >= 0) {
                ::close(m_fd);
                ::unlink(m_name.constData());
            }
            m_fd = -1;
            errno = why; // for the caller, which tells a full disk
            return false;
        }
        return true;
    }
    // Renames the finished file over `to`.
    bool renameTo(const QString &to, QString *error)
    {
        m_renamed = replaceFile(QFile::decodeName(m_name), to, error);
        return m_renamed;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    bool m_renamed = false;
};

// Removes the ".part" files of every weekday in the folder that no run
// holds: what a killed run left.
void removeStaleParts(const QString &folder)
{
    for (int day = 1; day <= 7; ++day) {
        // 1 January 2024 was a Monday.
        const QByteArray part = QFile::encodeName(
            joinFolder(folder, weekdayBackupName(QDate(2024, 1, day)) + QStringLiteral(".part")));
        const int fd = ::open(part.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(part.constData());
        ::close(fd);
    }
}

} // namespace

void setSwapStepHook(std::function<void(const QString &)> hook) { g_swapStep = std::move(hook); }

namespace {
std::function<bool(const QString &)> g_swapScope;
}

void setSwapScopeForTesting(std::function<bool(const QString &)> ours) { g_swapScope = std::move(ours); }

void setRestoreLockWaitMs(int ms) { g_restoreLockWaitMs = qMax(0, ms); }

int restoreLockWaitMs() { return g_restoreLockWaitMs; }

namespace {

// A session lock of a database's name in one of the restore's lock classes.
bool tryNameLock(Connection &c, int lockClass, const QString &name)
{
    return c.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, hashtext(?))"), {lockClass, name}).toBool();
}

void unlockName(Connection &c, int lockClass, const QString &name)
{
    c.exec(QStringLiteral("SELECT pg_advisory_unlock(?, hashtext(?))"), {lockClass, name});
}

} // namespace

bool holdRestoreName(Connection &maintenance, const QString &name)
{
    return tryNameLock(maintenance, kRestoreLockClass, name);
}

void releaseRestoreName(Connection &maintenance, const QString &name)
{
    unlockName(maintenance, kRestoreLockClass, name);
}

namespace {

// A run's look at a restore's name (korvel_restore_<suffix>) for as long
// as the object lives. The runs that look at one (the sweep of leftovers,
// the run that finishes an interrupted swap, the check for a pending swap)
// take the look lock of the name before they try the restore's lock, so
// that among them one at a time holds the restore's lock: once a run looks,
// the restore's lock held by anybody else is a restore that runs, never
// another run looking. A sweep only tries the look lock (a leftover it
// cannot look at now stays for the next run); the others wait for it at
// most kLookWaitMs. The server grants a waiting run the lock before a
// sweep that comes later.
class NameLook {
public:
    enum class Wait { No, Bounded };
    NameLook(Connection &c, const QString &name, Wait wait) : m_c(c), m_name(name)
    {
        m_looking = wait == Wait::No ? tryNameLock(c, kLookLockClass, name) : waitForLook();
        m_held = m_looking && holdRestoreName(c, name);
    }
    NameLook(const NameLook &) = delete;
    NameLook &operator=(const NameLook &) = delete;
    ~NameLook()
    {
        if (m_held)
            releaseRestoreName(m_c, m_name);
        if (m_looking)
            unlockName(m_c, kLookLockClass, m_name);
    }
    // No restore runs under the name, and no other run looks at it.
    bool held() const { return m_held; }

private:
    // The wait is the server's (a lock wait ended by lock_timeout), set for
    // this transaction only; the session lock outlasts it.
    bool waitForLook()
    {
        if (!m_c.begin())
            return false;
        if (!m_c.exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(kLookWaitMs))
            || !m_c.exec(QStringLiteral("SELECT pg_advisory_lock(?, hashtext(?))"), {kLookLockClass, m_name})) {
            m_c.rollback();
            return false;
        }
        if (m_c.commit())
            return true;
        unlockName(m_c, kLookLockClass, m_name);
        return false;
    }

    Connection &m_c;
    QString m_name;
    bool m_looking = false;
    bool m_held = false;
};

// A swap a restore began, as its marks tell: the library's name and the
// databases the swap works with.
struct Swap {
    QString database; // the database that carries the mark
    QString mark;     // the mark as it was read
    QString name;     // the library's name
    QString suffix;
    bool restored = false; // the mark of the restored copy (else of the old library)
    QString old() const { return QStringLiteral("korvel_old_") + suffix; }
    QString temp() const { return QStringLiteral("korvel_restore_") + suffix; }
};

// The databases on the server that carry a restore's mark, with what the
// mark says; marks that name no database of their swap are left out.
QList<Swap> markedDatabases(Connection &c, bool *ok)
{
    QSqlQuery q;
    QList<Swap> marked;
    *ok = c.exec(QStringLiteral("SELECT datname, shobj_description(oid, 'pg_database') FROM pg_database "
                                "WHERE shobj_description(oid, 'pg_database') LIKE 'korvel-swap:%' "
                                "OR shobj_description(oid, 'pg_database') LIKE 'korvel-restored:%'"),
                 {}, &q);
    while (*ok && q.next()) {
        Swap s;
        s.database = q.value(0).toString();
        s.mark = q.value(1).toString();
        const QString &mark = s.mark;
        s.restored = mark.startsWith(kRestoredMark);
        const QString rest = mark.mid(s.restored ? kRestoredMark.size() : kSwapMark.size());
        s.suffix = rest.section(QLatin1Char(':'), 0, 0);
        s.name = rest.section(QLatin1Char(':'), 1);
        const QString aside = s.restored ? s.temp() : s.old();
        if (!s.name.isEmpty() && !s.suffix.isEmpty() && (s.database == s.name || s.database == aside))
            marked.append(s);
    }
    return marked;
}

// The database under the library's name is the restored copy of that swap
// (it carries the copy's own mark), not one made again after a kill.
bool isRestoredCopy(Connection &c, const Swap &s)
{
    return commentOf(c, s.name) == restoredMark(s.suffix, s.name);
}

// What stands where when a database was made again under the library's
// name while its swap was cut off between the two renames, and what the
// IT person does; nothing is dropped or renamed then.
QString standInText(const Swap &s, bool copyThere)
{
    QString text = QStringLiteral("上次恢复数据库【%1】时被中断，之后又新建了同名的数据库：原来的数据库现在名为【%2】，")
                       .arg(s.name, s.old());
    text += copyThere ? QStringLiteral("恢复好的数据库现在名为【%1】；").arg(s.temp())
                      : QStringLiteral("恢复好的数据库已经不在；");
    text += QStringLiteral("现在名为【%1】的是后来新建的数据库，不是恢复的数据库。为了不丢失数据，没有删除、也没有改名任何数据库。"
                           "请先确认【%1】中没有需要保留的数据（中断以后各工作站写入的数据都在其中），然后删除它"
                           "（例如以数据库管理员身份运行 dropdb \"%1\"），再启动DbKeeper：")
                .arg(s.name);
    text += copyThere ? QStringLiteral("恢复会自动完成，恢复好的数据库将使用名称【%1】。").arg(s.name)
                      : QStringLiteral("原来的数据库会重新使用名称【%1】。").arg(s.name);
    return text;
}

} // namespace

QStringList finishInterruptedRestores(Connection &maintenance)
{
    Connection &c = maintenance;
    bool ok = false;
    const QList<Swap> marked = markedDatabases(c, &ok);
    QStringList notes;
    const auto drop = [&](const QString &db) {
        return c.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(db)));
    };
    for (const Swap &s : marked) {
        const QString &name = s.name;
        const QString old = s.old();
        const QString temp = s.temp();
        // The copy's own mark alone is looked at when no old copy is left;
        // one under another name is a leftover of a restore cut off before
        // its swap (dropRestoreLeftovers()).
        const auto copysMarkAlone = [&] { return s.database == name && !exists(c, old) && isRestoredCopy(c, s); };
        if ((g_swapScope && !g_swapScope(name)) || (s.restored && !copysMarkAlone()))
            continue;
        // Its restore still runs; or another run finished the swap while
        // this one waited, and the mark it read is gone.
        const NameLook look(c, temp, NameLook::Wait::Bounded);
        if (!look.held() || commentOf(c, s.database) != s.mark || (s.restored && !copysMarkAlone()))
            continue;
        const QString lead = QStringLiteral("上次恢复数据库【%1】时被中断：").arg(name);
        QString note;
        if (s.restored) {
            // Cut off after the old copy went: only the copy's mark is left.
            setComment(c, name, QString());
            note = lead + QStringLiteral("恢复已经完成。");
        } else if (s.database == name) {
            // Cut off before the rename: the library stands, only closed.
            allowConnections(c, name, true);
            setComment(c, name, QString());
            note = lead + QStringLiteral("原来的数据库还没有被替代，已撤销这次恢复，数据库重新开放使用；如仍需恢复，请重新恢复。");
        } else if (exists(c, name)) {
            if (isRestoredCopy(c, s)) {
                // The restored copy has the name already; only the old copy is left.
                if (drop(old)) {
                    setComment(c, name, QString());
                    note = lead + QStringLiteral("恢复已经完成，删除了留下的原数据库 %1。").arg(old);
                } else {
                    note = lead + QStringLiteral("恢复已经完成，但无法删除留下的原数据库 %1：%2").arg(old, c.errorText());
                }
            } else {
                // Another database took the name since: every copy stays.
                note = standInText(s, exists(c, temp));
            }
        } else if (exists(c, temp) && renameDatabase(c, temp, name)) {
            // The restored copy was complete before the old one went aside.
            note = lead + QStringLiteral("已完成这次恢复，恢复好的数据库替代了原来的数据库。");
            if (drop(old))
                setComment(c, name, QString());
            else
                note += QStringLiteral("无法删除原数据库 %1：%2").arg(old, c.errorText());
        } else if (renameDatabase(c, old, name)) {
            allowConnections(c, name, true);
            setComment(c, name, QString());
            note = lead + QStringLiteral("恢复的数据库已不在，已撤销这次恢复，原来的数据库已还原并重新开放使用；请重新恢复。");
        } else {
            note = lead + QStringLiteral("无法完成也无法撤销这次恢复（原数据库在 %1）：%2").arg(old, c.errorText());
        }
        notes << note;
        toSystemLog(note, LOG_WARNING);
    }
    return notes;
}

bool pendingSwap(Connection &maintenance, const QString &name, QString *why)
{
    Connection &c = maintenance;
    bool ok = false;
    const QList<Swap> marked = markedDatabases(c, &ok);
    if (!ok) {
        *why = c.errorText();
        return true;
    }
    for (const Swap &s : marked) {
        if (s.name != name || s.restored)
            continue;
        const NameLook look(c, s.temp(), NameLook::Wait::Bounded);
        const bool running = !look.held();
        if (!running && commentOf(c, s.database) != s.mark)
            continue; // another run finished it while this one waited
        if (s.database == s.old() && exists(c, name) && isRestoredCopy(c, s))
            continue; // swapped; only the old copy is still to go
        if (running)
            *why = QStringLiteral("数据库【%1】正在被恢复（另一个DbKeeper正在替换它），请等恢复结束后再试。").arg(name);
        else if (s.database == s.old() && exists(c, name))
            *why = standInText(s, exists(c, s.temp()));
        else if (s.database == s.old())
            *why = QStringLiteral("上次恢复数据库【%1】时被中断，还没有完成（原来的数据库现在名为【%2】）。请先启动DbKeeper，"
                                  "它会完成或撤销这次恢复。")
                       .arg(name, s.old());
        else
            *why = QStringLiteral("上次恢复数据库【%1】时被中断，数据库暂时关闭着。请先启动DbKeeper，它会撤销这次恢复。")
                       .arg(name);
        return true;
    }
    return false;
}

QStringList finishInterruptedRestores(const ConnectionSpec &login)
{
    if (isEmbedded(login))
        return {};
    Connection c;
    if (!openMaintenance(c, login))
        return {};
    return finishInterruptedRestores(c);
}

QStringList dropRestoreLeftovers(Connection &maintenance)
{
    static const QRegularExpression ours(QStringLiteral("^korvel_restore_[0-9]+_[0-9]+$"));
    // The restored copy of a swap cut off half-way is the library to be, no
    // leftover, and the sweep never looks at it: the run that finishes the
    // swap would wait for it. Its restore may have marked the swap and been
    // killed after the marks were read: they are read again once the name
    // is held.
    const auto swapping = [&maintenance](bool *ok) {
        QSet<QString> copies;
        for (const Swap &s : markedDatabases(maintenance, ok))
            if (!s.restored)
                copies.insert(s.temp());
        return copies;
    };
    bool ok = false;
    const QSet<QString> pending = swapping(&ok);
    QSqlQuery q;
    if (!ok || !maintenance.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE 'korvel%restore%'"), {}, &q))
        return {};
    QStringList names;
    while (q.next())
        if (const QString n = q.value(0).toString(); ours.match(n).hasMatch() && !pending.contains(n))
            names << n;
    QStringList dropped;
    for (const QString &n : std::as_const(names)) {
        const NameLook look(maintenance, n, NameLook::Wait::No);
        if (!look.held())
            continue; // its restore still runs, or another run looks at it
        if (!swapping(&ok).contains(n) && ok
            && maintenance.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoteIdentifier(n))))
            dropped << n;
    }
    return dropped;
}

QStringList dropRestoreLeftovers(const ConnectionSpec &login)
{
    if (isEmbedded(login))
        return {};
    Connection c;
    if (!openMaintenance(c, login))
        return {};
    return dropRestoreLeftovers(c);
}

void endWithParent(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The program may have ended before the line above took effect.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

bool isEmbedded(const ConnectionSpec &login) { return login.dsn.isEmpty() && login.driver == kDriverSQLite; }

QString quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

TaskResult createDatabase(const ConnectionSpec &login, const QString &name)
{
    return isEmbedded(login) ? createSQLite(login) : createPostgres(login, name);
}

TaskResult restoreDatabase(const ConnectionSpec &login, const QString &backupFile, const QString &name,
                           const RestoreRoles &roles)
{
    return isEmbedded(login) ? restoreSQLite(login, backupFile) : restorePostgres(login, backupFile, name, roles);
}

TaskResult restoreDatabase(const ConnectionSpec &login, const QString &backupFile, const QString &name)
{
    return restoreDatabase(login, backupFile, name, RestoreRoles());
}

namespace {

// The owner of the library's tables in an archive; false for a file that
// is no archive pg_restore reads.
bool archiveOwner(const QString &backupFile, QString *owner)
{
    QByteArray out;
    QString error;
    if (!QFileInfo(backupFile).isFile()
        || !pgRestoreOutput({QStringLiteral("--list"), backupFile}, QProcessEnvironment::systemEnvironment(), &out, &error))
        return false;
    owner->clear();
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n')))
        if (const QString o = libraryOwnerIn(line); !o.isEmpty()) {
            *owner = o;
            break;
        }
    return true;
}

} // namespace

QString backupOwner(const QString &backupFile)
{
    QString owner;
    return archiveOwner(backupFile, &owner) ? owner : QString();
}

TaskResult planRestore(const ConnectionSpec &login, const QString &backupFile, const QString &desksRole,
                       RestorePlan *plan)
{
    *plan = RestorePlan();
    // No roles to ask about in a file that is no archive: the restore says
    // what the file is.
    if (isEmbedded(login) || !archiveOwner(backupFile, &plan->owner))
        return success();
    plan->desks = !desksRole.trimmed().isEmpty() ? desksRole.trimmed() : !plan->owner.isEmpty() ? plan->owner : login.user;
    Connection c;
    if (!openMaintenance(c, login))
        return failOn(c);
    Role d;
    if (!roleOf(c, plan->desks, &d))
        return failOn(c);
    plan->desksExists = d.exists;
    return success();
}

QString failureReport(const TaskResult &result, const QString &timeoutText, const QString &generalText)
{
    QString first = generalText;
    QString detail = result.error;
    if (result.failure == ConnectFailure::LoginFailed) {
        first = QStringLiteral("连接sql server失败，请检查用户名和密码！然后重试！");
    } else if (result.failure == ConnectFailure::Timeout) {
        first = timeoutText;
    } else if (result.failure == ConnectFailure::DiskFull) {
        // The cause is known: its words (one line) lead instead of "错误未知".
        first = detail.section(QLatin1Char('\n'), 0, 0);
        detail = detail.section(QLatin1Char('\n'), 1);
    }
    return first + QStringLiteral("\r\n详细信息如下：") + detail;
}

QString weekdayBackupName(const QDate &date)
{
    return QStringLiteral("libdataSave%1.qv").arg(date.dayOfWeek());
}

QString joinFolder(const QString &folder, const QString &file)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (f.isEmpty())
        return file;
    return f == QLatin1String("/") ? f + file : f + QLatin1Char('/') + file;
}

TaskResult backupDatabase(const ConnectionSpec &login, const QString &name, const QString &folder,
                          const QDate &date)
{
    const QString file = joinFolder(folder, weekdayBackupName(date));
    const QString temp = file + QStringLiteral(".part");
    removeStaleParts(folder);
    // Made here, owner-only from its first byte and held for the run; the
    // tools write into it as it is (pg_dump truncates it, VACUUM INTO takes
    // an empty file).
    PartFile part;
    QString error;
    // Want of space in the backup folder: said so, naming it (the words of a
    // failure the database itself classed name the folder it saw full).
    const auto noRoom = [&](const QString &detail) {
        return fail(diskFullLead(fullFolders({folder, QDir::tempPath()})) + QLatin1Char('\n') + detail,
                    ConnectFailure::DiskFull);
    };
    if (!part.create(temp, &error))
        return errno == ENOSPC || errno == EDQUOT ? noRoom(error) : fail(error);
    if (isEmbedded(login)) {
        if (!QFileInfo::exists(login.database))
            return fail(QStringLiteral("数据库文件【%1】不存在。").arg(login.database));
        Connection c;
        if (!c.open(login.toString(), false))
            return failOn(c);
        // A consistent copy even while others write.
        if (!c.exec(QStringLiteral("VACUUM INTO ?"), {temp}))
            return c.failure() == ConnectFailure::DiskFull ? noRoom(QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))
                                                           : failOn(c);
    } else {
        // A library whose restore was cut off in its swap may stand under
        // another name, and the database under its name be one made again
        // since: the day's file keeps the last backup of the library.
        Connection c;
        if (!openMaintenance(c, login))
            return failOn(c);
        QString why;
        if (pendingSwap(c, name, &why))
            return fail(why + QStringLiteral("本次没有备份，%1 保持不变。").arg(file));
        c.close();
        QProcessEnvironment env = toolEnvironment(login);
        // The name goes through the environment, where it is only ever a name.
        env.insert(QStringLiteral("PGDATABASE"), name);
        // The lightest compression: the dump is bound by compressing, and
        // level 1 writes a large library in well under half the time of the
        // default for a file about a quarter larger.
        if (!runTool(postgresTool(QStringLiteral("pg_dump")),
                     {QStringLiteral("--format=custom"), QStringLiteral("--compress=1"),
                      QStringLiteral("--file=%1").arg(temp)},
                     env, &error)) {
            // pg_dump gives no code for a full disk: the folder is looked at.
            if (diskIsFull(folder))
                return noRoom(error);
            return toolFailure(login, name, false, error);
        }
    }
    if (!part.renameTo(file, &error))
        return fail(error);
    return success(file);
}

ConnectionSpec taskLogin(bool embedded, const QString &server, const QString &user, const QString &password,
                         const QString &file)
{
    ConnectionSpec s;
    if (embedded) {
        s.driver = kDriverSQLite;
        s.database = file.trimmed().isEmpty() ? QString() : QFileInfo(file.trimmed()).absoluteFilePath();
        return s;
    }
    s.driver = kDriverPostgreSQL;
    s.server = server.trimmed();
    s.user = user.trimmed();
    s.password = password.trimmed();
    s.database = kMaintenanceDatabase;
    return s;
}

namespace {

// Whether a new database file may be made where the login's file lies.
TaskResult testFolder(const ConnectionSpec &login)
{
    const QFileInfo folder(QFileInfo(login.database).absolutePath());
    if (!folder.isDir())
        return fail(QStringLiteral("文件夹 %1 不存在。").arg(folder.absoluteFilePath()), ConnectFailure::NoDatabase);
    if (!folder.isWritable())
        return fail(QStringLiteral("不能在文件夹 %1 中创建文件。").arg(folder.absoluteFilePath()));
    return success();
}

} // namespace

TaskResult testRestoreTarget(const ConnectionSpec &login)
{
    return isEmbedded(login) ? testFolder(login) : testConnection(login);
}

TaskResult testConnection(const ConnectionSpec &login)
{
    if (!isEmbedded(login)) {
        Connection c;
        if (!openMaintenance(c, login))
            return failOn(c);
        return success();
    }
    const QFileInfo file(login.database);
    if (file.exists()) {
        Connection c;
        if (!c.open(login.toString(), false))
            return failOn(c);
        return success();
    }
    return testFolder(login);
}

QString postgresTool(const QString &name)
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Newest version first, by number (10 after 9).
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) {
        return a.toDouble() > b.toDouble();
    });
    for (const QString &v : std::as_const(versions)) {
        const QString path = root.filePath(v + QStringLiteral("/bin/") + name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return name;
}

} // namespace korvel::dbkeeper
