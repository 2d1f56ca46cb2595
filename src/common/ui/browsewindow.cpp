#include "common/ui/browsewindow.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <cmath>

namespace korvel {

namespace {
constexpr int kButtonWidth = 1335;
constexpr int kButtonHeight = 400;
constexpr int kHeaderHeight = 400;
} // namespace

// BrowseRowsModel.

void BrowseRowsModel::setRows(const QStringList &headers, QList<QStringList> rows)
{
    beginResetModel();
    m_headers = headers;
    m_rows = std::move(rows);
    m_headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    m_cellAlignment = {};
    endResetModel();
}

void BrowseRowsModel::removeKeyRows(const QStringList &keys)
{
    QSet<QString> gone;
    for (const QString &k : keys)
        if (!k.isEmpty())
            gone.insert(k);
    if (gone.isEmpty())
        return;
    // Bottom up, a run of neighbouring rows at a time.
    for (int r = int(m_rows.size()) - 1; r >= 0;) {
        if (!gone.contains(m_rows.at(r).value(0))) {
            --r;
            continue;
        }
        int first = r;
        while (first > 0 && gone.contains(m_rows.at(first - 1).value(0)))
            --first;
        if (first == 0 && r == int(m_rows.size()) - 1) {
            // Every row goes: the empty row stays in their place.
            beginResetModel();
            m_rows.clear();
            endResetModel();
            return;
        }
        beginRemoveRows({}, first, r);
        m_rows.remove(first, r - first + 1);
        endRemoveRows();
        r = first - 1;
    }
}

QString BrowseRowsModel::text(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    return m_rows.at(row).value(column);
}

void BrowseRowsModel::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_headers.size())
        return;
    QStringList &cells = m_rows[row];
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole, Qt::EditRole});
}

void BrowseRowsModel::setHeaderAlignment(Qt::Alignment alignment)
{
    m_headerAlignment = alignment;
    if (!m_headers.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_headers.size()) - 1);
}

void BrowseRowsModel::setCellAlignment(Qt::Alignment alignment)
{
    m_cellAlignment = alignment;
    if (!m_rows.isEmpty() && !m_headers.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_headers.size()) - 1),
                         {Qt::TextAlignmentRole});
}

int BrowseRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(1, int(m_rows.size()));
}

int BrowseRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant BrowseRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QStringList &row = m_rows.at(index.row());
        return index.column() < row.size() ? QVariant(row.at(index.column())) : QVariant();
    }
    if (role == Qt::TextAlignmentRole && m_cellAlignment)
        return QVariant::fromValue(m_cellAlignment);
    return {};
}

QVariant BrowseRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_headerAlignment);
    return {};
}

// BrowseGrid.

BrowseGrid::BrowseGrid(QWidget *parent) : QTableView(parent), m_rows(new BrowseRowsModel(this))
{
    setModel(m_rows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    // Every row one height: a long list lays out without measuring rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void BrowseGrid::showModel(QAbstractItemModel *model)
{
    QAbstractItemModel *next = model ? model : m_rows;
    if (next == this->model())
        return;
    // The view leaves the selection model of the model before to its owner.
    QItemSelectionModel *before = selectionModel();
    setModel(next);
    delete before;
}

QString BrowseGrid::cellText(int row, int column) const
{
    if (showsOwnRows())
        return m_rows->text(row, column);
    const QVariant v = model()->index(row, column).data();
    return v.isNull() ? QString() : v.toString();
}

QString BrowseGrid::headerText(int column) const
{
    if (showsOwnRows())
        return m_rows->headerText(column);
    return model()->headerData(column, Qt::Horizontal).toString();
}

void BrowseGrid::setCurrentCell(int row, int column, QItemSelectionModel::SelectionFlags command)
{
    selectionModel()->setCurrentIndex(model()->index(row, column), command);
}

void BrowseGrid::setRowsSelected(int top, int bottom, bool select)
{
    if (columnCount() == 0)
        return;
    selectionModel()->select(QItemSelection(model()->index(top, 0), model()->index(bottom, columnCount() - 1)),
                             select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QPair<int, int> BrowseGrid::selectedRowSpan() const
{
    int top = -1;
    int bottom = -1;
    for (const QItemSelectionRange &r : selectionModel()->selection()) {
        top = top < 0 ? r.top() : std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    return {top, bottom};
}

// BrowseWindow.

BrowseWindow::BrowseWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(gridformat::px(10530), gridformat::px(6360));
    m_grid = new BrowseGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setToolTip(QStringLiteral("<双击>或<回车>“显示明细”"));
    m_grid->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_details >= 0)
            runCommand(m_details);
    });
}

QPushButton *BrowseWindow::button(int index) const
{
    for (const auto &b : m_buttons)
        if (b.first == index)
            return b.second;
    return nullptr;
}

void BrowseWindow::setColumns(const QStringList &headers, const QList<int> &widthsTwips, int reserveTwips)
{
    m_headers = headers;
    m_widths = widthsTwips;
    m_reserve = reserveTwips;
}

QPushButton *BrowseWindow::addCommand(int index, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QStringLiteral("Command1_%1").arg(index));
    b->resize(gridformat::px(kButtonWidth), gridformat::px(kButtonHeight));
    b->move(int(m_buttons.size()) * gridformat::px(kButtonWidth), height() - b->height() - gridformat::px(50));
    connect(b, &QPushButton::clicked, this, [this, index] { runCommand(index); });
    m_buttons.append({index, b});
    return b;
}

