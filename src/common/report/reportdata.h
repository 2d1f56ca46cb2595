#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

namespace korvel {

// The rows a report is laid out on: named fields and their values, held in
// memory (a report needs every page before it can print "page n of m").
// Rows are packed one after another into large blocks of bytes (texts,
// whole numbers, dates and amounts; other values aside), so that a report
// of a whole catalogue (a million rows) holds little more than its data.
class ReportData {
public:
    ReportData() = default;
    explicit ReportData(const QStringList &fields);

    // Reads every remaining row of an executed query; the fields are the
    // query's column names. Returns an empty data set for an inactive query.
    static ReportData fromQuery(QSqlQuery &query);

    void addRow(const QVariantList &values);
    int rowCount() const { return int(m_rowAt.size()); }
    const QStringList &fields() const { return m_fields; }
    // The column of a field (case-insensitive), -1 when there is none.
    int fieldIndex(const QString &name) const;
    // One value; an invalid QVariant for an unknown field or row.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &field) const { return value(row, fieldIndex(field)); }

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    QList<QByteArray> m_blocks;  // the packed rows
    QList<quint64> m_rowAt;      // where each row starts: block << 32 | offset
    QList<QVariant> m_other;     // values of other types, numbered from the rows
};

} // namespace korvel
