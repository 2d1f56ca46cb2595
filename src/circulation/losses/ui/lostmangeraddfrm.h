#pragma once
#include "circulation/losses/lostbooks.h"

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace korvel {

// "丢失登记": registers that a reader lost a book on loan (mode "A"), or
// changes the date of a registration (mode "E", opened on a row of the
// list). Modeless; saves are told to the list by signal with the row's key.
class LostMangerAddfrm : public QWidget {
    Q_OBJECT
public:
    // row: the list row to edit (barcode, title, unit, card, name, amount,
    // date), used in mode "E".
    LostMangerAddfrm(const QString &mode, const QStringList &row, QWidget *parent = nullptr);

    QString doLeiBie() const { return m_mode; }
    bool lookedUp() const { return m_lookedUp; }
    // Text1(0) card, 1 name, 2 barcode, 3 title, 4 amount, 5 date.
    QLineEdit *box(int index) const { return m_text[index]; }

    void Text1_LostFocus(int index);
    void pickLoan();
    // 0 save and stay for the next, 1 save and close, 2 close.
    void Command1_Click(int index);

signals:
    // A saved registration as the list shows it: barcode, title, unit,
    // card, name, amount, date as typed.
    void registrationAdded(const QStringList &row);
    // The registration of key now has the date typed.
    void registrationRedated(const circulation::LostKey &key, const QString &date);

private:
    void loadFromList(const QStringList &row);
    void setAddMode();
    bool validateInput();
    bool checkDate();
    void insertRegistration(int button);
    void updateRegistration(int button);
    void warn(const QString &text);
    void clearBoxes(int last);
    void focusBox(int index);
    void lookUpLoan(int index);
    void checkLoan();

    QString m_mode;
    circulation::LostKey m_key;  // the registration an edit changes
    bool m_lookedUp = false;
    QLineEdit *m_text[6] = {};
    QPushButton *m_buttons[3] = {};
    QPushButton *m_pick = nullptr;
};

} // namespace korvel
