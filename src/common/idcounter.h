#pragma once
#include <QString>

namespace korvel {

class Connection;

// The id counters kept as rows of `global` ('cgkid', 'qkid', 'fkid', 'wzid',
// 'zdid', ...): `code` holds the next id as text.
struct IdCounter {
    QString type;         // the row's `type`
    QString memo;         // written when the row has to be created
    QString table;        // optional: the table whose ids the counter hands out
    QString idColumn;     // ... and its id column
};

// Reads and advances the counter under the write lock of the caller's
// transaction (or of its own, when the connection has none open), so two
// desks never draw one id. A missing row is created holding "2" and the id
// given is 1. When a table is named, the id given is above its highest id.
// A `code` that is no whole number is reported and no id is given. Returns
// 0 with *error set on failure; ids are 64-bit.
qint64 nextGlobalId(Connection &conn, const IdCounter &counter, QString *error);

} // namespace korvel
