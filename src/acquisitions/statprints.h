#pragma once
#include "common/querybuilder.h"
#include "common/report/report.h"
#include "common/report/reportdata.h"

#include <QString>
#include <optional>

namespace korvel {
class Connection;
}

namespace korvel::acquisitions {

// The statistics of received and ordered lines, each filled into its work
// table under a run id of its own in one transaction and read back in the
// order written (then removed), so that two desks never mix their rows.
// Figures are computed by one grouped statement per figure set; amounts are
// whole fen; rates are percentages with two decimals computed from whole
// numbers, empty when there is nothing to divide by.
enum class StatShape {
    Voucher,      // printYStotal: batch, bookfrom, typecount, counts, jine
    BatchDetail,  // printYSmx: batch, bookname, author, publisher, price, counts
    Classes,      // printLeiBie: type, batch, bookfrom, typecount, count, jine
    Money,        // printTotalJE: amounts ordered and received
    Rates,        // printTotalJE: arrival rates in ydjine and ysjine
    Payments,     // printTotalJE: amount due, paid, payment rate in ystype
};

struct StatRun {
    StatShape shape = StatShape::Money;
    QString runId;
};

// The statistics that the find form's printType names (besides "totaltotal",
// the class statistics).
enum class FundStatistic { ByClass, BySupplier, ByOrderNumber, ByMethod, ByLanguage, AcceptanceRate, Payments };
std::optional<FundStatistic> fundStatisticOf(const QString &printType);

// The clause of the received lines of a find condition (" Where …" or
// empty): " Where (C) And status<>0", or " Where status<>0".
SqlWhere receivedWhere(const SqlWhere &where);

class StatPrints {
public:
    explicit StatPrints(Connection &conn) : m_conn(conn) {}

    // The acceptance voucher of the lines a WHERE text selects: per batch and
    // supplier the titles (distinct non-null bookname), copies and money,
    // headed "第 <batch> 批采购验收传票", by batch and then supplier.
    std::optional<StatRun> fillAcceptanceVoucher(const SqlWhere &where);
    // The batch detail: per batch, title, author, publisher and accepted
    // price the copies, headed "第 <batch> 批书目采购明细表".
    std::optional<StatRun> fillBatchDetail(const SqlWhere &where);
    // The class statistics of received lines: per class (first letter of
    // the class number; none or empty is "其它") its batch-and-supplier
    // lines and a "合计" line; the heading "<key>：<name>》" takes the name
    // from `type`, or the key itself when `type` has no row for it.
    std::optional<StatRun> fillClassStatistics(const SqlWhere &where);
    // One of the seven fund statistics.
    std::optional<StatRun> fillFundStatistic(FundStatistic which, const SqlWhere &where);

    // The rows of a run in the order written, then the run's rows are
    // removed (also when the read fails).
    std::optional<ReportData> readBack(const StatRun &run);

    QString errorText() const { return m_error; }

private:
    bool run(const QString &sql, const QVariantList &values, QSqlQuery *out = nullptr);
    bool insertRows(const QString &table, const QStringList &columns, const QString &runId,
                    const QList<QVariantList> &rows);
    // Writes the rows under a new run id in one transaction.
    std::optional<StatRun> write(StatShape shape, const QStringList &columns, const QList<QVariantList> &rows);
    std::optional<StatRun> fillTotals(FundStatistic which, const SqlWhere &where);

    Connection &m_conn;
    QString m_error;
};

// The report designers.
Report acceptanceVoucherReport();  // printYStotal, A4 portrait
Report batchDetailReport();        // printYSmx, A4 landscape, titles grow
Report classStatisticsReport();    // printLeibie, A4 portrait
// printJinECB, printJinEYFZ, printJinELV or printTotalJine by statistic;
// the first column of the first two is captioned by the title.
Report fundStatisticReport(FundStatistic which);
// The run-time title ("作品分类" …; empty for the rates and payments), the
// preview caption and whether the paper is landscape.
QString fundStatisticTitle(FundStatistic which);
QString fundStatisticCaption(FundStatistic which);
bool fundStatisticLandscape(FundStatistic which);
// "printJinECB", "printJinEYFZ", "printJinELV" or "printTotalJine".
QString fundStatisticDesigner(FundStatistic which);

} // namespace korvel::acquisitions
