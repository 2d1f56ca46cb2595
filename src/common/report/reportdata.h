#pragma once
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

namespace korvel {

// The rows a report is laid out on: named fields and their values, held in
// memory (a report needs every page before it can print "page n of m").
class ReportData {
public:
    ReportData() = default;
    explicit ReportData(const QStringList &fields);

    // Reads every remaining row of an executed query; the fields are the
    // query's column names. Returns an empty data set for an inactive query.
    static ReportData fromQuery(QSqlQuery &query);

    void addRow(const QVariantList &values) { m_rows.append(values); }
    int rowCount() const { return int(m_rows.size()); }
    const QStringList &fields() const { return m_fields; }
    // The column of a field (case-insensitive), -1 when there is none.
    int fieldIndex(const QString &name) const;
    // One value; an invalid QVariant for an unknown field or row.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const { return value(row, fieldIndex(field)); }

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};

} // namespace korvel
