#pragma once
#include "common/rowdelete.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTableWidget;
class QWidget;

namespace korvel {

class Connection;

// The texts of a list's delete: the question and its title, and the title
// of the error window when the delete fails.
struct RowsDeleteTexts {
    QString question;
    QString title;
    QString failed;
};

// Deletes the block of selected rows that holds the grid's current row (that
// row alone when it is in no selected block), after the Yes/No question;
// nothing happens without a current row or when the block's first and last
// rows have no key (first column). remove gets the keys of the block, bottom
// row first, and deletes them all or none on the open connection it is
// given (nothing, with *error). On success the rows leave the grid, which
// keeps one row, emptied, when all go, and rows found gone are told
// (tellGoneRows under the question's title); when the connection or the
// delete fails the error window says why and the grid keeps every row. True
// when deleted.
bool deleteSelectedRows(
    QTableWidget *grid, QWidget *parent, const RowsDeleteTexts &texts,
    const std::function<std::optional<DeletedRows>(Connection &conn, const QStringList &keys, QString *error)> &remove);

// Tells, in an information box under title, a delete that found rows gone
// (goneRowsText); nothing when every row was there.
void tellGoneRows(const DeletedRows &done, const QString &title, QWidget *parent);

} // namespace korvel
