// SearchDesk's list grids hold their captions and their longest values whole in
// the fonts of a desk PC.
#include "search/ui/zsklistfrm.h"
#include "support/dbtest.h"
#include "support/gridfit.h"

using namespace korvel;

namespace {
class SearchDeskGridTest : public korvel::test::DbTest {};
} // namespace

TEST_P(SearchDeskGridTest, EveryListDrawsItsCaptionsAndLongestValuesWhole)
{
    test::expectGridsWhole({
        {"检索结果", [] { return new search::ZSKListFrm; }},
    });
}

KORVEL_DB_TESTS(SearchDeskGridTest);
