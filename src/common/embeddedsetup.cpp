#include "common/embeddedsetup.h"
#include "common/connectionstring.h"
#include "common/database.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvel {

QString defaultEmbeddedDatabase()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Korvel/korvel.db");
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
    if (!QDir().mkpath(QFileInfo(db).absolutePath())) {
        if (error)
            *error = QStringLiteral("无法创建文件夹 %1").arg(QFileInfo(db).absolutePath());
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
