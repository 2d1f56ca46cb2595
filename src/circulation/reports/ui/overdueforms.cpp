#include "circulation/reports/ui/overdueforms.h"

#include "circulation/desk/ui/circforms.h"
#include "circulation/reports/ui/chaoqifrm.h"
#include "circulation/reports/ui/cqtjfrm.h"

namespace korvel {

void registerOverdueForms()
{
    circForms().registerForm(QStringLiteral("ChaoQifrm"),
                             [](QWidget *parent, int) -> QWidget * { return new ChaoQifrm(parent); });
    circForms().registerForm(QStringLiteral("CqTjFrm"),
                             [](QWidget *parent, int) -> QWidget * { return new CqTjFrm(parent); });
}

} // namespace korvel
