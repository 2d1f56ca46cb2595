#pragma once
#include "common/dialect.h"
#include "common/excel/excelexport.h"
#include "common/querybuilder.h"
#include "common/report/report.h"
#include "common/rowcursor.h"
#include "common/titleindex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace korvel {

class Connection;

namespace search {

// The condition of a result list: what its titles hold, as the list's
// statements, the print and the export spell it, and how the fragment
// index names those titles.
struct TitleCondition {
    SqlWhere where;  // over zsk; contains-searches as titleindex::contains() makes them
    // The same condition with each contains-search checked on the title
    // itself (titleindex::holds()), for the titles a walk names.
    SqlWhere check;
    // SQLite: the titles of the condition in id order through the fragment
    // index, each checked by `check`; empty when the index cannot name them.
    titleindex::Walk walk;
    // The columns ("zsk.bookname") a fragment of every group searches: in
    // the order of such a column the condition's titles lie together.
    QStringList searched;

    // One condition of a group: a contains-search of typed in any of cols
    // (columns of zsk without the table), or another condition over zsk.
    struct Term {
        QStringList cols;
        QString typed;
        SqlWhere other;
    };
    // The condition's contains-search when it is nothing else; no cols otherwise.
    Term single;

    TitleCondition() = default;
    // A condition of which the index knows nothing (the list reads it as it stands).
    TitleCondition(const SqlWhere &w) : where(w), check(w) {}
    bool isEmpty() const { return where.isEmpty(); }

    // The OR of groups, each the AND of its terms (a group alone needs no
    // parentheses).
    static TitleCondition of(const Dialect &dialect, const QList<QList<Term>> &groups);
};

// The single-field searches by key ("bookname", "ISBN", "author",
// "classcode", "publisher", "barcode"; compared exactly).
struct FieldSearch {
    // The dialog's caption and prompt for a key; "书目检索" and "检索条件:"
    // for any other key.
    static QString caption(const QString &key);
    static QString prompt(const QString &key);
    // True for the five keys whose condition is a contains-match.
    static bool isFragmentKey(const QString &key);
    // The search of value (as typed; "%" and "_" stay wildcards, everything
    // else matches itself, letter case aside) for a fragment key; the
    // publisher search also matches pubplace. Empty for another key.
    static TitleCondition search(const Dialect &dialect, const QString &key, const QString &value);
    // Its condition (search().where).
    static SqlWhere condition(const Dialect &dialect, const QString &key, const QString &value);
    // The contains-search of value in any of cols as a search's condition
    // over zsk: titleindex::contains(), and on PostgreSQL a whole ISBN
    // through the index on UPPER(isbn).
    static SqlWhere containsCondition(const Dialect &dialect, const QStringList &cols, const QString &value);
    // The condition of the barcode search: the title of the copy with this
    // barcode (blanks at the ends ignored) that is neither lost nor written
    // off, "zsk.zskid=?" with 0 when there is none or on any failure.
    static SqlWhere barcodeCondition(Connection &conn, const QString &barcode);
    // The combined search of the query-condition dialog over the fields of
    // JsMain::LoadQuery: every 包含 of bookname, author, isbn, classcode or
    // publisher a contains-search as the field searches make it, the other
    // conditions as the dialog builds them (their columns qualified),
    // groups joined as the dialog joins them.
    static TitleCondition combined(const QueryBuilder &query);
};

// An order of a result list as the sort-order dialog ("bookname,author")
// and the query-condition dialog ("bookname Desc,catatime Asc") spell it:
// its keys in turn, each a column of zsk ("classcode" the whole call
// number) ascending or descending. Every spelling of the same keys
// ("bookname", "bookname Asc", " zsk.bookname asc") is the same order.
struct TitleOrder {
    struct Key {
        QString expression;  // qualified: "zsk.bookname", the call number
        bool descending = false;
        bool operator==(const Key &) const = default;
    };
    QList<Key> keys;
    // An order of other words, used as it stands (no index is walked for it).
    QString raw;

