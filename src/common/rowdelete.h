#pragma once
#include <QList>
#include <QString>
#include <QVariantList>

namespace korvel {

class Connection;

// Runs the statement sql once with each entry of keys as its bound values,
// all in one transaction: every row goes or none does. False, with *error
// set and nothing changed, when the transaction or any statement fails.
bool deleteRows(Connection &conn, const QString &sql, const QList<QVariantList> &keys, QString *error);

// Deletes the rows of table whose idColumn holds one of ids, all or none.
bool deleteRowsById(Connection &conn, const QString &table, const QString &idColumn, const QList<int> &ids,
                    QString *error);

} // namespace korvel
