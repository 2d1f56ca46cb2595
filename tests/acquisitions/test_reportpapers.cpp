// BuyDesk's banded reports, each on the paper it names: printed from its
// preview, the preview, the printer dialog and the PDF hold that paper, no
// column reaches beyond it, and the longest value of its rightmost bounded
// column is printed whole.
#include "acquisitions/orderprints.h"
#include "acquisitions/statprints.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::acquisitions;
using namespace korvel::test;

TEST(BuyDeskReportPapers, EachReportPrintsWholeOnItsPaper)
{
    const QVariant amount = kLongestAmount, count = 99999, date = kLongestDate;
    expectEachOnItsPaper({
        {"采购定单", orderListReport(QStringLiteral("图书采购定单（1种）")), kA4Landscape, {{"jine", amount}, {"bookcount", count}}},
        {"采购明细统计", receivingDetailReport(), kA4Landscape, {{"count", count}, {"price", amount}, {"ysdate", date}}},
        {"验收传票", acceptanceVoucherReport(), kA4Portrait, {{"jine", amount}}},
        {"书目采购明细", batchDetailReport(), kA4Landscape, {{"counts", count}, {"price", amount}}},
        {"采购类别统计", classStatisticsReport(), kA4Portrait, {{"jine", amount}, {"batch", QStringLiteral("P2026001")}}},
        {"资金 作品分类", fundStatisticReport(FundStatistic::ByClass), kA4Portrait, {{"ysjine", amount}}},
        {"资金 图书来源", fundStatisticReport(FundStatistic::BySupplier), kA4Portrait, {{"ysjine", amount}}},
        {"资金 征订号", fundStatisticReport(FundStatistic::ByOrderNumber), kA4Landscape, {{"ysjine", amount}}},
        {"资金 采购方式", fundStatisticReport(FundStatistic::ByMethod), kA4Landscape, {{"ysjine", amount}}},
        {"资金 作品语种", fundStatisticReport(FundStatistic::ByLanguage), kA4Landscape, {{"ysjine", amount}}},
        {"验收书率", fundStatisticReport(FundStatistic::AcceptanceRate), kA4Portrait, {{"ysjine", amount}}},
        {"付款情况", fundStatisticReport(FundStatistic::Payments), kA4Portrait, {{"ysjine", amount}, {"ystype", amount}}},
    });
}
