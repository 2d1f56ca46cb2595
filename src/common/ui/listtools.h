#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace korvel {

class QueryTarget;

// The grid of a list form: objectName "Grid1", rows x columns, read-only,
// without row numbers; with rowBlocks whole rows are selected, one
// contiguous block at a time.
QTableWidget *makeListGrid(QWidget *parent, int rows, int columns, bool rowBlocks);

// A button of a list form: its caption and what a click does.
struct ListButton {
    QString caption;
    std::function<void()> clicked;
};
// The buttons of a list form, named namePattern with their index for %1:
// one per entry, none where the caption is empty (that entry stays null).
QList<QPushButton *> makeButtons(QWidget *parent, const QString &namePattern, const QList<ListButton> &buttons);

// Puts rows (each the texts of its cells in column order, cut at the
// grid's columns) into the grid from its first row; the grid then has
// rows.size() rows, or minRows when that is more.
void putRows(QTableWidget *grid, const QList<QStringList> &rows, int minRows);

// The text of a cell; "" for a cell without an item or outside the grid.
QString cellText(const QTableWidget *grid, int row, int column);

// Makes row the grid's current row with its whole width selected.
void selectWholeRow(QTableWidget *grid, int row);

// The rows from the top to the bottom of the grid's selected ranges, row
// (usually the current row) included: {first, last}.
std::pair<int, int> selectedRowSpan(const QTableWidget *grid, int row);

// Lays out a list form on a resize: the buttons left to right in the order
// given, each as wide as its caption needs, 80 twips above the bottom; the
// count label (when given) after them, centred on their row; the grid above,
// the form's width and the height down to 100 twips above the buttons.
void layoutButtonRow(QWidget *form, QWidget *grid, const QList<QPushButton *> &buttons, QLabel *count);

// The same for the code-table lists, whose buttons keep their own size: the
// buttons left to right from 120 twips, 120 twips apart, 80 twips above the
// bottom; the grid above, the form's width and the height down to 100 twips
// above the buttons.
void layoutSpacedButtonRow(QWidget *form, QWidget *grid, const QList<QPushButton *> &buttons);

// The 排序 of a list: a popup of the column captions (a separator between
// each two). The chosen column is the key; without a choice the keys are
// the columns of the first selected range, left to right, or else the
// current column. The rows are sorted when hasRows, and the current row is
// then wholly selected. Returns the chosen column, -1 when none was chosen.
int sortFromMenu(QTableWidget *grid, QWidget *parent, const QStringList &captions, bool hasRows);

// Shows the query-condition form modally for host, under the busy pointer,
// with the three comma lists of its fields and the window title.
void showQueryForm(QWidget *parent, QueryTarget *host, const QString &fields, const QString &captions,
                   const QString &types, const QString &title);

// Any of keys pressed in box runs action and goes no further.
void onKeys(QWidget *box, const QList<int> &keys, std::function<void()> action);
// Enter (either key) in box runs action and goes no further.
void onEnter(QWidget *box, std::function<void()> action);
// Enter in box moves the focus to the next control of its window.
void enterMovesOn(QWidget *box);

} // namespace korvel
