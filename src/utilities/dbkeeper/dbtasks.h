#pragma once
#include "common/connectfailure.h"
#include "common/connectionstring.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace korvel {
class Connection;
}

namespace korvel::dbkeeper {

// The outcome of one maintenance task: ok, or the reason and its class.
struct TaskResult {
    bool ok = false;
    QString error;
    ConnectFailure failure = ConnectFailure::None;
    QString file; // the file written (weekday backup)
    QString note; // what the librarian should know of a success (one line each)
};

// The maintenance database every PostgreSQL task connects to.
inline const QString kMaintenanceDatabase = QStringLiteral("postgres");

// Seconds a task waits for a server that does not answer (the connection's
// and the tools' time-out); the program sets it for its connections at start.
inline constexpr int kTaskConnectTimeoutSeconds = 15;

// The login of a task form: on PostgreSQL the server, administrator and
// password (each trimmed) on the maintenance database; on SQLite the
// database file (made absolute) alone.
ConnectionSpec taskLogin(bool embedded, const QString &server, const QString &user, const QString &password,
                         const QString &file = QString());

// The connection test of a task: PostgreSQL opens the maintenance database;
// SQLite opens the file when it exists (never making it) and otherwise
// checks that its folder can take a new file.
TaskResult testConnection(const ConnectionSpec &login);

// The check of a restore's login: testConnection() on PostgreSQL; on SQLite
// only that the database file may be written where it lies, since the
// restore replaces whatever stands there, a damaged file included.
TaskResult testRestoreTarget(const ConnectionSpec &login);

// The newest installed PostgreSQL program of that name
// (/usr/lib/postgresql/<version>/bin/<name>), else the name alone, found on
// the PATH.
QString postgresTool(const QString &name);

// The login a task works with: driver "PostgreSQL" (server, user, password)
// or "SQLite" (the database file in `database`).
bool isEmbedded(const ConnectionSpec &login);

// Creates the database `name` (PostgreSQL) or the file login.database
// (SQLite, name unused), then opens it once so that it gets its tables and
// delivered rows. An existing database or file is refused. A PostgreSQL
// database that could not be given its tables (a full disk) is dropped
// again; the lines of interrupted swaps finished first come with the
// result (after the words of a full disk).
TaskResult createDatabase(const ConnectionSpec &login, const QString &name);

// The roles of a PostgreSQL restore. The desks' role is the one the desks
// log in with; empty, the role that owns the library's tables in the backup
// (the restoring login itself when the backup names none). A desks' role
// this server lacks is created (LOGIN) with `password`, which is sent to the
// server only as its SCRAM verifier.
//
// The archive's owners are kept when every one of them exists and the
// login may act as each (a superuser, or a member); otherwise the objects go
// to the desks' role (when the login may act as it) or to the login, and the
// desks' role is granted what the desks need (connect, read and write every
// table, use every sequence). Grant entries of the archive that name a role
// this server lacks, or act as one the login may not act as, are left out;
// the note names every role whose grants were left out. A login that may
// not create a missing desks' role, or may not act as the owner of the
// library it replaces, is told so in words before anything is touched.
struct RestoreRoles {
    QString desks;
    QString password;
};

// Replaces the database `name` (PostgreSQL; the file login.database on
// SQLite) with the contents of a backup file: a custom-format archive or a
// database file. The backup is first restored beside the target; the target
// is only replaced once that has succeeded and the copy has proved to be a
// library of this system of a known schema version with every table of
// that version (librarySchemaFault(), schema.h), so a bad or a foreign file
// leaves it as it was ("备份文件不是本系统的数据库。").
// A backup of a later release of this system is refused as such
// (kNewerLibrary). A disk without room fails as DiskFull, naming its folder
// (PostgreSQL: the server's data folder, when this login may read its name).
// SQLite: a backup that is the library file itself is refused; a backup
// with its log (-wal, -journal) beside it is read from a private copy of
// both in the temporary folder, so that a read-only medium serves and
// nothing is written beside the backup. The copy into a database that the
// desks hold waits for their locks at most restoreLockWaitMs(), then fails
// as a time-out; a library file that is no database (damaged, cut short)
// is replaced by a whole copy made beside it, renamed in under the desks'
// write lock: the desks move onto it at their next statement. The note
// says so (kDesksAfterRestore).
// PostgreSQL: the roles as RestoreRoles says (the three-argument form: the
// desks' role of the backup's owner, made without a password never). The old
// database is marked and renamed aside before the copy takes its name; its
// sessions are ended, and sessions this login may not end stop the restore
// with their user, address and program named. Interrupted swaps are
// finished or undone first (finishInterruptedRestores()); their lines come
// with the result, a failure's after the words of a full disk. What the
// restore itself notes (a role made, the objects' owner) comes only with a
// success: a failed restore leaves no role it made.
TaskResult restoreDatabase(const ConnectionSpec &login, const QString &backupFile, const QString &name,
                           const RestoreRoles &roles);
TaskResult restoreDatabase(const ConnectionSpec &login, const QString &backupFile, const QString &name);

// What a restore will meet, asked before it runs: the role that owns the
// library's tables in the backup (empty when it names none, and on SQLite)
// and the desks' role that the restore will use, with whether the server
// has it (a missing one needs its password). A file that is no archive
// gives an empty plan: the restore then says what the file is.
struct RestorePlan {
    QString owner;
    QString desks;
    bool desksExists = true;
};
TaskResult planRestore(const ConnectionSpec &login, const QString &backupFile, const QString &desksRole,
                       RestorePlan *plan);

// The role that owns the library's tables in a custom-format archive; empty
// for any other file.
QString backupOwner(const QString &backupFile);

// The words of a restore refused because the backup holds another database.
inline const QString kNotOurDatabase = QStringLiteral("备份文件不是本系统的数据库。");

// The lead of a restore refused because the backup is of a later release.
inline const QString kNewerLibrary = QStringLiteral("备份文件来自更新版本的本系统");

// What the note of an SQLite restore tells of the desks that have the
// library open: they need not stop; from their next action on they work on
// the restored library (Connection follows a replaced file).
inline const QString kDesksAfterRestore =
    QStringLiteral("正在运行的工作站程序不必退出：它们此后的操作使用恢复的数据库（恢复时没有完成的操作会提示重新操作）；"
                   "窗口中已显示的内容请重新查询。");

// Called by a PostgreSQL restore at its steps: "loaded" (the archive is in
// the copy, whose grants are still to be made), then those of its swap:
// "copied" (the complete copy is marked), "closed" (the library takes no
// sessions), "aside" (renamed to korvel_old_…), "named" (the copy has the
// library's name), "dropped" (the old copy is gone, the copy still
// marked). Tests cut a restore off there by throwing, or fill a disk;
// empty in the programs.
void setSwapStepHook(std::function<void(const QString &step)> hook);
// Which libraries' interrupted swaps finishInterruptedRestores() takes up:
// every one in the programs; a test program on a shared server only its own.
void setSwapScopeForTesting(std::function<bool(const QString &library)> ours);

// How long an SQLite restore waits for the desks' locks (10000 ms unless
// set; tests set less).
void setRestoreLockWaitMs(int ms);
int restoreLockWaitMs();

// A PostgreSQL restore works in a database named "korvel_restore_<pid>_<ms>"
// and holds a session lock on that name on the maintenance database for as
// long as it runs. holdRestoreName() takes that lock on the connection (it
// goes with the session, also when the program is killed), and
// releaseRestoreName() gives it back;
// dropRestoreLeftovers() drops every database of that naming whose lock
// nobody holds (the restore that made it has ended) and answers their
// names. Its own failures are left unsaid: a leftover stays for the next run.
// The restored copy of a pending swap is no leftover and never locked by
// it. The runs that look at such a name (this sweep, the run that finishes
// a swap, the check for a pending swap) look at it one at a time, so that
// none of them takes another for a restore that runs: a sweep passes over
// a name another run looks at, the others wait for it a bounded while.
bool holdRestoreName(Connection &maintenance, const QString &name);
void releaseRestoreName(Connection &maintenance, const QString &name);
QStringList dropRestoreLeftovers(Connection &maintenance);
// dropRestoreLeftovers() on a PostgreSQL login's maintenance database;
// nothing on SQLite.
QStringList dropRestoreLeftovers(const ConnectionSpec &login);

// A restore killed in its swap leaves the library's name empty or the
// library closed, with the old copy as "korvel_old_<suffix>" and the
// complete restored copy as "korvel_restore_<suffix>". This finds each such
// swap whose restore no longer runs and finishes it (the restored copy takes
// the name) or, without a restored copy, undoes it (the old copy renamed
// back and opened); the old copy is dropped only once the database under
// the library's name carries the restored copy's own mark. When another
// database took the name meanwhile (made again after the kill), nothing is
// dropped or renamed and the line says what stands where and what to do.
// Runs at once (DbKeeper's start, the weekday run, another DbKeeper's
// sweep) finish each swap once: a swap another run finished while this
// one waited for it is left unsaid.
// Answers one line per swap for the librarian, each also written to the
// system log. Nothing on SQLite.
QStringList finishInterruptedRestores(Connection &maintenance);
QStringList finishInterruptedRestores(const ConnectionSpec &login);

// Whether a swap of the library `name` is still pending on the server
// (its restore runs, or it was cut off and is not finished): the library's
// name then is empty, closed, or held by a database made again after the
// kill, which is no library to create over, restore over or back up.
// *why says what stands where and what to do. finishInterruptedRestores()
// goes first; a swap whose copy already has the name blocks nothing.
bool pendingSwap(Connection &maintenance, const QString &name, QString *why);

// Makes a child process end with this program: the child is sent SIGTERM
// when the thread that started it ends (the program killed included).
void endWithParent(QProcess &process);

// "libdataSave" + weekday of the date (Monday 1 ... Sunday 7) + ".qv".
QString weekdayBackupName(const QDate &date);

// The folder and a file name joined with exactly one "/".
QString joinFolder(const QString &folder, const QString &file);

// Backs the database up into folder/weekdayBackupName(date). The file is
// written under a temporary name (".part") and renamed when complete, so an
// older backup of that weekday survives a failed run. Both are owner-only
// (0600) from their first byte. A ".part" of any weekday left by a killed
// run (no run holds it) is removed first. A PostgreSQL library with a
// pending swap (pendingSwap()) is not backed up: the day's file stays.
TaskResult backupDatabase(const ConnectionSpec &login, const QString &name, const QString &folder,
                          const QDate &date);

// The failure report of a task: the login line for a refused login, else
// the task's time-out text for a server that did not answer in time, else
// for a full disk the reason's first line (its lead naming the folder),
// else its general text; then CR LF, "详细信息如下：" and the reason (its
// other lines for a full disk).
QString failureReport(const TaskResult &result, const QString &timeoutText, const QString &generalText);

// A PostgreSQL name written as a quoted identifier.
QString quoteIdentifier(const QString &name);

} // namespace korvel::dbkeeper
