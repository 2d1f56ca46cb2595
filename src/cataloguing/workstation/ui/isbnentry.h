#pragma once

class QLineEdit;
class QWidget;

namespace korvel {

// Takes the ISBN typed into `edit` as typedIsbn() does (the edit then shows
// the hyphenated form, or the bare text when its check character is wrong)
// and checks it. A faulty ISBN is taken only when the cataloguer
// answers Yes to the check's explanation, asked over `parent`. False when
// it is not taken; the caller puts the focus back.
bool takeTypedIsbn(QLineEdit *edit, QWidget *parent);

} // namespace korvel
