#pragma once
#include <QString>

namespace korvel {

// The per-user settings store: application / section / key text values.
// Each application is one INI file under the user's configuration folder
// (<config>/Korvel/<application>.ini), so "vuzoravo" / "Setting" / "KorvelPass"
// is key KorvelPass in group [Setting] of vuzoravo.ini.
QString getSetting(const QString &application, const QString &section,
                   const QString &key, const QString &defaultValue = QString());

// Writes one value; returns false with *error set when the store cannot be written.
bool saveSetting(const QString &application, const QString &section,
                 const QString &key, const QString &value, QString *error = nullptr);

// The folder that holds the settings files (created on demand).
QString settingsFolder();

// The INI file that holds one application's settings.
QString settingsFile(const QString &application);

} // namespace korvel
