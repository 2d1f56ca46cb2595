#include "acquisitions/ui/putgridrow.h"
#include "common/money.h"
#include "common/ui/listtools.h"

#include <QAbstractItemView>
#include <QTableWidget>

namespace korvel::acquisitions {

namespace {

QString cellText(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toString();
    return v.toString();
}

void writeRow(QTableWidget *grid, int row, const QVariantList &values)
{
    if (grid->columnCount() < values.size())
        grid->setColumnCount(int(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const QString text = values.at(i).isNull() ? QString() : cellText(values.at(i));
        if (text.isEmpty())
            continue;
        if (QTableWidgetItem *item = grid->item(row, i))
            item->setText(text);
        else
            grid->setItem(row, i, new QTableWidgetItem(text));
    }
    selectWholeRow(grid, row);
}

bool emptyKey(const QTableWidget *grid, int row)
{
    const QTableWidgetItem *item = grid->item(row, 0);
    return !item || item->text().isEmpty();
}

} // namespace

void putGridRow(int mode, QTableWidget *grid, const QVariantList &values)
{
    int row = grid->currentRow();
    if (mode == 0) {
        if (grid->rowCount() > 0 && emptyKey(grid, 0)) {
            row = 0;
        } else {
            row = grid->rowCount();
            grid->insertRow(row);
        }
    } else if (row < 0) {
        return;
    }
    writeRow(grid, row, values);
    if (mode == 0)
        grid->scrollToItem(grid->item(row, 0) ? grid->item(row, 0) : grid->currentItem(),
                           QAbstractItemView::PositionAtTop);
}

bool putGridRowOfKey(QTableWidget *grid, const QString &key, const QVariantList &values)
{
    if (key.isEmpty())
        return false;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem *item = grid->item(row, 0);
        if (item && item->text() == key) {
            writeRow(grid, row, values);
            return true;
        }
    }
    return false;
}

} // namespace korvel::acquisitions
