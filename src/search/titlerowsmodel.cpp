#include "search/titlerowsmodel.h"
#include "common/database.h"

#include <QTimer>
#include <climits>

namespace korvel::search {

TitleRowsModel::TitleRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

QStringList TitleRowsModel::headers()
{
    return QStringLiteral("控制号|ISBN|正题名|著 者|索书号|出版社|册 数|入库日期").split(QLatin1Char('|'));
}

void TitleRowsModel::reset(std::vector<qint64> ids, const QString &setting)
{
    m_cursor.reset();
    ++m_generation;
    beginResetModel();
    m_ids = std::move(ids);
    m_setting = setting;
    m_pages.clear();
    m_order.clear();
    m_pagesRead = 0;
    endResetModel();
}

bool TitleRowsModel::start(Connection &&conn, const QString &setting, const SqlWhere &where, const QString &orderby,
                           QString *error)
{
    auto cursor = std::make_unique<RowCursor>();
    const QString sql = TitleSearch::idStatement(conn.dialect(), where, orderby);
    std::vector<qint64> first;
    if (!cursor->open(std::move(conn), sql, where.values)) {
        *error = cursor->errorText();
        return false;
    }
    first.reserve(kFirstIds);
    cursor->read(kFirstIds, [&](const QSqlQuery &q) { first.push_back(q.value(0).toLongLong()); });
    if (!cursor->errorText().isEmpty()) {
        *error = cursor->errorText();
        return false;
    }
    reset(std::move(first), setting);
    m_cursor = std::move(cursor);
    if (complete())
        emit listed(dataRows());
    else
        readLater();
    return true;
}

bool TitleRowsModel::readIds(int n, QString *error)
{
    std::vector<qint64> more;
    m_cursor->read(n, [&](const QSqlQuery &q) { more.push_back(q.value(0).toLongLong()); });
    if (!m_cursor->errorText().isEmpty()) {
        *error = m_cursor->errorText();
        m_cursor.reset();
        return false;
    }
    if (!more.empty()) {
        const size_t from = m_ids.size();
        if (from == 0) {
            beginResetModel();  // the one empty row becomes the first title
            m_ids = std::move(more);
            endResetModel();
        } else {
            beginInsertRows(QModelIndex(), int(from), int(from + more.size() - 1));
            m_ids.insert(m_ids.end(), more.begin(), more.end());
            endInsertRows();
        }
    }
    if (complete())
        emit listed(dataRows());
    return true;
}

void TitleRowsModel::readLater()
{
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation != m_generation || complete())
            return;
        QString error;
        if (!readIds(kIdsPerBatch, &error))
            emit readFailed(error);
        else if (!complete())
            readLater();
    });
}

bool TitleRowsModel::readAll(QString *error)
{
    while (!complete())
        if (!readIds(kIdsPerBatch, error))
            return false;
    return true;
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
