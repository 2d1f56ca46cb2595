#pragma once
// Whether a value is drawn whole in a grid's column.
#include "support/longestvalues.h"

#include <QFont>
#include <QHeaderView>
#include <QList>
#include <QRectF>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QMap>
#include <QStringList>
#include <functional>
#include <QTableView>

namespace korvel::test {

// A text a widget drew: the text as drawn, the box it takes (its advance
// and the font's height) in the widget's pixels, and its font.
struct DrawnText {
    QString text;
    QRectF box;
    QFont font;
};
// Every text a widget and its children draw, in the order drawn.
QList<DrawnText> drawnTexts(QWidget *widget);

// The width a grid's cells need to draw `text` unshortened in the grid's
// font and style (text, its margins and the grid line), as the item
// delegate measures it.
inline int neededCellWidth(const QTableView *grid, const QString &text)
{
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.font = grid->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.text = text;
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.decorationSize = QSize();
    option.widget = grid;  // as the grid's delegate hands it to the style
    const int cell = grid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), grid).width();
    return cell + (grid->showGrid() ? 1 : 0);
}

// The width a grid's header section needs to draw its caption unshortened,
// as the header measures it (blanks that pad a caption need no room).
inline int neededHeaderWidth(const QTableView *grid, int column)
{
    const QHeaderView *header = grid->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = column;
    option.text = grid->model()->headerData(column, Qt::Horizontal).toString().trimmed();
    option.fontMetrics = QFontMetrics(header->font());
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

// Empty when the header of `grid` draws the caption of `column` (its padding
// blanks aside) whole and inside its section; else what it drew there.
QString headerCut(QTableView *grid, int column);
// Empty when `grid` draws the text of the cell whole, on one line and
// inside the cell; else what it drew there.
QString cellCut(QTableView *grid, int row, int column);

// Whether 宋体 is drawn as on a Debian desk PC with the fonts
// scripts/install-deps.sh installs (AR PL UMing CN, fonts-arphic-uming).
bool hasDeskFonts();

// The longest value a list's column holds, by how its caption ends (its
// blanks left out): a barcode as long as the barcode boxes take, a date, a
// batch, an ISBN-13 with hyphens, an amount, a count, a call number, a
// reader's card number.
struct LongestValue {
    QList<const char16_t *> captionEndings;
    QString value;
};
const QList<LongestValue> &longestValues();
// The value for a caption, `overrides` (by caption, blanks left out) first;
// empty for a column of free text.
QString longestValueFor(const QString &caption, const QMap<QString, QString> &overrides = {});

// How a grid's values are checked: the longest value of each bounded
// column put into the first row of a QTableWidget (measured for other
// views), as the form puts its rows there; or the values the form shows,
// for a form that sizes its columns by them.
enum class GridValues { Probed, Shown };

// What a grid cuts, one line each: every caption drawn whole in its
// section, and the values of each column whose caption names a longest
// value. Without the desk PC's fonts the one line says so.
QStringList gridCuts(QTableView *grid, const QMap<QString, QString> &overrides = {},
                     GridValues values = GridValues::Probed);

// One list form of a program's grid table: how it is made (filled as it
// fills itself), the longest values where its captions mean other values
// than the usual ones ("" for free text), and whether its values are those
// it shows.
struct GridForm {
    const char *name;
    std::function<QWidget *()> make;
    QMap<QString, QString> values = {};
    bool shown = false;
};
// Shows each form and checks every grid on every page of it (gridCuts).
void expectGridsWhole(const QList<GridForm> &forms);

} // namespace korvel::test
