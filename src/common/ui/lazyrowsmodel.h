#pragma once
#include "common/rowcursor.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

namespace korvel {

// A table model over a long result that reads its rows as the view needs
// them: start() runs the statement on a connection of its own (a
// RowCursor) and reads the first batch; the view asks for the next batch
// (canFetchMore/fetchMore) when it scrolls to the last row read, and so
// the rows come in order until the last. Rows read stay in the model. The
// cursor and its connection are given back after the last row, on clear()
// or a new start(), and with the model; a list left part-read keeps its
// connection (and, on PostgreSQL, its statement) until then.
//
// Each row is what the form's RowReader makes of the statement's current
// row: one value per column, shown as DisplayRole.
//
// A list too long to hold its rows (a search over the whole catalogue)
// holds its keys instead (startKeyed): the first batch is read at once,
// the rest from the event loop, batch after batch, until the last, when
// listed() gives their number; the rows are read a page of keys at a time
// when the view first shows them, and only the most recent pages are kept.
//
// A list whose number of rows is known (startPaged) holds neither rows nor
// keys: it reads a page of rows where the view shows them, starting from
// the nearest page it holds (after its last row, or before its first going
// backwards) or from the nearer end of the list, and drops the pages far
// from the one the view last asked for. Its memory stays the same at any
// scroll position, and a jump to the end reads the last page backwards.
class LazyRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Row = QVariantList;
    using RowReader = std::function<Row(const QSqlQuery &)>;

    explicit LazyRowsModel(QObject *parent = nullptr);
    ~LazyRowsModel() override;

    // The column headers; they give the number of columns.
    void setHeaders(const QStringList &headers);
    // Rows read at start and per fetchMore (default 256).
    void setBatchSize(int rows) { m_batch = qMax(1, rows); }
    int batchSize() const { return m_batch; }
    // The alignment of every cell and header (none by default).
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // With no row the model shows one blank row (for grids that never
    // show an empty body); off by default.
    void setBlankRowWhenEmpty(bool on);

    // Drops the rows, runs sql with values on conn (taken over, under the
    // session settings given: see RowCursor::open) and reads the first
    // batch. False with errorText() when the statement or the first batch
    // fails; the model is then empty.
    bool start(Connection &&conn, const QString &sql, const QVariantList &values, RowReader reader,
               const RowCursor::Settings &settings = {});
    // No rows, the cursor given back.
    void clear();

    // The keys of a keyed list and its rows.
    struct KeyedList {
        // Appends up to n more keys of the list to *keys and sets *atEnd
        // once none follow; false with *error when reading fails. A list
        // that reads its rows with its keys may append them to *rows too,
        // one a key in their order: the model holds them as pages it read
        // (and reads them again by key once it has dropped them).
        std::function<bool(int n, std::vector<qint64> *keys, std::vector<Row> *rows, bool *atEnd, QString *error)>
            readKeys;
        // The rows of count keys (at most pageSize()), in the keys' order,
        // one for each key; false with *error when they cannot be read.
        std::function<bool(const qint64 *keys, int count, std::vector<Row> *rows, QString *error)> readRows;
        // The row a key shows when its page cannot be read.
        std::function<Row(qint64 key)> unreadRow;
        // The keys after the first batch are read when the view reaches the
        // last row (canFetchMore/fetchMore), a batch at a time, instead of
        // while the event loop runs. A batch that fails ends the list there
        // (readFailed), as it does one read from the event loop.
        bool onDemand = false;
    };
    // Drops the rows and shows the keys of list: the first firstKeys now,
    // the rest while the event loop runs (a batch of firstKeys, each next
    // one four times the one before, up to maxKeysPerBatch) or as the view
    // asks (onDemand). False with errorText() when the first batch fails;
    // the model then stays as it was.
    bool startKeyed(KeyedList list, int firstKeys, int maxKeysPerBatch);
    // Reads the keys still to come now. False with errorText() on failure.
    bool readAllKeys();
    // The key of a row of a keyed list (0 outside its rows).
    qint64 keyAt(int row) const;
    // The number of keys read (of a keyed list).
    qint64 keyCount() const { return qint64(m_keys.size()); }
    // A list read a page at a time, its length known.
    struct PagedList {
        // The number of rows of the list; false with *error.
        std::function<bool(qint64 *rows, QString *error)> count;
        // Appends up to n rows to *rows: forwards, those after the row
        // `from` (nullptr: from the first row); backwards, those before it
        // (nullptr: from the last row) nearest first; skip rows are passed
        // over first. False with *error.
        std::function<bool(const Row *from, bool backwards, qint64 skip, int n, std::vector<Row> *rows,
                           QString *error)>
            readRows;
    };
    // Drops the rows and shows list: its first page now; its count when
    // the view first scrolls past that page (fetchMore) or on fetchAll().
    // False with errorText() when the first page fails; the model then stays
    // as it was.
    bool startPaged(PagedList list);
    // True for a list of startPaged().
    bool isPaged() const { return m_paged; }
    // The pages a paged list holds now.
    int pagesHeld() const { return int(m_pages.size()); }
    // A paged list holds the pages within this many pages of the one the
    // view last asked for.
    static constexpr int kNearPages = 48;
    // A keyed list holds the pages it read last, at most this many (and the
    // rows handed with its keys past its last whole page).
    static constexpr int kKeptPages = 256;

