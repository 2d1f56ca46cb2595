#pragma once
#include <QString>

namespace korvel {
class Connection;
}

namespace korvel::zclient {

// RemoteDesk's local store "qvserver.dll": an SQLite file in the user's data
// folder (<data>/Korvel/), readable and writable by the user alone (0600),
// with the tables `book` (fetched records, the 临时库) and `server` (the
// Z39.50 targets). Nothing but the file's permissions protects it; the
// setting LocalStorePassword is kept and not needed.

// The folder of the store, ending in "/".
QString localStoreFolder();
// The store file: localStoreFolder() + "qvserver.dll".
QString localStoreFile();

// Makes the store when its file is missing: a new file for the user alone
// with empty `book` and `server`. An existing file is left as it is. False
// with *error set when it cannot be made.
bool createLocalStoreIfMissing(QString *error = nullptr);

// Opens conn on the store file without making it; false with conn's
// errorText() when it cannot be opened.
bool openLocalStoreFile(Connection &conn);

// begin.SqlQuote: the text without blanks at its ends, each apostrophe
// doubled (for the condition text shown; statements bind their values).
QString SqlQuote(const QString &text);

// begin.FileExists: true when path names a plain file (not a folder, not a
// hidden file); any error gives false. A path with wildcards is true when a
// plain file in its folder matches.
bool FileExists(const QString &path);

} // namespace korvel::zclient
