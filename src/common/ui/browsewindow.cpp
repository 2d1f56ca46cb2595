#include "common/ui/browsewindow.h"
#include "common/ui/gridformat.h"
#include "common/ui/uiseam.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

namespace korvel {

namespace {
constexpr int kButtonWidth = 1335;
constexpr int kButtonHeight = 400;
constexpr int kHeaderHeight = 400;
} // namespace

BrowseWindow::BrowseWindow(const QString &objectName, const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(gridformat::px(10530), gridformat::px(6360));
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->setToolTip(QStringLiteral("<双击>或<回车>“显示明细”"));
    m_grid->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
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
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (QTableWidgetItem *h = m_grid->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignCenter);
}

void BrowseWindow::setGridRows(const QStringList &headers, const QList<QStringList> &rows)
{
    m_grid->clear();
    m_grid->setColumnCount(int(headers.size()));
    m_grid->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (QTableWidgetItem *h = m_grid->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setRowCount(std::max<int>(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < headers.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    m_grid->horizontalHeader()->setFixedHeight(gridformat::px(kHeaderHeight));
    gridFix();
    selectFirstRow();
}

void BrowseWindow::selectFirstRow()
{
    m_grid->clearSelection();
    if (m_grid->rowCount() == 0 || m_grid->columnCount() == 0)
        return;
    m_grid->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
    m_grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, m_grid->columnCount() - 1), true);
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
    if (row < 0 || row >= m_grid->rowCount())
        return {};
    const QTableWidgetItem *item = m_grid->item(row, 0);
    return item ? item->text() : QString();
}

int BrowseWindow::currentRow() const
{
    return m_grid->currentRow();
}

int BrowseWindow::selectionEnd() const
{
    const auto ranges = m_grid->selectedRanges();
    const int current = currentRow();
    if (ranges.isEmpty())
        return current;
    const QTableWidgetSelectionRange r = ranges.first();
    return r.topRow() == current ? r.bottomRow() : r.topRow();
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

void BrowseWindow::removeKeyRows(const QStringList &keys)
{
    for (int r = m_grid->rowCount() - 1; r >= 0; --r) {
        if (!keys.contains(keyCell(r)) || keyCell(r).isEmpty())
            continue;
        if (m_grid->rowCount() > 1)
            m_grid->removeRow(r);
        else
            for (int c = 0; c < m_grid->columnCount(); ++c)
                delete m_grid->takeItem(r, c);
    }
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
