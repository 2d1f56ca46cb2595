#include "common/ui/boxfocus.h"

#include <QFocusEvent>

namespace korvel {

bool focusMovesBetweenBoxes(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

bool leavesBox(const QEvent *event)
{
    return event->type() == QEvent::FocusOut && focusMovesBetweenBoxes(event);
}

} // namespace korvel
