// AdminDesk's list grids hold their captions and their longest values whole in
// the fonts of a desk PC.
#include "admin/ui/frmuserlogin.h"
#include "admin/ui/systemzlfrm.h"
#include "support/dbtest.h"
#include "support/gridfit.h"

using namespace korvel;

namespace {
class AdminDeskGridTest : public korvel::test::DbTest {};
} // namespace

TEST_P(AdminDeskGridTest, EveryListDrawsItsCaptionsAndLongestValuesWhole)
{
    test::expectGridsWhole({
        {"馆藏地址", [] { return new SystemZLfrm(QStringLiteral("馆藏地址")); }},
        {"用户管理", [] { return new FrmUserLogin; }},
    });
}

KORVEL_DB_TESTS(AdminDeskGridTest);
