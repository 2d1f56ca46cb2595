#pragma once
#include "common/dialect.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace korvel {

class Connection;

namespace schema {

// Portable column types; the dialect turns them into each backend's DDL.
enum class Type {
    Identity, // 32-bit integer key that the database assigns
    Int,      // 32-bit integer
    Money,    // NUMERIC(12,2)
    Text,     // text without a length limit
    VarChar,  // text of at most `width` characters
    Date,     // a calendar date (DATE / ISO text)
    DateTime, // a point in local time (TIMESTAMP / ISO text)
    Flag,     // 0 or 1, nothing else
};

enum ColumnFlag : unsigned {
    NotNull = 1,
    PrimaryKey = 2,
    Unique = 4,
    Trimmed = 8, // never empty, no blanks at either end
};

// The default value "now" in local time, for Column::defaultValue.
inline constexpr const char *kDefaultNow = "@now";

// One column of a table. defaultValue is a portable SQL literal ('', 0, '库本')
// or kDefaultNow.
struct Column {
    const char *name;
    Type type;
    int width = 0;
    const char *defaultValue = nullptr;
    unsigned flags = 0;
};

// An index over one or more columns (comma-separated), or over one
// expression such as "UPPER(isbn)" (the statements must spell it the same).
// carried: columns the index holds only to answer a statement from the index
// alone (PostgreSQL's INCLUDE; SQLite appends them to the key).
struct Index {
    const char *columns;
    bool unique = false;
    const char *carried = nullptr;
};

// A table: its name as the statements spell it, its columns in order (the
// order matters to the statements that insert without naming columns).
struct Table {
    const char *name;
    std::vector<Column> columns;
    std::vector<Index> indexes = {};
    // A key of several columns ("a, b"), for a table read by that key: SQLite
    // keeps such a table in the key's order (WITHOUT ROWID), so that a look-up
    // by the key finds the row itself.
    const char *primaryKey = nullptr;
    // The schema version that brought the table; a database of an older
    // version lacks it.
    int since = 1;
};

// A view, defined per dialect; columns lists the names it must offer.
struct View {
    const char *name;
    QStringList columns;
    std::function<QString(const Dialect &)> select;
};

// A step that brings a database from version-1 to version: runs after the
// tables and columns of the declaration exist, inside the upgrade's
// transaction. Steps must be safe on a database that already holds the data
// they add (the first step also runs on a database that predates versions).
struct Step {
    int version;
    std::function<bool(Connection &, QString *error)> apply;
};

// The whole schema: tables, views, and the steps up to `version`.
struct Definition {
    int version = 1;
    std::vector<Table> tables;
    std::vector<View> views;
    std::vector<Step> steps;
};

// The suite's schema.
const Definition &suiteSchema();

// Brings the database on the connection to the definition: creates missing
// tables, adds missing columns and indexes, runs the steps newer than the
// stored version, recreates the views and records the version, all in one
// transaction under a lock, so two processes opening a fresh database at once
// do not collide. One query when the stored version is already current.
// False with *error set (and nothing changed) on failure, also when the
// database was made by a newer build.
bool applySchema(Connection &conn, const Definition &def, QString *error);

// The version recorded in the database; 0 when none is recorded.
int storedSchemaVersion(Connection &conn);

// Brings the text columns of the existing tables to their declared types
// (VARCHAR of the declared width, or TEXT) and keeps every row: PostgreSQL
// alters the column; SQLite, which holds widths as checks, rebuilds the
// table with its indexes and identity counter. A column is never made
// narrower than its longest stored value. Meant for upgrade steps.
bool alignColumnTypes(Connection &conn, const Definition &def, QString *error);

// The declared column, or nullptr (names compared without case).
const Column *findColumn(const Definition &def, const QString &table, const QString &column);

// The CREATE TABLE statement of a table for a dialect.
QString createTableSql(const Table &table, const Dialect &dialect);

// The columns of an existing table (lower case), or empty when it does not exist.
QStringList existingColumns(Connection &conn, const QString &table);

} // namespace schema
} // namespace korvel
