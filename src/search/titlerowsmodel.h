#pragma once
#include "common/rowcursor.h"
#include "search/titlesearch.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <memory>
#include <vector>

namespace korvel::search {

// The result list's rows: the ids of the listed titles in order, each row
// read from the database only when it is first shown, a page of
// TitleSearch::kPageSize rows at a time (the most recent pages are kept).
// No row means one empty row, so that a blank first cell means an empty
// list. Every cell is centred.
//
// start() reads the ids of a search as they come: the first screen's at
// once, the rest a batch at a time from the event loop (rows inserted at
// the end) until the last, when listed() gives their number.
class TitleRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TitleRowsModel(QObject *parent = nullptr);

    // The column headers "控制号|ISBN|正题名|著 者|索书号|出版社|册 数|入库日期".
    static QStringList headers();

    // Shows the titles of ids; rows are read on the connection setting.
    void reset(std::vector<qint64> ids, const QString &setting);
    // Shows the titles of the id statement of where and orderby (see
    // TitleSearch::idStatement), run on conn (taken over, opened on the
    // setting): reads its first
    // kFirstIds ids now and the rest while the event loop runs. False with
    // *error when the statement or its first read fails; the model then
    // stays as it was.
    bool start(Connection &&conn, const QString &setting, const SqlWhere &where, const QString &orderby,
               QString *error);
    // Reads the ids still to come now. False with *error when reading fails.
    bool readAll(QString *error);
    // True when every id of the list is known (and so dataRows() is its count).
    bool complete() const { return !m_cursor || !m_cursor->isOpen(); }

    static constexpr int kFirstIds = 1024;
    static constexpr int kIdsPerBatch = 20000;
    // The listed titles (0 for the one empty row).
    qint64 dataRows() const { return qint64(m_ids.size()); }
    // The id of a row; 0 for the empty row.
    qint64 zskidAt(int row) const;
    // The row as read (reads its page when needed).
    const TitleRow *rowAt(int row) const;
    // The pages read from the database since the last reset.
    int pagesRead() const { return m_pagesRead; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
signals:
    // Every id has been read: the list holds rows titles.
    void listed(qint64 rows);
    // Reading the rest failed; the titles read so far stay listed.
    void readFailed(const QString &error);

public:
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static constexpr int kKeptPages = 256;
    // Reads up to n more ids; false with *error on failure.
    bool readIds(int n, QString *error);
    void readLater();
    std::unique_ptr<RowCursor> m_cursor;
    int m_generation = 0;  // a later start() or reset() drops the reads of the one before
    std::vector<qint64> m_ids;
    QString m_setting;
    mutable QHash<int, QList<TitleRow>> m_pages;
    mutable QList<int> m_order;  // pages by last read, oldest first
    mutable int m_pagesRead = 0;
};

} // namespace korvel::search
