#pragma once
#include <QString>

namespace korvel {

// The order of the list grids' sort: a text that reads as a number compares
// as that number ("9" before "10"), before any other text; other texts
// compare as text, so dates written yyyy-mm-dd compare by date. Negative,
// zero or positive as a is before, equal to or after b.
int compareCells(const QString &a, const QString &b);

} // namespace korvel
