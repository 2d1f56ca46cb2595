// SearchDesk's banded reports, each on the paper it names: printed from its
// preview, the preview, the printer dialog and the PDF hold that paper, no
// column reaches beyond it, and the longest value of its rightmost bounded
// column is printed whole.
#include "search/titlesearch.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::search;
using namespace korvel::test;

TEST(SearchDeskReportPapers, EachReportPrintsWholeOnItsPaper)
{
    const QVariant count = 99999;
    expectEachOnItsPaper({
        {"图书检索一览表", TitleSearch::report(QStringLiteral("青萝市图书馆")), kA4Portrait, {{"bookcounts", count}}},
    });
}
