// RecDesk's banded reports, each on the paper it names: printed from its
// preview, the preview, the printer dialog and the PDF hold that paper, no
// column reaches beyond it, and the longest value of its rightmost bounded
// column is printed whole.
#include "recordfiles/catalogueviews.h"
#include "support/fakeui.h"
#include "support/reportpaper.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::recordfiles;

using namespace korvel::test;

TEST(RecDeskReportPapers, EachReportPrintsWholeOnItsPaper)
{
    const QVariant count = 99999;
    expectEachOnItsPaper({
        {"图书检索一览表", ZskExportList::report(), kA4Portrait, {{"bookcount", count}}},
    });
}
