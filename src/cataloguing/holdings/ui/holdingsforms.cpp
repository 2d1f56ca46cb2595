#include "cataloguing/holdings/ui/holdingsforms.h"
#include "cataloguing/holdings/ui/bmtj1frm.h"
#include "cataloguing/holdings/ui/bmtjfrm.h"
#include "cataloguing/holdings/ui/dcglfrm.h"
#include "cataloguing/workstation/ui/catforms.h"

namespace korvel {

void registerHoldingsForms()
{
    catForms().registerForm(QStringLiteral("DcglFrm"), [](QWidget *parent, int) -> QWidget * {
        return new DcglFrm(parent);
    });
    catForms().registerForm(QStringLiteral("BmtjFrm"), [](QWidget *parent, int) -> QWidget * {
        return new BmtjFrm(parent);
    });
    catForms().registerForm(QStringLiteral("BmTj1Frm"), [](QWidget *parent, int) -> QWidget * {
        return new BmTj1Frm(parent);
    });
}

} // namespace korvel
