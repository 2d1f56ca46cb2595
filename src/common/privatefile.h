#pragma once
#include <QByteArray>
#include <QString>

namespace korvel {

// Writes a whole file so that a reader sees the old content or the new, never
// a part: the bytes go into a new file beside it, made with `mode` from the
// start (whatever the umask or the old file's mode), flushed to disk and
// renamed over the path. The folder is not made. False with *error (the path
// and the system's reason) and *systemError (errno) on failure; the old file
// is then left as it was.
bool writeFileReplacing(const QString &path, const QByteArray &data, int mode, QString *error,
                        int *systemError = nullptr);

// writeFileReplacing with mode 0600: for a file that holds a secret, which
// only its owner may read.
bool writeOwnerOnlyFile(const QString &path, const QByteArray &data, QString *error, int *systemError = nullptr);

// The folder of the embedded library the set-up makes (the user's data
// folder's "Korvel").
QString libraryDataFolder();

// Makes `folder` with mode 0700 from the start (its missing parents as the
// umask says) unless it exists. False with *error on failure.
bool makeOwnerOnlyFolder(const QString &folder, QString *error);

// Makes an empty file with mode 0600 from the start unless the path
// exists. False with *error on failure.
bool makeOwnerOnlyFile(const QString &path, QString *error);

// Takes group and other access away from an embedded database file and
// its -wal, -shm and -journal files (0600 for 0644), and from the library's
// data folder when the file lies in it (0700): the library is as private as
// its backups. Only files and folders this user owns are changed; a file
// that cannot be changed is left as it is.
void keepLibraryOwnerOnly(const QString &databaseFile);

} // namespace korvel
