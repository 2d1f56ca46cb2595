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
    EntryBoxWatch(QLineEdit *box, std::function<void()> left, EntryBlanks blanks)
        : QObject(box), m_box(box), m_left(std::move(left)), m_blanks(blanks)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && focusMovesBetweenBoxes(event))
            QTimer::singleShot(0, m_box, [box = m_box] { box->selectAll(); });
        if (leavesBox(event)) {
            const QString trimmed = m_box->text().trimmed();
            if (m_blanks == EntryBlanks::Trim && trimmed != m_box->text())
                m_box->setText(trimmed);
            if (m_left)
                m_left();
        }
        return false;
    }

private:
    QLineEdit *m_box;
    std::function<void()> m_left;
    EntryBlanks m_blanks;
};

} // namespace

void watchEntryBox(QLineEdit *box, std::function<void()> left, EntryBlanks blanks)
{
    enterMovesOn(box);
    box->installEventFilter(new EntryBoxWatch(box, std::move(left), blanks));
}

} // namespace korvel
