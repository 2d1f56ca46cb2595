// CircDesk's banded reports, each on the paper it names: printed from its
// preview, the preview, the printer dialog and the PDF hold that paper, no
// column reaches beyond it, and the longest value of its rightmost column
// is printed whole. (The page forms of the period reports print without a
// dialog: test_periodreportforms.)
#include "circulation/desk/loanquery.h"
#include "circulation/losses/writeoffs.h"
#include "circulation/readers/loanrules.h"
#include "circulation/readers/readerlist.h"
#include "circulation/reports/overdue.h"
#include "circulation/reservations/reservations.h"
#include "circulation/statistics/circstats.h"
#include "circulation/statistics/rankings.h"
#include "circulation/statistics/traffic.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::circulation;
using namespace korvel::test;

TEST(CircDeskReportPapers, EachReportPrintsWholeOnItsPaper)
{
    const QVariant date = kLongestDate, amount = kLongestAmount, count = 99999, barcode = kLongestBarcode;
    expectEachOnItsPaper({
        {"预约到书通知", Reservations::noticeReport(), kA4Landscape, {{"oldtime", date}, {"barcode", barcode}}},
        {"好书推荐", Reservations::goodBookReport(), kA4Landscape, {{"pubdate", QStringLiteral("2026-12-17")}, {"isbn", kLongestIsbn}}},
        {"借还历史", CirculationStats::report(StatKind::History), kA4Landscape, {{"backdate", date}, {"barcode", barcode}}},
        {"借书情况", CirculationStats::report(StatKind::Current), kA4Portrait, {{"yhdate", date}, {"barcode", barcode}}},
        {"罚款统计", CirculationStats::report(StatKind::Fines), kA4Portrait, {{"opratedate", date}, {"sfmoney", amount}, {"barcode", barcode}}},
        {"丢失图书", CirculationStats::report(StatKind::Lost), kA4Portrait, {{"outdate", date}, {"price", amount}, {"barcode", barcode}}},
        {"流通量 读者", TrafficCounts::report(TrafficGrouping::Reader), kA4Portrait, {{"hscount", count}}},
        {"流通量 单位", TrafficCounts::report(TrafficGrouping::Unit), kA4Portrait, {{"hscount", count}}},
        {"流通量 类型", TrafficCounts::report(TrafficGrouping::Type), kA4Portrait, {{"hscount", count}}},
        {"流通量 书名", TrafficCounts::report(TrafficGrouping::Title), kA4Portrait, {{"hscount", count}}},
        {"流通量 单册", TrafficCounts::report(TrafficGrouping::Copy), kA4Portrait, {{"hscount", count}, {"itemkey", barcode}}},
        {"图书借阅排名", LoanRankings::bookReport(), kA4Portrait, {{"借阅次数", count}}},
        {"读者借阅排名", LoanRankings::readerReport(QDate(2026, 1, 1), QDate(2026, 12, 31)), kA4Portrait, {{"jycishu", count}}},
        {"读者借阅历史", LoanHistory::report(QStringLiteral("R1"), true), kA4Portrait, {{"backdate", date}, {"barcode", barcode}}},
        {"图书借阅历史", LoanHistory::report(QStringLiteral("B1"), false), kA4Portrait, {{"backdate", date}, {"barcode", barcode}}},
        {"注销登记", WriteOffs::ledgerReport(QStringLiteral("注销图书登记表")), kA4Portrait, {{"price", amount}, {"barcode", barcode}}},
        {"读者名单", ReaderList::printReport(), kA4Portrait, {{"term", date}}},
        {"流通参数", ltcsPrint(), kA4Landscape, {{"lost", amount}}},
        {"借阅查询", LoanQuery::report(), kA4Portrait, {{"yhdate", date}, {"barcode", barcode}}},
        {"借书超期统计表", OverdueLoans::listReport(), kA4Portrait, {{"cqday", count}, {"yhdate", date}, {"barcode", barcode}}},
        {"催还单 个人", OverdueLoans::noticeReport(QStringLiteral("readercode")), kA4Portrait, {{"yhdate", date}, {"barcode", barcode}}},
        {"催还单 集体", OverdueLoans::noticeReport(QStringLiteral("readunit")), kA4Portrait, {{"yhdate", date}, {"barcode", barcode}}},
    });
}
