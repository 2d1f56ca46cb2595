#include "common/ui/boxfocus.h"

#include "common/ui/listtools.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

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

namespace {

class EntryBoxWatch : public QObject {
public:
    EntryBoxWatch(QLineEdit *box, std::function<void()> left) : QObject(box), m_box(box), m_left(std::move(left)) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_box, [box = m_box] { box->selectAll(); });
        if (leavesBox(event)) {
            const QString trimmed = m_box->text().trimmed();
            if (trimmed != m_box->text())
                m_box->setText(trimmed);
            if (m_left)
                m_left();
        }
        return false;
    }

private:
    QLineEdit *m_box;
    std::function<void()> m_left;
};

} // namespace

void watchEntryBox(QLineEdit *box, std::function<void()> left)
{
    enterMovesOn(box);
    box->installEventFilter(new EntryBoxWatch(box, std::move(left)));
}

} // namespace korvel
