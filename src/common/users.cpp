#include "common/users.h"
#include "common/database.h"
#include "common/passwords.h"

#include <QSqlQuery>

namespace korvel {

QString userLookupName(const QString &typed) { return normaliseUserName(typed); }

QString rightColumn(Right right)
{
    switch (right) {
    case Right::Circulation: return QStringLiteral("borrow");
    case Right::Cataloguing: return QStringLiteral("catalogue");
    case Right::Acquisitions: return QStringLiteral("cgk");
    case Right::Periodicals: return QStringLiteral("qkk");
    case Right::Administration: return QStringLiteral("system");
    case Right::Web: return QStringLiteral("web");
    }
    return QStringLiteral("web");
}

std::optional<LoginUser> readLoginUser(Connection &conn, const QString &name, Right right, QString *error)
{
    if (error)
        error->clear();
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT userid, username, password, %1 FROM LibUse WHERE username = ?")
                       .arg(rightColumn(right)),
                   {userLookupName(name)}, &q)) {
        if (error)
            *error = conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    LoginUser u;
    u.userid = q.value(0).toInt();
    u.username = q.value(1).toString();
    u.storedPassword = q.value(2).toString();
    u.allowed = q.value(3).toInt() == 1;
    return u;
}

bool passwordMatches(const LoginUser &user, const QString &typed)
{
    return checkStoredPassword(typed, user.storedPassword);
}

} // namespace korvel
