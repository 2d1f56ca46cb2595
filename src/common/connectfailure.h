#pragma once
#include <QString>

namespace korvel {

// Why a connection could not be opened. The dialogs choose their messages by
// it, never by the wording of a server's or a library's message.
enum class ConnectFailure {
    None,
    LoginFailed, // wrong user name or password (SQLSTATE 28P01, 28000; no password given)
    NoDatabase,  // the database (SQLSTATE 3D000) or the embedded database file does not exist
    Timeout,     // the server did not answer in time (connect_timeout, SQLSTATE 57014)
    Unreachable, // no server answered: not running, shutting down or starting up (SQLSTATE 57P03),
                 // wrong address or port, no network
    RestorePending, // the database takes no sessions (SQLSTATE 55000): a restore is swapping it in,
                    // or was cut off in its swap and DbKeeper finishes it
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

// The reasons Connection gave for its recent failed opens of the program's
// database (gConnectionString) and for statements whose session had ended:
// connection failures, which the programs show in their connection-failure
// box wherever they would show a failure's text (SubLib::OpenConnection).
// isConnectionFailure() is true for a text that is one of them.
void noteConnectionFailure(const QString &reason);
bool isConnectionFailure(const QString &text);

} // namespace korvel
