#pragma once
#include "cataloguing/workstation/titleentry.h"

#include <QString>
#include <QVariantList>

namespace korvel {

class Connection;
class Dialect;

// One statement with its bound values.
struct SqlStatement {
    QString sql;
    QVariantList values;
};

// The statements on the title table zsk that the saves run, and the
// title-id counter (the global row of type 'zskid').
class TitleStatements {
public:
    // Locks a title's row inside the caller's open transaction, as every
    // save that adds copies and every delete does before it touches the
    // copies: a save waits for a delete (and then finds no title) or the
    // delete for the save (and then deletes its copies too). *exists tells
    // whether the title is stored; false with *error when the statement fails.
    static bool lockTitle(Connection &conn, int titleId, bool *exists, QString *error);

    // Takes the next title id inside the caller's open transaction: locks
    // and reads the counter row (creating it with '2' when it is missing),
    // hands out the larger of its number and the highest stored id + 1, and
    // writes that id + 1 back. Two savers on two connections therefore
    // never get the same id. Returns 0 with *error set when a statement
    // failed; the caller rolls back.
    static int nextTitleId(Connection &conn, QString *error);
    // The id the counter's text hands out as nextTitleId reads it: the
    // number at its start, rounded; 0 when it starts with none.
    static int counterNumber(const QString &code);

    // The insert of a new title with this id: zskid, then every column whose
    // field is not empty (trimmed), in the table's order, then bookcount =
    // the number of copy rows. Numbers must have passed the strict checks.
    static SqlStatement insertTitle(const TitleEntry &entry, int id, const Dialect &dialect);
    // The same insert with SQL expressions in place of the id and (unless
    // empty) of the book number, for a statement that works them out
    // itself; neither is bound.
    static SqlStatement insertTitle(const TitleEntry &entry, const QString &idExpression,
                                    const QString &bookNumberExpression, const Dialect &dialect);

    // The update of the stored title `id`: every column (an empty text as
    // '', an empty book number or page count as 0, an empty date as Null)
    // and bookcount by mode: "E" sets it to the number of copy rows, "C" and
    // "GC" raise it by that number, other modes leave it.
    static SqlStatement updateTitle(const TitleEntry &entry, int id, const Dialect &dialect);

    // The columns both statements write from the form, in order
    // (cataman … measure, without zskid and bookcount).
    static QStringList formColumns();
};

} // namespace korvel
