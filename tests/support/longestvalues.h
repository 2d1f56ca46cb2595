#pragma once
// The longest values of the kinds a library's lists and reports show, as a
// library has them; the grid and report checks print them and look whether
// they come out whole.
#include <QDate>
#include <QString>

namespace korvel::test {

inline const QString kLongestBarcode = QStringLiteral("0000123456789");     // 13, what the barcode boxes take
inline const QString kLongestIsbn = QStringLiteral("978-7-5300-0002-1");    // an ISBN-13 with its hyphens
inline const QString kLongestOrderIsbn = QStringLiteral("9787530000021");   // an order's (cgk.isbn, 13)
inline const QString kLongestBatch = QStringLiteral("P2026001");
inline const QString kLongestCallNumber = QStringLiteral("TP311.1302/123");
inline const QString kLongestReaderCode = QStringLiteral("2026000123");
inline const QDate kLongestDate{2026, 12, 17};
inline constexpr double kLongestAmount = 12345.67;   // in reports
inline const QString kLongestGridAmount = QStringLiteral("1234.50");  // a price in a list

// Empty when a text drawn from `from` to `to` lies inside [left, right],
// with half a unit of slack for the glyphs' side bearings; else the text
// with both extents, in `unit` ("pt", "px").
inline QString outsideBox(const QString &text, double from, double to, double left, double right,
                          const QString &unit)
{
    if (from >= left - 0.5 && to <= right + 0.5)
        return QString();
    return QStringLiteral("\"%1\" drawn from %2 to %3 %6, its box %4 to %5 %6")
        .arg(text)
        .arg(from, 0, 'f', 1)
        .arg(to, 0, 'f', 1)
        .arg(left, 0, 'f', 1)
        .arg(right, 0, 'f', 1)
        .arg(unit);
}

} // namespace korvel::test
