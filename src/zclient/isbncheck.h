#pragma once
#include <QString>

namespace korvel::zclient {

// checkISBNissn.checkISBN: "yes" for a valid hyphenated ISBN, otherwise the
// error text (lines joined by CR LF). A ten-digit ISBN has 13 characters and
// four segments, its check character weighted 10 … 2 modulo 11 ("X" for
// 10); a thirteen-digit one (978 or 979, 17 characters, five segments) is
// weighted 1 and 3 modulo 10. Shows nothing.
QString checkISBN(const QString &text);

} // namespace korvel::zclient
