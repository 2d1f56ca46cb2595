// RecDesk's list grids hold their captions and their longest values whole in
// the fonts of a desk PC.
#include "recordfiles/ui/frmdaoru.h"
#include "recordfiles/ui/tlklistfrm.h"
#include "recordfiles/ui/zsklistfrm.h"
#include "support/dbtest.h"
#include "support/gridfit.h"

using namespace korvel;

namespace {
class RecDeskGridTest : public korvel::test::DbTest {};
} // namespace

TEST_P(RecDeskGridTest, EveryListDrawsItsCaptionsAndLongestValuesWhole)
{
    test::expectGridsWhole({
        {"书目浏览", [] { return new recordfiles::ZSKListFrm; }},
        {"套录库", [] { return new recordfiles::TLKListFrm; }},
        {"数据导入", [] { return new recordfiles::frmDaoru; }},
    });
}

KORVEL_DB_TESTS(RecDeskGridTest);
