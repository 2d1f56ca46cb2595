#pragma once
#include <QString>
#include <QStringList>

namespace korvel {

// Numbering of copy barcodes from the first one: the first barcode is split
// into a prefix (everything before its first digit) and a serial part (the
// rest), and the following copies get the prefix and the serial counted on,
// zero-filled to the serial's width ("A00099" → "A00100", "A00101" …).
class BarcodeNumbering {
public:
    // Why a numbering is refused, shown after "自动生成条形码失败！详细信息如下：".
    static const QString kSerialNotNumeric;  // "输入的条形码流水号部分含有字符！"
    static const QString kSerialTooLarge;    // the serial passes the 32-bit range
    static const QString kSerialTooNarrow;   // a serial needs more digits than the first one has

    // The barcodes of the copies after the first one, `following` of them,
    // numbered from `first` (trimmed by the caller). Returns "" and fills
    // *out (empty for an empty `first`: nothing to number), or returns the
    // reason of a refusal and leaves *out empty; nothing is numbered then.
    static QString number(const QString &first, int following, QStringList *out);
};

} // namespace korvel
