#pragma once
class QWidget;

namespace korvel {

class ReportPreviewFrm;

// Registers the reservation forms in circForms(): the pickers
// "frmWuZhengJieShu" and "frmReaderSelect", "frmFindBook",
// "frmTushuYuYue", "frmTuShuYuyueList", "frmGoodBook", and the two
// commands "printYuYueOk" and "clearLapsedHolds" (they do their work and
// make no form).
void registerReservationForms();

// "打印预约图书回库通知单": the paper message, then the notices of held
// reserved copies in their preview window (not modal), or
// "没有符合条件的图书！".
void printYuYueOk(QWidget *parent);
// The preview of the last notices (null before, or once closed).
ReportPreviewFrm *holdNoticesPreview();

// "清除过期的预约": asks, then deletes the lapsed holds in one transaction.
void clearLapsedHolds(QWidget *parent);

} // namespace korvel
