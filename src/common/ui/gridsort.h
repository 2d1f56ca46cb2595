#pragma once
#include <QList>

class QTableWidget;

namespace korvel {

// Sorts every row of a list grid ascending on the given columns, from the
// first key to the last, each compared by compareCells (numbers as
// numbers, other text as text). Rows that compare equal keep their order.
void sortGridRows(QTableWidget *grid, const QList<int> &keyColumns);

} // namespace korvel
