#include "common/padding.h"

namespace korvel {

namespace {
QString zeroPadded(int width, const QString &s)
{
    return QString(width - s.size(), QLatin1Char('0')) + s;
}
} // namespace

QString PadNumber(int width, int number)
{
    const QString s = QString::number(number);
    if (width < s.size())
        return QString();
    return zeroPadded(width, s);
}

QString PadText(int width, const QString &text)
{
    if (width < text.size())
        return QString();
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QString Pad4(int number)
{
    const QString s = QString::number(number);
    return s.size() < 4 ? zeroPadded(4, s) : s;
}

QString Pad5(int number)
{
    const QString s = QString::number(number);
    return s.size() < 5 ? zeroPadded(5, s) : s;
}

} // namespace korvel
