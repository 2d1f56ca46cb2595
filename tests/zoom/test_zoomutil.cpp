// The error scheme and the support routines of the Z39.50 wrapper classes.
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "common/marc/marctext.h"

#include <gtest/gtest.h>

using namespace korvel::zoom;
using namespace korvel::zoom::ZoomUtil;

TEST(ZoomUtil, RaisedErrorCarriesNumberSourceAndFallbackText)
{
    try {
        RaiseZoomError("ZoomConnection", Connection, {"109", "Database unavailable", "x"});
        FAIL() << "no error raised";
    } catch (const ZoomError &e) {
        EXPECT_EQ(e.code(), 102);
        EXPECT_EQ(e.number(), -2147221302);
        EXPECT_EQ(e.description(), QStringLiteral("Unknown error code: 102"));
        EXPECT_TRUE(e.source().endsWith(QStringLiteral(".ZoomConnection"))) << e.source().toStdString();
        EXPECT_FALSE(e.source().startsWith(QLatin1Char('.')));
        EXPECT_EQ(e.arguments(), (QStringList{"109", "Database unavailable", "x"}));
    }
    try {
        RaiseZoomError(nullptr, CopyFailed, {"Unable to copy string"});
        FAIL() << "no error raised";
    } catch (const ZoomError &e) {
        EXPECT_TRUE(e.source().endsWith(QStringLiteral(".Nothing")));
        EXPECT_EQ(e.number(), qint32(0x80040064u + 180u));
    }
}

TEST(ZoomUtil, PlaceholdersAreFilledInOrderFromTheStart)
{
    struct Case {
        QString text;
        QStringList args;
        QString expected;
    } cases[] = {
        {"%s: %s", {"a", "b"}, "a: b"},
        {"%s: %s", {"a", "b", "c"}, "a: b"},            // a third argument changes nothing
        {"%s: %s", {"x%s", "y"}, "xy: %s"},              // every search starts at the front
        {"no place", {"a"}, "no place"},
        {"%S %s", {"a"}, "%S a"},                        // exact, case-sensitive
    };
    for (const Case &c : cases)
        EXPECT_EQ(fillPlaceholders(c.text, c.args), c.expected) << c.text.toStdString();
}

TEST(ZoomUtil, CopiesTextAndBytesOutOfLibraryMemory)
{
    const QByteArray gbk = korvel::marc::toGbk(QStringLiteral("题名"));
    EXPECT_EQ(CopyCString(nullptr, 5), QString());
    EXPECT_EQ(CopyCString(gbk.constData(), -1), QStringLiteral("题名"));
    EXPECT_EQ(CopyCString(gbk.constData(), 2), QStringLiteral("题"));
    const char withZero[] = {'a', '\0', 'b'};
    EXPECT_EQ(CopyCString(withZero, 3), QString::fromLatin1(withZero, 3));

    EXPECT_EQ(CopyCBytes(nullptr, 3), QByteArray());
    EXPECT_EQ(CopyCBytes("abc", 3), QByteArray("abc\0", 4));
    EXPECT_EQ(CopyCBytes("abc", 0), QByteArray(1, '\0'));
    EXPECT_EQ(CopyCBytes("abc", -1), QByteArray("abc\0", 4));

    EXPECT_THROW(CopyCString("abc", -2), ZoomError);
    EXPECT_THROW(CopyCBytes("abc", -2), ZoomError);
}

TEST(ZoomUtil, OptionNamesAreCheckedExactly)
{
    EXPECT_EQ(optionNames().size(), 32);
    for (const char *good : {"start", "user", "timeout", "implementationName", "scanStatus"})
        EXPECT_NO_THROW(CheckOptionName("ZoomConnection", QString::fromLatin1(good))) << good;
    for (const QString &bad : {QStringLiteral("Start"), QStringLiteral("user "), QString()}) {
        try {
            CheckOptionName("ZoomResultSet", bad);
            FAIL() << "accepted " << bad.toStdString();
        } catch (const ZoomError &e) {
            EXPECT_EQ(e.code(), 105);
            EXPECT_EQ(e.arguments(), QStringList{bad});
            EXPECT_TRUE(e.source().endsWith(QStringLiteral(".ZoomResultSet")));
        }
    }
}
