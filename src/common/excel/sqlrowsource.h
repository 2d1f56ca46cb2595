#pragma once
#include "common/database.h"
#include "common/excel/rowsource.h"

namespace korvel {

// The rows of one SELECT statement on a connection setting, read forward
// only. open() counts them first with SELECT COUNT(*) over the statement,
// so the statement must be a plain SELECT (ORDER BY allowed). Values bind
// to the statement's ? placeholders, for both the count and the rows.
class SqlRowSource : public RowSource {
public:
    SqlRowSource(const QString &connectionString, const QString &sql,
                 const QVariantList &values = {});
    bool open() override;
    qint64 count() const override { return m_count; }
    bool next(QVariantList *row) override;

private:
    QString m_setting;
    QString m_sql;
    QVariantList m_values;
    Connection m_conn;
    QSqlQuery m_query;
    qint64 m_count = 0;
    int m_columns = 0;
};

} // namespace korvel
