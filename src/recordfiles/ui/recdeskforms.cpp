#include "recordfiles/ui/recforms.h"
#include "recordfiles/ui/tlklistfrm.h"
#include "recordfiles/ui/zsklistfrm.h"
#include "cataloguing/editor/ui/frmmessage.h"
#include "common/ui/uiseam.h"
#include "marcfiles/ui/frmcutfile.h"
#include "marcfiles/ui/frmunionfile.h"

namespace korvel::recordfiles {

namespace {

// RecDesk's look, with its report window "报告清单" (saving replaces errorlog.txt).
marcfiles::MarcFileWindowSetup recDeskSetup()
{
    marcfiles::MarcFileWindowSetup setup;
    setup.look = marcfiles::MarcFileWindowSetup::Look::RecDesk;
    setup.showReport = [](QWidget *parent, const QString &text) {
        FrmMessage report(parent, FrmMessage::Variant::RecDesk);
        report.setReport(text);
        ui().execDialog(&report);
    };
    return setup;
}

} // namespace

void registerRecDeskForms()
{
    FormRegistry &forms = recForms();
    forms.registerForm(QStringLiteral("ZSKListFrm"), [](QWidget *parent, int) -> QWidget * {
        return new ZSKListFrm(parent);
    });
    forms.registerForm(QStringLiteral("TLKListFrm"), [](QWidget *parent, int) -> QWidget * {
        return new TLKListFrm(parent);
    });
    forms.registerForm(QStringLiteral("frmCutFile"), [](QWidget *parent, int) -> QWidget * {
        return new marcfiles::frmCutFile(recDeskSetup(), parent);
    });
    forms.registerForm(QStringLiteral("frmUnionFile"), [](QWidget *parent, int) -> QWidget * {
        return new marcfiles::frmUnionFile(recDeskSetup(), parent);
    });
}

} // namespace korvel::recordfiles
