#pragma once
#include <QString>

namespace korvel::periodicals {

// How the find dialog treats a searchable column, from its caption
// (FDict.CnName, compared whole and exactly): 2 a date, 1 a number, 0 text.
int fieldKind(const QString &caption);

} // namespace korvel::periodicals
