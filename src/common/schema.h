#pragma once
#include <QString>
#include <QStringList>

namespace korvel {

class Connection;

// Gives the database on the connection the suite's full schema: creates it
// on an empty database and upgrades one made by an older build. Returns
// false with *error set when a statement fails; nothing is half-done.
bool ensureSchema(Connection &conn, QString *error);

// Makes Connection::open run ensureSchema the first time a process opens a database.
void installSchema();

// The schema version this build creates and upgrades to.
int currentSchemaVersion();

// The statement, the same on both backends, that answers the schema version
// a database's marker (the version table) records; it fails on a database
// without the marker.
QString storedVersionQuery();

// Why a database is not a library of this suite, or empty when it is: its
// marker records `version` (0 when it has none) and it holds the tables
// `tables` (any case). A library has a version from 1 to
// currentSchemaVersion() and every table that version declares. A restore
// checks its copy with it before the copy may replace a library.
QString librarySchemaFault(int version, const QStringList &tables);

// The width of a text column of the suite's schema: the most characters
// it holds, or 0 when it is TEXT (or not declared). Saves check values
// that the program filled in against it.
int columnWidth(const QString &table, const QString &column);

// The tables that data initialisation empties, in the order it empties them
// (LibUse, whose built-in user stays, and the counters of `global` are not
// in the list).
QStringList dataInitTables();

// The print work tables. Each has `runid` (the run that wrote the row) and
// `rowno` (an increasing number in the order of writing): a report writes
// its rows under a fresh runid, reads back "where runid = ? order by rowno",
// and deletes its own rows, so runs on two workstations never mix.
QStringList printWorkTables();

// A fresh run id for the print work tables (unique across workstations).
QString newPrintRunId();

// The settings that give the built-in user "system" its password when a new
// database is created: application "Korvel", section "Setup", key
// "SystemPassword". Without the setting the password is empty.
inline constexpr const char *kSystemPasswordApp = "Korvel";
inline constexpr const char *kSystemPasswordSection = "Setup";
inline constexpr const char *kSystemPasswordKey = "SystemPassword";

} // namespace korvel
