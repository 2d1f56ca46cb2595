#include "cataloguing/workstation/titleentry.h"

#include <QRegularExpression>

namespace korvel::numbertext {

std::optional<int> wholeNumber(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\+?([0-9]{1,9})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

std::optional<double> money(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\+?([0-9]{1,9}(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QString(t).remove(QLatin1Char('+')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString moneyText(double amount)
{
    return QString::number(amount, 'f', 2);
}

std::optional<QDate> date(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^([0-9]{4})([-/.])([0-9]{1,2})\\2([0-9]{1,2})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace korvel::numbertext
