#pragma once
#include <QFont>

namespace korvel {

// A font for a page that a painter draws in twips: its size in points turned
// into twips, glyphs straight from the character map so that a PDF maps
// them back to their text.
inline QFont pageFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(int(points * 20 + 0.5));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

} // namespace korvel
