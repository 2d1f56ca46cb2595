#pragma once
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

namespace korvel {

// An amount of money in whole fen (0.01 yuan), exact on both backends.
//
// Every amount the suite reads, adds, multiplies, stores or shows goes
// through Money: the database hands amounts over as whole fen (see
// Dialect::fen()), sums and products are 64-bit integers, a typed amount is
// parsed strictly, and an amount shows as "0.00". Amounts are bound into
// statements as decimal text (param()), which both NUMERIC columns take
// without rounding.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromFen(qint64 fen) { return Money(fen); }

    // The largest amount a money column (NUMERIC(12,2)) holds, in fen.
    static constexpr qint64 kMaxColumnFen = 9999999999LL * 100 + 99;

    // A typed amount: optional "-", at least one digit, then optionally "."
    // and one or two digits ("12", "12.5", "0.05", "-0.10"). Blanks, a
    // leading "+", group separators ("1,000"), exponents ("1e3"), a third
    // decimal ("0.001"), a bare point ("1." or ".5") and amounts beyond a
    // money column are refused (nullopt).
    static std::optional<Money> parse(const QString &text);

    // A value read from the database or a report: whole fen when it is an
    // integer type that came from Dialect::fen(), otherwise a decimal number
    // or text rounded to the nearest fen. Null or unreadable gives nullopt.
    static std::optional<Money> fromFenVariant(const QVariant &v);
    static std::optional<Money> fromDecimalVariant(const QVariant &v);

    constexpr qint64 fen() const { return m_fen; }
    // "0.00", "12.50", "-0.10"; with grouping "1,234,567.80".
    QString toString(bool grouped = false) const;
    // The amount as decimal text, for binding into a money column.
    QVariant param() const { return toString(); }
    // Only for display code that needs a floating value (charts, widths).
    double toDouble() const { return double(m_fen) / 100.0; }

    constexpr Money operator+(Money o) const { return Money(m_fen + o.m_fen); }
    constexpr Money operator-(Money o) const { return Money(m_fen - o.m_fen); }
    constexpr Money operator-() const { return Money(-m_fen); }
    constexpr Money operator*(qint64 n) const { return Money(m_fen * n); }
    Money &operator+=(Money o) { m_fen += o.m_fen; return *this; }
    Money &operator-=(Money o) { m_fen -= o.m_fen; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 fen) : m_fen(fen) {}
    qint64 m_fen = 0;
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::Money)
