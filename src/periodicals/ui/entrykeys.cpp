#include "periodicals/ui/entrykeys.h"
#include "common/ui/boxfocus.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace korvel::periodicals {

EntryKeys::EntryKeys(QWidget *window) : QObject(window), m_window(window) {}

void EntryKeys::addBox(QLineEdit *box, std::function<void()> onLeave)
{
    box->installEventFilter(this);
    m_leave.insert(box, std::move(onLeave));
}

void EntryKeys::addCombo(QComboBox *combo, std::function<void()> onLeave)
{
    combo->installEventFilter(this);
    m_leave.insert(combo, std::move(onLeave));
    if (QLineEdit *edit = combo->lineEdit()) {
        edit->installEventFilter(this);
        m_owner.insert(edit, combo);
    }
}

bool EntryKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // As a Tab would: on to the next control in tab order.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(m_owner.value(watched, watched), &tab);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (auto *box = qobject_cast<QLineEdit *>(watched); box && !m_owner.contains(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut: {
        if (m_leaving || m_owner.contains(watched) || !leavesBox(event))
            break;
        const std::function<void()> leave = m_leave.value(watched);
        if (leave) {
            m_leaving = true;
            leave();
            m_leaving = false;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QString trimBox(QLineEdit *box)
{
    const QString text = box->text().trimmed();
    if (text != box->text())
        box->setText(text);
    return text;
}

} // namespace korvel::periodicals
