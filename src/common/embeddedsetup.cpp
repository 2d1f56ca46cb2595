#include "common/embeddedsetup.h"
#include "common/connectionstring.h"
#include "common/database.h"
#include "common/privatefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvel {

QString defaultEmbeddedDatabase()
{
    return libraryDataFolder() + QStringLiteral("/korvel.db");
}

EmbeddedSetup setupEmbeddedDatabase(QString *path, QString *error, const QString &file)
{
    const QString db = QFileInfo(file.isEmpty() ? defaultEmbeddedDatabase() : file).absoluteFilePath();
    if (path)
        *path = db;
    if (readConnectionSetting() != kNoSetting)
        return EmbeddedSetup::Existing;

    ConnectionSpec spec;
    spec.driver = kDriverSQLite;
    spec.database = db;
    const QString text = spec.toString();
    // The library is its owner's alone from the first byte: its folder
    // (made here) 0700, the file 0600 (made by the open below, with its
    // log files as SQLite gives them the database file's mode).
    QString why;
    if (!makeOwnerOnlyFolder(QFileInfo(db).absolutePath(), &why)) {
        if (error)
            *error = why;
        return EmbeddedSetup::Failed;
    }
    {
        // The set-up is one of the two places that make the file (the other
        // is the connection dialog's save); it gets the schema with the
        // built-in user.
        Connection conn;
        if (!conn.open(text, true, true)) {
            if (error)
                *error = conn.errorText();
            return EmbeddedSetup::Failed;
        }
    }
    if (!writeConnectionSetting(text, error))
        return EmbeddedSetup::Failed;
    return EmbeddedSetup::Created;
}

} // namespace korvel
