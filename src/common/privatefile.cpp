#include "common/privatefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Takes the `mask` bits away from a path this user owns.
void takeAway(const QString &path, mode_t mask)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & mask) == 0
        || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return;
    ::chmod(name.constData(), st.st_mode & 07777 & ~mask);
}

} // namespace

QString libraryDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Korvel");
}

bool makeOwnerOnlyFolder(const QString &folder, QString *error)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("无法创建文件夹 %1").arg(info.absolutePath());
        return false;
    }
    const QByteArray name = QFile::encodeName(info.absoluteFilePath());
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("无法创建文件夹 %1：%2").arg(info.absoluteFilePath(), systemReason(errno));
        return false;
    }
    return true;
}

bool makeOwnerOnlyFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return true;
        *error = QStringLiteral("无法创建文件 %1：%2").arg(path, systemReason(errno));
        return false;
    }
    ::close(fd);
    return true;
}

void keepLibraryOwnerOnly(const QString &databaseFile)
{
    const QFileInfo info(databaseFile);
    const QString path = info.absoluteFilePath();
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        takeAway(path + QLatin1String(suffix), S_IRWXG | S_IRWXO);
    const QString folder = QFileInfo(libraryDataFolder()).absoluteFilePath();
    if (info.absolutePath() == folder)
        takeAway(folder, S_IRWXG | S_IRWXO);
}

bool writeOwnerOnlyFile(const QString &path, const QByteArray &data, QString *error, int *systemError)
{
    return writeFileReplacing(path, data, 0600, error, systemError);
}

bool writeFileReplacing(const QString &path, const QByteArray &data, int mode, QString *error, int *systemError)
{
    if (systemError)
        *systemError = 0;
    const QByteArray target = QFile::encodeName(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temp = target + QByteArray(".tmp") + QByteArray::number(QCoreApplication::applicationPid())
            + '-' + QByteArray::number(attempt);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            if (systemError)
                *systemError = errno;
            *error = QStringLiteral("无法写入 %1：%2").arg(path, systemReason(errno));
            return false;
        }
        qint64 done = 0;
        int failure = 0;
        if (::fchmod(fd, mode_t(mode)) != 0) // the umask took bits away at the create
            failure = errno;
        while (!failure && done < data.size()) {
            const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                failure = errno;
                break;
            }
            done += n;
        }
        if (!failure && ::fsync(fd) != 0)
            failure = errno;
        if (::close(fd) != 0 && !failure)
            failure = errno;
        if (!failure && std::rename(temp.constData(), target.constData()) != 0)
            failure = errno;
        if (failure) {
            ::unlink(temp.constData());
            if (systemError)
                *systemError = failure;
            *error = QStringLiteral("无法写入 %1：%2").arg(path, systemReason(failure));
            return false;
        }
        return true;
    }
    *error = QStringLiteral("无法写入 %1").arg(path);
    return false;
}

} // namespace korvel
