#include "common/ui/lazyrowsmodel.h"

namespace korvel {

LazyRowsModel::LazyRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

LazyRowsModel::~LazyRowsModel() = default;

void LazyRowsModel::setHeaders(const QStringList &headers)
{
    beginResetModel();
    m_headers = headers;
    endResetModel();
}

void LazyRowsModel::setBlankRowWhenEmpty(bool on)
{
    beginResetModel();
    m_blankRow = on;
    endResetModel();
}

bool LazyRowsModel::start(Connection &&conn, const QString &sql, const QVariantList &values, RowReader reader,
                          const RowCursor::Settings &settings)
{
    beginResetModel();
    m_cursor.close();
    m_rows.clear();
    m_changes.clear();
    m_error.clear();
    m_reader = std::move(reader);
    bool ok = m_cursor.open(std::move(conn), sql, values, settings);
    if (ok) {
        m_cursor.read(m_batch, [this](const QSqlQuery &q) { m_rows.push_back(m_reader(q)); });
        ok = m_cursor.errorText().isEmpty();
    }
    if (!ok) {
        m_error = m_cursor.errorText();
        m_cursor.close();
        m_rows.clear();
    }
    endResetModel();
    return ok;
}

void LazyRowsModel::clear()
{
    beginResetModel();
    m_cursor.close();
    m_rows.clear();
    m_changes.clear();
    m_error.clear();
    endResetModel();
}

bool LazyRowsModel::readBatch(int n)
{
    std::vector<Row> batch;
    m_cursor.read(n, [&](const QSqlQuery &q) {
        Row r = m_reader(q);
        for (const auto &change : m_changes)
            change(r);
        batch.push_back(std::move(r));
    });
    if (!batch.empty()) {
        const int first = int(m_rows.size());
        const bool blank = m_blankRow && first == 0;
        if (blank)
            beginResetModel();
        else
            beginInsertRows(QModelIndex(), first, first + int(batch.size()) - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        if (blank)
            endResetModel();
        else
            endInsertRows();
    }
    if (!m_cursor.errorText().isEmpty()) {
        m_error = m_cursor.errorText();
        emit readFailed(m_error);
        return false;
    }
    return true;
}

bool LazyRowsModel::fetchAll()
{
    while (!atEnd())
        if (!readBatch(qMax(m_batch, 4096)))
            return false;
    return true;
}

void LazyRowsModel::changeRows(const std::function<void(Row &)> &change)
{
    for (Row &r : m_rows)
        change(r);
    if (!atEnd())
        m_changes.push_back(change);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
}

int LazyRowsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_rows.empty() && m_blankRow ? 1 : int(m_rows.size());
}

int LazyRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant LazyRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole && m_alignment)
        return int(m_alignment);
    if (role != Qt::DisplayRole || size_t(index.row()) >= m_rows.size())
        return {};
    return m_rows[size_t(index.row())].value(index.column());
}

QVariant LazyRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers.value(section);
    if (role == Qt::TextAlignmentRole && m_alignment)
        return int(m_alignment);
    return {};
}

bool LazyRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !atEnd();
}

void LazyRowsModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        readBatch(m_batch);
}

} // namespace korvel
