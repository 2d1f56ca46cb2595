// The package's menu entries (packaging/menu-entries) and the windows of the
// programs they start: on an X server (Xvfb) every window of each program
// carries the class that its entry names as StartupWMClass, and each program
// gives its entry as its desktop file name (Wayland's app id), so that a
// task bar shows the entry's name and icon.
#include "common/ui/programstart.h"
#include "support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace korvel::test {
namespace {

struct Entry {
    QString program; // the file it starts, and its windows' class
    QString file;    // korvel-circdesk: the .desktop file and the icon
};

QList<Entry> menuEntries()
{
    QList<Entry> entries;
    QFile f(testSourceFile(QStringLiteral("../packaging/menu-entries")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        EXPECT_EQ(fields.size(), 4) << line.toStdString();
        if (fields.size() == 4)
            entries.append({fields[0], fields[1]});
    }
    return entries;
}

QString run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A throw-away X server; stopped with the object.
class XServer {
public:
    XServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // -displayfd: the server picks a free display and writes its number.
        m_process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24")});
        QElapsedTimer t;
        t.start();
        while (m_display.isEmpty() && t.elapsed() < 20000 && m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(500);
            const QByteArray out = m_process.readAllStandardOutput().trimmed();
            if (!out.isEmpty())
                m_display = QStringLiteral(":") + QString::fromLatin1(out);
        }
    }
    ~XServer()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// The class of each top-level window that has one.
QStringList classedWindows(const QString &xwininfo, const QString &xprop, const QProcessEnvironment &env)
{
    QStringList classes;
    const QString tree = run(xwininfo, {QStringLiteral("-root"), QStringLiteral("-children")}, env);
    static const QRegularExpression id(QStringLiteral("^\\s+(0x[0-9a-f]+) "), QRegularExpression::MultilineOption);
    for (auto m = id.globalMatch(tree); m.hasNext();) {
        const QString props = run(xprop, {QStringLiteral("-id"), m.next().captured(1), QStringLiteral("WM_CLASS")}, env);
        if (props.contains(QStringLiteral("WM_CLASS(STRING)")))
            classes.append(props.simplified());
    }
    return classes;
}

TEST(MenuEntries, EachNamesTheDesktopFileItsProgramGives)
{
    for (const Entry &e : menuEntries())
        EXPECT_EQ(desktopEntryName(e.program), e.file) << e.program.toStdString();
}

TEST(MenuEntries, EveryWindowOfAProgramCarriesItsEntrysClass)
{
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    ASSERT_FALSE(xprop.isEmpty() || xwininfo.isEmpty()) << "xprop and xwininfo (x11-utils) are needed";
    XServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "no X server (Xvfb, package xvfb) could be started";
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    for (const Entry &e : menuEntries()) {
        SCOPED_TRACE(e.program.toStdString());
        ASSERT_TRUE(QFile::exists(bin + e.program)) << "the entry starts no program of the build";
        QElapsedTimer t;
        QTemporaryDir home; // a user who has never started the suite
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        // The windows of the program before have gone.
        for (t.start(); !classedWindows(xwininfo, xprop, env).isEmpty() && t.elapsed() < 5000;)
            QThread::msleep(100);
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(bin + e.program, {});
        ASSERT_TRUE(program.waitForStarted());
        // Its windows: the top-level windows that carry a class once it is up.
        QStringList classes;
        t.start();
        while (classes.isEmpty() && t.elapsed() < 30000 && program.state() == QProcess::Running) {
            QThread::msleep(200);
            classes = classedWindows(xwininfo, xprop, env);
        }
        program.kill();
        program.waitForFinished();
        ASSERT_FALSE(classes.isEmpty()) << "no window appeared";
        // The instance (the program's file) and the class (its application name).
        const QString expected = QStringLiteral("WM_CLASS(STRING) = \"%1\", \"%1\"").arg(e.program);
        for (const QString &c : classes)
            EXPECT_EQ(c, expected);
    }
}

} // namespace
} // namespace korvel::test
