#include "common/sessionsettings.h"

#include "common/database.h"
#include "common/dialect.h"

namespace korvel {

SessionSettings::SessionSettings(Connection &conn, const List &settings)
    : m_conn(conn)
{
    if (!conn.dialect().isPostgres())
        return;
    for (const auto &[name, value] : settings)
        if (conn.exec(QStringLiteral("SET %1 = %2").arg(name, value)))
            m_set << name;
}

SessionSettings::~SessionSettings()
{
    for (const QString &name : m_set)
        m_conn.exec(QStringLiteral("RESET %1").arg(name));
}

} // namespace korvel