    static TitleOrder parse(const QString &orderby);
    bool isEmpty() const { return keys.isEmpty() && raw.isEmpty(); }
    // The keys and then the id, so that ties keep one order: the id in the
    // direction of the last key (a list sorted down is the list sorted up
    // turned round, which an index walked backwards gives as it stands).
    QList<Key> withId() const;
    // The ORDER BY list: withId() (the raw order and the id after it).
    QString sql() const;
};

// One row of the result list.
struct TitleRow {
    qint64 zskid = 0;
    bool present = false;  // false: the title is gone (or could not be read)
    QString isbn, bookname, author, callNumber, publisher;
    qint64 copies = 0;  // copies neither lost nor written off
    QString catatime;   // yyyy/mm/dd
};

// The statements of the catalogue search. A list is loaded as the ids of
// its titles in order; the rows are read on demand by id.
class TitleSearch {
public:
    // The call number: classcode + "/" + zch + fzqfh, a missing part empty.
    static QString callNumberExpr(const Dialect &dialect);
    // The statement of a list's ids: the titles of zsk matching where, in
    // the order (TitleOrder; none when empty) and then by id, so that ties
    // keep one order. index: an index to read zsk through (SQLite's INDEXED BY).
    static QString idStatement(const Dialect &dialect, const SqlWhere &where, const QString &orderby,
                               const QString &index = QString());

    // How many ids one row read takes.
    static constexpr int kPageSize = 64;
    // Reads the rows of up to kPageSize ids, in the ids' order; an id whose
    // title is gone gives a row with that id alone.
    static bool readRows(Connection &conn, const qint64 *ids, int count, QList<TitleRow> *rows, QString *error);

    // The print and export statement of a list: one row per group of
    // titles sharing title, author, call number and publisher, columns
    // bookname, author, ssh, publisher, bookcounts (their copies neither
    // lost nor written off); no order.
    static QString printStatement(const Dialect &dialect, const SqlWhere &where);

    // The printed list "图书检索一览表" + ownerName.
    static Report report(const QString &ownerName);
    // The workbook "图书检索一览表".
    static ExcelExport excelLayout();
};

// The ids of a list in its order (an unsorted list in id order; a sorted
// one with ties in id order), read on a connection of its own. The plan is
// chosen by what the list is, not by the planner's estimates, which know
// neither how many titles hold a long fragment or the runs of a pattern in
// their order, nor where in an order the titles of a condition lie; no
// list gathers every title it holds before its first screen unless those
// titles are few or lie elsewhere than the order's start:
// - SQLite reads a condition its index walks (TitleCondition::walk) through
//   that walk: unsorted as it goes, in id order. A sorted one first has the
//   walk name up to fewRows + 1 titles: a list of no more is all there is,
//   sorted and held here.
// - A first batch with a condition (PostgreSQL's, and SQLite's sorted one)
//   walks the first walkedRows titles in the list's order (by id, or the
//   index of the order's first key), each checked as it stands
//   (TitleCondition::check); where they hold fewer than a batch, the
//   batch is gathered through the condition's index instead (PostgreSQL's
//   bitmap scans, SQLite's walk) and sorted. Without condition PostgreSQL
//   plans it for its LIMIT (the walk of the order's index).
// - The rest after the first batch's last row is one statement read as it
//   comes, started when it is first read: PostgreSQL's as its planner likes
//   it for the whole, SQLite's gathering its walk's titles after that row
//   and sorting them.
// - Anything else is one statement read as it comes (a RowCursor): on
//   SQLite a list without condition walks the index of its order.
class TitleIdReader {
public:
    static constexpr int kIndexFirstRows = 8192;
    // The titles a sorted list's first batch walks in its order before it
    // gathers the condition's titles through their index instead: where
    // the condition's titles lie spread over the order, a batch of them is
    // found within so many titles when more than one title in 64 holds the
    // condition, and a list of fewer costs less to gather than to walk.
    // An unsorted list walks as many ids (titleindex::kWalkedIds), and
    // where they hold half a batch or more, four times as many (read page
    // after page in the table's own order, the walk stops at the batch's
    // last title); one sorted by a column the condition searches
    // an eighth (its titles lie together in that order, unless most hold
    // the fragment).
    static constexpr int kWalkedRows = 16384;
    // The distinct values of the order's column a list sorted by a column
    // it searches walks for its first batch (about 6 microseconds each):
    // where its titles lie together in the middle of the order, as a
    // publisher's, the values ahead of them are passed one by one rather
    // than their titles. Only a column whose first kSampledValues entries
    // in the order hold at most one value in 16 is walked so.
    static constexpr int kWalkedValues = 4096;
    static constexpr int kSampledValues = 2048;

