#pragma once
#include <QString>

namespace korvel::acquisitions {

// What a find condition's value is, by the field's caption (compared
// exactly): 2 a date ("日期", "预定日期", "验收日期"), 1 a number ("验收册数",
// "验收价格", "预定价格", "预定册数", "页码"), 0 anything else.
int fieldKind(const QString &caption);

} // namespace korvel::acquisitions
