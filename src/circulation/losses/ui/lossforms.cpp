#include "circulation/losses/ui/lossforms.h"

#include "circulation/desk/ui/circforms.h"
#include "circulation/losses/ui/bookoutfrm.h"
#include "circulation/losses/ui/lostmangerfrm.h"

namespace korvel {

void registerLossForms()
{
    circForms().registerForm(QStringLiteral("BookOutFrm"),
                             [](QWidget *parent, int) -> QWidget * { return new BookOutFrm(parent); });
    circForms().registerForm(QStringLiteral("lostMangerfrm"),
                             [](QWidget *parent, int) -> QWidget * { return new LostMangerfrm(parent); });
}

} // namespace korvel
