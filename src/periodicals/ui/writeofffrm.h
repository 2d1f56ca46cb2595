#pragma once
#include "periodicals/binding.h"
#include "periodicals/ui/entrywindow.h"

class QComboBox;
class QLineEdit;

namespace korvel::periodicals {

// The binding window "期刊装订管理(添加)/(修改)": a binding of back issues of
// one title and year, with months and copies proposed from the check-ins,
// or one binding that the bindings browser hands over for editing. The
// year, months, count and date are masked boxes (lDate_0 to lDate_3).
class writeofffrm : public PeriodicalEntryWindow {
    Q_OBJECT
public:
    explicit writeofffrm(const QString &mode = QStringLiteral("A"), QWidget *parent = nullptr);

    void loadEditdata() override;

    QLineEdit *masked(int index) const { return m_masked[index]; }
    QLineEdit *box(int index) const { return m_text[index]; }
    QComboBox *location() const { return m_place; }

    // Leaving the boxes.
    void leaveYear();
    void leaveTitle();
    void leaveMonths();
    void leaveCount();
    void leaveDate();
    void showTitleList() override;

protected:
    bool writeEntry() override;
    void readyForMore() override;

private:
    enum Masked { Year, Months, Count, Date };
    void lookup(int leftBox);
    bool checkInput(BindingEntry *entry);
    void refuse(QWidget *box, const QString &message);

    bool m_yearChanged = false;
    bool m_titleChanged = false;
    QLineEdit *m_masked[4] = {};
    QLineEdit *m_text[2] = {};
    QComboBox *m_place = nullptr;
};

} // namespace korvel::periodicals
