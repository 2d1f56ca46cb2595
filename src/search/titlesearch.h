#pragma once
#include "common/dialect.h"
#include "common/excel/excelexport.h"
#include "common/querybuilder.h"
#include "common/report/report.h"
#include "common/rowcursor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace korvel {

class Connection;

namespace search {

// The single-field searches by key ("bookname", "ISBN", "author",
// "classcode", "publisher", "barcode"; compared exactly).
struct FieldSearch {
    // The dialog's caption and prompt for a key; "书目检索" and "检索条件:"
    // for any other key.
    static QString caption(const QString &key);
    static QString prompt(const QString &key);
    // True for the five keys whose condition is a contains-match.
    static bool isFragmentKey(const QString &key);
    // The condition of a contains-search of value (as typed; "%" and "_"
    // stay wildcards, everything else matches itself, letter case aside)
    // for a fragment key; the publisher search also matches pubplace. On
    // SQLite a value that the fragment index can answer is pre-selected
    // through it. Empty for another key.
    static SqlWhere condition(const Dialect &dialect, const QString &key, const QString &value);
    // True when the list of condition(key, value) should ask the index
    // first (titleindex::indexFirst): a fragment key's runs cut apart by
    // wildcards, on SQLite a long fragment too.
    static bool indexFirst(const Dialect &dialect, const QString &key, const QString &value);
    // The condition of the barcode search: the title of the copy with this
    // barcode (blanks at the ends ignored) that is neither lost nor written
    // off, "zsk.zskid=?" with 0 when there is none or on any failure.
    static SqlWhere barcodeCondition(Connection &conn, const QString &barcode);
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
    // The ORDER BY list for an order of the sort dialog or the
    // query-condition dialog: every "classcode" (exact case) sorts by the
    // whole call number. Empty for an empty order.
    static QString orderExpression(const Dialect &dialect, const QString &orderby);
    // The statement of a list's ids: the titles of zsk matching where, in
    // the order (none when empty) and then by id, so that ties keep one
    // order. index: an index to read zsk through (SQLite's INDEXED BY).
    static QString idStatement(const Dialect &dialect, const SqlWhere &where, const QString &orderby,
                               const QString &index = QString());
    // The statement of one batch of an unsorted list on PostgreSQL: the next
    // ids after the one bound last, at most limit of them, in id order.
    static QString idBatchStatement(const SqlWhere &where, int limit);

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
// one with ties in id order), read a batch at a time on a connection of its
// own. The plan is chosen by what the list is, not by the planner's
// estimates, which know neither how many titles hold a whole ISBN or a
// long fragment nor how many hold the runs of a pattern in their order:
// - A list whose condition should ask its index first (indexFirst, see
//   FieldSearch::indexFirst), and on PostgreSQL any sorted list with a
//   condition, first asks the index for up to fewRows + 1 rows (on
//   PostgreSQL through its bitmap scans whatever the estimates). A list of
//   no more is all there is: held here in its order (sorted on the
//   database). SQLite's unsorted lists are read through the index anyway.
// - Else an unsorted list on PostgreSQL is read by statements of their
//   own, each taking the next ids after the last one read
//   (idBatchStatement), so that the first batch stops as soon as it has its
//   rows instead of first gathering every candidate of the index.
// - Else one statement read as it comes (a RowCursor); a sorted list with
//   many rows walks the index of its first key (bookname, zskid) so that its
//   first screen comes before the rest is sorted (PostgreSQL without
//   sorting, SQLite through that index). On PostgreSQL a single run in the
//   order 正题名 reads its first batch with a LIMIT, planned by the
//   statistics of the pieces and trigrams (the walk for a common fragment,
//   the index and a short sort for a rare one), and walks on from its last
//   row.
class TitleIdReader {
public:
    static constexpr int kIndexFirstRows = 8192;

    // fewRows: the most rows of a list held whole once the index has named
    // them (a list of more is walked in its order).
    explicit TitleIdReader(int fewRows = kIndexFirstRows) : m_fewRows(fewRows) {}

    // Takes conn over. False with *error when the list's statement fails.
    bool open(Connection &&conn, const SqlWhere &where, const QString &orderby, QString *error,
              bool indexFirst = false);
    // Appends up to n more ids to *ids. False with *error when reading
    // fails (the reader is closed then).
    bool read(int n, std::vector<qint64> *ids, QString *error);
    // True when every id has been read (or the reader is closed).
    bool atEnd() const;
    // Gives the connection back; a statement still running is stopped.
    void close();

private:
    enum class Mode { Cursor, Batches, Held, FirstThenWalk };
    // The first n ids of FirstThenWalk, then the cursor of the rest.
    bool readFirstThenWalk(int n, std::vector<qint64> *ids, QString *error);
    // The ids of a list of at most m_fewRows through the index, in
    // order, into m_held; *few false (and nothing held) for a longer list.
    bool readFew(Connection &conn, const SqlWhere &where, const QString &orderby, bool *few, QString *error);

    int m_fewRows;
    Mode m_mode = Mode::Cursor;
    RowCursor m_cursor;
    Connection m_conn;  // PostgreSQL's batches
    SqlWhere m_where;
    qint64 m_last = 0;
    std::vector<qint64> m_held;
    size_t m_next = 0;
};

} // namespace search
} // namespace korvel
