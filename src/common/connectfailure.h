#pragma once
#include <QString>
#include <QStringList>

namespace korvel {

// Why a connection could not be opened, or (DiskFull) why a statement
// failed. The dialogs choose their messages by it, never by the wording of a
// server's or a library's message.
enum class ConnectFailure {
    None,
    LoginFailed, // wrong user name or password (SQLSTATE 28P01, 28000; no password given)
    NoDatabase,  // the database (SQLSTATE 3D000) or the embedded database file does not exist
    Timeout,     // the server did not answer in time (connect_timeout, SQLSTATE 57014)
    Unreachable, // no server answered: not running, shutting down or starting up (SQLSTATE 57P03),
                 // wrong address or port, no network
    RestorePending, // the database takes no sessions (SQLSTATE 55000): a restore is swapping it in,
                    // or was cut off in its swap and DbKeeper finishes it
    DiskFull,    // no space left on a disk (SQLite's SQLITE_FULL, SQLSTATE 53100)
    NoPrivilege, // the login lacks a right on the database or one of its objects (SQLSTATE 42501)
    ServerFault, // a session the server refused with an internal error (SQLSTATE class XX), as one
                 // whose data disk is full may
    Other,
};

// The class of a server-reported SQLSTATE; Other for codes outside the table.
ConnectFailure failureForSqlState(const QString &sqlState);

// The SQLSTATE in a libpq error text written with verbose error fields
// ("<severity>:  <SQLSTATE>: <message>"); empty when there is none. The
// position is fixed, whatever language the server writes its messages in.
QString sqlStateInVerboseMessage(const QString &message);

// Connection parameters of a PostgreSQL open (empty values are left out).
struct PostgresParams {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
    QString service;
    int connectTimeoutSeconds = 10;
};

// Classifies a failed PostgreSQL open: connects once more through libpq with
// verbose error fields and reads the server's SQLSTATE; without one, tells a
// missing password, a time-out and an unreachable server apart by the
// connection state and the time taken. Returns None when that connection
// succeeds after all.
ConnectFailure probePostgresFailure(const PostgresParams &params);

// The user's words for a failure class, put before the database's own text.
QString connectFailureLead(ConnectFailure failure);

// The words for a login that lacks a right (SQLSTATE 42501): the login and
// what it may not use when they are known (`object` as the words name it,
// "数据库【korvel】", "数据库对象【public.jhsk】"), and whom to ask.
QString noPrivilegeLead(const QString &login, const QString &object);
// Whom a login without rights on the library asks, and how DbKeeper's
// restore gives a login the desks' rights.
QString rightsAdvice();

// The reasons Connection gave for its recent failed opens of the program's
// database (gConnectionString) and for statements whose session had ended:
// connection failures, which the programs show in their connection-failure
// box wherever they would show a failure's text (SubLib::OpenConnection).
// isConnectionFailure() is true for a text that is one of them.
void noteConnectionFailure(const QString &reason);
bool isConnectionFailure(const QString &text);
// The class of an SQLite result code (primary or extended) for work on
// files in `folders`: DiskFull for SQLITE_FULL, and for an I/O error
// (SQLITE_IOERR: SQLite reports a failed write to its shared-memory file so)
// while the disk of one of those folders is full (diskIsFull); else Other.
ConnectFailure failureForSqliteCode(int code, const QStringList &folders = {});

// Whether the disk that holds `folder` has (nearly) no space left for this
// user: less than a mebibyte free. False when it cannot be told.
bool diskIsFull(const QString &folder);

// The folders of `candidates` whose disk is full (diskIsFull), one per
// disk; the first candidate alone when none can be seen to be full.
QStringList fullFolders(const QStringList &candidates);

// The words for an operation that failed for want of disk space: the
// folders where space is needed, and that nothing stored was lost. Without
// folders the disk is not named.
QString diskFullLead(const QStringList &folders);

// The same for the database server's disk, naming its data folder when it
// is known (empty: the server's administrator can tell).
QString serverDiskFullLead(const QString &dataFolder);

} // namespace korvel
