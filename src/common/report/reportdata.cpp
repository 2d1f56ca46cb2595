#include "common/report/reportdata.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace korvel {

ReportData::ReportData(const QStringList &fields) : m_fields(fields)
{
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toLower(), i);
}

ReportData ReportData::fromQuery(QSqlQuery &query)
{
    if (!query.isActive())
        return {};
    const QSqlRecord rec = query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    ReportData data(names);
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        data.addRow(row);
    }
    return data;
}

int ReportData::fieldIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

QVariant ReportData::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QVariantList &r = m_rows.at(row);
    return column < r.size() ? r.at(column) : QVariant();
}

} // namespace korvel
