#pragma once
#include "common/database.h"
#include "common/sessionsettings.h"

#include <QSqlQuery>
#include <functional>
#include <optional>

namespace korvel {

// A long SELECT read a batch at a time, for as long as its reader wants
// more: the statement runs on a connection of its own, which the cursor
// holds until the last row has been read or it is closed, and its rows are
// handed over as they are read, on both databases (see
// Connection::execStreamed). Closing before the end stops the statement
// instead of reading the rest of it: PostgreSQL is asked to cancel it once
// a short rest has been read and dropped without reaching the end.
// SQLite (WAL) reads the database as it stood when the statement started;
// other connections keep writing meanwhile.
class RowCursor {
public:
    RowCursor() = default;
    ~RowCursor();
    RowCursor(const RowCursor &) = delete;
    RowCursor &operator=(const RowCursor &) = delete;

    // Runs sql with values (bound to its "?" placeholders) on conn, which
    // the cursor takes over, under the session settings given (PostgreSQL's
    // planner settings, reset before the connection is given back). False
    // with errorText() (and the cursor closed) when the statement fails.
    using Settings = SessionSettings::List;
    bool open(Connection &&conn, const QString &sql, const QVariantList &values, const Settings &settings = {});

    // Reads up to n rows and hands each to take while it is the query's
    // current row; returns how many were read. After the last row, or when
    // reading fails (errorText() then says why), the cursor closes.
    int read(int n, const std::function<void(const QSqlQuery &)> &take);

    // True while rows may follow.
    bool isOpen() const { return m_conn.isOpen(); }
    QString errorText() const { return m_error; }

    // Stops the statement and gives the connection back. Idempotent.
    void close();

private:
    // Rows still read on PostgreSQL before a statement is cancelled.
    static constexpr int kDrainRows = 2000;

    // Ends the settings and gives the connection back.
    void release();

    Connection m_conn;
    std::optional<SessionSettings> m_settings;
    QSqlQuery m_query;
    QString m_error;
};

} // namespace korvel
