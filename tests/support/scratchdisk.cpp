#include "support/scratchdisk.h"

#include "common/connectionstring.h"
#include "common/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace korvel::test {

namespace {
const char *const kOwnMounts = "KORVEL_TEST_OWN_MOUNTS";
}

bool inOwnMountNamespace()
{
    if (qEnvironmentVariableIsSet(kOwnMounts))
        return true;
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    EXPECT_FALSE(unshare.isEmpty()) << "unshare (util-linux) is needed to give this test a disk of its own";
    if (unshare.isEmpty())
        return false;
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QStringList test{QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                           QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromLatin1(info->test_suite_name()), QString::fromLatin1(info->name()))};
    const QStringList mount{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
    const QStringList asRoot{QStringLiteral("--user"), QStringLiteral("--map-root-user")};
    // Root in a container that may not make mount namespaces may still make
    // a user namespace with one.
    QList<QStringList> ways;
    if (::geteuid() == 0)
        ways << mount + test;
    ways << asRoot + mount + test;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOwnMounts), QStringLiteral("1"));
    env.remove(QStringLiteral("GTEST_OUTPUT"));
    QByteArray output;
    for (const QStringList &args : std::as_const(ways)) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(unshare, args);
        const bool done = child.waitForFinished(300000);
        output = child.readAll();
        if (!output.contains("[==========] Running"))
            continue; // unshare itself was refused
        EXPECT_TRUE(done && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) << output.toStdString();
        break;
    }
    // A filter that matched nothing passes too: the child must have run it.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}

QString embeddedLibraryCopy(const QString &setting, const QString &folder)
{
    ConnectionSpec spec = ConnectionSpec::parse(setting);
    const QString copy = QDir(folder).filePath(QFileInfo(spec.database).fileName());
    Connection c;
    EXPECT_TRUE(c.open(setting, false)) << c.errorText().toStdString();
    EXPECT_TRUE(c.exec(QStringLiteral("VACUUM INTO ?"), {copy})) << c.errorText().toStdString();
    c.close();
    spec.database = copy;
    return spec.toString();
}

ScratchDisk::ScratchDisk(qint64 bytes) : m_bytes(bytes)
{
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (!m_dir.isValid())
        m_error = QStringLiteral("no temporary folder");
    else if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0)
        m_error = QStringLiteral("mount tmpfs on %1: %2").arg(m_dir.path(), QString::fromLocal8Bit(std::strerror(errno)));
    else
        m_mounted = true;
}

ScratchDisk::~ScratchDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool ScratchDisk::fill()
{
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Large pieces first, then ever smaller ones up to the last byte.
    static const char zeros[1 << 16] = {};
    bool otherFailure = false;
    for (size_t piece = sizeof zeros; piece > 0 && !otherFailure; piece /= 2) {
        while (::write(fd, zeros, piece) >= 0) {
        }
        otherFailure = errno != ENOSPC;
    }
    ::close(fd);
    return !otherFailure;
}

bool ScratchDisk::leaveFree(qint64 bytes)
{
    QFile filler(filePath(QStringLiteral("filler")));
    return bytes <= filler.size() && filler.resize(filler.size() - bytes);
}

void ScratchDisk::empty()
{
    QFile::remove(filePath(QStringLiteral("filler")));
}

bool ScratchDisk::makeReadOnly()
{
    const QByteArray options = "size=" + QByteArray::number(m_bytes);
    return ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                   options.constData())
        == 0;
}

} // namespace korvel::test
