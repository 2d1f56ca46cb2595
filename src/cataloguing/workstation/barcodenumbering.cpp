#include "cataloguing/workstation/barcodenumbering.h"

#include "common/padding.h"

#include <limits>

namespace korvel {

const QString BarcodeNumbering::kSerialNotNumeric = QStringLiteral("输入的条形码流水号部分含有字符！");
const QString BarcodeNumbering::kSerialTooLarge = QStringLiteral("输入的条形码流水号超出了可以编号的范围！");
const QString BarcodeNumbering::kSerialTooNarrow =
    QStringLiteral("输入的条形码流水号位数不够，后面的条形码无法保持相同的位数！");

namespace {
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

QString BarcodeNumbering::number(const QString &first, int following, QStringList *out)
{
    out->clear();
    if (first.isEmpty() || following <= 0)
        return QString();

    int start = 0;
    while (start < first.size() && !isAsciiDigit(first.at(start)))
        ++start;
    const QString prefix = first.left(start);
    const QString serial = first.mid(start);
    if (serial.isEmpty())
        return kSerialNotNumeric;
    for (QChar c : serial) {
        if (!isAsciiDigit(c))
            return kSerialNotNumeric;
    }

    bool ok = false;
    const qlonglong base = serial.toLongLong(&ok);
    constexpr qlonglong kMax = std::numeric_limits<int>::max();
    if (!ok || serial.size() > 10 || base + following > kMax)
        return kSerialTooLarge;

    QStringList numbered;
    numbered.reserve(following);
    for (int r = 1; r <= following; ++r) {
        const QString digits = PadNumber(int(serial.size()), int(base + r));
        if (digits.isEmpty())
            return kSerialTooNarrow;
        numbered << prefix + digits;
    }
    *out = numbered;
    return QString();
}

} // namespace korvel
