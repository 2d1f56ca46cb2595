#pragma once
#include <QString>

namespace korvel {
struct ConnectionSpec;
}

namespace korvel::webdbconf {

// The web catalogue's connection file for a program folder:
// <folder>/web/imges/korvelsoft.dll when the program's folder can be written
// (web/imges must then exist there, as the installation made it). Otherwise,
// as for the installed program in /usr/lib/korvel, the file goes below the
// user's data folder (writableFolderFor: ~/.local/share/Korvel/WebDbConf/),
// whose web/imges is made here when missing, readable by its owner only.
QString webConnectionFilePath(const QString &programFolder);

// Writes the connection text as the web catalogue reads it: one GBK line
// closed by CR LF, readable by the owner only (it holds the clear password),
// through a temporary file renamed into place. The folder must exist; it is
// not made. False with *error telling why (a missing folder, a character
// that GBK cannot hold, a failed write).
bool writeWebConnectionFile(const QString &path, const QString &text, QString *error);

// The line of the connection file as the web catalogue reads it: the parts
// of the suite's setting in its order, each typed part (server, user name,
// password, database) with every apostrophe doubled and no braces; the
// data-source and driver names as they are. The catalogue splits the line at
// each ";", so a typed part holding one cannot be carried: empty with *error
// naming the part.
QString webConnectionLine(const ConnectionSpec &spec, QString *error);

// The save of WebDbConf: refuses a setting the file cannot carry (nothing is
// stored or written then), stores the setting under "KorvelPassWeb"
// (password protected), then writes the file. The stored setting stays when
// the file fails.
bool saveWebConnection(const QString &text, const QString &filePath, QString *error);

} // namespace korvel::webdbconf
