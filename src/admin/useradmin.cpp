#include "admin/useradmin.h"
#include "common/database.h"
#include "common/passwords.h"
#include "common/users.h"

#include <QSqlQuery>

namespace korvel {

const std::array<QString, 6> &userRightColumns()
{
    static const std::array<QString, 6> columns = {QStringLiteral("cgk"), QStringLiteral("catalogue"),
                                                   QStringLiteral("borrow"), QStringLiteral("qkk"),
                                                   QStringLiteral("system"), QStringLiteral("web")};
    return columns;
}

std::optional<QList<UserRow>> UserAdmin::users()
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT userid, username FROM LibUse"), {}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<UserRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

UserAdmin::AddResult UserAdmin::addUser(const QString &typedName, const QString &password)
{
    m_error.clear();
    const QString name = normaliseUserName(typedName);
    const QVariant found = m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse WHERE username = ?"), {name});
    if (!found.isValid()) {
        m_error = m_conn.errorText();
        return AddResult::Failed;
    }
    if (found.toInt() > 0)
        return AddResult::Exists;
    const QString stored = makeStoredPassword(password);
    if (stored.isEmpty()) {
        m_error = QStringLiteral("无法生成密码的存储形式");
        return AddResult::Failed;
    }
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, ?)"), {name, stored}, &q)) {
        m_error = m_conn.errorText();
        return isUniqueViolation(q.lastError()) ? AddResult::Exists : AddResult::Failed;
    }
    return AddResult::Added;
}

int UserAdmin::deleteUser(int userid)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("DELETE FROM LibUse WHERE userid = ? AND username <> ?"), {userid, kSystemUser},
                     &q)) {
        m_error = m_conn.errorText();
        return -1;
    }
    return q.numRowsAffected();
}

std::optional<UserRights> UserAdmin::rights(int userid)
{
    m_error.clear();
    const auto &cols = userRightColumns();
    QStringList names(cols.begin(), cols.end());
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM LibUse WHERE userid = ?").arg(names.join(QStringLiteral(", "))),
                     {userid}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    UserRights r{};
    for (int i = 0; i < 6; ++i)
        r[i] = q.value(i).toInt() != 0;
    return r;
}

int UserAdmin::saveRights(int userid, const UserRights &rights)
{
    m_error.clear();
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < 6; ++i) {
        sets << userRightColumns()[i] + QStringLiteral(" = ?");
        values << (rights[i] ? 1 : 0);
    }
    values << userid;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE LibUse SET %1 WHERE userid = ?").arg(sets.join(QStringLiteral(", "))),
                     values, &q)) {
        m_error = m_conn.errorText();
        return -1;
    }
    return q.numRowsAffected();
}

} // namespace korvel
