#pragma once
#include <QString>
#include <QStringList>

namespace korvel {

// The folders searched for a data file that is installed beside the programs
// (classification table, editor configuration), in order: the installed data
// folder, the data folder of a relocated installation (share/korvel under the
// prefix the program folder lies in), and the source tree's data/ folder while
// developing (not in the package).
QStringList dataDirectories();

// The full path of the data file name in the first folder that holds it; when
// no folder holds it, the path in the installed data folder, so that a message
// about the missing file names the place where it belongs.
QString dataFilePath(const QString &name);

} // namespace korvel
