#include "recordfiles/ui/listgrid.h"

#include <QTableWidget>

namespace korvel::recordfiles {

void centreCells(QTableWidget *grid)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (QTableWidgetItem *h = grid->horizontalHeaderItem(c))
            h->setTextAlignment(Qt::AlignCenter);
        for (int r = 0; r < grid->rowCount(); ++r)
            if (QTableWidgetItem *item = grid->item(r, c))
                item->setTextAlignment(Qt::AlignCenter);
    }
}

} // namespace korvel::recordfiles
