// SerialDesk's list grids hold their captions and their longest values whole in
// the fonts of a desk PC.
#include "periodicals/ui/serialbrowsers.h"
#include "support/dbtest.h"
#include "support/gridfit.h"

using namespace korvel;

namespace {
class SerialDeskGridTest : public korvel::test::DbTest {};
} // namespace

TEST_P(SerialDeskGridTest, EveryListDrawsItsCaptionsAndLongestValuesWhole)
{
    using namespace korvel::periodicals;
    test::expectGridsWhole({
        {"订购浏览", [] { return new YuDingBrowerfrm; }},
        {"验收浏览", [] { return new YanShouBrowerfrm; }},
        {"分刊浏览", [] { return new qkfkBrowerfrm; }},
        {"分刊查询", [] { return new qkFKbrowerMXfrm; }},
        {"目录浏览", [] { return new qkContentBrowerfrm; }},
        {"目录查询", [] { return new qkContentBrowerMXfrm; }},
        {"装订浏览", [] { return new writeoffBrowerfrm; }},
    });
}

KORVEL_DB_TESTS(SerialDeskGridTest);
