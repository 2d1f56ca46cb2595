#include "common/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace korvel {

QStringList dataDirectories()
{
    QStringList dirs{QStringLiteral(KORVEL_DATA_DIR)};
    if (QCoreApplication::instance()) {
        const QString relocated = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                  + QStringLiteral("/" KORVEL_DATA_FROM_PROGRAMS));
        if (!dirs.contains(relocated))
            dirs << relocated;
    }
#ifdef KORVEL_SOURCE_DATA_DIR
    dirs << QStringLiteral(KORVEL_SOURCE_DATA_DIR);
#endif
    return dirs;
}

QString dataFilePath(const QString &name)
{
    const QStringList dirs = dataDirectories();
    for (const QString &dir : dirs) {
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QDir(dirs.first()).filePath(name);
}

} // namespace korvel
