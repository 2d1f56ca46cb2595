#include "numbertext.h"

namespace korvel::periodicals {

namespace {

// Reads sign, digits and one point from the front of text; *used is how many
// characters were taken (0 when no digit was found).
Decimal readFront(const QString &text, int *used)
{
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    Decimal d;
    int digits = 0;
    bool point = false;
    int lastDigitEnd = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        if (digits == 18)
            break;
        d.mantissa = d.mantissa * 10 + (c.unicode() - '0');
        ++digits;
        if (point)
            ++d.scale;
        lastDigitEnd = i + 1;
    }
    if (negative)
        d.mantissa = -d.mantissa;
    *used = digits == 0 ? 0 : qMax(lastDigitEnd, i);
    return d;
}

QString int128Text(__int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    const bool negative = v < 0;
    if (negative)
        v = -v;
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return negative ? QLatin1Char('-') + s : s;
}

} // namespace

std::optional<Decimal> parseDecimal(const QString &text)
{
    int used = 0;
    const Decimal d = readFront(text, &used);
    if (used == 0 || used != text.size())
        return std::nullopt;
    return d;
}

Decimal leadingDecimal(const QString &text)
{
    int start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    int used = 0;
    const Decimal d = readFront(text.mid(start), &used);
    return used == 0 ? Decimal() : d;
}

QString plainDecimal(const Decimal &d)
{
    qint64 m = d.mantissa;
    int scale = d.scale;
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    if (m == 0)
        return QStringLiteral("0");
    const bool negative = m < 0;
    QString digits = QString::number(negative ? -m : m);
    if (scale > 0) {
        if (digits.size() <= scale)
            digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

QString productText(const Decimal &a, const Decimal &b)
{
    __int128 p = static_cast<__int128>(a.mantissa) * b.mantissa;
    int scale = a.scale + b.scale;
    for (; scale < 2; ++scale)
        p *= 10;
    if (scale > 2) {
        __int128 div = 1;
        for (int s = scale; s > 2; --s)
            div *= 10;
        const __int128 half = div / 2;
        p = p >= 0 ? (p + half) / div : -((-p + half) / div);
    }
    const bool negative = p < 0;
    QString digits = int128Text(negative ? -p : p);
    if (digits.size() < 3)
        digits = QString(3 - digits.size(), QLatin1Char('0')) + digits;
    digits.insert(digits.size() - 2, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace korvel::periodicals
