#include "common/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvel {

QString AddBackslash(const QString &path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString writableProgramFolder()
{
    return writableFolderFor(QCoreApplication::applicationDirPath());
}

QString writableFolderFor(const QString &program)
{
    if (!program.isEmpty() && QFileInfo(program).isDir() && QFileInfo(program).isWritable())
        return AddBackslash(program);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return AddBackslash(data);
}

} // namespace korvel
