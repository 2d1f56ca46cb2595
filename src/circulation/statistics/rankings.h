#pragma once
#include "circulation/statistics/circstats.h"

#include <QDate>

namespace korvel::circulation {

// The two loan rankings of a period (loans in JHK by lending day, whole
// days first..last) and the loan history of one copy or reader. Each
// returns its rows under the column names the windows and reports bind;
// a failure gives false and the reason, never an empty result.
class LoanRankings {
public:
    // Titles ranked by loans: 榜次 (1,2,2,4 on ties), 读者单位, 索书号
    // (classcode/zch with the mark), 正题名, 责任说明, 借阅次数; at most N
    // rows. An empty unit or class means all; the class is a prefix of the
    // call number, in capitals. N is read as a signed 16-bit number.
    static bool procjhphb(Connection &c, const QString &unit, const QString &places, const QDate &first,
                          const QDate &last, const QString &classLetter, ReportData *rows, QString *error);
    // Readers ranked by loans: bc, name, readerclass, readunit, jycishu;
    // the type "全部" means every type. N is a whole number.
    static bool procdzjyphb(Connection &c, const QString &type, const QString &places, const QDate &first,
                            const QDate &last, ReportData *rows, QString *error);
    // "[" reason "]", a line break and the request to check the input.
    static QString failureMessage(const QString &reason);

    // The choices of the windows: the units and types readers have, the
    // main classes of the classification table, one letter each ("A 马列主义…";
    // the second-level classes the table also holds are not offered).
    static bool units(Connection &c, QStringList *out, QString *error);
    static bool readerTypes(Connection &c, QStringList *out, QString *error);
    static bool classes(Connection &c, QStringList *out, QString *error);

    // "图书借阅排行榜" and "读者借阅排行榜"; the reader ranking prints the
    // two days it was run for.
    static Report bookReport();
    static Report readerReport(const QDate &first, const QDate &last);
};

// The loan history of JylsQueryFrm.
class LoanHistory {
public:
    enum Kind { Copy = 0, Reader = 17 };
    // Every current ("在借") and returned ("已还") loan of the copy or the
    // reader, in lending order: 标志, barcode, readercode, orderdate,
    // backdate, operater. The code is given twice, as the call always had
    // it; the first is looked up.
    static bool procjylstj(Connection &c, int kind, const QString &code, const QString &code2, ReportData *rows,
                           QString *error);
    // The name of a reader; false with *error when the statement fails or
    // there is no such reader.
    static bool readerName(Connection &c, const QString &code, QString *name, QString *error);
    // The fourteen catalogue values of a copy that is neither lost nor
    // written off (call number, title, …, subject words), as text; false
    // when there is none or the statement fails.
    static bool bookDetails(Connection &c, const QString &barcode, QStringList *values);
    // "单册图书或单个读者借阅历史统计": the title reads code + "读者"/"图书" +
    // "借阅历史统计表".
    static Report report(const QString &code, bool reader);
};

} // namespace korvel::circulation
