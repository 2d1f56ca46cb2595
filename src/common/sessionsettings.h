#pragma once
#include <QList>
#include <QString>
#include <utility>

namespace korvel {

class Connection;

// Planner settings for the statements of one routine (or one long read)
// on PostgreSQL: set when made, reset when it ends, so the other
// statements on the same pooled session plan as before. Nothing on SQLite.
// Names and values are the program's own, never typed by a user.
class SessionSettings {
public:
    // Names and values, in the order they are set.
    using List = QList<std::pair<QString, QString>>;
    SessionSettings(Connection &conn, const List &settings);
    ~SessionSettings();
    SessionSettings(const SessionSettings &) = delete;
    SessionSettings &operator=(const SessionSettings &) = delete;

private:
    Connection &m_conn;
    QList<QString> m_set;
};

} // namespace korvel
