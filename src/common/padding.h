#pragma once
#include <QString>

namespace korvel {

// Fixed-width texts for record directories, barcode serials and aligned
// lists. Lengths count characters (a Chinese character is one), never bytes.

// The decimal text of number with "0" added on the left up to width
// characters; "" when the text is longer than width (also for width < 1).
// A minus sign stays in front of the digits it belongs to: (4, -5) → "00-5".
QString PadNumber(int width, int number);

// text followed by blanks up to width characters; "" when text is longer.
QString PadText(int width, const QString &text);

// The decimal text of number padded with "0" on the left to four (Pad4) or
// five (Pad5) characters; a longer text comes back unpadded.
QString Pad4(int number);
QString Pad5(int number);

} // namespace korvel
