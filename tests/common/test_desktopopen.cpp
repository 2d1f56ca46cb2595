// Opening a document with the desktop's program: the seam learns from
// xdg-open's exit status whether a program took it.
#include "common/desktopopen.h"
#include "common/ui/widgetsui.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// Puts a folder first on the PATH (or makes it the PATH alone) while it lives.
class PathFirst {
public:
    PathFirst(const QString &folder, bool alone = false) : m_old(qgetenv("PATH"))
    {
        qputenv("PATH", alone ? QFile::encodeName(folder) : QFile::encodeName(folder) + ':' + m_old);
    }
    ~PathFirst() { qputenv("PATH", m_old); }

private:
    QByteArray m_old;
};

// An xdg-open of the given shell body in folder, which notes its argument.
void fakeXdgOpen(const QTemporaryDir &folder, const QByteArray &body)
{
    QFile f(folder.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/argument\"\n" + body + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(DesktopOpen, TheExitStatusOfXdgOpenDecides)
{
    struct Case {
        const char *name;
        QByteArray body;
        bool opened;
    };
    const Case cases[] = {
        {"a program took it", "exit 0", true},
        {"no method available", "exit 3", false},
        {"killed", "kill -9 $$", false},
    };
    const QString document = QStringLiteral("/tmp/报表 1.xlsx");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir bin;
        fakeXdgOpen(bin, c.body);
        PathFirst path(bin.path());
        WidgetsUi real;
        EXPECT_EQ(real.openUrl(QUrl::fromLocalFile(document)), c.opened);
        QFile argument(bin.filePath(QStringLiteral("argument")));
        ASSERT_TRUE(argument.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(argument.readAll()), document);  // the path, not a file: URL
    }
}

TEST(DesktopOpen, AnXdgOpenStillRunningAfterThePatienceCountsAsOpened)
{
    QTemporaryDir bin;
    fakeXdgOpen(bin, "sleep 5");
    PathFirst path(bin.path());
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(openWithXdgOpen(QUrl::fromLocalFile(QStringLiteral("/tmp/a.xlsx")), 300), DesktopOpen::Opened);
    EXPECT_LT(t.elapsed(), 4000);
}

TEST(DesktopOpen, WithoutXdgOpenTheDesktopServicesAreAsked)
{
    QTemporaryDir empty;
    PathFirst path(empty.path(), true);
    EXPECT_EQ(openWithXdgOpen(QUrl::fromLocalFile(QStringLiteral("/tmp/a.xlsx"))), DesktopOpen::NoOpener);
}

// The real xdg-open on a desk without a program for workbooks: no desktop,
// no browser, no MIME associations.
TEST(DesktopOpen, TheRealXdgOpenWithoutAProgramForTheTypeFails)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/xdg-open")))
        GTEST_SKIP() << "xdg-utils is not installed";
    QTemporaryDir home;
    const QString book = home.filePath(QStringLiteral("a.xlsx"));
    QFile f(book);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const char *names[] = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                           "DISPLAY", "WAYLAND_DISPLAY", "BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                           "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"};
    struct Saved { const char *name; bool set; QByteArray value; };
    QList<Saved> saved;
    for (const char *n : names) {
        saved.append({n, qEnvironmentVariableIsSet(n), qgetenv(n)});
        qunsetenv(n);
    }
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.path()));
    {
        PathFirst path(QStringLiteral("/usr/bin:/bin"), true);
        EXPECT_FALSE(WidgetsUi().openUrl(QUrl::fromLocalFile(book)));
    }
    for (const Saved &v : saved)
        if (v.set)
            qputenv(v.name, v.value);
        else
            qunsetenv(v.name);
}

} // namespace
} // namespace korvel::test
