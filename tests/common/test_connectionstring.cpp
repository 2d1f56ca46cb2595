#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/protect.h"
#include "common/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace korvel;

TEST(SqlQuote, TrimsBlanksAndDoublesApostrophes)
{
    const struct { const char16_t *in; const char16_t *out; } cases[] = {
        {u"  O'Neil ", u"O''Neil"},
        {u"''", u"''''"},
        {u"", u""},
        {u"    ", u""},
        {u"\tab\t", u"\tab\t"},   // only blanks are trimmed
        {u" 图书 ", u"图书"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SqlQuote(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(ConnectionSetting, SplitsServerAndDatabase)
{
    const struct { const char *text; const char *server; const char *database; } cases[] = {
        {"PROVIDER=MSDASQL;Driver=PostgreSQL;Server=db1;UID=sa;PWD=;Database=lib;", "db1", "lib"},
        {"PROVIDER=MSDASQL;DSN=korvel;UID=sa;PWD=x;", "", ""},
        {"PROVIDER=MSDASQL;Driver=PostgreSQL;server=db1;UID=sa;PWD=;", "", ""},     // keyword case matters
        {"PROVIDER=MSDASQL;Driver=PostgreSQL;Server={a;b};UID=sa;PWD=;Database={x;y};", "a;b", "x;y"},
        {"PROVIDER=MSDASQL;Driver=PostgreSQL;Server=O'Hara;UID=sa;PWD=;", "O'Hara", ""},
        {"PROVIDER=MSDASQL;Driver=SQLite;Server=localhost;UID=;PWD=;Database=/tmp/a b.db;", "localhost", "/tmp/a b.db"},
    };
    for (const auto &c : cases) {
        QString server, database;
        splitServerDatabase(QString::fromUtf8(c.text), &server, &database);
        EXPECT_EQ(server, QString::fromUtf8(c.server)) << c.text;
        EXPECT_EQ(database, QString::fromUtf8(c.database)) << c.text;
    }
}

TEST(ConnectionSetting, ValuesRoundTripExactlyAsTyped)
{
    ConnectionSpec s;
    s.driver = kDriverPostgreSQL;
    s.server = QStringLiteral("host;1");
    s.user = QStringLiteral("O'Neil");
    s.password = QStringLiteral("p'w;x}");
    s.database = QStringLiteral("{lib}");
    const QString text = s.toString();
    EXPECT_EQ(text, QStringLiteral("PROVIDER=MSDASQL;Driver=PostgreSQL;Server={host;1};UID=O'Neil;"
                                   "PWD={p'w;x}}};Database={{lib}}};"));
    const ConnectionSpec back = ConnectionSpec::parse(text);
    EXPECT_EQ(back.server, s.server);
    EXPECT_EQ(back.user, s.user);
    EXPECT_EQ(back.password, s.password);
    EXPECT_EQ(back.database, s.database);
    EXPECT_EQ(back.provider, QStringLiteral("MSDASQL"));
}

TEST(ConnectionSetting, DataSourceFormHasNoServerPart)
{
    ConnectionSpec s;
    s.dsn = QStringLiteral("korvel");
    s.user = QStringLiteral("sa");
    EXPECT_EQ(s.toString(), QStringLiteral("PROVIDER=MSDASQL;DSN=korvel;UID=sa;PWD=;"));
}

TEST(ConnectionSetting, MissingSettingReadsAsMarker)
{
    EXPECT_EQ(readConnectionSetting(), kNoSetting);
}

TEST(ConnectionSetting, PasswordIsStoredProtectedAndReadBackClear)
{
    const QString text = QStringLiteral("PROVIDER=MSDASQL;Driver=PostgreSQL;Server=h;UID=u;PWD={p'w;x};Database=d;");
    ASSERT_TRUE(writeConnectionSetting(text));
    EXPECT_EQ(readConnectionSetting(), text);

    QFile f(settingsFile(QStringLiteral("vuzoravo")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_FALSE(file.contains("p'w")) << file.constData();
    EXPECT_TRUE(storedConnectionSetting().contains(QStringLiteral("PWD=$kp1$")));

    QFile key(settingsFolder() + QStringLiteral("/korvel.key"));
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

TEST(ConnectionSetting, OlderClearPasswordIsUsedThenProtected)
{
    const QString text = QStringLiteral("PROVIDER=MSDASQL;Driver=PostgreSQL;Server=h;UID=u;PWD=secret;");
    ASSERT_TRUE(saveSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"),
                            QStringLiteral("KorvelPass"), text));
    EXPECT_EQ(readConnectionSetting(), text);
    EXPECT_FALSE(storedConnectionSetting().contains(QStringLiteral("secret")));
    EXPECT_EQ(readConnectionSetting(), text);
}

TEST(ConnectionSetting, UnreadablePasswordIsToldNotSentEmpty)
{
    const QString text = QStringLiteral("PROVIDER=MSDASQL;DSN=k;UID=u;PWD=pw;");
    ASSERT_TRUE(writeConnectionSetting(text));
    QString problem;
    EXPECT_EQ(readConnectionSetting(&problem), text);
    EXPECT_TRUE(problem.isEmpty());

    // A damaged value, a damaged key (wrong length) and a lost key: each is
    // told; reading never makes or mends the key file.
    ASSERT_TRUE(saveSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"), QStringLiteral("KorvelPass"),
                            QStringLiteral("PROVIDER=MSDASQL;DSN=k;UID=u;PWD=$kp1$AAAA;")));
    EXPECT_EQ(readConnectionSetting(&problem), QStringLiteral("PROVIDER=MSDASQL;DSN=k;UID=u;PWD=;"));
    EXPECT_TRUE(problem.contains(QStringLiteral("无法"))) << problem.toStdString();

    ASSERT_TRUE(writeConnectionSetting(text));
    {
        QFile key(secretKeyFile());
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("short");
    }
    readConnectionSetting(&problem);
    EXPECT_TRUE(problem.contains(QStringLiteral("已损坏"))) << problem.toStdString();
    EXPECT_EQ(QFileInfo(secretKeyFile()).size(), 5);

    ASSERT_TRUE(QFile::remove(secretKeyFile()));
    readConnectionSetting(&problem);
    EXPECT_TRUE(problem.contains(QStringLiteral("不存在"))) << problem.toStdString();
    EXPECT_FALSE(QFile::exists(secretKeyFile()));

    // Saving again stores the password under a new key.
    ASSERT_TRUE(writeConnectionSetting(text));
    EXPECT_EQ(readConnectionSetting(&problem), text);
    EXPECT_TRUE(problem.isEmpty());
}

TEST(ProtectedSecrets, DamagedKeyIsReplacedOnSave)
{
    ASSERT_FALSE(protectSecret(QStringLiteral("x")).isEmpty());
    {
        QFile key(secretKeyFile());
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write(QByteArray(40, 'k'));
    }
    QString error;
    const QString stored = protectSecret(QStringLiteral("pw"), &error);
    ASSERT_FALSE(stored.isEmpty()) << error.toStdString();
    QString clear;
    EXPECT_TRUE(unprotectSecret(stored, &clear, &error)) << error.toStdString();
    EXPECT_EQ(clear, QStringLiteral("pw"));
    EXPECT_EQ(QFileInfo(secretKeyFile()).size(), 32);
}

TEST(ProtectedSecrets, MakingTheKeyLeavesTheUmaskAlone)
{
    QFile::remove(secretKeyFile());
    const mode_t before = ::umask(022);
    ASSERT_FALSE(protectSecret(QStringLiteral("x")).isEmpty());
    const mode_t during = ::umask(before);
    EXPECT_EQ(during, mode_t(022));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(secretKeyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    EXPECT_TRUE(QDir(settingsFolder()).entryList({QStringLiteral("korvel.key.*")}, QDir::Files).isEmpty());
}

TEST(ProtectedSecrets, ProgramsMakingTheKeyAtOnceShareIt)
{
    // Each round starts without a key; every caller must end with a value
    // that the one key left in place opens.
    for (int round = 0; round < 20; ++round) {
        QFile::remove(secretKeyFile());
        constexpr int kCallers = 6;
        std::atomic<int> ready{0};
        QString stored[kCallers];
        std::vector<std::thread> callers;
        for (int i = 0; i < kCallers; ++i)
            callers.emplace_back([&, i] {
                ++ready;
                while (ready.load() < kCallers) {
                }
                stored[i] = protectSecret(QString::number(i));
            });
        for (std::thread &t : callers)
            t.join();
        for (int i = 0; i < kCallers; ++i) {
            QString clear;
            ASSERT_TRUE(unprotectSecret(stored[i], &clear)) << "round " << round << " caller " << i;
            EXPECT_EQ(clear, QString::number(i));
        }
    }
}
