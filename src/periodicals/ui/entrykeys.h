#pragma once
#include <QHash>
#include <QObject>
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace korvel::periodicals {

// The keys of the periodical entry windows: a text box selects its whole
// text on focus, Enter moves to the next control (from boxes and drop-down
// boxes alike), and leaving a box (not the window) runs its check once.
class EntryKeys : public QObject {
public:
    explicit EntryKeys(QWidget *window);

    void addBox(QLineEdit *box, std::function<void()> onLeave = {});
    void addCombo(QComboBox *combo, std::function<void()> onLeave = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QHash<QObject *, std::function<void()>> m_leave;
    QHash<QObject *, QObject *> m_owner; // a combo's line edit → the combo
    bool m_leaving = false;
};

// Trims a box's text in place; the trimmed text.
QString trimBox(QLineEdit *box);

} // namespace korvel::periodicals
