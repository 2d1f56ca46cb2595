#include "common/isbn.h"
#include "common/padding.h"
#include "support/dbtest.h"

#include <climits>

using namespace korvel;
using korvel::test::DbTest;

TEST(Padding, FixedWidthTexts)
{
    struct Num { int width; int number; const char *expected; };
    const Num numbers[] = {
        {4, 999, "0999"}, {2, 100, ""}, {4, 7, "0007"}, {4, 1234, "1234"}, {4, 12345, ""},
        {3, 0, "000"}, {0, 0, ""}, {4, -5, "00-5"}, {-1, 5, ""}, {11, INT_MIN, "-2147483648"},
    };
    for (const Num &n : numbers)
        EXPECT_EQ(PadNumber(n.width, n.number), QString::fromUtf8(n.expected)) << n.width << ' ' << n.number;

    struct Text { int width; const char *text; const char *expected; };
    const Text texts[] = {
        {5, "ab", "ab   "}, {2, "abc", ""}, {3, "", "   "}, {0, "", ""}, {-1, "", ""}, {4, "编目", "编目  "},
    };
    for (const Text &t : texts)
        EXPECT_EQ(PadText(t.width, QString::fromUtf8(t.text)), QString::fromUtf8(t.expected)) << t.text;

    // Pad4 and Pad5 give a wider value unpadded instead of "".
    EXPECT_EQ(Pad4(7), QStringLiteral("0007"));
    EXPECT_EQ(Pad4(-5), QStringLiteral("00-5"));
    EXPECT_EQ(Pad4(12345), QStringLiteral("12345"));
    EXPECT_EQ(Pad5(-12), QStringLiteral("00-12"));
    EXPECT_EQ(Pad5(123), QStringLiteral("00123"));
    EXPECT_EQ(Pad5(123456), QStringLiteral("123456"));
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLengthText = QStringLiteral("ISBN格式错误.ISBN号长度应该为13位（如7-302-02368-9）；"
                                           "13位的ISBN号（ISBN-13）可以不分段（如9787302023685），"
                                           "或者分为5段（如978-7-302-02368-5）");
const QString kFourParts = QStringLiteral("ISBN格式错误.ISBN号应该分为4段") + kCrLf
                           + QStringLiteral("      第一段:国家、区域或语言集号") + kCrLf
                           + QStringLiteral("      第二段:出版商代号") + kCrLf + QStringLiteral("      第三段:图书号") + kCrLf
                           + QStringLiteral("      第四段:校验位") + kCrLf;
const QString kFiveParts = QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）应该不分段，或者分为5段") + kCrLf
                           + QStringLiteral("      第一段:前缀978或979") + kCrLf
                           + QStringLiteral("      第二段:国家、区域或语言集号") + kCrLf
                           + QStringLiteral("      第三段:出版商代号") + kCrLf + QStringLiteral("      第四段:图书号") + kCrLf
                           + QStringLiteral("      第五段:校验位") + kCrLf;
const QString kWrongCheck = QStringLiteral("ISBN号校验位错误");

} // namespace

TEST(Isbn, CheckAnswersYesOrTheReason)
{
    const QString head = QStringLiteral("ISBN格式错误！") + kCrLf;
    const QString in = QStringLiteral("       ");
    struct Case { QString isbn; QString answer; };
    const Case cases[] = {
        {QStringLiteral("7-302-02368-9"), QStringLiteral("yes")},
        {QStringLiteral("7-302-02368-8"), kWrongCheck},
        // a bare ISBN-10 is hyphenated before it is checked: its publisher was not found
        {QStringLiteral("7302023689"), kLengthText},
        // remainder 1 gives X, accepted in either case
        {QStringLiteral("7-5000-0009-X"), QStringLiteral("yes")},
        {QStringLiteral("7-5000-0009-x"), QStringLiteral("yes")},
        {QStringLiteral("7-5000-0009-1"), kWrongCheck},
        // remainder 0 gives 0
        {QStringLiteral("7-5000-0003-0"), QStringLiteral("yes")},
        {QStringLiteral("7-30202368-9x"), kFourParts},
        {QStringLiteral("-7302-02368-9"), head + in + QStringLiteral("ISBN号第一段:国家、区域或语言集号不能为空！") + kCrLf},
        {QStringLiteral("7-30a-023b8-9"), head + in + QStringLiteral("ISBN号第二段:出版商代号只能为数字！") + kCrLf + in
                                              + QStringLiteral("ISBN号第三段:图书号只能为数字！") + kCrLf},
        {QStringLiteral("7-302-0236-89"), head + in + QStringLiteral("ISBN号第四段:校验位只应为一位字符！") + kCrLf},
        {QStringLiteral("7-302-023689-"), head + in + QStringLiteral("ISBN号第四段:校验位不能为空！") + kCrLf},
        // blanks at the ends of a part pass the parts but not the digit rule
        {QStringLiteral("7-302- 2368-9"), QStringLiteral("ISBN格式错误.ISBN号除校验位外只能为数字字符")},
        {QString(), kLengthText},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkISBN(c.isbn), c.answer) << c.isbn.toStdString();
    EXPECT_EQ(QString(isbn10CheckChar(QStringLiteral("750000009"))), QStringLiteral("X"));
}

