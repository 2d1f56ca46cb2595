#include "zclient/localstore.h"

#include "common/connectionstring.h"
#include "common/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvel::zclient {

namespace {

const char *const kTables[] = {
    "CREATE TABLE IF NOT EXISTS book (bookname TEXT, author TEXT, ISBN TEXT, publisher TEXT, marc TEXT)",
    "CREATE TABLE IF NOT EXISTS server (serverid INTEGER PRIMARY KEY, servername TEXT UNIQUE, serverdate TEXT,"
    " serverip TEXT, serversort TEXT, serveruser TEXT, serverlogin TEXT)",
};

QString connectionText()
{
    // Braces keep a path with ";" in one part.
    return QStringLiteral("PROVIDER=MSDASQL;Driver=SQLite;Database={%1};").arg(localStoreFile());
}

} // namespace

QString localStoreFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Korvel/");
}

QString localStoreFile()
{
    return localStoreFolder() + QStringLiteral("qvserver.dll");
}

bool openLocalStoreFile(Connection &conn)
{
    return conn.open(connectionText(), /*withSchema*/ false, /*createFile*/ false);
}

bool createLocalStoreIfMissing(QString *error)
{
    const QString file = localStoreFile();
    if (QFileInfo::exists(file))
        return true;
    QString problem;
    if (!QDir().mkpath(localStoreFolder())) {
        problem = QStringLiteral("不能建立文件夹%1").arg(localStoreFolder());
    } else {
        // An empty file is an empty SQLite database; made for the user alone
        // before anything is written into it.
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            problem = QString::fromLocal8Bit(strerror(errno));
        } else {
            ::close(fd);
            // A physical connection to an earlier file of the same name
            // (deleted since) must not be handed out again.
            pool::clear();
            Connection conn;
            if (!openLocalStoreFile(conn)) {
                problem = conn.errorText();
            } else {
                for (const char *sql : kTables)
                    if (problem.isEmpty() && !conn.exec(QString::fromLatin1(sql)))
                        problem = conn.errorText();
            }
            if (!problem.isEmpty())
                QFile::remove(file);
        }
    }
    if (error)
        *error = problem;
    return problem.isEmpty();
}

QString SqlQuote(const QString &text)
{
    QString out = text.trimmed();
    return out.replace(QLatin1Char('\''), QStringLiteral("''"));
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const bool wild = info.fileName().contains(QLatin1Char('*')) || info.fileName().contains(QLatin1Char('?'));
    if (!wild)
        return info.isFile() && !info.isHidden();
    const QDir dir = info.dir();
    return !dir.entryList({info.fileName()}, QDir::Files).isEmpty();
}

} // namespace korvel::zclient
