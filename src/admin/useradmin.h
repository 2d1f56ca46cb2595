#pragma once
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace korvel {

class Connection;

// One row of the user list.
struct UserRow {
    int userid = 0;
    QString username;
};

// The six right columns of LibUse in the rights editor's order:
// cgk, catalogue, borrow, qkk, system, web.
using UserRights = std::array<bool, 6>;

// The column names of UserRights, in its order.
const std::array<QString, 6> &userRightColumns();

// The statements of the user list and the rights editor over LibUse on an
// open connection. Every value is bound, so a name may hold any character.
// Failures return the failure value with errorText() set.
class UserAdmin {
public:
    explicit UserAdmin(Connection &conn) : m_conn(conn) {}

    // Every user, in the order the database gives; nothing on failure.
    std::optional<QList<UserRow>> users();

    enum class AddResult { Added, Exists, Failed };
    // Adds a user with the stored form of password; only username and
    // password are named, so the rights are the columns' defaults. Both are
    // passed as typed: the name is stored as normaliseUserName gives it and
    // the password hashed as makeStoredPassword does (passwords.h), the same
    // forms that every login looks up and checks. Exists when the name is taken.
    AddResult addUser(const QString &name, const QString &password);

    // Deletes the user with the id; the rows deleted, -1 on failure. The
    // built-in user is never deleted (0).
    int deleteUser(int userid);

    // The rights of the user with the id; nothing when there is no such row
    // or the read failed (errorText() tells which: empty for no row).
    std::optional<UserRights> rights(int userid);

    // Writes the six rights of the user with the id; the rows updated (0
    // when the user is gone), -1 on failure.
    int saveRights(int userid, const UserRights &rights);

    QString errorText() const { return m_error; }

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