// Every book of today carries an ISBN-13: bare or in its five parts it is
// right when its check digit is, under the rules of every program.
TEST(Isbn, ThirteenDigitsAreCheckedByTheirOwnCheckDigit)
{
    IsbnRules client;
    client.parts = IsbnRules::Parts::Numeric;
    client.namesRightCheck = true;
    struct Case { const char *isbn; QString answer; QString clientAnswer; };
    const Case cases[] = {
        {"9787530000021", QStringLiteral("yes"), QStringLiteral("yes")},
        {"978-7-5300-0002-1", QStringLiteral("yes"), QStringLiteral("yes")},
        {"9787302023685", QStringLiteral("yes"), QStringLiteral("yes")},
        {"978-7-302-02368-5", QStringLiteral("yes"), QStringLiteral("yes")},
        {"9791090636071", QStringLiteral("yes"), QStringLiteral("yes")},       // 979: no ISBN-10 exists
        {"979-10-90636-07-1", QStringLiteral("yes"), QStringLiteral("yes")},
        {"9787530000090", QStringLiteral("yes"), QStringLiteral("yes")},       // check digit 0
        {"9787530000022", kWrongCheck, kWrongCheck + QStringLiteral("！应该为1")},
        {"978-7-5300-0002-9", kWrongCheck, kWrongCheck + QStringLiteral("！应该为1")},
        {"9791090636070", kWrongCheck, kWrongCheck + QStringLiteral("！应该为1")},
        {"978753000002X", QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）只能为数字字符"), QString()},
        {"1234567890128", QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）应以978或979开头"), QString()},
        // hyphens elsewhere than between five parts
        {"978-75300-00021", kFiveParts, QString()},
        {"9787-5300-0002-1", kFiveParts, QString()},
        {"978-7-5300-00021-", kFiveParts, QString()},
        {"978--75300-0002-1", kFiveParts, QString()},
        {"978-7-530-000-02-1", kFiveParts, QString()},
        // thirteen or more characters that hold no thirteen digits
        {"978-7-5300-0002", kLengthText, QString()},
        {"97875300000211", kLengthText, QString()},
    };
    for (const Case &c : cases) {
        const QString isbn = QString::fromLatin1(c.isbn);
        EXPECT_EQ(checkISBN(isbn), c.answer) << c.isbn;
        EXPECT_EQ(checkISBNExact(isbn), c.answer) << c.isbn;
        EXPECT_EQ(checkIsbn(isbn, client), c.clientAnswer.isEmpty() ? c.answer : c.clientAnswer) << c.isbn;
    }
}

// The acquisitions forms' check: parts as they stand, a capital X only.
TEST(Isbn, ExactCheckKeepsCaseAndBlanks)
{
    const QString in = QStringLiteral("       ");
    struct Case { QString isbn; QString answer; };
    const Case cases[] = {
        {QStringLiteral("7-111-23456-1"), QStringLiteral("yes")},
        {QStringLiteral("7-111-12345-X"), QStringLiteral("yes")},
        {QStringLiteral("7-02-000001-0"), QStringLiteral("yes")},
        {QStringLiteral("7-111-23456-7"), kWrongCheck},
        {QStringLiteral("7-111-12345-x"), kWrongCheck},
        {QStringLiteral("A-1a1-2345-12"),
         QStringLiteral("ISBN格式错误！") + kCrLf + in + QStringLiteral("ISBN号第一段:国家、区域或语言集号只能为数字！") + kCrLf
             + in + QStringLiteral("ISBN号第二段:出版商代号只能为数字！") + kCrLf + in
             + QStringLiteral("ISBN号第四段:校验位只应为一位字符！") + kCrLf},
        // a blank in a part is no digit here
        {QStringLiteral("7-302- 2368-9"),
         QStringLiteral("ISBN格式错误！") + kCrLf + in + QStringLiteral("ISBN号第三段:图书号只能为数字！") + kCrLf},
        {QStringLiteral("7111234561"), kLengthText},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkISBNExact(c.isbn), c.answer) << c.isbn.toStdString();
    // The lenient check of the cataloguing forms is unchanged.
    EXPECT_EQ(checkISBN(QStringLiteral("7-111-12345-x")), QStringLiteral("yes"));
}

TEST(Isbn, BareCheckCharacter)
{
    struct Case { const char *isbn; BareIsbnCheck answer; };
    const Case cases[] = {
        {"7500412347", BareIsbnCheck::Right},
        {"7500412345", BareIsbnCheck::Wrong},
        {"750000009X", BareIsbnCheck::Right},
        {"750000009x", BareIsbnCheck::Right},
        {"7500000091", BareIsbnCheck::Wrong},
        {"7 5004 1234 7", BareIsbnCheck::Right},
        {"9787302023685", BareIsbnCheck::Right}, // mod 10, weights 1 and 3
        {"9787302023680", BareIsbnCheck::Wrong},
        {"9787302023689", BareIsbnCheck::Wrong},
        {"978730202368X", BareIsbnCheck::NotBare},
        {"7-5004-1234-7", BareIsbnCheck::NotBare},
        {"750041234", BareIsbnCheck::NotBare},
        {"750041234Y", BareIsbnCheck::NotBare},
        {"", BareIsbnCheck::NotBare},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkBareIsbn(QString::fromUtf8(c.isbn)), c.answer) << c.isbn;
}

class IsbnDbTest : public DbTest {};

TEST_P(IsbnDbTest, HyphenationFindsTheShortestKnownPrefix)
{
    EXPECT_EQ(hyphenateISBN(QStringLiteral("978 7302023685")), QStringLiteral("9787302023685"));
    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbs) VALUES ('7-302', '清华大学出版社'), ('7-5000', 'x'), "
                        "('7-50', 'y')"));
    struct Case { const char *input; const char *expected; };
    const Case cases[] = {
        {"978 7302023685", "7-302-02368-9"},
        {"7302023689", "7-302-02368-9"},
        {"730202368", "730202368"},             // nine digits: unchanged
        {"73020236891", "73020236891"},
        {"7 3 0 2 0 2 3 6 8 ?", "7-302-02368-9"}, // the tenth character is not used
        {"9797302023685", "9797302023685"},     // 979 has no ISBN-10
        {"1237302023685", "1237302023685"},
        {"750000009X", "7-50-000009-X"},        // the 2-digit prefix wins over 4 digits
        {"7111000001", "7111000001"},           // prefix unknown
        {"978730202368A", "978730202368A"},
    };
    for (const Case &c : cases) {
        const QString out = hyphenateISBN(QString::fromUtf8(c.input));
        EXPECT_EQ(out, QString::fromUtf8(c.expected)) << c.input;
        if (out.contains(QLatin1Char('-')))
            EXPECT_EQ(checkISBN(out), QStringLiteral("yes"));
    }

    // A database that cannot be read gives the text without blanks, never a guess.
    exec(QStringLiteral("DROP TABLE cbk"));
    EXPECT_EQ(hyphenateISBN(QStringLiteral("978 7302023685")), QStringLiteral("9787302023685"));
}

