#include "launcher/embeddedsetup.h"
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
    const QString db = file.isEmpty() ? defaultEmbeddedDatabase() : file;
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
        // Opening creates the file and gives it the schema with the built-in user.
        Connection conn;
        if (!conn.open(text)) {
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
