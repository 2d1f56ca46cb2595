// BuyDesk's list grids hold their captions and their longest values whole in
// the fonts of a desk PC.
#include "acquisitions/ui/caigoufindfrm.h"
#include "acquisitions/ui/caigouprintfrm.h"
#include "acquisitions/ui/cggysfrm.h"
#include "acquisitions/ui/yanshoubrowerfrm.h"
#include "support/dbtest.h"
#include "support/gridfit.h"

using namespace korvel;

namespace {
class BuyDeskGridTest : public korvel::test::DbTest {};
} // namespace

TEST_P(BuyDeskGridTest, EveryListDrawsItsCaptionsAndLongestValuesWhole)
{
    // An order's ISBN is at most 13 characters (cgk.isbn).
    const QMap<QString, QString> orderIsbn{{QStringLiteral("ISBN"), test::kLongestOrderIsbn}};
    test::expectGridsWhole({
        {"采购打印", [] { return new acquisitions::CaiGouprintfrm; }},
        {"供应商", [] { return new acquisitions::cgGYSfrm; }},
        {"采购查询", [] { return new acquisitions::CaiGoufindfrm; }, orderIsbn},
        {"验收浏览", [] { return new acquisitions::YanShouBrowerfrm; }, orderIsbn},
    });
}

KORVEL_DB_TESTS(BuyDeskGridTest);
