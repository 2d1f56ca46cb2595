// SerialDesk's banded reports, each on the paper it names: printed from its
// preview, the preview, the printer dialog and the PDF hold that paper, no
// column reaches beyond it, and the longest value of its rightmost bounded
// column is printed whole.
#include "periodicals/browserreports.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::periodicals;
using namespace korvel::test;

TEST(SerialDeskReportPapers, EachReportPrintsWholeOnItsPaper)
{
    const QVariant amount = kLongestAmount, count = 99999, date = kLongestDate;
    expectEachOnItsPaper({
        {"征订期刊", qkYDrep(), kA4Portrait, {{"jine", amount}}},
        {"期刊验收统计", qkYSrep(), kA4Portrait, {{"counts", count}}},
        {"分刊登记", qkFKrep(), kA4Portrait, {{"ysdate", date}}},
        {"期刊文章", qkWZrep(QStringLiteral("2026/3《读者》")), kA4Portrait, {}},
        {"期刊文章 全部", qkWZsplitRep(), kA4Portrait, {}},
        {"过期期刊装订", qkZDrep(), kA4Portrait, {{"count", count}}},
    });
}
