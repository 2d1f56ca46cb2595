#include "common/privatefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

} // namespace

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
