#include "issn.h"

namespace korvel {

namespace {
const QString kIssnFormatError = QStringLiteral("error：ISSN为8为数字，两段4位数以“-”连接");

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

QString checkISSN(const QString &text)
{
    QString working;
    if (text.size() == 8)
        working = text.left(4) + QLatin1Char('-') + text.right(4);
    else if (text.size() == 9 && text.at(4) == QLatin1Char('-'))
        working = text;
    else
        return kIssnFormatError;
    // Seven digits: the two groups without the check character.
    const QString digits = working.left(4) + working.mid(5, 3);
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        if (!isAsciiDigit(digits.at(i)))
            return kIssnFormatError;
        sum += (digits.at(i).unicode() - '0') * (8 - i);
    }
    const int check = 11 - sum % 11;
    const QString expected = check == 10 ? QString(QChar(kIssnTen))
        : check == 11                    ? QStringLiteral("0")
                                         : QString::number(check);
    if (working.right(1) == expected)
        return QStringLiteral("yes");
    return QStringLiteral("error：校验位不正确！应该为") + expected;
}

QString normalizeISSN(const QString &text)
{
    QString s = text.toUpper();
    if (s.size() == 8)
        s.insert(4, QLatin1Char('-'));
    else if (s.size() > 8 && s.at(4) == QLatin1Char('-'))
        s = s.left(9);
    if (s.endsWith(QLatin1Char('X')))
        s.replace(QLatin1Char('X'), QChar(kIssnTen));
    return s;
}

} // namespace korvel
