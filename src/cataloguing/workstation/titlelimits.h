#pragma once
#include "cataloguing/workstation/titleentry.h"

#include <QString>
#include <optional>

namespace korvel {

// The lengths of the title-and-copies form. A box limits what the user
// types (titleFieldLimit); the program may put longer values into it (an
// order's publication date, a hyphenated ISBN-13 handed over by the
// pre-cataloguing search), and the save refuses what the catalogue
// columns cannot hold, or what holds control characters, naming the field.

// The most characters the user may type into txtZSK(field); 0 for none.
int titleFieldLimit(int field);

// The caption of txtZSK(field), without blanks and colon ("正题名").
QString titleFieldCaption(int field);

// The zsk column of txtZSK(field); empty for the fields not stored as text
// (control number, book number, cataloguing date, pages, price, copy count).
QString titleFieldColumn(int field);

// The first value of the entry that the catalogue cannot store as it
// stands: longer than its column, or holding a control character. Title
// fields are checked trimmed, as they are stored, then the code boxes, the
// mark and the copy rows. Nothing when every value fits.
struct StoredTextProblem {
    QString message;
    int field = -1;  // txtZSK index to focus, or -1
    int row = -1;    // copy row (0-based), or -1
    int column = -1; // grid column of the copy row
};
std::optional<StoredTextProblem> storedTextProblem(const TitleEntry &entry);

} // namespace korvel
