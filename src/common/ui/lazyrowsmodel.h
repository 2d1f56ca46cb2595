#pragma once
#include "common/rowcursor.h"

#include <QAbstractTableModel>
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

    // The rows read so far (without the blank row).
    int loadedRows() const { return int(m_rows.size()); }
    const Row &row(int r) const { return m_rows.at(size_t(r)); }
    // True when every row of the statement has been read.
    bool atEnd() const { return !m_cursor.isOpen(); }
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

private:
    bool readBatch(int n);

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
