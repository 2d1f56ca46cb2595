#include "common/settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace korvel {

QString settingsFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = base + QStringLiteral("/Korvel");
    QDir().mkpath(folder);
    return folder;
}

QString settingsFile(const QString &application)
{
    return settingsFolder() + QLatin1Char('/') + application + QStringLiteral(".ini");
}

QString getSetting(const QString &application, const QString &section,
                   const QString &key, const QString &defaultValue)
{
    QSettings s(settingsFile(application), QSettings::IniFormat);
    return s.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

bool saveSetting(const QString &application, const QString &section,
                 const QString &key, const QString &value, QString *error)
{
    QSettings s(settingsFile(application), QSettings::IniFormat);
    s.setValue(section + QLatin1Char('/') + key, value);
    s.sync();
    if (s.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("无法写入设置文件 %1").arg(settingsFile(application));
        return false;
    }
    return true;
}

} // namespace korvel
