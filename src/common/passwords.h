#pragma once
#include <QString>

namespace korvel {

// One length limit for user names and passwords, used by every login box,
// the user list and the change-password dialog.
constexpr int kMaxUserNameLength = 20;
constexpr int kMaxPasswordLength = 20;

// The blanks that never count at the ends of a user name or a password: the
// ordinary blank (U+0020) and the full-width blank (U+3000) that a Chinese
// input method types. Tabs and other white space are characters like any other.
bool isCredentialBlank(QChar c);

// A password as every writer hashes it and every checker compares it: the
// typed text without trailing blanks. Leading blanks are part of the password.
QString normalisePassword(const QString &typed);

// A user name as every writer stores it and every reader looks it up: the
// typed text without blanks at either end.
QString normaliseUserName(const QString &typed);

// The stored form of a password: argon2id (libsodium crypto_pwhash_str) over
// normalisePassword(typed); one text carrying parameters, salt and hash, with
// a fresh salt on every call. Pass the text as typed. Empty on failure.
QString makeStoredPassword(const QString &typed);

// For the test programs only: passwords made from now on in this process use
// argon2id's least cost instead of the interactive cost that every program
// uses (checks read the cost from the stored text, so both kinds check).
void setCheapPasswordsForTesting(bool cheap);

// True when normalisePassword(typed) matches the stored text; a stored text
// that cannot be read never matches. The hash runs in every case (against a
// fixed dummy text when the stored one is unusable), so the time taken does
// not tell a readable stored text from a missing one.
bool checkStoredPassword(const QString &typed, const QString &stored);

// Runs the hash of a check that cannot succeed (no such user): the same work
// as checkStoredPassword, against a dummy stored text made once per process.
void checkAgainstDummyPassword(const QString &typed);

// How many password hashes checks have run in this process (for tests that
// show a check ran without measuring time).
quint64 passwordChecksRun();

} // namespace korvel