// The publisher codes of 2 and 3 digits: the shorter one wins.
TEST_P(IsbnDbTest, HyphenationTakesTheTwoDigitPublisherCode)
{
    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbs) VALUES ('7-111', 'a')"));
    EXPECT_EQ(hyphenateISBN(QStringLiteral("7111234567")), QStringLiteral("7-111-23456-1"));
    EXPECT_EQ(hyphenateISBN(QStringLiteral(" 9787111234561 ")), QStringLiteral("7-111-23456-1"));
    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbs) VALUES ('7-11', 'b')"));
    EXPECT_EQ(hyphenateISBN(QStringLiteral("7111234567")), QStringLiteral("7-11-123456-1"));
}

// What a typed ISBN comes to in the boxes that hyphenate it: a bare ISBN
// whose own check character is wrong is asked about as typed, never given
// a check character computed afresh.
TEST_P(IsbnDbTest, ATypedIsbnIsHyphenatedOnlyWithItsOwnCheckCharacterRight)
{
    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbs) VALUES ('7-302', '清华大学出版社')"));
    struct Case { const char *typed; const char *text; QString check; };
    const Case cases[] = {
        {"9787302023685", "7-302-02368-9", QStringLiteral("yes")},
        {" 978 7302023685 ", "7-302-02368-9", QStringLiteral("yes")},
        {"7302023689", "7-302-02368-9", QStringLiteral("yes")},
        {"9787302023680", "9787302023680", kWrongCheck},
        {"7302023680", "7302023680", kWrongCheck},
        {"7 302 02368 0", "7302023680", kWrongCheck},
        // no publisher of this prefix in cbk: the ISBN-13 stays as it is
        {"9787530000021", "9787530000021", QStringLiteral("yes")},
        {"978-7-5300-0002-1", "978-7-5300-0002-1", QStringLiteral("yes")},
        {"9791090636071", "9791090636071", QStringLiteral("yes")},
        {"9791090636072", "9791090636072", kWrongCheck},
        {"1234567890128", "1234567890128", QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）应以978或979开头")},
        {"7530000020", "7530000020", kLengthText},
    };
    for (const Case &c : cases) {
        const TypedIsbn got = typedIsbn(QString::fromLatin1(c.typed));
        EXPECT_EQ(got.text, QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(got.check, c.check) << c.typed;
        EXPECT_EQ(got.right(), c.check == QLatin1String("yes")) << c.typed;
    }
    IsbnRules client;
    client.namesRightCheck = true;
    EXPECT_EQ(typedIsbn(QStringLiteral("7302023680"), client).check, kWrongCheck + QStringLiteral("！应该为9"));
}

KORVEL_DB_TESTS(IsbnDbTest);
