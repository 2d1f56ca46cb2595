#pragma once
#include "common/dialect.h"
#include "common/querybuilder.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QSqlQuery;

namespace korvel {

class Connection;

// The fragment index of the catalogue: it speeds up the contains-searches
// over the text columns of `zsk` and never changes what they find.
//
// SQLite: the FTS5 table `zsk_fts` (trigram tokenizer, external content
// `zsk`, rowid `zskid`) over bookname, author, classcode, publisher,
// pubplace and isbn, kept by the triggers zsk_fts_ai/_ad/_au. A search
// pre-selects the rowids through it and keeps its own condition.
// PostgreSQL: pg_trgm GIN indexes over korvel_fold(column) of the same
// columns, which serve the dialect's case-insensitive LIKE directly; the
// extension lives in the schema `korvel_ext` (or wherever a database already
// has it). Where it cannot be made, searches scan. korvel_fold(t) is an
// IMMUTABLE SQL function of the schema that folds letter case as SQLite's
// korvel_fold() does (see sqlitetext.h), the same letters alike on both,
// through lower() under the ICU collation "und-x-icu", so that a database
// whose ctype is "C" folds as any other. A database that cannot have it
// (SQL_ASCII, whose text is bytes, or a server without ICU) folds with
// lower() under its ctype.
namespace titleindex {

// The columns the index covers.
QStringList columns();

// Makes the index on the connection's database and fills it (on
// PostgreSQL korvel_fold() first); meant for a schema upgrade step (runs
// inside its transaction).
bool create(Connection &conn, QString *error);

// PostgreSQL: korvel_fold() and korvel_pieces() as this program folds, and
// the indexes over them made again (an index keeps the values of the
// folding it was made with), once per upgrade however many of its steps
// ask. Nothing on SQLite. Meant for a schema upgrade step (runs inside its
// transaction, so that an upgrade cut off leaves the indexes as they were).
bool refold(Connection &conn, QString *error);

// The search's list in the order 书名 reads only an index: on PostgreSQL an
// index on (bookname, zskid), which an index-only scan answers without the
// table (SQLite's index on bookname holds the rowid zskid already). Meant
// for a schema upgrade step.
bool createTitleOrderIndex(Connection &conn, QString *error);

// The index of the short fragments, which trigrams cannot serve: SQLite's
// FTS5 table `zsk_pieces` (the tokenizer korvel_pieces, see sqlitetext.h;
// external content `zsk`, kept by the triggers zsk_pieces_ai/_ad/_au) and
// on PostgreSQL GIN indexes over korvel_pieces(column), an IMMUTABLE SQL
// function giving a text's 1- and 2-character pieces folded as
// korvel_fold() folds. Meant for a schema upgrade step.
bool createShortIndex(Connection &conn, QString *error);

// The contains-search of typed (as typed: "%" and "_" stay wildcards,
// everything else matches itself, letter case aside) in any of the columns
// of zsk (names without the table), qualified "zsk.". The case-insensitive
// LIKE of each column is the final word; when every column is indexed and
// useIndex holds, the index names the candidate rows first: a run of three
// characters through the trigrams (FTS5 on SQLite, pg_trgm serving ILIKE on
// PostgreSQL), shorter runs through the pieces of createShortIndex().
SqlWhere contains(const Dialect &dialect, const QStringList &cols, const QString &typed, bool useIndex = true);

// The check of one row that column (qualified, "zsk.bookname") holds
// typed, as contains() makes it where an index names the rows, itself
// without any index: the case-insensitive LIKE, or the plain LIKE where
// folding cannot matter (caseless()), which costs a fraction of folding
// every row's text.
SqlWhere holds(const Dialect &dialect, const QString &column, const QString &typed);

// True when folding changes no character of text and makes none of its
// characters out of another one (as "ẞ" folds to "ß"): the plain LIKE of
// such a text finds exactly what the case-insensitive one finds.
bool caseless(const QString &text);

// True when a LIKE pattern as typed ("%" and "_" wildcards) holds a run of
// three characters without a wildcard: only then can the trigram index
// answer it (FTS5's trigram LIKE matches nothing for shorter runs).
bool usableFor(const QString &pattern);

// True when the index should name the rows of a contains-search of pattern
// (as typed) before any order is walked, where the planner cannot know how
// many rows hold it: runs cut apart by wildcards (no statistics tell how
// many rows hold them all, let alone in their order), and on SQLite a run
// of three characters (its planner knows nothing of the full-text index's
// hits). PostgreSQL's statistics of the trigrams and the pieces know a
// single run well enough; counting its rows through the index first would
// cost a long fragment of many rows more than the walk to its first
// screen.
bool indexFirst(const Dialect &dialect, const QString &pattern);

// The pre-selection for a contains-search of pattern (as typed) in any of
// the columns: "zsk.zskid IN (SELECT rowid FROM zsk_fts WHERE zsk_fts MATCH
// ?)", bound to the runs of three characters and more of the pattern as
// phrases in those columns (the trigrams of a phrase in a row, one after
// another, read from the index alone, where a LIKE on zsk_fts would read
// every candidate's text from zsk). Empty on PostgreSQL (its indexes serve
// the condition itself) and when usableFor(pattern) is false; *value is
// the placeholder's value.
QString preselect(const Dialect &dialect, const QStringList &cols, const QString &pattern, QString *value);

// How execFirstRows() has PostgreSQL plan its statement.
enum class Plan {
    // As the planner likes: for ORDER BY ... LIMIT n mostly an index in
    // that order, walked until it has its rows.
    FirstRows,
    // The condition's own indexes first (bitmap scans), whatever the
    // planner estimates: a probe of how many rows the index names.
    ThroughIndex,
};

// A list of the titles holding typed in one column of zsk (as contains()
// finds them), in id order, read a batch at a time: "SELECT select ...
// ORDER BY ... LIMIT limit" of the titles after the id after (all without
// it; no LIMIT for a limit of 0). Each batch costs what the first does
// wherever it lies in the list: on SQLite the index's rows are walked in id
// order from after on, never gathered whole; on PostgreSQL the planner
// walks the ids or the index.
SqlWhere containsAfter(const Dialect &dialect, const QString &col, const QString &typed, const QString &select,
                       std::optional<qint64> after, int limit);

// Runs a statement that wants its first rows at once (ORDER BY ... LIMIT n
// over a contains-search, read in the order of an index, or a probe of the
// index): on PostgreSQL in a transaction of its own, without parallel
// workers (starting them costs more than such a statement) and planned for
// the values bound, never with the generic plan of a statement prepared
// before. The rows are held in *out. False with conn's errorText() when it
// fails.
bool execFirstRows(Connection &conn, const QString &sql, const QVariantList &values, QSqlQuery *out,
                   Plan plan = Plan::FirstRows);

} // namespace titleindex
} // namespace korvel
