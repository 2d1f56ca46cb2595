// RemoteDesk's list grids hold their captions and their longest values whole in
// the fonts of a desk PC.
#include "zclient/ui/getmarcdate.h"
#include "zclient/ui/outtofile.h"
#include "support/dbtest.h"
#include "support/gridfit.h"

using namespace korvel;

namespace {
class RemoteDeskGridTest : public korvel::test::DbTest {};
} // namespace

TEST_P(RemoteDeskGridTest, EveryListDrawsItsCaptionsAndLongestValuesWhole)
{
    test::expectGridsWhole({
        {"远程检索", [] { return new zclient::getMarcDate; }},
        {"导出", [] { return new zclient::outToFile; }},
    });
}

KORVEL_DB_TESTS(RemoteDeskGridTest);
