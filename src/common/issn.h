#pragma once
#include <QString>

namespace korvel {

// The check character ten of an ISSN as it is stored and compared: the
// Roman numeral "Ⅹ" (U+2169), never the Latin letter X.
inline constexpr char16_t kIssnTen = u'\u2169';

// Checks an ISSN as typed, eight characters or nine with "-" in fifth place:
// "yes" when its seven digits (ASCII only) give its last character as check
// character, otherwise the text that says what is wrong, to be shown
// unchanged: "error：ISSN为8为数字，两段4位数以“-”连接" for the form, or
// "error：校验位不正确！应该为" followed by the right check character
// ("0" to "9", or "Ⅹ" for ten). The Latin X, a lower-case x or a full-width
// digit never matches.
QString checkISSN(const QString &text);

// The form the entry boxes give a typed ISSN before its check: upper case,
// eight characters get "-" after the fourth, a longer text with "-" in fifth
// place keeps its first nine characters, and a final "X" turns every "X"
// into "Ⅹ". The caller trims first.
QString normalizeISSN(const QString &text);

} // namespace korvel
