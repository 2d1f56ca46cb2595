// The kit's start (packaging/setup) run by the shell in a kit folder, with
// stand-ins for id, sudo, pkexec and apt on its path: which route it takes to
// apt, the status it ends with, and what it tells the person at the PC.
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace korvel::test {
namespace {

void writeScript(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + text);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A kit folder: the start, korvel40/korvel.deb, and a wizard (a plain file
// with or without its execute bit); beside it a folder of commands.
class Kit {
public:
    explicit Kit(bool wizardExecutable = true)
    {
        const QString kit = m_dir.filePath(QStringLiteral("kit"));
        QDir().mkpath(kit + QStringLiteral("/korvel40"));
        QFile::copy(testSourceFile(QStringLiteral("../packaging/setup")), kit + QStringLiteral("/setup"));
        QFile deb(kit + QStringLiteral("/korvel40/korvel.deb"));
        deb.open(QIODevice::WriteOnly);
        deb.close();
        writeScript(kit + QStringLiteral("/korvel40/setup"), "echo wizard started >> \"$KIT_LOG\"\n");
        if (!wizardExecutable)
            QFile::setPermissions(kit + QStringLiteral("/korvel40/setup"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_bin = m_dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(m_bin);
        // What the start uses of the system, and nothing else: no real sudo,
        // pkexec, apt or dialog program is reached.
        for (const char *tool : {"dirname", "mktemp", "rm", "cat", "sleep", "grep", "ldd", "env", "sed"})
            QFile::link(QStandardPaths::findExecutable(QString::fromLatin1(tool)),
                        m_bin + QLatin1Char('/') + QString::fromLatin1(tool));
        writeScript(m_bin + QStringLiteral("/id"), "echo \"$KIT_UID\"\n");
        const QByteArray apt = "echo \"apt $*\" >> \"$KIT_LOG\"; exit \"$KIT_APT\"\n";
        writeScript(m_bin + QStringLiteral("/apt-get"), apt);
        writeScript(m_bin + QStringLiteral("/apt"), apt);
    }

    void addSudo() { writeScript(m_bin + QStringLiteral("/sudo"), "[ \"$1\" = -v ] && exit \"$KIT_SUDO\"\nexec \"$@\"\n"); }
    void addPkexec() { writeScript(m_bin + QStringLiteral("/pkexec"), "[ -n \"$KIT_PKEXEC\" ] && exit \"$KIT_PKEXEC\"\nexec \"$@\"\n"); }

    struct Run {
        int status = -1;
        QString told; // standard error
        QString log;  // what apt and the wizard wrote
    };

    // The start with `arguments`, as user `uid`; apt ends with `apt`, sudo's
    // password check with `sudo`, pkexec with `pkexec` (empty: it runs the
    // command); with a terminal on standard input and a desktop or not.
    Run run(const QStringList &arguments, int uid, int apt, bool terminal, bool desktop, int sudo = 0,
            const QString &pkexec = QString())
    {
        const QString log = m_dir.filePath(QStringLiteral("log"));
        QFile::remove(log);
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), m_bin);
        env.insert(QStringLiteral("KIT_UID"), QString::number(uid));
        env.insert(QStringLiteral("KIT_APT"), QString::number(apt));
        env.insert(QStringLiteral("KIT_SUDO"), QString::number(sudo));
        env.insert(QStringLiteral("KIT_PKEXEC"), pkexec);
        env.insert(QStringLiteral("KIT_LOG"), log);
        if (desktop)
            env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9"));
        QProcess p;
        p.setProcessEnvironment(env);
        int master = -1;
        if (terminal) {
            master = posix_openpt(O_RDWR | O_NOCTTY);
            EXPECT_GE(master, 0);
            grantpt(master);
            unlockpt(master);
            p.setStandardInputFile(QString::fromLocal8Bit(ptsname(master)));
        } else {
            p.setStandardInputFile(QProcess::nullDevice());
        }
        p.start(QStringLiteral("/bin/sh"), QStringList{m_dir.filePath(QStringLiteral("kit/setup"))} + arguments);
        EXPECT_TRUE(p.waitForFinished(20000));
        if (master >= 0)
            ::close(master);
        Run r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.told = QString::fromUtf8(p.readAllStandardError());
        QFile f(log);
        if (f.open(QIODevice::ReadOnly))
            r.log = QString::fromUtf8(f.readAll());
        return r;
    }

private:
    QTemporaryDir m_dir;
    QString m_bin;
};

const QString kCommand = QStringLiteral("sudo apt install ./korvel40/korvel.deb");

// `setup --install`: apt's own status where it ran; where it never ran, 3 for
// no route to the administrator's rights and 4 for a refused password, each
// naming the command.
TEST(KitStart, InstallEndsWithAptsStatusOrSaysWhyAptNeverRan)
{
    struct Case {
        const char *name;
        int uid;
        bool terminal, desktop, sudo, pkexec;
        int sudoCheck;          // sudo -v's status
        const char *pkexecEnds; // "": pkexec runs apt
        int apt;
        int status;
        const char *told; // "": nothing need be said
        bool aptRan;
    };
    const Case cases[] = {
        {"root", 0, false, false, false, false, 0, "", 0, 0, "", true},
        {"root, apt fails", 0, false, false, false, false, 0, "", 100, 100, "", true},
        {"sudo in a terminal", 1000, true, false, true, false, 0, "", 0, 0, "", true},
        {"sudo, apt fails", 1000, true, false, true, false, 0, "", 100, 100, "", true},
        {"sudo refuses the password", 1000, true, false, true, false, 1, "", 0, 4, "管理员口令被拒绝", false},
        {"pkexec on a desktop", 1000, false, true, false, true, 0, "", 0, 0, "", true},
        {"pkexec dialog dismissed", 1000, false, true, false, true, 0, "126", 0, 4, "管理员口令被拒绝", false},
        {"pkexec not authorised", 1000, false, true, true, true, 0, "127", 0, 4, "管理员口令被拒绝", false},
        {"no terminal, no desktop", 1000, false, false, true, true, 0, "", 0, 3, "没有找到以管理员身份运行apt的途径", false},
        {"a terminal without sudo", 1000, true, false, false, false, 0, "", 0, 3, "没有找到以管理员身份运行apt的途径", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Kit kit;
        if (c.sudo)
            kit.addSudo();
        if (c.pkexec)
            kit.addPkexec();
        const Kit::Run r = kit.run({QStringLiteral("--install")}, c.uid, c.apt, c.terminal, c.desktop, c.sudoCheck,
                                   QString::fromLatin1(c.pkexecEnds));
        EXPECT_EQ(r.status, c.status) << r.told.toStdString();
        EXPECT_EQ(r.log.contains(QStringLiteral("apt")), c.aptRan) << r.log.toStdString();
        if (*c.told) {
            EXPECT_TRUE(r.told.contains(QString::fromUtf8(c.told))) << r.told.toStdString();
            EXPECT_TRUE(r.told.contains(kCommand)) << r.told.toStdString();
        }
        EXPECT_FALSE(r.log.contains(QStringLiteral("wizard")));
    }
}

// `sh setup` on a kit whose files lost their execute bits: the package is
// installed and the start ends with the install's status, saying that the
// wizard cannot be started; with its bit the wizard starts.
TEST(KitStart, AKitWithoutExecuteBitsInstallsAndEndsWithTheInstallsStatus)
{
    {
        SCOPED_TRACE("wizard not executable, apt installs");
        Kit kit(false);
        const Kit::Run r = kit.run({}, 0, 0, false, false);
        EXPECT_EQ(r.status, 0) << r.told.toStdString();
        EXPECT_TRUE(r.log.contains(QStringLiteral("apt install -y")));
        EXPECT_FALSE(r.log.contains(QStringLiteral("wizard")));
        EXPECT_TRUE(r.told.contains(QStringLiteral("Korvel已经安装"))) << r.told.toStdString();
        EXPECT_TRUE(r.told.contains(QStringLiteral("不能执行"))) << r.told.toStdString();
    }
    {
        SCOPED_TRACE("wizard not executable, apt fails");
        Kit kit(false);
        const Kit::Run r = kit.run({}, 0, 100, false, false);
        EXPECT_EQ(r.status, 100);
        EXPECT_TRUE(r.told.contains(QStringLiteral("Korvel没有安装（apt的退出码 100）"))) << r.told.toStdString();
        EXPECT_TRUE(r.told.contains(kCommand));
    }
    {
        SCOPED_TRACE("wizard not executable, no route");
        Kit kit(false);
        const Kit::Run r = kit.run({}, 1000, 0, false, false);
        EXPECT_EQ(r.status, 3);
        EXPECT_FALSE(r.told.contains(QStringLiteral("apt的退出码"))) << r.told.toStdString();
    }
    {
        SCOPED_TRACE("wizard executable, the suite installed");
        Kit kit(true);
        const Kit::Run r = kit.run({}, 1000, 0, false, false);
        EXPECT_EQ(r.status, 0) << r.told.toStdString();
        EXPECT_EQ(r.log, QStringLiteral("wizard started\n"));
    }
}

} // namespace
} // namespace korvel::test
