#pragma once

#include <functional>

class QEvent;
class QLineEdit;

namespace korvel {

// The rule of leaving a box, shared by the entry forms whose boxes run a
// check when the user leaves them: a focus event counts only when the user
// moves between controls. When a message box, a question or another window
// takes the focus over the box's window (Qt::ActiveWindowFocusReason), or a
// popup list opens (Qt::PopupFocusReason), the box is not left, and the
// focus coming back from them is no entering.

// Whether a FocusIn or FocusOut event moves the focus between controls.
bool focusMovesBetweenBoxes(const QEvent *event);

// Whether the event is a FocusOut that leaves the box by that rule: where a
// box's check on leaving runs.
bool leavesBox(const QEvent *event);

// An entry box of a form: Enter moves the focus on, entering the box by
// the rule above selects its whole text (the focus coming back from a
// message leaves the text as the user had it), and leaving it by that rule
// takes the blanks off the ends of its text (unless blanks is Keep) and
// then runs left (when given).
enum class EntryBlanks { Trim, Keep };
void watchEntryBox(QLineEdit *box, std::function<void()> left = {}, EntryBlanks blanks = EntryBlanks::Trim);

} // namespace korvel
