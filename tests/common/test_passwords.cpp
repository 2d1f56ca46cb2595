#include "common/database.h"
#include "common/passwords.h"
#include "common/users.h"
#include "support/dbtest.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::DbTest;

TEST(Passwords, EachStoredTextHasItsOwnSaltAndChecksOnlyItsPassword)
{
    const QString a = makeStoredPassword(QStringLiteral("pw"));
    const QString b = makeStoredPassword(QStringLiteral("pw"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(QLatin1String("$argon2id$")));
    for (const QString &stored : {a, b}) {
        EXPECT_TRUE(checkStoredPassword(QStringLiteral("pw"), stored));
        EXPECT_FALSE(checkStoredPassword(QStringLiteral("pw2"), stored));
        EXPECT_FALSE(checkStoredPassword(QStringLiteral("PW"), stored));
    }
}

// The test programs make cheap passwords; the programs' own cost is argon2id
// at libsodium's interactive limits (64 MiB, two passes).
TEST(Passwords, ProgramsHashAtTheInteractiveCost)
{
    struct Cheap {
        ~Cheap() { setCheapPasswordsForTesting(true); }
    } restore;
    setCheapPasswordsForTesting(false);
    const QString stored = makeStoredPassword(QStringLiteral("pw"));
    EXPECT_TRUE(stored.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,p=1$"))) << stored.toStdString();
    EXPECT_TRUE(checkStoredPassword(QStringLiteral("pw"), stored));
    EXPECT_FALSE(checkStoredPassword(QStringLiteral("pw2"), stored));
    setCheapPasswordsForTesting(true);
    const QString cheap = makeStoredPassword(QStringLiteral("pw"));
    EXPECT_TRUE(cheap.startsWith(QLatin1String("$argon2id$v=19$m=8,t=1,p=1$"))) << cheap.toStdString();
    EXPECT_TRUE(checkStoredPassword(QStringLiteral("pw"), cheap));
}

TEST(Passwords, OnlyTrailingBlanksAreIgnored)
{
    // "　" is the full-width blank (U+3000), a blank like " " at the end.
    struct Case { const char *made; const char *typed; bool matches; };
    const Case cases[] = {
        {"abc", "abc", true},
        {"abc", "abc  ", true},
        {"abc  ", "abc", true},
        {"abc", " abc", false},
        {" abc", " abc", true},     // a leading blank is part of the password
        {" abc", "abc", false},
        {"a b", "a b ", true},
        {"a b", "ab", false},
        {"", "", true},
        {"", "   ", true},          // blanks alone are the empty password
        {"", "x", false},
        {"x", "", false},
        {"密码", "密码 ", true},
        {"密码　", "密码", true},
        {"密码", "密码 　 ", true},
        {"　密码", "密码", false},   // a leading full-width blank counts too
        {"pw\t", "pw", false},      // a tab is no blank
    };
    for (const Case &c : cases) {
        const QString stored = makeStoredPassword(QString::fromUtf8(c.made));
        EXPECT_EQ(checkStoredPassword(QString::fromUtf8(c.typed), stored), c.matches)
            << "made \"" << c.made << "\" typed \"" << c.typed << '"';
    }
}

TEST(Passwords, UnreadableStoredTextNeverMatches)
{
    for (const char *stored : {"", "abc", "$argon2id$v=19$m=65536,t=2,p=1$garbage", "pw"})
        EXPECT_FALSE(checkStoredPassword(QString::fromLatin1(stored).isEmpty() ? QString() : QStringLiteral("pw"),
                                         QString::fromLatin1(stored)))
            << stored;
    EXPECT_FALSE(checkStoredPassword(QString(), QString()));
    EXPECT_FALSE(checkStoredPassword(QStringLiteral("pw"), QString(300, QLatin1Char('$'))));
}

class LoginUserTest : public DbTest {};

TEST_P(LoginUserTest, ReadsTheRowByExactNameWithTheProgramsRight)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password, cgk, qkk) VALUES (?, ?, 1, 1)"),
                       {QStringLiteral("O'Neil"), makeStoredPassword(QStringLiteral("x y"))}));
    struct Case { Right right; bool allowed; };
    const Case cases[] = {{Right::Acquisitions, true}, {Right::Periodicals, true}, {Right::Cataloguing, false},
                          {Right::Circulation, false}, {Right::Administration, false}, {Right::Web, false}};
    for (const Case &k : cases) {
        QString error;
        const auto u = readLoginUser(c, QStringLiteral("O'Neil"), k.right, &error);
        ASSERT_TRUE(u.has_value()) << rightColumn(k.right).toStdString() << error.toStdString();
        EXPECT_EQ(u->allowed, k.allowed) << rightColumn(k.right).toStdString();
        EXPECT_EQ(u->username, QStringLiteral("O'Neil"));
        EXPECT_GT(u->userid, 0);
        EXPECT_TRUE(passwordMatches(*u, QStringLiteral("x y  ")));
        EXPECT_FALSE(passwordMatches(*u, QStringLiteral("xy")));
    }
    QString error;
    EXPECT_FALSE(readLoginUser(c, QStringLiteral("o'neil"), Right::Acquisitions, &error).has_value());
    EXPECT_TRUE(error.isEmpty());
    // Blanks at the ends of the name, full-width ones too, do not count.
    EXPECT_TRUE(readLoginUser(c, QStringLiteral(" O'Neil　"), Right::Acquisitions).has_value());
    EXPECT_FALSE(readLoginUser(c, QStringLiteral("O'Neil\t"), Right::Acquisitions).has_value());
    EXPECT_FALSE(readLoginUser(c, QStringLiteral("x' OR '1'='1"), Right::Acquisitions).has_value());
    EXPECT_TRUE(readLoginUser(c, kSystemUser, Right::Web)->allowed);
}

KORVEL_DB_TESTS(LoginUserTest);
