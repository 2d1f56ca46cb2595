#include "common/ui/textguard.h"

#include "common/textcheck.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include <memory>

namespace korvel {

namespace {

int controlCount(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        n += isRefusedControlChar(c) ? 1 : 0;
    return n;
}

// Sits on the box as its validator. QLineEdit asks it about every change;
// it judges only the changes the user makes (while a user event for the
// box is being handled) and compares them with the text before the change,
// so a box that the program filled with a long text can still be edited
// and left.
class GuardValidator : public QValidator {
public:
    explicit GuardValidator(QLineEdit *box) : QValidator(box), m_box(box), m_before(box->text())
    {
        // A change ends the user's part of an event: what a handler then
        // puts into the box is the program's.
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) {
            m_before = text;
            m_userEvent = false;
        });
        box->installEventFilter(this);
    }

    int limit = 0;

    State validate(QString &input, int &pos) const override
    {
        if (!m_userEvent || input == m_before)
            return Acceptable;
        if (controlCount(input) > controlCount(m_before)) {
            announceRefusal();
            return Invalid;
        }
        if (limit > 0 && input.size() > limit && input.size() > m_before.size()) {
            // Keep what fits of the inserted part, as setMaxLength would.
            qsizetype prefix = 0;
            const qsizetype common = qMin(input.size(), m_before.size());
            while (prefix < common && input.at(prefix) == m_before.at(prefix))
                ++prefix;
            qsizetype suffix = 0;
            while (suffix < common - prefix
                   && input.at(input.size() - 1 - suffix) == m_before.at(m_before.size() - 1 - suffix))
                ++suffix;
            const qsizetype inserted = input.size() - prefix - suffix;
            const qsizetype room = qMax<qsizetype>(0, qMax<qsizetype>(limit, m_before.size())
                                                          - (input.size() - inserted));
            if (room == 0 && inserted > 0 && input.size() - inserted >= m_before.size())
                return Invalid;
            input = input.left(prefix) + input.mid(prefix, qMin(inserted, room)) + input.right(suffix);
            pos = int(prefix + qMin(inserted, room));
        }
        return Acceptable;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ContextMenu:
            if (watched == m_box) {
                showContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
                return true;
            }
            break;
        case QEvent::FocusOut:
            m_userEvent = false;
            break;
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::ShortcutOverride:
            markUserEvent();
            break;
        default:
            break;
        }
        return QValidator::eventFilter(watched, event);
    }

private:
    // The box's own menu through the seam, so that its 粘贴 counts as the user's.
    void showContextMenu(const QPoint &pos)
    {
        const std::unique_ptr<QMenu> standard(m_box->createStandardContextMenu());
        QStringList items;
        QList<QAction *> actions;
        for (QAction *a : standard->actions()) {
            if (!a->isVisible())
                continue;
            if (a->isSeparator()) {
                if (!items.isEmpty() && items.constLast() != QLatin1String("-")) {
                    items << QStringLiteral("-");
                    actions << nullptr;
                }
            } else if (a->isEnabled()) {
                items << a->text();
                actions << a;
            }
        }
        if (!items.isEmpty() && items.constLast() == QLatin1String("-")) {
            items.removeLast();
            actions.removeLast();
        }
        if (items.isEmpty())
            return;
        const int chosen = ui().popupMenu(m_box, items, pos);
        if (QAction *a = actions.value(chosen - 1)) {
            markUserEvent();
            a->trigger();
        }
    }

    // The change that follows belongs to the user: until the text changes,
    // the box loses the focus or control returns to the event loop (or a
    // nested one runs, as a message box's does).
    void markUserEvent()
    {
        m_userEvent = true;
        if (!m_clearPending) {
            m_clearPending = true;
            QTimer::singleShot(0, this, [this] {
                m_userEvent = false;
                m_clearPending = false;
            });
        }
    }

    void announceRefusal() const
    {
        if (m_announcePending)
            return;
        m_announcePending = true;
        QPointer<QLineEdit> box = m_box;
        QTimer::singleShot(0, const_cast<GuardValidator *>(this), [this, box] {
            m_announcePending = false;
            msgBox(refusedInputMessage(), MsgButtons::Ok, MsgIcon::Information, QStringLiteral("操作提示"),
                   box ? box->window() : nullptr);
        });
    }

    QLineEdit *m_box;
    QString m_before;
    bool m_userEvent = false;
    bool m_clearPending = false;
    mutable bool m_announcePending = false;
};

GuardValidator *guardOf(const QLineEdit *box)
{
    return box ? dynamic_cast<GuardValidator *>(const_cast<QValidator *>(box->validator())) : nullptr;
}

class ApplicationGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                guardTextBox(box);
        return false;
    }
};

} // namespace

void installTextGuard(QApplication &app)
{
    static QPointer<ApplicationGuard> installed;
    if (installed)
        return;
    installed = new ApplicationGuard(&app);
    app.installEventFilter(installed);
    for (QWidget *w : QApplication::allWidgets())
        if (auto *box = qobject_cast<QLineEdit *>(w))
            guardTextBox(box);
}

void guardTextBox(QLineEdit *box)
{
    // A box with a validator of its own keeps it.
    if (!box || box->validator())
        return;
    box->setValidator(new GuardValidator(box));
}

void setTypingLimit(QLineEdit *box, int limit)
{
    guardTextBox(box);
    if (GuardValidator *g = guardOf(box))
        g->limit = limit;
}

int typingLimit(const QLineEdit *box)
{
    const GuardValidator *g = guardOf(box);
    return g ? g->limit : 0;
}

} // namespace korvel
