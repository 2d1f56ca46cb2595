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

} // namespace korvel
