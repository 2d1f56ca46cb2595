#pragma once
#include "common/ownername.h"

#include <QString>

namespace korvel {

// Call-number mode of the cataloguing program: only "yes" would build call
// numbers from the author number. Start-up leaves it empty, so call numbers
// are always classification number + "/" + book number + mark.
extern QString gCallNoByAuthor;

// Sets the two values after the login, whatever its outcome: the empty
// call-number mode and the library name (gOwnerName) from the settings store.
void setCataloguingValues();

} // namespace korvel
