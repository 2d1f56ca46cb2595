#pragma once
#include <QList>
#include <QString>
#include <QVariant>

namespace korvel {

class Connection;

// The book numbers (种次号) already taken under a classification prefix, for
// the list 种次号使用情况列表 (frm_ZchUseList). Only numbers in use are listed;
// free ones are never worked out.
class ZchUseList {
public:
    struct Row {
        QString classcode;
        QVariant zch;   // null when the title has none
    };

    // The titles whose class number begins with prefix (blanks around it
    // ignored; "%" and "_" in it are wildcards, every other character
    // matches itself), one row per title, ordered by book number alone.
    // False with *error holding the database's text when the read fails.
    static bool getRecordset(Connection &conn, const QString &prefix, QList<Row> *rows, QString *error);

    // One list line: the class number padded to 24 characters (a longer
    // one is shown in full), "  |  ", then the book number.
    static QString line(const Row &row);
};

} // namespace korvel
