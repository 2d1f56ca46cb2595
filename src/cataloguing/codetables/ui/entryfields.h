#pragma once
#include <QObject>

class QLineEdit;

namespace korvel {

// The field behaviour of the code-table and publisher entry dialogs: a box
// selects its whole text when entered, Enter moves on as Tab does, and
// leaving a box trims the blanks at both of its ends.
class EntryFields : public QObject {
    Q_OBJECT
public:
    explicit EntryFields(QObject *parent) : QObject(parent) {}
    // Gives box the behaviour.
    void add(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace korvel