    // fewRows: the most rows of a list held whole once the index has named
    // them (a list of more is walked in its order); walkedRows: how far a
    // sorted list's first batch walks its order; walkedValues: how many of
    // its column's values it passes.
    explicit TitleIdReader(int fewRows = kIndexFirstRows, int walkedRows = kWalkedRows,
                           int walkedValues = kWalkedValues)
        : m_fewRows(fewRows), m_walkedRows(walkedRows), m_walkedValues(walkedValues) {}

    // Takes conn over. False with *error when the list's statement fails.
    bool open(Connection &&conn, const TitleCondition &condition, const QString &orderby, QString *error);
    // Appends up to n more ids to *ids. False with *error when reading
    // fails (the reader is closed then).
    bool read(int n, std::vector<qint64> *ids, QString *error);
    // True when every id has been read (or the reader is closed).
    bool atEnd() const;
    // Gives the connection back; a statement still running is stopped.
    void close();

private:
    enum class Mode { Cursor, Held, FirstThenRest };
    // The first n ids of FirstThenRest, then the cursor of the rest.
    bool readFirst(int n, std::vector<qint64> *ids, QString *error);
    // The ids of a list of at most m_fewRows through the index, in
    // order, into m_held; *few false (and nothing held) for a longer list.
    bool readFew(Connection &conn, bool *few, QString *error);
    // A list sorted by one column its one contains-search searches: the
    // first n rows (id and key) through the column's distinct values in the
    // order, at most m_walkedValues of them, each checked once, with the
    // titles the search finds in its other columns; a column of a few
    // titles a value is not walked. *whole when *rows are
    // the list's first n rows or the whole list; false when the order does
    // not allow it or the values walked hold too few.
    bool readByValues(int n, std::vector<QVariantList> *rows, bool *whole, QString *error);
    // Where a statement reads the list's titles: SQLite's walk of the
    // index checking each (by id when unsorted); the first walkedRows
    // titles in the order (SQLite: through the index of its first key)
    // checking each; zsk under the condition.
    enum class Source { Walk, Bounded, Where };
    // "SELECT zsk.zskid[, the keys] FROM ... WHERE ..." of the list, after
    // the row given (its id and keys as read) when there is one, ordered
    // by the order (by id when none; in no order unless ordered), with a
    // LIMIT when limit > 0.
    // The bounded walk goes times as far as its own length.
    SqlWhere statement(Source source, bool withKeys, const QVariantList *after, int limit, bool ordered = true,
                       int times = 1) const;
    // "zsk", on SQLite through the index of the order's first key.
    QString orderTable() const;
    // Reads s as it comes from now on.
    bool openCursor(Connection &&conn, const SqlWhere &s, QString *error);

    int m_fewRows;
    int m_walkedRows;
    int m_walkedValues;
    bool m_pg = false;
    Mode m_mode = Mode::Cursor;
    RowCursor m_cursor;
    Connection m_conn;  // FirstThenRest's first batch
    TitleCondition m_condition;
    TitleOrder m_order;
    std::vector<qint64> m_held;
    size_t m_next = 0;
    QVariantList m_last;  // FirstThenRest: the keys of the first batch's last row
};

} // namespace search
} // namespace korvel
