#pragma once
#include <QFont>

class QApplication;

namespace korvel {

// The faces that stand in for the families the forms and reports name
// (宋体, 仿宋, 楷体, 黑体…), chosen for their metrics: like 宋体, 仿宋 and 楷体
// (AR PL UMing CN, AR PL UKai CN) and 黑体 (WenQuanYi Zen Hei Mono) draw
// Latin letters and digits half a character wide, so that the designed widths
// hold their designed content; their Kangxi radicals are glyphs of their own,
// so a PDF maps every glyph back to the character that was drawn. Noto CJK
// follows as the fallback. Installed once per process (idempotent).
void installFontSubstitutions();

// The font of every window and grid unless a control names its own: 宋体 9 pt,
// the size at which the forms' twips were laid out.
QFont designedDefaultFont();

} // namespace korvel
