#pragma once
#include "common/querybuilder.h"

#include <QList>
#include <QString>

namespace korvel {

class Connection;

// The title list of the card search (图书卡片检索打印): the fields it offers
// the query-condition dialog and the list read for a condition. The call
// number is class number "/" book number, or "/" author number when the
// program files by author.
class CardSearch {
public:
    struct Row {
        qint64 zskid = 0;
        QString shh, bookname, isbn, catadate, cataman;  // catadate as yyyy/mm/dd
    };

    // The twelve fields of the query-condition dialog as its three comma
    // lists: column names, captions, types.
    static QString fields(bool byAuthor);
    static QString captions(bool byAuthor);
    static QString types(bool byAuthor);

    // The list statement for a condition of the dialog (its values bound in
    // order) and an order list; either may be empty.
    static QString listStatement(const Connection &conn, const QString &where, const QString &orderby, bool byAuthor);

    // The titles matching where, in orderby. False with *error holding the
    // database's text when the read fails.
    static bool list(Connection &conn, const SqlWhere &where, const QString &orderby, bool byAuthor, QList<Row> *rows,
                     QString *error);
};

} // namespace korvel
