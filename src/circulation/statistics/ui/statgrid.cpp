#include "circulation/statistics/ui/statgrid.h"

#include "common/report/reportdata.h"
#include "common/ui/gridformat.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QTableWidget>

namespace korvel::stat {

void applyHeader(QTableWidget *grid, const QString &format)
{
    const QStringList parts = format.split(QLatin1Char('|'));
    grid->setColumnCount(int(parts.size()));
    gridformat::applyFormat(grid, format);
    gridformat::fitToCaptions(grid);
}

QList<QStringList> textRows(const ReportData &data)
{
    QList<QStringList> out;
    for (int r = 0; r < data.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < data.fields().size(); ++c) {
            const QVariant v = data.value(r, c);
            row << (v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                   : v.toString());
        }
        out << row;
    }
    return out;
}

} // namespace korvel::stat
