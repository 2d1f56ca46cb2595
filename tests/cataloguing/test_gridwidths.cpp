// CatDesk's list grids, and the shared lists it opens, hold their captions
// and their longest values whole in the fonts of a desk PC. The accepted
// orders are read from the database as the list reads them: an order of
// the batch P2026001 with a 13-character ISBN, the longest an order holds.
#include "cataloguing/codetables/ui/bmcsfrm.h"
#include "cataloguing/codetables/ui/publisherfrm.h"
#include "cataloguing/copycat/ui/bmccfrm.h"
#include "cataloguing/editor/ui/frmmarcbm.h"
#include "cataloguing/holdings/ui/bmtjfrm.h"
#include "cataloguing/holdings/ui/dcglfrm.h"
#include "cataloguing/printing/ui/frmtushukapianprint.h"
#include "cataloguing/printing/ui/frmzskfltj.h"
#include "cataloguing/workstation/ui/bmfindfrm.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/cgbmfrm.h"
#include "common/dialect.h"
#include "common/ui/fenleihelp.h"
#include "common/ui/glistfrm.h"
#include "support/dbtest.h"
#include "support/gridfit.h"

#include <memory>

using namespace korvel;

namespace {
class CatDeskGridTest : public korvel::test::DbTest {};
} // namespace

TEST_P(CatDeskGridTest, EveryListDrawsItsCaptionsAndLongestValuesWhole)
{
    exec(QStringLiteral("INSERT INTO cgk (cgkid, batch, zdcode, isbn, bookname, bookcount, ysdate, status) "
                        "VALUES (1, 'P2026001', 'ZD20260001', '9787530000021', '红楼梦', 9999, ?, 1)"),
         {Dialect(backend()).dateParam(QDate(2026, 12, 17))});
    // An order's ISBN is at most 13 characters (cgk.isbn).
    const QMap<QString, QString> orderIsbn{{QStringLiteral("ISBN"), test::kLongestOrderIsbn}};
    const auto titleForm = std::make_shared<BMmangerfrm>();
    test::expectGridsWhole({
        {"采购编目", [] { return new CgbmFrm; }, orderIsbn, true},
        {"图书编目", [] { return new BMmangerfrm; }},
        {"书目查找", [titleForm] { return new BMfindfrm(titleForm.get()); }},
        {"出版社", [] { return new publisherfrm; }},
        {"编目参数", [] { return new BmcsFrm; }},
        {"编目统计", [] { return new BmtjFrm; }},
        {"典藏管理", [] { return new DcglFrm; }},
        {"卡片打印", [] { return new FrmTuShuKaPianprint; }},
        {"馆藏分类统计", [] { return new FrmZSKfltj; }},
        {"预编目查询", [titleForm] { return new BmccFrm(titleForm.get()); }},
        {"MARC编目", [] { return new FrmMarcBm; }},
        {"列表", [] { return new gListfrm; }},
        {"中图法", [] { return new fenleihelp; }},
    });
}

KORVEL_DB_TESTS(CatDeskGridTest);
