#pragma once
// Whether a value is drawn whole in a grid's column.
#include <QStyle>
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

} // namespace korvel::test
