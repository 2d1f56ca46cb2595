#pragma once
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace korvel {

class Connection;

// Rows of another table that go with each listed row and go before it: the
// rows of `table` whose `link` (a column, or an expression over the table's
// columns) holds the listed row's key. They are locked in the order of their
// own key column `key`.
struct LinkedRows {
    QString table;
    QString key;
    QString link;
};

// The rows a list shows, each named by its key: the rows of `table` whose
// column `key` holds one of the keys and, when `where` is given, that meet
// it (bound with whereValues), with their linked rows in other tables. A
// key of several columns names them in `key` separated by commas
// ("readercode, barcode"), each key then a QVariantList of their values (a
// linked table's `link` is then a row value, "(a, b)").
//
// Every delete of a table's rows locks the tables in one order: the linked
// tables as listed, the listed table last. Deletes over the same tables list
// them in the same order (children before their parents).
struct ListedRows {
    QString table;
    QString key;
    QString where;
    QVariantList whereValues;
    QList<LinkedRows> linked;
};

// What a delete of listed rows did: how many of the keys had their rows
// deleted, and how many were gone already (deleted at another desk since the
// list was read).
struct DeletedRows {
    int deleted = 0;
    int gone = 0;
};

// Deletes the rows of the keys with their linked rows, all in one
// transaction. Every row is locked before any is deleted, table by table
// and within a table in the order of its key, so that two desks deleting
// rows at once wait for each other in one direction only, never in a
// circle; rows a desk waited for and found deleted count as gone. A write
// that meets another desk's change all the same (isWriteConflict) undoes
// the transaction and the delete runs once more, as it would a moment later;
// a second one in a row is told with rowsChangedText(). Nothing, with *error
// set and nothing changed, when a statement fails.
std::optional<DeletedRows> deleteRows(Connection &conn, const ListedRows &rows, const QVariantList &keys,
                                      QString *error);

// Deletes the rows of table whose idColumn holds one of ids, as deleteRows.
std::optional<DeletedRows> deleteRowsById(Connection &conn, const QString &table, const QString &idColumn,
                                          const QList<int> &ids, QString *error);

// The librarian's words for a delete that found rows gone: how many it
// deleted and that the others no longer existed; "" when every row was there.
QString goneRowsText(const DeletedRows &done);

// The reason a delete gives when its rows changed under it twice running.
QString rowsChangedText();

} // namespace korvel