    // Rows per page read of a keyed or paged list.
    static constexpr int pageSize() { return 64; }
    // Pages read since the keyed or paged list started (of a keyed list
    // the pages handed with its keys too).
    int pagesRead() const { return m_pagesRead; }
    // The pages of rows a keyed list holds now (the rows handed with its
    // keys past the last whole page included as one).
    int keyedPagesHeld() const { return int(m_pages.size()) + (m_tail.empty() ? 0 : 1); }

    // The rows read so far (without the blank row); of a paged list, the
    // rows it lists (as far as counted).
    int loadedRows() const { return m_paged ? rowCount() - (m_pagedRows == 0 && m_blankRow ? 1 : 0) : int(m_rows.size()); }
    const Row &row(int r) const { return m_rows.at(size_t(r)); }
    // True when every row of the statement (every key of a keyed list)
    // has been read.
    bool atEnd() const { return m_keyed ? m_keysAtEnd : m_paged ? m_counted : !m_cursor.isOpen(); }
    // Reads the rest of the rows now. False with errorText() on failure.
    bool fetchAll();
    QString errorText() const { return m_error; }

    // Applies change to every row read so far and to every row read from
    // now on: what the form has itself changed in the database since the
    // statement started, which the rows still to come do not show.
    void changeRows(const std::function<void(Row &)> &change);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // Reading further rows failed; the rows read so far stay.
    void readFailed(const QString &error);
    // Every key of a keyed list has been read: it lists rows rows.
    void listed(qint64 rows);

private:
    bool readBatch(int n);
    bool readKeys(int n);
    void readKeysLater();
    // The size of the next batch of keys (each four times the one before).
    int nextKeyBatch();
    void dropKeys();
    // No rows, no keys, no statement, no error.
    void dropAll();
    const Row *keyedRow(int row) const;
    // Holds rows, those of the keys from the key at first on (handed with
    // them), as the pages they fill.
    void offerRows(size_t first, std::vector<Row> &&rows);
    // Holds a keyed page, the oldest page dropped past kKeptPages.
    void keepPage(int page, std::vector<Row> &&rows) const;
    const Row *pagedRow(int row) const;
    bool readPagedCount();

    // A keyed list.
    bool m_keyed = false;
    KeyedList m_list;
    std::vector<qint64> m_keys;
    bool m_keysAtEnd = true;
    int m_nextKeys = 0;
    int m_maxKeys = 0;
    int m_generation = 0;  // a later start drops the reads of the one before
    mutable QHash<int, std::vector<Row>> m_pages;
    mutable QList<int> m_pageOrder;  // pages in the order they were read, oldest first
    mutable int m_pagesRead = 0;
    // The rows handed with the keys past the last whole page, from the key
    // at m_tailFirst (a page's first) on.
    std::vector<Row> m_tail;
    size_t m_tailFirst = 0;

    // A paged list.
    bool m_paged = false;
    bool m_counted = false;
    qint64 m_pagedRows = 0;  // the count once read, till then the first page's rows
    PagedList m_paging;

    QStringList m_headers;
    std::vector<Row> m_rows;
    RowCursor m_cursor;
    RowReader m_reader;
    std::vector<std::function<void(Row &)>> m_changes;
    QString m_error;
    int m_batch = 256;
    Qt::Alignment m_alignment;
    bool m_blankRow = false;
};

} // namespace korvel
