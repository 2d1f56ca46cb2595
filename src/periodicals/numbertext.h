#pragma once
#include <QString>
#include <optional>

namespace korvel::periodicals {

// A decimal number read exactly from text: mantissa × 10^-scale.
struct Decimal {
    qint64 mantissa = 0;
    int scale = 0;
};

// The whole text as a decimal number: an optional sign, digits and at most
// one point ("12.50", "-3", ".5"); at most 18 digits. Nothing otherwise.
std::optional<Decimal> parseDecimal(const QString &text);

// The number a text begins with, 0 when it begins with none (leading blanks
// skipped): "12.5元" reads 12.5, "abc" 0.
Decimal leadingDecimal(const QString &text);

// The plain decimal form: no trailing zeros after the point, no point when
// whole ("12.50" → "12.5", "4.0" → "4", "-0" → "0").
QString plainDecimal(const Decimal &d);

// a × b rounded half away from zero to two decimals, as "0.00".
QString productText(const Decimal &a, const Decimal &b);

} // namespace korvel::periodicals
