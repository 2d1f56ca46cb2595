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
QString protectSecret(const QString &clear, QString *error = nullptr);

// Restores a protected text. A text without the marker is returned unchanged
// (a clear value written by an older installation). Returns false when the
// value is marked but cannot be opened (other user's key, damaged text).
bool unprotectSecret(const QString &text, QString *clear);

} // namespace korvel
