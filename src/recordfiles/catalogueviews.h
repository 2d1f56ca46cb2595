#pragma once
#include "common/querybuilder.h"
#include "common/report/report.h"
#include "common/rowdelete.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace korvel {
class Connection;
}

namespace korvel::recordfiles {

// Appends " where " + where and " order by " + orderby, each when given.
QString withConditions(QString sql, const SqlWhere &where, const QString &orderby);

// One title of the export list, as shown.
struct ExportListRow {
    qint64 zskid = 0;
    QString isbn, bookname, author, classcode, publisher, bookcount;
    QString catatime; // yyyy/mm/dd
};

// The title list of the catalogue export: titles of zsk matching the
// conditions of the query-condition dialog, in their order.
class ZskExportList {
public:
    // The list's statement (zskid, ISBN, bookname, author, classcode,
    // publisher, bookcount, catatime), bound with where.values; read as the
    // grid is scrolled.
    static QString listStatement(const SqlWhere &where, const QString &orderby);
    // The title the statement's current row shows.
    static ExportListRow readRow(const QSqlQuery &q);
    // The number of titles of the list; false with *error when the
    // statement fails.
    static bool count(Connection &conn, const SqlWhere &where, qint64 *titles, QString *error);
    // The print statement of a list (bookname, author, classcode,
    // publisher, bookcount), bound with where.values.
    static QString printStatement(const SqlWhere &where, const QString &orderby);
    // The printed list "图书检索一览表".
    static Report report();
};

// One row of the copy-cataloguing store list, as shown.
struct TaoluListRow {
    qint64 zskid = 0;
    QString bookname, author, isbn, classcode, pages, measure, edition;
};

// The store browser's statements on taoluTable.
class TaoluBrowse {
public:
    static bool load(Connection &conn, const SqlWhere &where, const QString &orderby, QList<TaoluListRow> *rows,
                     QString *error);
    // Deletes the rows of these ids (ids below 1 are passed over), all or
    // none (deleteRows): nothing, with *error, and nothing deleted when one
    // fails.
    static std::optional<DeletedRows> deleteIds(Connection &conn, const QList<qint64> &ids, QString *error);
    // Deletes every row the conditions select, all or none.
    static bool deleteAll(Connection &conn, const SqlWhere &where, QString *error);
};

} // namespace korvel::recordfiles
