#pragma once

class QApplication;
class QLineEdit;

namespace korvel {

// Text boxes take no control characters (other than tab, CR and LF) from
// the user, and a box with a typing limit takes no more typed characters
// than the limit. Both rules look only at what the user types, pastes,
// drops or undoes; text the program puts into a box (setText) stays whole
// and is checked by the save that stores it.
//
// A refused paste or drop leaves the box as it was and says so
// (refusedInputMessage(), through the seam); typing or pasting past the
// limit keeps what fits, as QLineEdit::setMaxLength does for typing.
// A guarded box shows its standard context menu through the seam.

// Guards every QLineEdit of the application (editable combo boxes
// included) from its first polish on. initProgram installs it.
void installTextGuard(QApplication &app);

// Guards one box (done by installTextGuard for every box; safe to repeat).
void guardTextBox(QLineEdit *box);

// Sets the most characters the user may type into `box` (0: no limit) and
// guards it. Use instead of setMaxLength, which also cuts what the program
// puts into the box.
void setTypingLimit(QLineEdit *box, int limit);
int typingLimit(const QLineEdit *box);

} // namespace korvel
