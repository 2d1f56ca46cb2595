#include "common/excel/sqlrowsource.h"

#include <QSqlRecord>

namespace korvel {

SqlRowSource::SqlRowSource(const QString &connectionString, const QString &sql,
                           const QVariantList &values)
    : m_setting(connectionString), m_sql(sql), m_values(values)
{
}

bool SqlRowSource::open()
{
    m_error.clear();
    if (!m_conn.isOpen() && !m_conn.open(m_setting)) {
        m_error = m_conn.errorText();
        return false;
    }
    QString body = m_sql.trimmed();
    while (body.endsWith(QLatin1Char(';')))
        body.chop(1);
    const QVariant n = m_conn.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) korvel_rows").arg(body),
                                     m_values);
    if (!n.isValid()) {
        m_error = m_conn.errorText();
        return false;
    }
    m_count = n.toLongLong();
    m_query = m_conn.query();
    m_query.setForwardOnly(true);
    if (!m_query.prepare(body)) {
        m_error = m_query.lastError().text();
        return false;
    }
    for (const QVariant &v : m_values)
        m_query.addBindValue(v);
    if (!m_query.exec()) {
        m_error = m_query.lastError().text();
        return false;
    }
    m_columns = m_query.record().count();
    return true;
}

bool SqlRowSource::next(QVariantList *row)
{
    if (!m_query.isActive() || !m_query.next()) {
        if (m_query.lastError().isValid())
            m_error = m_query.lastError().text();
        return false;
    }
    row->clear();
    row->reserve(m_columns);
    for (int i = 0; i < m_columns; ++i)
        row->append(m_query.value(i));
    return true;
}

} // namespace korvel
