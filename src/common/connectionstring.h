#pragma once
#include <QString>
#include <QStringList>

namespace korvel {

// The marker that readers of the connection setting get when none is stored.
inline const QString kNoSetting = QStringLiteral("NotExsists");

// One connection setting: "PROVIDER=MSDASQL;" then "DSN=<service>;" or
// "Driver=<driver>;Server=<server>;", then "UID=<user>;PWD=<password>;" and
// optionally "Database=<database>;". Values are kept exactly as typed; a value
// that contains ";" (or starts with "{") is written in braces, with "}" doubled.
struct ConnectionSpec {
    QString provider = QStringLiteral("MSDASQL");
    QString dsn;       // a PostgreSQL service name; empty in the driver form
    QString driver;    // "PostgreSQL" or "SQLite"
    QString server;    // host, host:port or host,port (PostgreSQL); ignored for SQLite
    QString user;
    QString password;
    QString database;  // database name, or the SQLite file

    // The setting text in the fixed part order.
    QString toString() const;

    // Reads a setting text; unknown parts are ignored, keywords are case-sensitive.
    static ConnectionSpec parse(const QString &text);
};

// The drivers that the connection dialog offers.
inline const QString kDriverPostgreSQL = QStringLiteral("PostgreSQL");
inline const QString kDriverSQLite = QStringLiteral("SQLite");

// Writes one value the way the setting keeps it (braces when needed).
QString encodeConnectionValue(const QString &value);

// The raw ";"-terminated pieces of a setting text, braces kept, the empty piece
// after the final ";" included.
QStringList connectionPieces(const QString &text);

// Reads a piece's value back: strips the braces of a braced value.
QString decodeConnectionValue(const QString &raw);

// True for a setting of the embedded database (driver "SQLite"): it has a
// file and no server.
bool isEmbeddedSetting(const QString &text);

// Where the database is, as captions and status bars show it after
// "当前数据库：": server + "上的【" + database + "】", or only "【" + file + "】"
// for the embedded database, which has no server.
QString databasePlace(bool embedded, const QString &server, const QString &database);

// Splits the server and database names out of a setting: every piece that
// contains "Server=" (case-sensitive) sets *server to the piece without its
// first seven characters, every piece that contains "Database=" sets *database
// to the piece without its first nine; later pieces win, and a name that no
// piece gives is left as it was.
void splitServerDatabase(const QString &text, QString *server, QString *database);

// Reads the connection setting ("vuzoravo" / "Setting" / "KorvelPass") and
// restores its protected password part. Returns kNoSetting when none is stored.
// A password part found in clear is used as it is and stored protected again.
// When the password part cannot be restored (key file lost or damaged, or the
// value protected under another key) the text comes back with an empty
// password and *passwordProblem tells why; callers must not connect with it.
QString readConnectionSetting(QString *passwordProblem = nullptr);

// Stores a setting text with its password part protected. False with *error
// set when the store cannot be written.
bool writeConnectionSetting(const QString &text, QString *error = nullptr);

// The key of the web catalogue's connection setting, beside "KorvelPass".
inline const QString kWebSettingKey = QStringLiteral("KorvelPassWeb");

// writeConnectionSetting under another key of "vuzoravo" / "Setting".
bool writeConnectionSettingAs(const QString &key, const QString &text, QString *error = nullptr);

// The settings text as stored (password protected), for tests and diagnostics.
QString storedConnectionSetting();

} // namespace korvel
