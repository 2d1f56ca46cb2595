#include "common/connectionstring.h"
#include "common/globals.h"
#include "common/protect.h"
#include "common/settings.h"

#include <QFile>
#include <gtest/gtest.h>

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

TEST(ConnectionSetting, DamagedProtectedPasswordReadsEmpty)
{
    ASSERT_TRUE(saveSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"), QStringLiteral("KorvelPass"),
                            QStringLiteral("PROVIDER=MSDASQL;DSN=k;UID=u;PWD=$kp1$AAAA;")));
    EXPECT_EQ(readConnectionSetting(), QStringLiteral("PROVIDER=MSDASQL;DSN=k;UID=u;PWD=;"));
}
