#pragma once
#include <QString>

namespace korvel {

// The library name that follows (or begins) printed report titles.
extern QString gOwnerName;

// Where the library name is kept (settings store, application "Korvel",
// section "Setup", key "OwnerName") and its value when none is set.
inline constexpr const char *kOwnerNameApp = "Korvel";
inline constexpr const char *kOwnerNameSection = "Setup";
inline constexpr const char *kOwnerNameKey = "OwnerName";
inline constexpr const char *kDefaultOwnerName = "(青萝)";

// Sets gOwnerName from the settings store.
void loadOwnerName();

} // namespace korvel
