#pragma once
#include <QString>
#include <optional>

namespace korvel {

class Connection;

// The built-in user: it cannot be deleted, holds every right, and only it may
// open the user list. Names are compared with it exactly.
inline const QString kSystemUser = QStringLiteral("system");

// The name by which a typed or remembered user name finds its LibUse row:
// normaliseUserName (passwords.h), so blanks around it do not count (the
// operator name keeps them as typed).
QString userLookupName(const QString &typed);

// The right columns of LibUse, one per program that has a login.
enum class Right {
    Circulation,    // borrow: CircDesk
    Cataloguing,    // catalogue: CatDesk
    Acquisitions,   // cgk: BuyDesk
    Periodicals,    // qkk: SerialDesk
    Administration, // system: AdminDesk
    Web,            // web: the web catalogue's administration
};

// The column of a right (fixed names, never taken from text).
QString rightColumn(Right right);

// A user as a login reads it.
struct LoginUser {
    int userid = 0;
    QString username;
    QString storedPassword; // the stored form (see passwords.h), never the password
    bool allowed = false;   // the program's right column holds 1
};

// Reads the user whose name equals userLookupName(name), with the right column of
// the program. Nothing when there is no such user; on a failing statement
// also nothing, with *error set (left empty when the user simply is not there).
std::optional<LoginUser> readLoginUser(Connection &conn, const QString &name, Right right,
                                       QString *error = nullptr);

// True when the typed password matches the user's stored password.
bool passwordMatches(const LoginUser &user, const QString &typed);

} // namespace korvel
