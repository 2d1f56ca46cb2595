#include "common/issn.h"
#include "periodicals/fieldkind.h"
#include "periodicals/numbertext.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::periodicals;

namespace {
const QString kFormat = QStringLiteral("error：ISSN为8为数字，两段4位数以“-”连接");
}

TEST(IssnCheck, AnswersYesOrTheError)
{
    const struct {
        const char16_t *text;
        QString expected;
    } cases[] = {
        {u"0317-8471", QStringLiteral("yes")},
        {u"03178471", QStringLiteral("yes")},
        {u"2434-561\u2169", QStringLiteral("yes")},
        {u"00000000", QStringLiteral("yes")}, // sum 0: check value 11, written "0"
        {u"0317-8472", QStringLiteral("error：校验位不正确！应该为1")},
        {u"2434-561X", QStringLiteral("error：校验位不正确！应该为Ⅹ")},
        {u"2434-561x", QStringLiteral("error：校验位不正确！应该为Ⅹ")},
        {u"0317-847\uFF11", QStringLiteral("error：校验位不正确！应该为1")}, // full-width 1
        {u"0317_8471", kFormat},
        {u"0317847", kFormat},
        {u"0317-84711", kFormat},
        {u"", kFormat},
        {u"03a7-8471", kFormat},
        // Signs, points, blanks and non-ASCII digits among the seven are no digits.
        {u"+000-0000", kFormat},
        {u" 317-8471", kFormat},
        {u"0.17-8471", kFormat},
        {u"\uFF10317-8471", kFormat},
        {u"0317--471", kFormat},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(checkISSN(text), c.expected) << text.toStdString();
    }
}

TEST(IssnCheck, NormalisationGivesTheStoredForm)
{
    const struct {
        const char16_t *typed;
        const char16_t *normal;
    } cases[] = {
        {u"2434561x", u"2434-561\u2169"},
        {u"2434-561X", u"2434-561\u2169"},
        {u"0317-84711", u"0317-8471"},
        {u"03178471", u"0317-8471"},
        {u"0317847", u"0317847"},
        {u"x317-8471", u"X317-8471"}, // only a final X turns
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeISSN(QString::fromUtf16(c.typed)), QString::fromUtf16(c.normal));
}

TEST(FieldKind, DatesNumbersAndText)
{
    EXPECT_EQ(fieldKind(QStringLiteral("装订数量")), 1);
    EXPECT_EQ(fieldKind(QStringLiteral("册数")), 1);
    EXPECT_EQ(fieldKind(QStringLiteral("装订日期")), 2);
    EXPECT_EQ(fieldKind(QStringLiteral("征订日期")), 2);
    EXPECT_EQ(fieldKind(QStringLiteral("期刊名称")), 0);
    EXPECT_EQ(fieldKind(QStringLiteral("价格 ")), 0);
}

TEST(NumberText, ReadsExactlyAndMultipliesToFen)
{
    EXPECT_EQ(productText(leadingDecimal(QStringLiteral("12.5")), leadingDecimal(QStringLiteral("4"))),
              QStringLiteral("50.00"));
    EXPECT_EQ(productText(leadingDecimal(QStringLiteral("12.5")), leadingDecimal(QString())), QStringLiteral("0.00"));
    EXPECT_EQ(productText(leadingDecimal(QStringLiteral("0.125")), leadingDecimal(QStringLiteral("3"))),
              QStringLiteral("0.38"));
    EXPECT_EQ(productText(leadingDecimal(QStringLiteral("abc")), leadingDecimal(QStringLiteral("3"))),
              QStringLiteral("0.00"));
    EXPECT_EQ(productText(leadingDecimal(QStringLiteral("1.1元")), leadingDecimal(QStringLiteral(" 3本"))),
              QStringLiteral("3.30"));
    EXPECT_EQ(productText(leadingDecimal(QStringLiteral("-0.05")), leadingDecimal(QStringLiteral("0.1"))),
              QStringLiteral("-0.01"));

    const struct {
        const char *text;
        const char *plain; // null: no number
    } cases[] = {{"12.50", "12.5"}, {"4.0", "4"}, {"007", "7"}, {".5", "0.5"}, {"-0", "0"}, {"-1.20", "-1.2"},
                 {"1.2.3", nullptr}, {"abc", nullptr}, {"", nullptr}, {"1e3", nullptr}, {".", nullptr},
                 {"1234567890123456789", nullptr}};
    for (const auto &c : cases) {
        const auto d = parseDecimal(QString::fromLatin1(c.text));
        if (c.plain)
            EXPECT_EQ(d ? plainDecimal(*d) : QStringLiteral("none"), QString::fromLatin1(c.plain)) << c.text;
        else
            EXPECT_FALSE(d) << c.text;
    }
}
