#include "common/ui/gridsort.h"

#include "common/cellcompare.h"

#include <QTableWidget>
#include <algorithm>

namespace korvel {

void sortGridRows(QTableWidget *grid, const QList<int> &keyColumns)
{
    const int rowCount = grid->rowCount();
    const int columns = grid->columnCount();
    QList<QList<QTableWidgetItem *>> rows;
    rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        QList<QTableWidgetItem *> row;
        for (int c = 0; c < columns; ++c)
            row << grid->takeItem(r, c);
        rows << row;
    }
    auto text = [](const QList<QTableWidgetItem *> &row, int c) {
        return c < row.size() && row.at(c) ? row.at(c)->text() : QString();
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        for (int c : keyColumns) {
            const int order = compareCells(text(a, c), text(b, c));
            if (order != 0)
                return order < 0;
        }
        return false;
    });
    for (int r = 0; r < rowCount; ++r)
        for (int c = 0; c < columns; ++c)
            if (rows.at(r).at(c))
                grid->setItem(r, c, rows.at(r).at(c));
}

} // namespace korvel
