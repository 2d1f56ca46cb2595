#pragma once
#include <QString>

namespace korvel {

// A folder path ending in one folder separator ("/"): /opt/app becomes
// /opt/app/; /opt/app/ and / stay as they are.
QString AddBackslash(const QString &path);

// The folder for files the programs write "beside the program" (reports
// such as errorlog.txt): the program's folder when it can be written,
// otherwise the user's data folder (made on demand). Ends in "/".
QString writableProgramFolder();
// The same choice for a given program folder.
QString writableFolderFor(const QString &programFolder);

} // namespace korvel
