#pragma once
#include <QString>
#include <QStringList>

namespace korvel {

class Connection;

// Empties the library's working data so that real use can start from
// nothing: every table of dataInitTables() (identity counters restarted),
// every user but the built-in "system", and the seven id counters of
// `global` set back to '1'. The code lists, the document types, sizes,
// classification, author numbers, publishers and the other `global` rows stay.
class DataInitialiser {
public:
    explicit DataInitialiser(Connection &conn) : m_conn(conn) {}

    // Runs every statement in one transaction on the open connection; the
    // first failing statement stops the run and rolls everything back, so
    // every table is as it was. Returns 0 on success, otherwise the failing
    // statement's error number (never 0 or -1), with errorText() set.
    int run();

    QString errorText() const { return m_error; }

    // The `global` counter types that are set back to '1'.
    static QStringList counterTypes();

private:
    bool emptyTable(const QString &table);

    Connection &m_conn;
    QString m_error;
    int m_errorNumber = 0;
    bool m_hasSequence = false;
};

} // namespace korvel
