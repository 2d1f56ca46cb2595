#pragma once
#include <QString>

namespace korvel {

// What setting up the embedded database came to.
enum class EmbeddedSetup {
    Existing, // a connection setting exists already; nothing was touched
    Created,  // the database file was made and the setting now points to it
    Failed,   // the file or the setting could not be written (see *error)
};

// The embedded database of a first start: <user data folder>/Korvel/korvel.db.
QString defaultEmbeddedDatabase();

// When no connection setting exists, creates the SQLite database at path
// (default: defaultEmbeddedDatabase()) with the suite's schema and stores a
// setting for it exactly as the connection dialog would (driver "SQLite",
// the file as the database part, its password part protected). An existing
// setting is left alone. *path receives the file used (absolute).
EmbeddedSetup setupEmbeddedDatabase(QString *path, QString *error, const QString &file = QString());

} // namespace korvel
