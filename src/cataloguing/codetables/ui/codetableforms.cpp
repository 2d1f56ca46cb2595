#include "cataloguing/codetables/ui/codetableforms.h"
#include "cataloguing/codetables/ui/bmcsfrm.h"
#include "cataloguing/codetables/ui/publisherfrm.h"
#include "cataloguing/workstation/ui/catforms.h"

namespace korvel {

void registerCodeTableForms()
{
    catForms().registerForm(QStringLiteral("BmcsFrm"), [](QWidget *parent, int page) -> QWidget * {
        auto *form = new BmcsFrm(parent);
        form->Option1_Click(page);
        return form;
    });
    catForms().registerForm(QStringLiteral("publisherfrm"),
                           [](QWidget *parent, int) -> QWidget * { return new publisherfrm(parent); });
}

} // namespace korvel
