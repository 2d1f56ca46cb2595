#pragma once
#include "common/dialect.h"
#include "common/querybuilder.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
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

// PostgreSQL: korvel_fold(), korvel_pieces() and korvel_pairs() as this program folds, and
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

// The index of the ordered pairs of characters outside ASCII
// (sqlitetext::pairs()), through which a pattern of fragments one after
// another ("卷%第") names the titles that hold them in that order: on
// SQLite the tokenizer of zsk_pieces gives them beside the pieces (its
// table made again), on PostgreSQL GIN indexes over korvel_pairs(column),
// an IMMUTABLE SQL function of the schema giving them folded as
// korvel_fold() folds. Meant for a schema upgrade step.
bool createPairIndex(Connection &conn, QString *error);

// The contains-search of typed (as typed: "%" and "_" stay wildcards,
// everything else matches itself, letter case aside) in any of the columns
// of zsk (names without the table), qualified "zsk.". The case-insensitive
// LIKE of each column is the final word; when every column is indexed and
// useIndex holds, the index names the candidate rows first: a run of three
// characters through the trigrams (FTS5 on SQLite, pg_trgm serving ILIKE on
// PostgreSQL), shorter runs through the pieces of createShortIndex() and,
// one after another, the pairs of createPairIndex().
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

// The pre-selection for a contains-search of pattern (as typed) in any of
// the columns: "zsk.zskid IN (SELECT rowid FROM zsk_fts WHERE zsk_fts MATCH
// ?)", bound to the runs of three characters and more of the pattern as
// phrases in those columns (the trigrams of a phrase in a row, one after
// another, read from the index alone, where a LIKE on zsk_fts would read
// every candidate's text from zsk). Empty on PostgreSQL (its indexes serve
// the condition itself) and when usableFor(pattern) is false; *value is
// the placeholder's value.
QString preselect(const Dialect &dialect, const QStringList &cols, const QString &pattern, QString *value);

// What SQLite's two fragment tables know of a contains-search of typed
// (as contains() takes it) in any of cols, indexed columns: the MATCH of
// each table that names every title holding it, empty where that table
// cannot name them (zsk_fts: no run of three characters, or a letter
// outside ASCII that has a case, which its trigrams do not fold; zsk_pieces:
// a pattern of wildcards alone).
struct Fragment {
    QString trigrams;  // zsk_fts: the runs of three characters and more, each a phrase
    QString pieces;    // zsk_pieces: the pieces of every run
};
Fragment fragmentOf(const QStringList &cols, const QString &typed);

// A walk of one of SQLite's fragment tables in id order: the titles its
// MATCH names, each looked up in zsk, read as it goes (never gathered
// first, as an IN over the index is). A statement reads "SELECT ... FROM
// from() WHERE <condition over zsk's columns> ORDER BY key()" with match
// bound first; only zsk's columns are seen by the condition.
struct Walk {
    QString table;  // "zsk_fts" or "zsk_pieces"; empty: the index cannot name the rows
    QString match;
    bool isEmpty() const { return table.isEmpty(); }
    // backwards: the titles from the highest id down (a list whose ties go
    // down by id sorts its titles as they come: a sort keeping the first
    // rows turns few of them away otherwise).
    QString from(bool backwards = false) const;
    static QString key();
    bool operator==(const Walk &) const = default;
};

// The walk of a condition that is an OR of groups, each the AND of its
// conditions, given as the fragments of each group (its contains-searches;
// the group's other conditions are no concern of the index): a group is
// named by the AND of its fragments a table can name, and the condition by
// the OR of the groups. Empty when some group has none. zsk_fts where it
// names every fragment zsk_pieces names (its trigrams are the narrower),
// else zsk_pieces.
Walk walkOf(const QList<QList<Fragment>> &groups);

// The call number of a title (classcode "/" zch fzqfh, a missing part
// empty) over the columns of zsk with the prefix given ("zsk." or none):
// the text the search lists show, sort by and an index holds.
QString callNumber(const QString &prefix);

// The indexes of the orders a title list offers besides 正题名: on
// PostgreSQL (key, zskid) of author, publisher, catatime, isbn and the call
// number, so that a list's first rows in any of them come from an index
// walk and the whole catalogue from the index alone; on SQLite (key),
// whose rowid is zskid (isbn has one already). Meant for a schema upgrade
// step; a later step that rebuilds zsk on SQLite makes them again.
bool createOrderIndexes(Connection &conn, QString *error);

// SQLite's index of a list's first sort key (a column of zsk, or
// callNumber("zsk.")), which INDEXED BY names for a walk in that order;
// empty for another key.
QString orderIndex(const QString &key);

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

// The ids a list's batch walks on PostgreSQL before it asks the index: a
// fragment held by more than one title in 64 fills a batch of 256 within
// them; a rarer one costs less to gather through the index.
constexpr int kWalkedIds = 16384;

// The next titles of a contains-search of typed in col after the id after
// (all without it), at most limit, in id order: a list's batch, costing no
// more than a walk of kWalkedIds ids or the index's titles, whatever the
// planner would estimate of the fragment. PostgreSQL first walks the next
// kWalkedIds ids, each title checked by holds(), and where those hold
// half of limit titles or more, four times as many (the walk stops at the
// batch's last title); where the walk holds fewer than limit titles
// it asks the index instead (containsAfter() through its bitmap scans).
// SQLite walks its index (containsAfter()). Each row's values (of select,
// over zsk's columns qualified "zsk.") go to take, in id order. False with
// conn's errorText().
bool readAfter(Connection &conn, const QString &col, const QString &typed, const QString &select,
               std::optional<qint64> after, int limit, const std::function<void(const QVariantList &row)> &take);

} // namespace titleindex
} // namespace korvel
