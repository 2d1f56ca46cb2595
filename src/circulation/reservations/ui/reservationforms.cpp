#include "circulation/reservations/ui/reservationforms.h"

#include "circulation/desk/ui/circforms.h"
#include "circulation/reservations/reservations.h"
#include "circulation/reservations/ui/frmfindbook.h"
#include "circulation/reservations/ui/frmgoodbook.h"
#include "circulation/reservations/ui/frmtushuyuyue.h"
#include "circulation/reservations/ui/frmtushuyuyuelist.h"
#include "circulation/reservations/ui/readerpickfrm.h"
#include "circulation/reservations/ui/resgrid.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QPointer>

namespace korvel {

using circulation::Reservations;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
// The one notices report window.
QPointer<ReportPreviewFrm> s_notices;

void tell(const QString &text, QWidget *parent)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Information, kPrompt, parent);
}

} // namespace

void registerReservationForms()
{
    using circulation::PickerMode;
    FormRegistry &forms = circForms();
    forms.registerForm(QStringLiteral("frmWuZhengJieShu"), [](QWidget *parent, int) -> QWidget * {
        return new ReaderPickFrm(PickerMode::NoCard, parent);
    });
    forms.registerForm(QStringLiteral("frmReaderSelect"), [](QWidget *parent, int) -> QWidget * {
        return new ReaderPickFrm(PickerMode::General, parent);
    });
    forms.registerForm(QStringLiteral("frmFindBook"),
                       [](QWidget *parent, int) -> QWidget * { return new FrmFindBook(parent); });
    forms.registerForm(QStringLiteral("frmTushuYuYue"),
                       [](QWidget *parent, int) -> QWidget * { return FrmTushuYuYue::open(parent); });
    forms.registerForm(QStringLiteral("frmTuShuYuyueList"),
                       [](QWidget *parent, int) -> QWidget * { return new FrmTuShuYuyueList(parent); });
    forms.registerForm(QStringLiteral("frmGoodBook"),
                       [](QWidget *parent, int) -> QWidget * { return new FrmGoodBook(parent); });
    forms.registerForm(QStringLiteral("printYuYueOk"), [](QWidget *parent, int) -> QWidget * {
        printYuYueOk(parent);
        return nullptr;
    });
    forms.registerForm(QStringLiteral("clearLapsedHolds"), [](QWidget *parent, int) -> QWidget * {
        clearLapsedHolds(parent);
        return nullptr;
    });
}

void printYuYueOk(QWidget *parent)
{
    const QDate today = SubLib::GetServerDate().date();
    ReportData data;
    if (!resgrid::readLandscapeReport(
            parent, [&](Reservations &r, ReportData *rows) { return r.holdNotices(today, rows); }, &data))
        return;
    if (s_notices)
        s_notices->close();
    s_notices = showReportPreview(parent, Reservations::noticeReport(), std::move(data));
}

ReportPreviewFrm *holdNoticesPreview()
{
    return s_notices;
}

void clearLapsedHolds(QWidget *parent)
{
    if (msgBox(QStringLiteral("确定要清除过期的预约信息吗？"), MsgButtons::YesNo, MsgIcon::Information, kPrompt,
               parent)
        != MsgResult::Yes)
        return;
    const QString error = resgrid::readWith<Reservations>(
        [](Reservations &r) { return r.clearLapsedHolds(SubLib::GetServerDate().date()); });
    if (error.isEmpty())
        tell(QStringLiteral("成功清除过期的预约信息！"), parent);
    else
        tell(QStringLiteral("清除失败，原因如下：\r\n") + error, parent);
}

} // namespace korvel
