#pragma once
#include "common/report/report.h"
#include "common/report/reportdata.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace korvel {

class Connection;

// The data of the new-book bulletin (新书通报): the copies catalogued in a
// range of days, neither lost nor written off, grouped by main class of the
// Chinese Library Classification (ztfdl: the first letter of the class
// number, or the first two when the second character is no part of a number,
// as TP312 → TP, I247 → I, T-65 → T, K.2 → K; a digit, "+", "-", "." and ","
// belong to a number; letters compared without case). A class without a
// ztfdl row is left out.
class NewBookBulletin {
public:
    struct Criteria {
        QDate from, to;             // cataloguing days, both included
        bool byBarcode = false;     // also a barcode range, compared as text
        QString firstBarcode, lastBarcode;
        bool callNoByAuthor = false; // author code instead of book number
    };
    struct Row {
        qint64 zskid = 0;
        QString ssh, bookname, author, publisher, pubdate;
    };
    struct Group {
        QString fenlei;     // the main class's name
        QList<Row> rows;    // one per copy, by call number
        // The group's count ("本类合计：N 种图书"): its copies, so that a
        // title listed three times counts 3.
        int copyCount() const { return int(rows.size()); }
    };

    // The check of a barcode range: "" when both are given and of one
    // length, otherwise the message to show.
    static QString checkBarcodes(const QString &first, const QString &last);

    // Groups ordered by class, rows by call number. nullopt with *error
    // holding the database's text when the query fails.
    static std::optional<QList<Group>> query(Connection &conn, const Criteria &criteria, QString *error = nullptr);

    // The bulletin as a printed report (printNewBook), A4 portrait: at the
    // head of each class the title ownerName + "图书馆新书目录", "文献类型："
    // with the class name and the column headings; one line per copy; under
    // each class "本类合计：N 种图书" (its copies); page n/N and the
    // print date below.
    static Report printNewBook(const QString &ownerName);
    // The report's rows for the groups.
    static ReportData reportData(const QList<Group> &groups);
};

} // namespace korvel
