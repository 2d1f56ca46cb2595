#pragma once
#include <QString>
#include <optional>

namespace korvel {

class Connection;

// The statements of the change-password dialog over table LibUse: read the
// operator's row, and replace its stored password only where it still holds
// the stored form that was read (so a change made meanwhile elsewhere wins).
class PasswordChange {
public:
    struct User {
        int userId = 0;
        QString userName;
        QString storedPassword;
    };

    // The LibUse row whose username equals userName (bound, exact); nullopt
    // when there is none or the statement failed (then *failed is true and
    // conn.errorText() tells why).
    static std::optional<User> readUser(Connection &conn, const QString &userName, bool *failed);

    // Sets the password of userName to a fresh stored form of newPassword in
    // the row that still holds expectedStored, in one transaction that is
    // kept only when at most one row changed. Returns the number of rows the
    // statement matched (0 when the row changed meanwhile), or -1 when the
    // stored form could not be made or a statement failed.
    static int replacePassword(Connection &conn, const QString &userName,
                               const QString &expectedStored, const QString &newPassword);
};

} // namespace korvel
