#include "common/money.h"

#include <cmath>

namespace korvel {

namespace {

// Lets report and grid code that knows nothing of Money read it as text or
// as a number.
const bool g_converters = [] {
    QMetaType::registerConverter<Money, QString>([](const Money &m) { return m.toString(); });
    QMetaType::registerConverter<Money, double>([](const Money &m) { return m.toDouble(); });
    return true;
}();

} // namespace

std::optional<Money> Money::parse(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const bool negative = n > 0 && text[0] == QLatin1Char('-');
    if (negative)
        ++i;
    qint64 yuan = 0;
    int intDigits = 0;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        yuan = yuan * 10 + (text[i].unicode() - '0');
        if (++intDigits > 10)   // beyond NUMERIC(12,2)
            return std::nullopt;
        ++i;
    }
    if (intDigits == 0)
        return std::nullopt;
    qint64 fen = 0;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        int decimals = 0;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            if (++decimals > 2)
                return std::nullopt;
            fen = fen * 10 + (text[i].unicode() - '0');
            ++i;
        }
        if (decimals == 0)
            return std::nullopt;
        if (decimals == 1)
            fen *= 10;
    }
    if (i != n)
        return std::nullopt;
    const qint64 total = yuan * 100 + fen;
    return Money(negative ? -total : total);
}

std::optional<Money> Money::fromFenVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 fen = v.toLongLong(&ok);
    if (ok)
        return Money(fen);
    // PostgreSQL may hand a BIGINT sum back as NUMERIC text or a double.
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return Money(std::llround(d));
}

std::optional<Money> Money::fromDecimalVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        return Money(v.toLongLong() * 100);
    case QMetaType::QString: case QMetaType::QByteArray:
        if (const auto m = parse(v.toString().trimmed()))
            return m;
        break;
    default:
        break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return Money(std::llround(d * 100.0));
}

QString Money::toString(bool grouped) const
{
    // The magnitude as unsigned, so that the smallest qint64 is shown too.
    const quint64 abs = m_fen < 0 ? quint64(0) - quint64(m_fen) : quint64(m_fen);
    QString whole = QString::number(abs / 100);
    if (grouped)
        for (qsizetype p = whole.size() - 3; p > 0; p -= 3)
            whole.insert(p, QLatin1Char(','));
    const quint64 cents = abs % 100;
    return (m_fen < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.')
           + QLatin1Char(char('0' + cents / 10)) + QLatin1Char(char('0' + cents % 10));
}

} // namespace korvel
