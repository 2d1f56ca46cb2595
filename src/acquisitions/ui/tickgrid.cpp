#include "acquisitions/ui/tickgrid.h"
#include "acquisitions/receiving.h"
#include "common/ui/gridformat.h"
#include "common/ui/uiseam.h"
#include "common/ui/listtools.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

namespace korvel::acquisitions {

namespace {
// A count has at most nine digits (it stays a 32-bit number); a price fits
// the amount columns and has at most two decimals.
const QRegularExpression kCount(QStringLiteral("\\d{0,9}"));
const QRegularExpression kPrice(QStringLiteral("\\d{0,10}(\\.\\d{0,2})?"));
} // namespace

TickGrid::TickGrid(const Layout &layout, QWidget *parent) : QTableWidget(1, int(layout.headers.size()), parent), m_layout(layout)
{
    setObjectName(QStringLiteral("Grid1"));
    setHorizontalHeaderLabels(layout.headers);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFixedHeight(gridformat::px(gridformat::kHeaderTwips));
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    viewport()->installEventFilter(this);

    m_editor = new QLineEdit(this);
    m_editor->setObjectName(QStringLiteral("Text1"));
    m_editor->setFrame(false);
    m_editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_editor->setStyleSheet(QStringLiteral("background: white;"));
    m_editor->hide();
    m_editor->installEventFilter(this);
    m_countRule = new QRegularExpressionValidator(kCount, m_editor);
    m_priceRule = new QRegularExpressionValidator(kPrice, m_editor);
    connect(m_editor, &QLineEdit::textEdited, this, [this] { m_ifChange = true; });
    connect(m_editor, &QLineEdit::returnPressed, this, [this] { setFocus(); });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this] { openEditor(); });
    if (m_layout.rowCursor)
        connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
            if (row >= 0 && column != 0)
                placeCursor(row);
        });
    gridFix();
}

void TickGrid::setRows(const QList<QStringList> &rows)
{
    m_editor->hide();
    clearContents();
    setRowCount(qMax(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columnCount() && c < rows.at(r).size(); ++c)
            setCellText(r, c, rows.at(r).at(c));
    gridFix();
    placeCursor(0);
}

QString TickGrid::cellText(int row, int column) const
{
    return korvel::cellText(this, row, column);
}

void TickGrid::setCellText(int row, int column, const QString &text)
{
    if (QTableWidgetItem *it = item(row, column))
        it->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

QList<int> TickGrid::tickedRows() const
{
    QList<int> rows;
    for (int r = 0; r < rowCount() && isLine(r); ++r)
        if (isTicked(r))
            rows << r;
    return rows;
}

void TickGrid::takeRows(QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : std::as_const(rows)) {
        if (rowCount() > 1) {
            removeRow(r);
        } else {
            for (int c = 0; c < columnCount(); ++c)
                delete takeItem(r, c);
        }
    }
    gridFix();
}

QPair<int, int> TickGrid::rangeRows() const
{
    int first = currentRow();
    int last = currentRow();
    for (const QTableWidgetSelectionRange &range : selectedRanges()) {
        first = first < 0 ? range.topRow() : qMin(first, range.topRow());
        last = qMax(last, range.bottomRow());
    }
    return {first, last};
}

void TickGrid::selectRows()
{
    const auto [first, last] = rangeRows();
    for (int r = qMax(0, first); r <= last; ++r) {
        if (!isLine(r) || cellText(r, m_layout.markColumn) != notTicked())
            continue;
        setCellText(r, m_layout.markColumn, ticked());
        setCellText(r, m_layout.countColumn, cellText(r, m_layout.sourceColumn));
    }
}

void TickGrid::unselectRows()
{
    const auto [first, last] = rangeRows();
    for (int r = qMax(0, first); r <= last; ++r) {
        if (!isLine(r))
            continue;
        setCellText(r, m_layout.markColumn, notTicked());
        setCellText(r, m_layout.countColumn, QStringLiteral("0"));
    }
}

void TickGrid::setWindowAction(const QString &action, const std::function<void()> &run)
{
    m_action = action;
    m_windowAction = run;
}

void TickGrid::runCommand(int index)
{
    switch (index) {
    case 0: selectRows(); break;
    case 1:
        if (m_windowAction)
            m_windowAction();
        break;
    case 2:
        if (QWidget *form = parentWidget())
            form->close();
        break;
    case 3: unselectRows(); break;
    default: break;
    }
}

void TickGrid::runPopup(const QPoint &at)
{
    // Items at odd positions; a "-" between every two.
    const QStringList words{QStringLiteral("选择"), QStringLiteral("修改"), QStringLiteral("取消选择"), m_action,
                            QStringLiteral("关闭")};
    QStringList items;
    for (const QString &w : words) {
        if (!items.isEmpty())
            items << QStringLiteral("-");
        items << w;
    }
    const int chosen = ui().popupMenu(parentWidget(), items, at);
    if (chosen < 1 || chosen % 2 == 0 || chosen / 2 >= words.size())
        return;
    static const int command[5] = {0, -1, 3, 1, 2};
    if (command[chosen / 2] < 0)
        openEditor();
    else
        runCommand(command[chosen / 2]);
}

void TickGrid::openEditor()
{
    const int row = currentRow();
    if (row < 0 || !isTicked(row))
        return;
    const int column = m_layout.rowCursor ? m_layout.editColumns.value(0, -1) : currentColumn();
    if (!m_layout.editColumns.contains(column))
        return;
    m_editRow = row;
    m_editColumn = column;
    m_editor->setValidator(column == m_layout.priceColumn ? m_priceRule : m_countRule);
    const QRect cell = visualRect(model()->index(row, column));
    const QPoint at = viewport()->mapTo(this, cell.topLeft());
    m_editor->setGeometry(at.x(), at.y() + 1, qMax(10, cell.width() - 2), qMax(10, cell.height() - 3));
    m_editor->setText(cellText(row, column));
    m_ifChange = false;
    m_editor->show();
    m_editor->setFocus();
    m_editor->selectAll();
}

void TickGrid::closeEditor()
{
    if (m_editRow < 0)
        return;
    const int row = m_editRow;
    const int column = m_editColumn;
    m_editRow = m_editColumn = -1;
    m_editor->hide();
    const QString value = tickCellValue(m_editor->text(), column == m_layout.priceColumn);
    if (m_ifChange && row < rowCount()) {
        setCellText(row, column, value);
        if (column == m_layout.countColumn && value == QStringLiteral("0"))
            setCellText(row, m_layout.markColumn, notTicked());
    }
    m_editor->clear();
    m_ifChange = false;
    if (m_layout.rowCursor && row < rowCount())
        placeCursor(row);
    setFocus();
}

void TickGrid::placeCursor(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    setCurrentCell(row, 0);
    setRangeSelected(QTableWidgetSelectionRange(row, 0, row, columnCount() - 1), true);
}

void TickGrid::gridFix()
{
    gridformat::applyWidths(this, m_layout.twips, m_layout.restColumn);
}

bool TickGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut && m_editor->isVisible()) {
        closeEditor();
    } else if (watched == m_editor && event->type() == QEvent::Hide && m_editRow >= 0) {
        closeEditor();
    } else if (watched == viewport() && event->type() == QEvent::MouseButtonPress
               && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        emit popupRequested(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

void TickGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space: selectRows(); return;
    case Qt::Key_Delete: unselectRows(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: openEditor(); return;
    default: QTableWidget::keyPressEvent(event);
    }
}

void TickGrid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    gridFix();
}

void TickGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    if (m_editor->isVisible())
        m_editor->hide();
}

} // namespace korvel::acquisitions
