#pragma once
#include <QList>
#include <QString>
#include <functional>

class QAbstractItemView;
class QTableView;
class QTableWidget;

namespace korvel::gridformat {

// Sizes of the list grids are given in twips: 15 twips are one pixel.
constexpr int kTwipsPerPixel = 15;
// The height of a grid's header row.
constexpr int kHeaderTwips = 350;

inline int px(int twips) { return twips / kTwipsPerPixel; }

// The widths of the columns that hold values of a bounded length: wide
// enough for the longest such value in 宋体 9 pt with the cells' margins
// and the grid line. A designed width that is narrower cuts the value, so
// a grid's column of one of these kinds takes at least this width.
constexpr int kDateTwips = 1000;        // 2026-12-17
constexpr int kBarcodeTwips = 1300;     // 13 characters, what the barcode boxes take
constexpr int kIsbnTwips = 1650;        // 978-7-5300-0002-1, an ISBN-13 with its hyphens
constexpr int kCallNumberTwips = 1400;  // TP311.1302/123, class number and book number

// Widens a column to `twips` when it is narrower.
void holdAtLeast(QTableView *grid, int column, int twips);

// The column-width rule of the grids sized by their captions: each column
// as wide as its caption text, trailing blanks included, and 12 pixels; a
// column whose caption names a barcode, a date, an ISBN or a call number at
// least as wide as that value needs (kBarcodeTwips …).
void fitToCaptions(QTableWidget *grid);

// Applies a flex-grid format string ("^控制号|<书  名|>价格|"): one part per
// column, a leading "^" centres the column's data, "<" aligns it left and ">"
// right (no mark: left); the rest of the part is the header text. The grid
// gets at least as many columns as the string has parts; the header row
// is 350 twips high and its cells are centred both ways. The alignment holds
// for every row, present and future (an item delegate applies it).
void applyFormat(QTableWidget *grid, const QString &format);
// The same for a grid over a model of its own, whose headers are the
// model's (headersOf(format) gives their texts).
void applyFormat(QTableView *grid, const QString &format);
// The header texts of a format string.
QStringList headersOf(const QString &format);

// The alignment of column `column` set by applyFormat (left when none).
Qt::Alignment columnAlignment(const QTableView *grid, int column);

// The column-width rule of the list grids: every column in `twips` gets that
// width (0 hides it), except `restColumn`, which takes the grid's width less
// the others, less 80 twips when all rows fit into the grid's height and
// 360 when they do not (room for the scroll bar). All rows fit when the
// grid's height exceeds the height of one row times the number of data
// rows, plus the header's 350 twips. `twips` has one entry per column; the
// entry of restColumn is ignored.
void applyWidths(QTableView *grid, const QList<int> &twips, int restColumn);

// The width in pixels that the rule gives the rest column.
int restWidth(int gridWidthPx, int gridHeightPx, int rowHeightPx, int dataRows, int othersTwips);

// Runs more whenever the grid is scrolled to its last row (a list that
// reads its rows a batch at a time appends the next batch there).
void whenScrolledToEnd(QAbstractItemView *grid, std::function<void()> more);

} // namespace korvel::gridformat
