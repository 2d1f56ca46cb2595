#pragma once
#include <QString>

namespace korvel {

// One length limit for user names and passwords, used by every login box,
// the user list and the change-password dialog.
constexpr int kMaxUserNameLength = 20;
constexpr int kMaxPasswordLength = 20;

// The stored form of a password: argon2id (libsodium crypto_pwhash_str) over
// the password with trailing blanks removed; one text carrying parameters,
// salt and hash, with a fresh salt on every call. Pass the text as typed:
// every writer and checker leaves leading blanks alone, so a password made
// with a leading blank can be typed again. Empty on failure.
QString makeStoredPassword(const QString &typed);

// True when the typed password (trailing blanks removed) matches the stored
// text; a stored text that cannot be read never matches.
bool checkStoredPassword(const QString &typed, const QString &stored);

// The password as hashed and checked: trailing blanks removed, nothing else.
QString normalisePassword(const QString &typed);

} // namespace korvel
