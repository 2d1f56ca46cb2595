#include "acquisitions/app/buydeskforms.h"

#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/ui/buyforms.h"
#include "acquisitions/ui/caigoufindfrm.h"
#include "acquisitions/ui/caigouprintfrm.h"
#include "acquisitions/ui/caigoufrm.h"
#include "acquisitions/ui/cggysfrm.h"
#include "acquisitions/ui/receivingwindows.h"
#include "acquisitions/ui/statprintrun.h"
#include "acquisitions/ui/totalprintfrm.h"
#include "acquisitions/ui/yanshoubrowerfrm.h"

namespace korvel {

void registerBuyForms()
{
    using namespace acquisitions;
    buyForms().registerForm(QStringLiteral("CaiGoufrm"),
                            [](QWidget *parent, int) -> QWidget * { return new CaiGoufrm(parent); });
    buyForms().registerForm(QStringLiteral("cgGYSfrm"),
                            [](QWidget *parent, int) -> QWidget * { return new cgGYSfrm(parent); });
    registerReceivingForms();
    buyForms().registerForm(QStringLiteral("CaiGoufindfrm"),
                            [](QWidget *parent, int) -> QWidget * { return new CaiGoufindfrm(parent); });
    buyForms().registerForm(QStringLiteral("Findfrm"), [](QWidget *parent, int arg) -> QWidget * {
        static const char *const types[] = {"", "print", "totaltotal", "totalmx"};
        auto *f = new BuyFindfrm(parent);
        if (arg >= FindPrint && arg <= FindTotalMx)
            f->doType = f->printType = QString::fromLatin1(types[arg]);
        return f;
    });
    buyForms().registerForm(QStringLiteral("YanShouBrowerfrm"),
                            [](QWidget *parent, int) -> QWidget * { return new YanShouBrowerfrm(parent); });
    buyForms().registerForm(QStringLiteral("totalPrintfrm"),
                            [](QWidget *parent, int) -> QWidget * { return new totalPrintfrm(parent); });
    registerBuyFindReports();
    registerStatReports();
    registerOrderPrintDialogs();
}

} // namespace korvel
