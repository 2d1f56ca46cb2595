#include "common/rowcursor.h"
#include "common/libpq.h"

namespace korvel {

namespace {

// Asks the PostgreSQL server to stop the statement running on db, so that
// finishing its query does not read every row still to come. The request
// has been handled when this returns; a server that has already finished
// the statement ignores it.
void cancelRunning(const QSqlDatabase &db)
{
    PGconn *conn = postgresHandle(db);
    const LibPq *pq = libPq();
    if (!conn || !pq)
        return;
    if (PGcancel *cancel = pq->PQgetCancel(conn)) {
        char error[256];
        pq->PQcancel(cancel, error, int(sizeof error));
        pq->PQfreeCancel(cancel);
    }
}

} // namespace

RowCursor::~RowCursor()
{
    close();
}

bool RowCursor::open(Connection &&conn, const QString &sql, const QVariantList &values)
{
    close();
    m_error.clear();
    m_conn = std::move(conn);
    if (!m_conn.isOpen() || !m_conn.execStreamed(sql, values, &m_query)) {
        m_error = m_conn.errorText();
        close();
        return false;
    }
    return true;
}

int RowCursor::read(int n, const std::function<void(const QSqlQuery &)> &take)
{
    int count = 0;
    while (count < n && isOpen()) {
        if (!m_query.next()) {
            if (m_query.lastError().isValid())
                m_error = m_query.lastError().text();
            // Read to its end (or failed): nothing left to stop.
            m_query = QSqlQuery();
            m_conn.close();
            break;
        }
        take(m_query);
        ++count;
    }
    return count;
}

void RowCursor::close()
{
    if (!m_conn.isOpen())
        return;
    if (m_query.isActive() && m_conn.dialect().isPostgres()) {
        // A short rest is read and dropped: a cancel request costs the
        // server a process of its own, more than a few thousand rows.
        int rest = kDrainRows;
        while (rest > 0 && m_query.next())
            --rest;
        if (rest == 0)
            cancelRunning(m_conn.database());
    }
    // Dropping the query reads what the server sent before it stopped.
    m_query = QSqlQuery();
    m_conn.close();
}

} // namespace korvel
