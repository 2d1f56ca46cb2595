#pragma once
#include <QString>

namespace korvel {

class Connection;

// Gives the database on the connection the suite's full schema: creates it
// on an empty database and upgrades one made by an older build. Returns
// false with *error set when a statement fails; nothing is half-done.
bool ensureSchema(Connection &conn, QString *error);

// Makes Connection::open run ensureSchema the first time a process opens a database.
void installSchema();

} // namespace korvel
