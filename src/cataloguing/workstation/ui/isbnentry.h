#pragma once

class QLineEdit;
class QWidget;

namespace korvel {

// Hyphenates the ISBN typed into `edit` (the edit then shows the hyphenated
// form) and checks it. A faulty ISBN is taken only when the cataloguer
// answers Yes to the check's explanation, asked over `parent`. False when
// it is not taken; the caller puts the focus back.
bool takeTypedIsbn(QLineEdit *edit, QWidget *parent);

} // namespace korvel
