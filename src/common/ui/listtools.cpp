#include "common/ui/listtools.h"
#include "common/ui/createmenu.h"
#include "common/ui/gridformat.h"
#include "common/ui/gridsort.h"
#include "common/ui/queryfrm.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace korvel {

namespace {

class KeyFilter : public QObject {
public:
    KeyFilter(QObject *parent, const QList<int> &keys, std::function<void()> action)
        : QObject(parent), m_keys(keys), m_action(std::move(action))
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !m_keys.contains(static_cast<QKeyEvent *>(event)->key()))
            return false;
        m_action();
        return true;
    }

private:
    QList<int> m_keys;
    std::function<void()> m_action;
};

} // namespace

QTableWidget *makeListGrid(QWidget *parent, int rows, int columns, bool rowBlocks)
{
    auto *grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(QStringLiteral("Grid1"));
    if (rowBlocks) {
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    }
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

QList<QPushButton *> makeButtons(QWidget *parent, const QString &namePattern, const QList<ListButton> &buttons)
{
    QList<QPushButton *> made;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *b = nullptr;
        if (!buttons.at(i).caption.isEmpty()) {
            b = new QPushButton(buttons.at(i).caption, parent);
            b->setObjectName(namePattern.arg(i));
            QObject::connect(b, &QPushButton::clicked, parent, buttons.at(i).clicked);
        }
        made << b;
    }
    return made;
}

void putRows(QTableWidget *grid, const QList<QStringList> &rows, int minRows)
{
    grid->setRowCount(qMax(minRows, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
}

QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void selectWholeRow(QTableWidget *grid, int row)
{
    grid->clearSelection();
    grid->setCurrentCell(row, 0);
    grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, grid->columnCount() - 1), true);
}

std::pair<int, int> selectedRowSpan(const QTableWidget *grid, int row)
{
    int first = row;
    int last = row;
    for (const QTableWidgetSelectionRange &r : grid->selectedRanges()) {
        first = qMin(first, r.topRow());
        last = qMax(last, r.bottomRow());
    }
    return {first, last};
}

void layoutSpacedButtonRow(QWidget *form, QWidget *grid, const QList<QPushButton *> &buttons)
{
    if (buttons.isEmpty())
        return;
    const int buttonTop = form->height() - buttons.first()->height() - gridformat::px(80);
    int x = gridformat::px(120);
    for (QPushButton *b : buttons) {
        b->move(x, buttonTop);
        x += b->width() + gridformat::px(120);
    }
    grid->setGeometry(0, 0, form->width(), qMax(0, buttonTop - gridformat::px(100)));
}

void layoutButtonRow(QWidget *form, QWidget *grid, const QList<QPushButton *> &buttons, QLabel *count)
{
    if (buttons.isEmpty())
        return;
    const int h = buttons.first()->sizeHint().height();
    const int top = form->height() - h - gridformat::px(80);
    int left = 0;
    for (QPushButton *b : buttons) {
        b->setGeometry(left, top, b->sizeHint().width() + 16, h);
        left += b->width() + 4;
    }
    if (count) {
        count->adjustSize();
        count->move(left + 8, top + (h - count->height()) / 2);
    }
    grid->setGeometry(0, 0, form->width(), qMax(0, top - gridformat::px(100)));
}

int sortFromMenu(QTableWidget *grid, QWidget *parent, const QStringList &captions, bool hasRows)
{
    QStringList items;
    for (const QString &c : captions) {
        if (!items.isEmpty())
            items << QStringLiteral("-");
        items << c;
    }
    CreateMenu menu;
    const int position = menu.Popup(items, parent);
    const int chosen = position >= 1 && position <= items.size() && position % 2 == 1 ? (position - 1) / 2 : -1;
    QList<int> keys;
    if (chosen >= 0) {
        keys << chosen;
    } else {
        const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
        if (!ranges.isEmpty())
            for (int c = ranges.first().leftColumn(); c <= ranges.first().rightColumn(); ++c)
                keys << c;
        else if (grid->currentColumn() >= 0)
            keys << grid->currentColumn();
    }
    if (hasRows)
        sortGridRows(grid, keys);
    selectWholeRow(grid, qMax(0, grid->currentRow()));
    return chosen;
}

void showQueryForm(QWidget *parent, QueryTarget *host, const QString &fields, const QString &captions,
                   const QString &types, const QString &title)
{
    WaitCursor busy;
    QueryFrm query(parent);
    query.passForm = host;
    query.LoadCombo(fields, captions, types);
    query.setWindowTitle(title);
    ui().execDialog(&query);
}

void onKeys(QWidget *box, const QList<int> &keys, std::function<void()> action)
{
    box->installEventFilter(new KeyFilter(box, keys, std::move(action)));
}

void onEnter(QWidget *box, std::function<void()> action)
{
    onKeys(box, {Qt::Key_Return, Qt::Key_Enter}, std::move(action));
}

void enterMovesOn(QWidget *box)
{
    // As a Tab: the box's own handling moves the focus on.
    onEnter(box, [box] {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &tab);
    });
}

} // namespace korvel
