#pragma once
#include "common/report/report.h"
#include "common/querybuilder.h"
#include "common/report/reportdata.h"

#include <QString>

namespace korvel {

class Connection;
class Dialect;

// The fund statistics (资金统计): per title and copy price, the copies still
// held (neither lost nor written off), their unit price and the amount.
class FundStatistics {
public:
    // The three comma lists for the query-condition dialog: columns,
    // captions and type words.
    static QString fields();
    static QString captions();
    static QString types();

    // The statement for a WHERE fragment and a sort list from the
    // query-condition dialog (without "where" / "order by"; either may be
    // empty; the fragment's "?" placeholders are the statement's only ones).
    // Result fields: zskid, isbn, bookname, ssh, bookcount1, price, amount,
    // catatime; price and amount in whole fen. A title without a
    // distinguishing mark still gets its call number. One row per title and
    // price, ordered by the sort list and then by title and price.
    static QString statement(const Dialect &dialect, const QString &where, const QString &orderby);

    // Runs the statement with the fragment's values bound; false with
    // *error when it fails. price and amount come as Money, bookcount1 as a
    // number and the cataloguing date as a date on either backend.
    static bool run(Connection &conn, const SqlWhere &where, const QString &orderby, ReportData *data,
                    QString *error = nullptr);

    // The report printZJ: its page header's title is ownerName followed by
    // "资金统计一览表".
    static Report report(const QString &ownerName);
};

} // namespace korvel
