#pragma once
#include <QString>

namespace korvel {

// Protection of secrets kept in the per-user settings store (the password part
// of the connection setting). A protected value is "$kp1$" + base64url of a
// libsodium secretbox (nonce + cipher text) under a per-user key file
// (mode 0600) that lives beside the settings files.

// True when the text carries the protected marker.
bool isProtected(const QString &text);

// Protects a clear text; returns an empty string with *error set on failure.
// Makes the key file when there is none (an exclusive 0600 create: of two
// programs that start at once, both end up with the one key), and replaces
// a damaged one (wrong length) with a fresh key; the process umask is left
// alone.
QString protectSecret(const QString &clear, QString *error = nullptr);

// Restores a protected text. A text without the marker is returned unchanged
// (a clear value written by an older installation). Returns false, with
// *error telling why in words for the user, when the value is marked but
// cannot be opened: the key file is missing or damaged, or the value was
// protected under another key. Never makes or changes the key file.
bool unprotectSecret(const QString &text, QString *clear, QString *error = nullptr);

// The key file (for messages and tests).
QString secretKeyFile();

// The same protection under the installation's key, for secrets that live in
// the shared database and that every workstation must turn back (the
// passwords of the remote server list). The key file is the one the setting
// "Korvel" / "Setup" / "SharedKeyFile" names, or korvel-shared.key beside
// the settings files; the installation gives every workstation the same
// file. Made on the first protect when missing, as the per-user key is.
QString sharedKeyFile();
QString protectSharedSecret(const QString &clear, QString *error = nullptr);
bool unprotectSharedSecret(const QString &text, QString *clear, QString *error = nullptr);

} // namespace korvel
