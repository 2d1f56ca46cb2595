#include "circulation/statistics/ui/statforms.h"

#include "circulation/desk/ui/circforms.h"
#include "circulation/statistics/ui/rangeforms.h"
#include "circulation/statistics/ui/rankingforms.h"

namespace korvel {

void registerStatisticsForms()
{
    FormRegistry &forms = circForms();
    forms.registerForm(QStringLiteral("LttjFrm"), [](QWidget *parent, int) -> QWidget * { return new LttjFrm(parent); });
    forms.registerForm(QStringLiteral("FkTjFrm"), [](QWidget *parent, int) -> QWidget * { return new FkTjFrm(parent); });
    forms.registerForm(QStringLiteral("LtCountFrm"),
                       [](QWidget *parent, int) -> QWidget * { return new LtCountFrm(parent); });
    forms.registerForm(QStringLiteral("frmtsjh"), [](QWidget *parent, int) -> QWidget * { return new frmtsjh(parent); });
    forms.registerForm(QStringLiteral("dzjyphbFrm"),
                       [](QWidget *parent, int) -> QWidget * { return new dzjyphbFrm(parent); });
    forms.registerForm(QStringLiteral("JylsQueryFrm"),
                       [](QWidget *parent, int) -> QWidget * { return new JylsQueryFrm(parent); });
}

} // namespace korvel
