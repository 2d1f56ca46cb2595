#include "admin/datainit.h"
#include "common/database.h"
#include "common/schema.h"
#include "common/users.h"

#include <QSqlQuery>

namespace korvel {

QStringList DataInitialiser::counterTypes()
{
    return {QStringLiteral("cgkbatch"), QStringLiteral("cgkid"), QStringLiteral("fkid"), QStringLiteral("qkid"),
            QStringLiteral("wzid"), QStringLiteral("zdid"), QStringLiteral("zskid")};
}

namespace {

// A non-zero error number for a failed statement (-1 stays "no connection").
int errorNumber(const QSqlError &e)
{
    bool ok = false;
    const int n = e.nativeErrorCode().toInt(&ok);
    return ok && n != 0 && n != -1 ? n : 1;
}

} // namespace

bool DataInitialiser::emptyTable(const QString &table)
{
    QSqlQuery q;
    if (m_conn.dialect().isPostgres()) {
        // Truncation restarts the table's identity numbering at its seed.
        if (!m_conn.exec(QStringLiteral("TRUNCATE TABLE %1 RESTART IDENTITY").arg(table), {}, &q)) {
            m_errorNumber = errorNumber(q.lastError());
            return false;
        }
        return true;
    }
    if (!m_conn.exec(QStringLiteral("DELETE FROM %1").arg(table), {}, &q)) {
        m_errorNumber = errorNumber(q.lastError());
        return false;
    }
    // The same restart on SQLite: forget the table's AUTOINCREMENT high mark.
    if (m_hasSequence
        && !m_conn.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE lower(name) = lower(?)"), {table}, &q)) {
        m_errorNumber = errorNumber(q.lastError());
        return false;
    }
    return true;
}

int DataInitialiser::run()
{
    m_error.clear();
    m_errorNumber = 0;
    Transaction tx(m_conn);
    if (!tx.started()) {
        m_error = m_conn.errorText();
        return 1;
    }
    if (!m_conn.dialect().isPostgres()) {
        // sqlite_sequence exists once any AUTOINCREMENT table does.
        const QVariant has = m_conn.scalar(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"));
        if (!has.isValid()) {
            m_error = m_conn.errorText();
            return 1;
        }
        m_hasSequence = has.toInt() > 0;
    }
    for (const QString &table : dataInitTables()) {
        if (!emptyTable(table)) {
            m_error = m_conn.errorText();
            return m_errorNumber;
        }
    }
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("DELETE FROM LibUse WHERE username <> ?"), {kSystemUser}, &q)) {
        m_error = m_conn.errorText();
        return errorNumber(q.lastError());
    }
    const QStringList types = counterTypes();
    QStringList marks;
    QVariantList values;
    for (const QString &t : types) {
        marks << QStringLiteral("?");
        values << t;
    }
    if (!m_conn.exec(QStringLiteral("UPDATE global SET code = '1' WHERE type IN (%1)").arg(marks.join(QLatin1Char(','))),
                     values, &q)) {
        m_error = m_conn.errorText();
        return errorNumber(q.lastError());
    }
    if (!tx.commit()) {
        m_error = m_conn.errorText();
        return 1;
    }
    return 0;
}

} // namespace korvel
