#include "zclient/isbncheck.h"

#include <gtest/gtest.h>

using korvel::zclient::checkISBN;

namespace {

const QString kSegmentsMessage = QStringLiteral(
    "ISBN格式错误.ISBN号应该分为4段\r\n"
    "      第一段:国家、区域或语言集号\r\n"
    "      第二段:出版商代号\r\n"
    "      第三段:图书号\r\n"
    "      第四段:校验位\r\n");

struct IsbnCase {
    const char *text;
    QString expected;
};

} // namespace

TEST(ClientIsbnCheck, AnswersEachCaseWithTheFirstFailingTest)
{
    const QString length = QStringLiteral("ISBN格式错误.ISBN号长度应该为13位（如7-302-02368-9）；"
                                          "13位的ISBN号（ISBN-13）可以不分段（如9787302023685），"
                                          "或者分为5段（如978-7-302-02368-5）");
    const QString wrongCheck = QStringLiteral("ISBN号校验位错误！应该为");
    const IsbnCase cases[] = {
        {"7-5053-1234-0", QStringLiteral("yes")},
        {"7-5053-1234-5", wrongCheck + QLatin1Char('0')},
        {"7-5053-1243-X", QStringLiteral("yes")},
        {"7-5053-1243-x", QStringLiteral("yes")},
        {"7-5053-1236-7", QStringLiteral("yes")},
        {"7-5053-1236-X", wrongCheck + QLatin1Char('7')},
        {"7505312340", length},
        {"", length},
        {"75053-1234-00", kSegmentsMessage},
        {"7--50531234-0", QStringLiteral("ISBN格式错误！\r\n       ISBN号第二段:出版商代号不能为空！\r\n")},
        {"7-5053-123-40", QStringLiteral("ISBN格式错误！\r\n       ISBN号第四段:校验位只应为一位字符！\r\n")},
        {"a-5053-1b34-0", QStringLiteral("ISBN格式错误！\r\n"
                                         "       ISBN号第一段:国家、区域或语言集号只能为数字！\r\n"
                                         "       ISBN号第三段:图书号只能为数字！\r\n")},
        {"7-50.3-1234-0", QStringLiteral("ISBN格式错误.ISBN号除校验位外只能为数字字符")},
        // Thirteen digits, bare or in five parts: weights 1 and 3, modulo 10.
        {"978-7-302-02368-5", QStringLiteral("yes")},
        {"9787302023685", QStringLiteral("yes")},
        {"978-7-302-02368-4", wrongCheck + QLatin1Char('5')},
        {"979-7-302-02368-X", QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）只能为数字字符")},
        {"978-7-3a2-02368-5", QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）只能为数字字符")},
        {"977-7-302-02368-5", QStringLiteral("ISBN格式错误.13位的ISBN号（ISBN-13）应以978或979开头")},
    };
    for (const IsbnCase &c : cases)
        EXPECT_EQ(checkISBN(QString::fromUtf8(c.text)), c.expected) << c.text;
}
