#include "zclient/isbncheck.h"

#include <QRegularExpression>
#include <QStringList>

namespace korvel::zclient {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A text that reads as a decimal number: digits, an optional sign, one
// decimal point, grouping commas, an exponent, blanks around it.
bool isNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(?=[\d,]*\d|\.\d)[\d,]*(\.\d*)?([eE][+-]?\d+)?\s*$)"));
    return number.match(text).hasMatch();
}

bool allDigits(QStringView text)
{
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

QString checkDigitError(QChar expected, QChar given)
{
    if (given.toUpper() == expected)
        return QStringLiteral("yes");
    return QStringLiteral("Error:ISBN号校验位错误！应该为") + expected;
}

QString notDigits()
{
    return QStringLiteral("Error:ISBN格式错误.ISBN号除校验位外只能为数字字符");
}

// 978/979 with hyphens: 17 characters that are 13 without them.
bool isIsbn13Form(const QString &text)
{
    const QString bare = QString(text).remove(QLatin1Char('-'));
    return text.size() == 17 && bare.size() == 13
           && (bare.startsWith(QLatin1String("978")) || bare.startsWith(QLatin1String("979")));
}

QString checkIsbn13(const QString &text)
{
    const QString bare = QString(text).remove(QLatin1Char('-'));
    if (!allDigits(QStringView(bare).left(12)))
        return notDigits();
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (bare[i].unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return checkDigitError(QChar('0' + (10 - sum % 10) % 10), bare.back());
}

} // namespace

QString checkISBN(const QString &text)
{
    if (isIsbn13Form(text))
        return checkIsbn13(text);
    if (text.size() != 13)
        return QStringLiteral("Error:ISBN格式错误.ISBN号长度应该为13位");
    if (text.count(QLatin1Char('-')) != 3) {
        return QStringLiteral("Error:ISBN格式错误.ISBN号应该分为4段") + kCrLf
               + QStringLiteral("      第一段:国家、区域或语言集号") + kCrLf
               + QStringLiteral("      第二段:出版商代号") + kCrLf + QStringLiteral("      第三段:图书号") + kCrLf
               + QStringLiteral("      第四段:校验位") + kCrLf;
    }
    const QStringList segments = text.split(QLatin1Char('-'));
    const QString names[] = {QStringLiteral("第一段:国家、区域或语言集号"), QStringLiteral("第二段:出版商代号"),
                             QStringLiteral("第三段:图书号"), QStringLiteral("第四段:校验位")};
    const QString indent = QStringLiteral("       ISBN号");
    QString lines;
    for (int i = 0; i < 4; ++i) {
        if (segments[i].isEmpty())
            lines += indent + names[i] + QStringLiteral("不能为空！") + kCrLf;
        else if (i < 3 && !isNumber(segments[i]))
            lines += indent + names[i] + QStringLiteral("只能为数字！") + kCrLf;
        else if (i == 3 && segments[i].size() > 1)
            lines += indent + names[i] + QStringLiteral("只应为一位字符！") + kCrLf;
    }
    if (!lines.isEmpty())
        return QStringLiteral("ISBN格式错误！") + kCrLf + lines;
    const QString bare = QString(text).remove(QLatin1Char('-'));
    if (!allDigits(QStringView(bare).left(9)))
        return notDigits();
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (bare[i].unicode() - '0') * (10 - i);
    const int r = sum % 11;
    const QChar expected = r == 0 ? QLatin1Char('0') : r == 1 ? QLatin1Char('X') : QChar('0' + 11 - r);
    return checkDigitError(expected, text.back());
}

} // namespace korvel::zclient
