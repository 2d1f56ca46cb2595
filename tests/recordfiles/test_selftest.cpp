// The self-test of an installed program, run as a desk user would type it:
// `RecDesk --self-test` (the program with every check: the shared ones and
// its record-file import) as a user who has never started the suite. Each
// check says whether it passed, a failing one names what failed, and the
// exit status tells whether all passed. The package check runs it against
// kits that lack a library (scripts/package-check.sh).
#include "support/zservers.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::test {
namespace {

struct Outcome {
    int status = -1;
    QStringList lines;
    QString line(const QString &check) const
    {
        for (const QString &l : lines)
            if (l.contains(check))
                return l;
        return {};
    }
};

Outcome selfTest(const QStringList &options, const QProcessEnvironment &extra = {})
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(extra);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/RecDesk"),
            QStringList{QStringLiteral("--self-test")} + options);
    EXPECT_TRUE(p.waitForFinished(60000));
    Outcome o;
    o.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    o.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Nothing of the user's is made: no library, no connection setting.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral(".local/share/Korvel/korvel.db"))));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral(".config/Korvel/vuzoravo.ini"))));
    return o;
}

const QString kChecks[] = {
    QStringLiteral("Excel导出 (libxlsxwriter)"),   QStringLiteral("PDF打印 (Qt打印, 中文字体)"),
    QStringLiteral("内嵌数据库 (Qt SQLite驱动)"), QStringLiteral("PostgreSQL连接 (Qt PostgreSQL驱动, libpq)"),
    QStringLiteral("Z39.50检索 (YAZ)"),           QStringLiteral("记录文件导入 (ISO 2709, GBK)"),
};

TEST(SelfTest, EveryCheckPassesAgainstRealServers)
{
    const QString pg = qEnvironmentVariable("KORVEL_TEST_PG");
    if (pg.isEmpty()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "KORVEL_TEST_PG is not set: the PostgreSQL test server is required under CI";
        GTEST_SKIP() << "no PostgreSQL test server (set KORVEL_TEST_PG)";
    }
    const auto z = TestZServer::start(TestZServer::Kind::YazZtest);
    ASSERT_NE(z, nullptr);
    const Outcome o = selfTest({QStringLiteral("--pg"), pg, QStringLiteral("--z3950"),
                                QStringLiteral("%1:%2/Default").arg(z->host()).arg(z->port())});
    EXPECT_EQ(o.status, 0) << o.lines.join(QLatin1Char('\n')).toStdString();
    for (const QString &check : kChecks)
        EXPECT_TRUE(o.line(check).startsWith(QStringLiteral("通过"))) << check.toStdString();
    EXPECT_TRUE(o.line(kChecks[3]).contains(QStringLiteral("上的【korvel_test】，PostgreSQL "))) << o.line(kChecks[3]).toStdString();
    EXPECT_TRUE(o.line(kChecks[4]).contains(QStringLiteral("条命中，第一条"))) << o.line(kChecks[4]).toStdString();
    EXPECT_TRUE(o.line(kChecks[5]).endsWith(QStringLiteral("图书馆学概论")));
    EXPECT_EQ(o.lines.last(), QStringLiteral("全部通过"));
}

// What each failure looks like: the check that failed names what it could
// not reach, the others still pass, and the status is 1.
TEST(SelfTest, AFailingCheckIsNamedAndTheStatusSaysSo)
{
    struct Case {
        const char *name;
        QStringList options;
        QProcessEnvironment env;
        QList<int> failing;       // indexes into kChecks
        const char *reason;       // in the first failing line
    };
    const int closed = closedLoopbackPort();
    const QString unreachable = QStringLiteral("PROVIDER=MSDASQL;Driver=PostgreSQL;Server=127.0.0.1:%1;UID=u;PWD=p;Database=d;")
                                    .arg(closed);
    // A desk without the CJK fonts: the Latin faces that fontconfig brings.
    QProcessEnvironment noFonts;
    QTemporaryDir fonts;
    {
        const QByteArray latin = "/usr/share/fonts/truetype/dejavu";
        ASSERT_TRUE(QFile::exists(QString::fromLatin1(latin))) << "fonts-dejavu-core (fontconfig's) is missing";
        QFile conf(fonts.filePath(QStringLiteral("fonts.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("<?xml version=\"1.0\"?><fontconfig><dir>" + latin + "</dir><cachedir>" + fonts.path().toUtf8()
                   + "</cachedir></fontconfig>");
    }
    noFonts.insert(QStringLiteral("FONTCONFIG_FILE"), fonts.filePath(QStringLiteral("fonts.conf")));
    const Case cases[] = {
        {"no servers named: the libraries are only loaded", {}, {}, {}, ""},
        {"Z39.50 server refuses", {QStringLiteral("--z3950"), QStringLiteral("127.0.0.1:%1/Default").arg(closed)}, {},
         {4}, "无法检索 127.0.0.1:"},
        {"PostgreSQL server unreachable", {QStringLiteral("--pg"), unreachable}, {}, {3}, "无法连接PostgreSQL"},
        {"both", {QStringLiteral("--pg"), unreachable, QStringLiteral("--z3950"), QStringLiteral("127.0.0.1:%1").arg(closed)},
         {}, {3, 4}, "无法连接PostgreSQL"},
        {"no CJK fonts", {}, noFonts, {1}, "没有能显示中文的宋体字体"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = selfTest(c.options, c.env);
        EXPECT_EQ(o.status, c.failing.isEmpty() ? 0 : 1) << o.lines.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < int(std::size(kChecks)); ++i)
            EXPECT_TRUE(o.line(kChecks[i]).startsWith(c.failing.contains(i) ? QStringLiteral("失败") : QStringLiteral("通过")))
                << o.line(kChecks[i]).toStdString();
        if (!c.failing.isEmpty()) {
            EXPECT_TRUE(o.line(kChecks[c.failing.first()]).contains(QString::fromUtf8(c.reason)))
                << o.line(kChecks[c.failing.first()]).toStdString();
            EXPECT_EQ(o.lines.last(), QStringLiteral("%1 项失败").arg(c.failing.size()));
        } else {
            EXPECT_TRUE(o.line(kChecks[3]).contains(QStringLiteral("没有连接服务器")));
            EXPECT_TRUE(o.line(kChecks[4]).contains(QStringLiteral("没有连接服务器")));
        }
    }
}

} // namespace
} // namespace korvel::test
