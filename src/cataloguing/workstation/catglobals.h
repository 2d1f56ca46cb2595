#pragma once
#include <QString>

namespace korvel {

// Call-number mode of the cataloguing program: only "yes" would build call
// numbers from the author number. Start-up leaves it empty, so call numbers
// are always classification number + "/" + book number + mark.
extern QString gCallNoByAuthor;

// The library name that the cataloguing program's report titles begin with.
extern QString gOwnerName;

// Where the library name is kept (settings store, application "Korvel",
// section "Setup", key "OwnerName") and its value when none is set.
inline constexpr const char *kOwnerNameApp = "Korvel";
inline constexpr const char *kOwnerNameSection = "Setup";
inline constexpr const char *kOwnerNameKey = "OwnerName";
inline constexpr const char *kDefaultOwnerName = "(青萝)";

// Sets the two values after the login, whatever its outcome: the empty
// call-number mode and the library name from the settings store.
void setCataloguingValues();

} // namespace korvel
