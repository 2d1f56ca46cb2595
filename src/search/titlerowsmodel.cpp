#include "search/titlerowsmodel.h"
#include "common/database.h"

#include <climits>

namespace korvel::search {

TitleRowsModel::TitleRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

QStringList TitleRowsModel::headers()
{
    return QStringLiteral("控制号|ISBN|正题名|著 者|索书号|出版社|册 数|入库日期").split(QLatin1Char('|'));
}

void TitleRowsModel::reset(std::vector<qint64> ids, const QString &setting)
{
    beginResetModel();
    m_ids = std::move(ids);
    m_setting = setting;
    m_pages.clear();
    m_order.clear();
    m_pagesRead = 0;
    endResetModel();
}

qint64 TitleRowsModel::zskidAt(int row) const
{
    return row >= 0 && size_t(row) < m_ids.size() ? m_ids[size_t(row)] : 0;
}

const TitleRow *TitleRowsModel::rowAt(int row) const
{
    if (row < 0 || size_t(row) >= m_ids.size())
        return nullptr;
    const int page = row / TitleSearch::kPageSize;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        const size_t first = size_t(page) * TitleSearch::kPageSize;
        const int count = int(qMin<size_t>(TitleSearch::kPageSize, m_ids.size() - first));
        QList<TitleRow> rows;
        Connection c;
        QString error;
        // A page that cannot be read shows its ids alone.
        if (!c.open(m_setting) || !TitleSearch::readRows(c, m_ids.data() + first, count, &rows, &error)) {
            rows.clear();
            for (int i = 0; i < count; ++i) {
                TitleRow r;
                r.zskid = m_ids[first + size_t(i)];
                rows.append(r);
            }
        }
        ++m_pagesRead;
        if (m_order.size() >= kKeptPages)
            m_pages.remove(m_order.takeFirst());
        m_order.append(page);
        it = m_pages.insert(page, rows);
    }
    const int at = row % TitleSearch::kPageSize;
    return at < it->size() ? &(*it)[at] : nullptr;
}

int TitleRowsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_ids.empty() ? 1 : int(qMin<size_t>(m_ids.size(), size_t(INT_MAX)));
}

int TitleRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 8;
}

QVariant TitleRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const TitleRow *r = rowAt(index.row());
    if (!r)
        return QString();
    switch (index.column()) {
    case 0: return QString::number(r->zskid);
    case 1: return r->isbn;
    case 2: return r->bookname;
    case 3: return r->author;
    case 4: return r->callNumber;
    case 5: return r->publisher;
    case 6: return r->present ? QString::number(r->copies) : QString();
    case 7: return r->catatime;
    }
    return {};
}

QVariant TitleRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 8)
        return headers().at(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace korvel::search
