#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QTableWidget;

namespace korvel {
class ReportData;
}

namespace korvel::stat {

// Applies a flex-grid format string and sizes the columns by their
// captions (gridformat::fitToCaptions, the statistics grids' rule).
void applyHeader(QTableWidget *grid, const QString &format);
// The rows of a ranking or history result as grid texts: dates
// yyyy-mm-dd, everything else as it is.
QList<QStringList> textRows(const ReportData &data);

} // namespace korvel::stat