void BrowseWindow::initGrid()
{
    setGridRows(m_headers, {});
    m_grid->rows()->setHeaderAlignment(Qt::AlignCenter);
}

void BrowseWindow::setGridRows(const QStringList &headers, QList<QStringList> rows)
{
    m_grid->rows()->setRows(headers, std::move(rows));
    m_grid->showModel(nullptr);
    m_grid->horizontalHeader()->setFixedHeight(gridformat::px(kHeaderHeight));
    gridFix();
    selectFirstRow();
}

void BrowseWindow::setGridModel(QAbstractItemModel *model)
{
    m_grid->showModel(model);
    m_grid->horizontalHeader()->setFixedHeight(gridformat::px(kHeaderHeight));
    gridFix();
    selectFirstRow();
}

void BrowseWindow::centreCells()
{
    m_grid->rows()->setHeaderAlignment(Qt::AlignCenter);
    m_grid->rows()->setCellAlignment(Qt::AlignCenter);
}

bool BrowseWindow::loadRows(const QStringList &headers, const RowsReader &read)
{
    WaitCursor busy;
    Connection conn;
    QString error;
    std::optional<QList<QStringList>> rows;
    if (!conn.open(gConnectionString))
        error = conn.errorText();
    else
        rows = read(conn, &error);
    conn.close();
    if (rows)
        setGridRows(headers, std::move(*rows));
    busy.release();
    if (!rows)
        unexpectedError(error, this);
    return bool(rows);
}

void BrowseWindow::selectFirstRow()
{
    m_grid->clearSelection();
    if (m_grid->rowCount() == 0 || m_grid->columnCount() == 0)
        return;
    m_grid->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    m_grid->setRowsSelected(0, 0);
}

void BrowseWindow::gridFix()
{
    const int rowHeight = m_grid->rowCount() > 0 ? m_grid->rowHeight(0) : 0;
    int allowance = 80;
    const int heightTw = m_grid->height() * gridformat::kTwipsPerPixel;
    if (rowHeight > 0 && heightTw > 0
        && (heightTw - 350) / (rowHeight * gridformat::kTwipsPerPixel) <= m_grid->rowCount())
        allowance = 360;
    const int flexible = int(std::count(m_widths.begin(), m_widths.end(), kFlexible));
    const int gridTw = m_grid->width() * gridformat::kTwipsPerPixel;
    const int share = flexible > 0 ? int(std::lround((gridTw - m_reserve - allowance) / double(flexible))) : 0;
    for (int c = 0; c < m_widths.size() && c < m_grid->columnCount(); ++c) {
        const int tw = c == 0 ? 0 : m_widths[c] == kFlexible ? share : m_widths[c];
        if (tw < 0)
            continue; // a narrow window: the column keeps its width
        if (tw == 0)
            m_grid->setColumnHidden(c, true);
        else {
            m_grid->setColumnHidden(c, false);
            m_grid->setColumnWidth(c, gridformat::px(tw));
        }
    }
}

QString BrowseWindow::keyCell(int row) const
{
    return m_grid->cellText(row, 0);
}

int BrowseWindow::currentRow() const
{
    return m_grid->currentRow();
}

int BrowseWindow::selectionEnd() const
{
    const auto [top, bottom] = m_grid->selectedRowSpan();
    const int current = currentRow();
    if (top < 0)
        return current;
    return top == current ? bottom : top;
}

QStringList BrowseWindow::selectedKeysBottomUp() const
{
    const int a = currentRow();
    const int b = selectionEnd();
    QStringList keys;
    if (a < 0 || b < 0)
        return keys;
    for (int r = std::max(a, b); r >= std::min(a, b); --r)
        if (const QString k = keyCell(r); !k.isEmpty())
            keys << k;
    return keys;
}

bool BrowseWindow::selectionHasKey() const
{
    return !keyCell(currentRow()).isEmpty() || !keyCell(selectionEnd()).isEmpty();
}

QList<qint64> BrowseWindow::idsOf(const QStringList &keys)
{
    QList<qint64> ids;
    for (const QString &k : keys)
        ids << k.toLongLong();
    return ids;
}

void BrowseWindow::removeKeyRows(const QStringList &keys)
{
    m_grid->rows()->removeKeyRows(keys);
    gridFix();
}

int BrowseWindow::dataRowCount() const
{
    int n = 0;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (!keyCell(r).isEmpty())
            ++n;
    return n;
}

void BrowseWindow::openPopup(const QPoint &globalPos)
{
    QStringList items;
    for (const auto &e : std::as_const(m_popup)) {
        if (!items.isEmpty())
            items << QStringLiteral("-");
        items << e.first;
    }
    const int chosen = ui().popupMenu(this, items, globalPos);
    if (chosen > 0 && chosen % 2 == 1 && (chosen - 1) / 2 < m_popup.size())
        runCommand(m_popup[(chosen - 1) / 2].second);
}

void BrowseWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int top = height() - gridformat::px(kButtonHeight) - gridformat::px(50);
    for (const auto &b : std::as_const(m_buttons))
        b.second->move(b.second->x(), top);
    m_grid->setGeometry(0, 0, width(), std::max(0, top - gridformat::px(100)));
    gridFix();
}

bool BrowseWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_details >= 0) {
            runCommand(m_details);
            return true;
        }
    }
    if (watched == m_grid->viewport() && event->type() == QEvent::ContextMenu) {
        openPopup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel
