#include "common/ui/lazyrowsmodel.h"

#include <QTimer>
#include <algorithm>
#include <climits>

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
    dropAll();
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
    dropAll();
    endResetModel();
}

void LazyRowsModel::dropAll()
{
    dropKeys();
    m_cursor.close();
    m_rows.clear();
    m_changes.clear();
    m_error.clear();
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
    if (m_keyed)
        return readAllKeys();
    if (m_paged)
        return m_counted || readPagedCount();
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
    const size_t n = m_keyed ? m_keys.size() : m_paged ? size_t(m_pagedRows) : m_rows.size();
    return n == 0 && m_blankRow ? 1 : int(qMin<size_t>(n, size_t(INT_MAX)));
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
    if (role != Qt::DisplayRole)
        return {};
    if (m_keyed || m_paged) {
        const Row *r = m_keyed ? keyedRow(index.row()) : pagedRow(index.row());
        return r ? r->value(index.column()) : QVariant();
    }
    if (size_t(index.row()) >= m_rows.size())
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
    return !parent.isValid() && (!m_keyed || m_list.onDemand) && !atEnd();
}

void LazyRowsModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    if (m_keyed) {
        readKeys(nextKeyBatch());
    } else if (m_paged) {
        readPagedCount();
    } else {
        readBatch(m_batch);
    }
}

void LazyRowsModel::dropKeys()
{
    ++m_generation;
    m_keyed = false;
    m_keys.clear();
    m_keysAtEnd = true;
    m_pages.clear();
    m_pageOrder.clear();
    m_pagesRead = 0;
    m_tail.clear();
    m_tailFirst = 0;
    m_list = {};
    m_paged = false;
    m_counted = false;
    m_pagedRows = 0;
    m_paging = {};
}

bool LazyRowsModel::startKeyed(KeyedList list, int firstKeys, int maxKeysPerBatch)
{
    std::vector<qint64> first;
    std::vector<Row> rows;
    bool atEnd = false;
    QString error;
    firstKeys = qMax(1, firstKeys);
    if (!list.readKeys(firstKeys, &first, &rows, &atEnd, &error)) {
        m_error = error;
        return false;
    }
    beginResetModel();
    dropAll();
    m_keyed = true;
    m_list = std::move(list);
    m_keys = std::move(first);
    m_keysAtEnd = atEnd;
    m_maxKeys = qMax(firstKeys, maxKeysPerBatch);
    m_nextKeys = qMin(m_maxKeys, firstKeys * 4);
    offerRows(0, std::move(rows));
    endResetModel();
    if (m_keysAtEnd)
        emit listed(keyCount());
    else if (!m_list.onDemand)
        readKeysLater();
    return true;
}

bool LazyRowsModel::readKeys(int n)
{
    std::vector<qint64> more;
    std::vector<Row> rows;
    bool atEnd = false;
    QString error;
    const bool ok = m_list.readKeys(n, &more, &rows, &atEnd, &error);
    if (ok && atEnd)
        m_keysAtEnd = true;  // the last rows handed make the last page
    if (!more.empty()) {
        const size_t from = m_keys.size();
        const bool blank = m_blankRow && from == 0;
        if (blank)
            beginResetModel();  // the one blank row becomes the first row
        else
            beginInsertRows(QModelIndex(), int(from), int(from + more.size() - 1));
        m_keys.insert(m_keys.end(), more.begin(), more.end());
        offerRows(from, rows.size() == more.size() ? std::move(rows) : std::vector<Row>());
        if (blank)
            endResetModel();
        else
            endInsertRows();
    } else if (ok && atEnd) {
        offerRows(m_keys.size(), {});
    }
    if (!ok) {
        m_keysAtEnd = true;
        m_error = error;
        emit readFailed(error);
        return false;
    }
    m_keysAtEnd = atEnd;
    if (m_keysAtEnd)
        emit listed(keyCount());
    return true;
}

void LazyRowsModel::readKeysLater()
{
    QTimer::singleShot(0, this, [this, generation = m_generation] {
        if (generation != m_generation || atEnd())
            return;
        if (readKeys(nextKeyBatch()) && !atEnd())
            readKeysLater();
    });
}

bool LazyRowsModel::readAllKeys()
{
    while (m_keyed && !atEnd())
        if (!readKeys(nextKeyBatch()))
            return false;
    return true;
}

int LazyRowsModel::nextKeyBatch()
{
    const int n = m_nextKeys;
    m_nextKeys = qMin(m_maxKeys, m_nextKeys * 4);
    return n;
}

qint64 LazyRowsModel::keyAt(int row) const
{
    return m_keyed && row >= 0 && size_t(row) < m_keys.size() ? m_keys[size_t(row)] : 0;
}

void LazyRowsModel::keepPage(int page, std::vector<Row> &&rows) const
{
    if (m_pageOrder.size() >= kKeptPages)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pageOrder.append(page);
    m_pages.insert(page, std::move(rows));
}

void LazyRowsModel::offerRows(size_t first, std::vector<Row> &&rows)
{
    // Rows of keys that do not follow the rows held, or none: nothing more
    // is held from the keys (their pages are read when shown).
    if (first != m_tailFirst + m_tail.size() || (rows.empty() && !m_keysAtEnd)) {
        m_tail.clear();
        m_tailFirst = first;
        if (rows.empty() || first % pageSize() != 0) {
            m_tailFirst = size_t(-1) / 2;  // past every key: no row held from here on
            return;
        }
    }
    m_tail.insert(m_tail.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    while (m_tail.size() >= size_t(pageSize()) || (m_keysAtEnd && !m_tail.empty())) {
        const size_t n = qMin(m_tail.size(), size_t(pageSize()));
        std::vector<Row> page(std::make_move_iterator(m_tail.begin()), std::make_move_iterator(m_tail.begin() + qptrdiff(n)));
        m_tail.erase(m_tail.begin(), m_tail.begin() + qptrdiff(n));
        ++m_pagesRead;
        keepPage(int(m_tailFirst / pageSize()), std::move(page));
        m_tailFirst += n;
    }
}

const LazyRowsModel::Row *LazyRowsModel::keyedRow(int row) const
{
    if (row < 0 || size_t(row) >= m_keys.size())
        return nullptr;
    if (size_t(row) >= m_tailFirst && size_t(row) - m_tailFirst < m_tail.size())
        return &m_tail[size_t(row) - m_tailFirst];
    const int page = row / pageSize();
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        const size_t first = size_t(page) * pageSize();
        const int count = int(qMin<size_t>(pageSize(), m_keys.size() - first));
        std::vector<Row> rows;
        QString error;
        if (!m_list.readRows(m_keys.data() + first, count, &rows, &error) || rows.size() != size_t(count)) {
            // A page that cannot be read shows what its keys alone give.
            rows.clear();
            for (int i = 0; i < count; ++i)
                rows.push_back(m_list.unreadRow ? m_list.unreadRow(m_keys[first + size_t(i)]) : Row());
        }
        ++m_pagesRead;
        keepPage(page, std::move(rows));
        it = m_pages.find(page);
    }
    const size_t at = size_t(row % pageSize());
    return at < it->size() ? &(*it)[at] : nullptr;
}

bool LazyRowsModel::startPaged(PagedList list)
{
    std::vector<Row> first;
    QString error;
    if (!list.readRows(nullptr, false, 0, pageSize(), &first, &error)) {
        m_error = error;
        return false;
    }
    beginResetModel();
    dropAll();
    m_paged = true;
    m_paging = std::move(list);
    m_pagedRows = qint64(first.size());
    // A first page that is not full is the whole list.
    m_counted = first.size() < size_t(pageSize());
    if (!first.empty())
        m_pages.insert(0, std::move(first));
    ++m_pagesRead;
    endResetModel();
    return true;
}

bool LazyRowsModel::readPagedCount()
{
    qint64 n = 0;
    QString error;
    if (!m_paging.count(&n, &error)) {
        m_error = error;
        emit readFailed(error);
        return false;
    }
    m_counted = true;
    // The list as counted now, never shorter than the rows shown already.
    n = qBound(m_pagedRows, n, qint64(INT_MAX));
    if (n > m_pagedRows) {
        const bool blank = m_blankRow && m_pagedRows == 0;
        if (blank)
            beginResetModel();
        else
            beginInsertRows(QModelIndex(), int(m_pagedRows), int(n - 1));
        m_pagedRows = n;
        if (blank)
            endResetModel();
        else
            endInsertRows();
    }
    return true;
}

const LazyRowsModel::Row *LazyRowsModel::pagedRow(int row) const
{
    if (row < 0 || row >= m_pagedRows)
        return nullptr;
    const int page = row / pageSize();
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        const qint64 first = qint64(page) * pageSize();
        const qint64 end = qMin(m_pagedRows, first + pageSize());
        const int count = int(end - first);
        // Where to read from: the nearer end of the list, or the held page
        // nearest to this one, whichever passes over the fewest rows.
        const Row *from = nullptr;
        bool backwards = m_pagedRows - end < first;
        qint64 skip = backwards ? m_pagedRows - end : first;
        for (auto p = m_pages.cbegin(); p != m_pages.cend(); ++p) {
            // A page read short or not at all holds blank rows: no key.
            if (p->empty() || p->front().isEmpty() || p->back().isEmpty())
                continue;
            const qint64 held = qint64(p.key()) * pageSize();
            if (p.key() < page && first - (held + qint64(p->size())) < skip) {
                skip = first - (held + qint64(p->size()));
                from = &p->back();
                backwards = false;
            } else if (p.key() > page && held - end < skip) {
                skip = held - end;
                from = &p->front();
                backwards = true;
            }
        }
        std::vector<Row> rows;
        QString error;
        if (!m_paging.readRows(from, backwards, skip, count, &rows, &error)) {
            // Shown blank, and said once, after the view's painting.
            rows.clear();
            auto *self = const_cast<LazyRowsModel *>(this);
            QMetaObject::invokeMethod(
                self, [self, error] {
                    self->m_error = error;
                    emit self->readFailed(error);
                },
                Qt::QueuedConnection);
        }
        rows.resize(qMin(rows.size(), size_t(count)));
        // A list changed since it was counted may come short: the rows not
        // read stay blank rather than shifted.
        if (backwards) {
            std::reverse(rows.begin(), rows.end());
            rows.insert(rows.begin(), size_t(count) - rows.size(), Row());
        } else {
            rows.resize(size_t(count));
        }
        ++m_pagesRead;
        // The pages far from this one go.
        for (auto p = m_pages.begin(); p != m_pages.end();)
            p = qAbs(p.key() - page) > kNearPages ? m_pages.erase(p) : std::next(p);
        it = m_pages.insert(page, std::move(rows));
    }
    const size_t at = size_t(row % pageSize());
    return at < it->size() ? &(*it)[at] : nullptr;
}

} // namespace korvel
