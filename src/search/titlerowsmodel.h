#pragma once
#include "search/titlesearch.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <vector>

namespace korvel::search {

// The result list's rows: the ids of the listed titles in order, each row
// read from the database only when it is first shown, a page of
// TitleSearch::kPageSize rows at a time (the most recent pages are kept).
// No row means one empty row, so that a blank first cell means an empty
// list. Every cell is centred.
class TitleRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TitleRowsModel(QObject *parent = nullptr);

    // The column headers "控制号|ISBN|正题名|著 者|索书号|出版社|册 数|入库日期".
    static QStringList headers();

    // Shows the titles of ids; rows are read on the connection setting.
    void reset(std::vector<qint64> ids, const QString &setting);
    // The listed titles (0 for the one empty row).
    qint64 dataRows() const { return qint64(m_ids.size()); }
    // The id of a row; 0 for the empty row.
    qint64 zskidAt(int row) const;
    // The row as read (reads its page when needed).
    const TitleRow *rowAt(int row) const;
    // The pages read from the database since the last reset.
    int pagesRead() const { return m_pagesRead; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static constexpr int kKeptPages = 256;
    std::vector<qint64> m_ids;
    QString m_setting;
    mutable QHash<int, QList<TitleRow>> m_pages;
    mutable QList<int> m_order;  // pages by last read, oldest first
    mutable int m_pagesRead = 0;
};

} // namespace korvel::search
