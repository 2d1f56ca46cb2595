#include "utilities/webdbconf/webconnfile.h"

#include "common/connectionstring.h"
#include "common/folders.h"
#include "common/marc/marctext.h"
#include "common/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvel::webdbconf {

QString webConnectionFilePath(const QString &programFolder)
{
    const QString folder = writableFolderFor(programFolder);
    const QString imges = folder + QStringLiteral("web/imges");
    if (folder != AddBackslash(programFolder) && !QFileInfo(imges).isDir() && QDir().mkpath(imges)) {
        // The user's own folder stands in for the one the installation makes;
        // the file in it holds a clear password. A folder that cannot be made
        // fails the save with its name.
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QFile::setPermissions(folder + QStringLiteral("web"), ownerOnly);
        QFile::setPermissions(imges, ownerOnly);
    }
    return imges + QStringLiteral("/korvelsoft.dll");
}

bool writeWebConnectionFile(const QString &path, const QString &text, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        *error = QStringLiteral("文件夹 %1 不存在。").arg(folder);
        return false;
    }
    const QString line = text + QStringLiteral("\r\n");
    const QByteArray bytes = marc::toGbk(line);
    // A character without a GBK form would reach the file as "?" and give
    // the web catalogue another password than the one saved.
    if (marc::fromGbk(bytes) != line) {
        *error = QStringLiteral("连接参数中有不能用GBK编码保存的字符。");
        return false;
    }
    return writeOwnerOnlyFile(path, bytes, error);
}

bool saveWebConnection(const QString &text, const QString &filePath, QString *error)
{
    if (!writeConnectionSettingAs(kWebSettingKey, text, error))
        return false;
    return writeWebConnectionFile(filePath, text, error);
}

} // namespace korvel::webdbconf
