#pragma once
#include <QString>
#include <QVariantList>

class QTableWidget;

namespace korvel::acquisitions {

// Writes one record into a list grid whose header stands for row 0 and
// whose first data row, when the list holds no record, is an empty
// placeholder (column 0 empty). Value i goes into column i; a null or
// empty value leaves its cell as it was. mode 0 adds the record (into the
// placeholder, else into a new last row) and scrolls it to the top; any
// other mode writes into the current row. The row becomes current, column
// 0, selected across all columns.
void putGridRow(int mode, QTableWidget *grid, const QVariantList &values);

// The same into the row whose column 0 reads key (the record a form
// loaded, wherever the list's current row is now). False, and nothing
// written, when no row holds that key.
bool putGridRowOfKey(QTableWidget *grid, const QString &key, const QVariantList &values);

} // namespace korvel::acquisitions
