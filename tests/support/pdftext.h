#pragma once
#include <QString>

namespace korvel::test {

// The text of a PDF as pdftotext lays it out (pages apart by form feeds);
// "" when pdftotext fails. Qt's PDF writer maps some ideographs back to the
// radical that shares their glyph; the text has them undone.
QString pdfText(const QString &path);

} // namespace korvel::test
