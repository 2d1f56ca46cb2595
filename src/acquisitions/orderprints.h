#pragma once
#include "common/querybuilder.h"
#include "common/report/report.h"
#include "common/report/reportdata.h"

#include <QDate>
#include <QString>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::acquisitions {

// One filled print: the run whose rows wait in its work table and the
// number of order lines written (the totals row not counted).
struct PrintRun {
    QString table;
    QString runId;
    qint64 lines = 0;
};

// The order-line prints: the order list (work table printCG) for a find
// condition, for one supplier or for a range of order dates, and the
// receiving detail (printMX). A fill writes the lines and a "合  计" row
// under a run id of its own in one transaction (nothing stays when it
// fails); the read-back gives exactly that run's rows in the order they
// were written and removes them, so prints of several workstations never
// mix. Amounts are read as whole fen (Money), totals summed in fen. A
// failure gives nullopt with errorText() set.
class OrderPrints {
public:
    explicit OrderPrints(Connection &conn) : m_conn(conn) {}

    // The lines of every status that a WHERE text selects (empty, or
    // " Where …" with values bound in order), in the order of orderBy
    // (empty or " Order By …").
    std::optional<PrintRun> fillOrderList(const SqlWhere &where, const QString &orderBy);
    // The lines of one supplier (compared exactly), by cgkid.
    std::optional<PrintRun> fillOrderListBySupplier(const QString &supplier);
    // The lines ordered from one day to another, both included, by order
    // date; a reversed range gives no line.
    std::optional<PrintRun> fillOrderListByDates(const QDate &from, const QDate &to);
    // The received lines (status other than 0) that a WHERE text selects,
    // the receiving date as yyyy/mm/dd.
    std::optional<PrintRun> fillReceivingDetail(const SqlWhere &where, const QString &orderBy);

    // The suppliers of the order lines (distinct bookfrom), NULL as "".
    std::optional<QStringList> suppliers();

    // The rows of a run (the fields its report binds), then the run's rows
    // are removed; removed too when the read fails.
    std::optional<ReportData> readBack(const PrintRun &run);

    QString errorText() const { return m_error; }

private:
    std::optional<PrintRun> fill(const QString &table, const QString &insert, const QVariantList &values,
                                 const QString &totals);
    bool run(const QString &sql, const QVariantList &values, QSqlQuery *out = nullptr);

    Connection &m_conn;
    QString m_error;
};

// The order list's title for a number of lines: "图书采购定单（N种）".
QString orderListTitle(qint64 lines);

// The order list report (A4 landscape, 宋体): title, column captions
// 书名 出版社 出版日期 价格 征订号 册数 金额, the title and publisher boxes
// two lines high, the date and "页码：" with the page number at the foot.
Report orderListReport(const QString &title);
// The receiving detail "图书采购明细统计表" (A4 landscape, 宋体): 验收日期 书名
// 著者 出版社 图书来源 价格 册数, title, publisher and supplier two lines high.
Report receivingDetailReport();

} // namespace korvel::acquisitions
