#pragma once
#include "common/dialect.h"

#include <QString>
#include <QStringList>

namespace korvel {

class Connection;

// The fragment index of the catalogue: it speeds up the contains-searches
// over the text columns of `zsk` and never changes what they find.
//
// SQLite: the FTS5 table `zsk_fts` (trigram tokenizer, external content
// `zsk`, rowid `zskid`) over bookname, author, classcode, publisher,
// pubplace and isbn, kept by the triggers zsk_fts_ai/_ad/_au. A search
// pre-selects the rowids through it and keeps its own condition.
// PostgreSQL: pg_trgm GIN indexes on the same columns, which serve ILIKE
// directly; the extension lives in the schema `korvel_ext` (or wherever a
// database already has it). Where it cannot be made, searches scan.
namespace titleindex {

// The columns the index covers.
QStringList columns();

// Makes the index on the connection's database and fills it; meant for a
// schema upgrade step (runs inside its transaction).
bool create(Connection &conn, QString *error);

// The search's list in the order 书名 reads only an index: on PostgreSQL an
// index on (bookname, zskid), which an index-only scan answers without the
// table (SQLite's index on bookname holds the rowid zskid already). Meant
// for a schema upgrade step.
bool createTitleOrderIndex(Connection &conn, QString *error);

// True when a LIKE pattern as typed ("%" and "_" wildcards) holds a run of
// three characters without a wildcard: only then can the trigram index
// answer it (FTS5's trigram LIKE matches nothing for shorter runs).
bool usableFor(const QString &pattern);

// The pre-selection for a contains-search of pattern (as typed) in any of
// the columns: "zsk.zskid IN (SELECT rowid FROM zsk_fts WHERE col LIKE ?
// UNION ...)" with one placeholder per column, each bound to the pattern
// "%" + pattern + "%". Empty on PostgreSQL (its indexes serve the
// condition itself) and when usableFor(pattern) is false.
QString preselect(const Dialect &dialect, const QStringList &cols, const QString &pattern);

} // namespace titleindex
} // namespace korvel
