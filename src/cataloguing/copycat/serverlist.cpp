#include "cataloguing/copycat/serverlist.h"

#include "common/database.h"
#include "common/protect.h"

#include <QSqlQuery>

namespace korvel {

namespace {

const QString kColumns = QStringLiteral("servername, serverdate, serverip, serversort, serveruser, serverlogin");

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString ServerList::builtInName()
{
    return QStringLiteral("青萝软件远程编目中心书目数据");
}

bool ServerList::fail()
{
    m_error = m_conn.errorText();
    return false;
}

QString ServerList::clearPassword(const QString &stored, QString *problem) const
{
    QString clear;
    QString why;
    const bool opened = m_secrets == Secrets::User ? unprotectSecret(stored, &clear, &why)
                                                   : unprotectSharedSecret(stored, &clear, &why);
    if (opened)
        return clear;
    if (problem)
        *problem = why;
    return QString();
}

bool ServerList::readAll(QList<ServerEntry> *entries, QStringList *problems)
{
    m_error.clear();
    entries->clear();
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM server ORDER BY serverid").arg(kColumns), {}, &q))
        return fail();
    while (q.next()) {
        ServerEntry e{text(q.value(0)), text(q.value(1)), text(q.value(2)),
                      text(q.value(3)), text(q.value(4)), QString()};
        QString problem;
        e.password = clearPassword(text(q.value(5)), &problem);
        if (problems && !problem.isEmpty())
            *problems << problem;
        *entries << e;
    }
    return true;
}

bool ServerList::read(const QString &name, ServerEntry *entry, bool *found, QString *problem)
{
    m_error.clear();
    *found = false;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT %1 FROM server WHERE servername = ?").arg(kColumns), {name}, &q))
        return fail();
    if (!q.next())
        return true;
    *found = true;
    *entry = ServerEntry{text(q.value(0)), text(q.value(1)), text(q.value(2)),
                         text(q.value(3)), text(q.value(4)), clearPassword(text(q.value(5)), problem)};
    return true;
}

QString ServerList::protectedPassword(const QString &clear)
{
    return m_secrets == Secrets::User ? protectSecret(clear, &m_error) : protectSharedSecret(clear, &m_error);
}

bool ServerList::insert(const ServerEntry &e)
{
    m_error.clear();
    m_taken = false;
    QString login;
    if (!e.password.isEmpty() && (login = protectedPassword(e.password)).isEmpty())
        return false;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("INSERT INTO server (%1) VALUES (?, ?, ?, ?, ?, ?)").arg(kColumns),
                     {e.name, e.databases, e.host, e.port, e.user, login}, &q)) {
        m_taken = isUniqueViolation(q.lastError());
        return fail();
    }
    return true;
}

bool ServerList::update(const ServerEntry &e, bool *written)
{
    m_error.clear();
    *written = false;
    QString login;
    if (!e.password.isEmpty() && (login = protectedPassword(e.password)).isEmpty())
        return false;
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("UPDATE server SET serverdate = ?, serverip = ?, serversort = ?, serveruser = ?,"
                                    " serverlogin = ? WHERE servername = ?"),
                     {e.databases, e.host, e.port, e.user, login, e.name}, &q))
        return fail();
    *written = q.numRowsAffected() > 0;
    return true;
}

bool ServerList::remove(const QString &name)
{
    m_error.clear();
    if (!m_conn.exec(QStringLiteral("DELETE FROM server WHERE servername = ?"), {name}))
        return fail();
    return true;
}

QStringList ServerList::databaseNames(const QString &serverdate)
{
    if (!serverdate.contains(QLatin1Char(',')))
        return {serverdate};
    return serverdate.split(QLatin1Char(','));
}

QList<RemoteServer> ServerList::databaseEntries(const QList<ServerEntry> &entries)
{
    QList<RemoteServer> out;
    for (const ServerEntry &e : entries)
        for (const QString &db : databaseNames(e.databases))
            out << RemoteServer{e.name, db, e.host, e.port, e.user, e.password};
    return out;
}

bool ServerList::checkServerInput(QStringList &f, int *field, QString *message)
{
    while (f.size() < 6)
        f << QString();
    const auto refuse = [&](int at, const QString &text) {
        *field = at;
        *message = text;
        return false;
    };
    if (f[0].trimmed().isEmpty())
        return refuse(0, QStringLiteral("结点名称不允许为空！"));
    f[0] = f[0].toLower();
    if (f[1].trimmed().isEmpty())
        f[1] = QStringLiteral("Default");
    if (f[2].trimmed().isEmpty())
        return refuse(2, QStringLiteral("IP地址不允许为空！"));
    if (f[2].trimmed().split(QLatin1Char('.')).size() < 3)
        return refuse(2, QStringLiteral("IP地址无效！"));
    if (f[3].trimmed().isEmpty()) {
        f[3] = QStringLiteral("210");
        return true;
    }
    bool numeric = false;
    f[3].trimmed().toDouble(&numeric);
    if (!numeric)
        return refuse(3, QStringLiteral("端口号应该为数值！"));
    return true;
}

} // namespace korvel
