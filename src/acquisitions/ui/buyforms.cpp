#include "acquisitions/ui/buyforms.h"
#include "acquisitions/ui/caigoufrm.h"
#include "acquisitions/ui/cggysfrm.h"
#include "acquisitions/ui/receivingwindows.h"

namespace korvel {

FormRegistry &buyForms()
{
    static FormRegistry registry;
    return registry;
}

void registerBuyForms()
{
    using namespace acquisitions;
    buyForms().registerForm(QStringLiteral("CaiGoufrm"),
                            [](QWidget *parent, int) -> QWidget * { return new CaiGoufrm(parent); });
    buyForms().registerForm(QStringLiteral("cgGYSfrm"),
                            [](QWidget *parent, int) -> QWidget * { return new cgGYSfrm(parent); });
    registerReceivingForms();
}

} // namespace korvel
