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

QString webConnectionLine(const ConnectionSpec &spec, QString *error)
{
    struct Typed {
        const char *key;
        QString label;
        const QString &value;
    };
    const Typed typed[] = {{"Server", QStringLiteral("服务器"), spec.server},
                           {"UID", QStringLiteral("用户名"), spec.user},
                           {"PWD", QStringLiteral("密码"), spec.password},
                           {"Database", QStringLiteral("数据库"), spec.database}};
    for (const Typed &t : typed) {
        if (t.value.contains(QLatin1Char(';'))) {
            *error = QStringLiteral("%1中有分号“;”，网页检索的连接文件不能保存它，请改用不含分号的%1。").arg(t.label);
            return QString();
        }
    }
    const auto part = [](const char *key, const QString &value) {
        QString v = value;
        v.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QString::fromLatin1(key) + QLatin1Char('=') + v + QLatin1Char(';');
    };
    QString line = QStringLiteral("PROVIDER=") + spec.provider + QLatin1Char(';');
    if (!spec.dsn.isEmpty())
        line += QStringLiteral("DSN=") + spec.dsn + QLatin1Char(';');
    else
        line += QStringLiteral("Driver=") + spec.driver + QLatin1Char(';') + part("Server", spec.server);
    line += part("UID", spec.user) + part("PWD", spec.password);
    if (!spec.database.isEmpty())
        line += part("Database", spec.database);
    return line;
}

bool saveWebConnection(const QString &text, const QString &filePath, QString *error)
{
    const QString line = webConnectionLine(ConnectionSpec::parse(text), error);
    if (line.isEmpty())
        return false;
    if (!writeConnectionSettingAs(kWebSettingKey, text, error))
        return false;
    return writeWebConnectionFile(filePath, line, error);
}

} // namespace korvel::webdbconf
