#pragma once
// Whether a value is drawn whole in a grid's column.
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace korvel::test {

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

} // namespace korvel::test
