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
    const QFontMetrics fm(grid->horizontalHeader()->font());
    for (int c = 0; c < parts.size(); ++c) {
        QString caption = parts.at(c);
        if (caption.startsWith(QLatin1Char('<')) || caption.startsWith(QLatin1Char('^'))
            || caption.startsWith(QLatin1Char('>')))
            caption.remove(0, 1);
        grid->setColumnWidth(c, fm.horizontalAdvance(caption) + 12);
    }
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
