#include "common/passwordchange.h"
#include "common/database.h"
#include "common/passwords.h"
#include "common/users.h"

namespace korvel {

std::optional<PasswordChange::User> PasswordChange::readUser(Connection &conn, const QString &userName,
                                                             bool *failed)
{
    *failed = false;
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT userid, username, password FROM LibUse WHERE username = ?"),
                   {userLookupName(userName)}, &q)) {
        *failed = true;
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return User{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}

int PasswordChange::replacePassword(Connection &conn, const QString &userName,
                                    const QString &expectedStored, const QString &newPassword)
{
    const QString stored = makeStoredPassword(newPassword);
    if (stored.isEmpty())
        return -1;
    // A change of more than the one row that was read is not kept.
    Transaction tx(conn);
    if (!tx.started())
        return -1;
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("UPDATE LibUse SET password = ? WHERE username = ? AND password = ?"),
                   {stored, userLookupName(userName), expectedStored}, &q))
        return -1;
    const int rows = q.numRowsAffected();
    if (rows > 1)
        return rows;
    return tx.commit() ? rows : -1;
}

} // namespace korvel
