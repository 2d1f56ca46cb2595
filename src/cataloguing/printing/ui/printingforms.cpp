#include "cataloguing/printing/ui/printingforms.h"
#include "cataloguing/printing/ui/frmnewbookprint.h"
#include "cataloguing/printing/ui/frmtushukapianprint.h"
#include "cataloguing/printing/ui/frmzchuselist.h"
#include "cataloguing/printing/ui/frmzskfltj.h"
#include "cataloguing/workstation/ui/catforms.h"

namespace korvel {

void registerPrintingForms()
{
    catForms().registerForm(QStringLiteral("frmNewBookPrint"), [](QWidget *parent, int) -> QWidget * {
        return new FrmNewBookPrint(parent);
    });
    catForms().registerForm(QStringLiteral("frmZSKfltj"), [](QWidget *parent, int) -> QWidget * {
        return new FrmZSKfltj(parent);
    });
    catForms().registerForm(QStringLiteral("frmTuShuKaPianprint"), [](QWidget *parent, int) -> QWidget * {
        return new FrmTuShuKaPianprint(parent);
    });
    catForms().registerForm(QStringLiteral("frm_ZchUseList"), [](QWidget *parent, int) -> QWidget * {
        return new FrmZchUseList(parent);
    });
}

} // namespace korvel
