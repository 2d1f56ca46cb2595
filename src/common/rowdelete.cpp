#include "common/rowdelete.h"
#include "common/database.h"

namespace korvel {

bool deleteRows(Connection &conn, const QString &sql, const QList<QVariantList> &keys, QString *error)
{
    Transaction tx(conn);
    bool ok = tx.started();
    for (qsizetype i = 0; ok && i < keys.size(); ++i)
        ok = conn.exec(sql, keys[i]);
    if (ok && tx.commit())
        return true;
    *error = conn.errorText();
    return false;
}

bool deleteRowsById(Connection &conn, const QString &table, const QString &idColumn, const QList<int> &ids,
                    QString *error)
{
    QList<QVariantList> keys;
    for (int id : ids)
        keys.append(QVariantList{id});
    return deleteRows(conn, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, idColumn), keys, error);
}

} // namespace korvel
