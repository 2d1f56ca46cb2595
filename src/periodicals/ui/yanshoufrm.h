#pragma once
#include "periodicals/checkin.h"
#include "periodicals/ui/entrywindow.h"

class QComboBox;
class QLineEdit;

namespace korvel::periodicals {

// The check-in window "期刊验收管理(添加)/(修改)": finds this year's
// subscription by order number, ISSN or title, and records an issue of it
// (a second delivery of a label adds its copies), or edits one issue that a
// browser hands over. A window made in mode "A" starts with today's date and
// the location list; in any other mode it starts empty.
class YanShoufrm : public PeriodicalEntryWindow {
    Q_OBJECT
public:
    explicit YanShoufrm(const QString &mode = QStringLiteral("A"), QWidget *parent = nullptr);

    void loadEditdata() override;

    QLineEdit *box(int index) const { return m_text[index]; }
    QComboBox *location() const { return m_place; }

    // Leaving a subscription box (0 order number, 1 ISSN, 2 title).
    void lookupSubscription(int index);
    // The title pick list under the title box (mode "A" only).
    void showTitleList() override;

protected:
    bool writeEntry() override;
    void readyForMore() override;

private:
    void leaveDate();
    void leaveCopies();
    bool checkInput();
    bool checkInIssue();
    bool updateIssue();
    IssueEntry entry() const;

    qint64 m_qkid = 0; // the subscription the last lookup found
    bool m_changed[3] = {};
    QLineEdit *m_text[7] = {};
    QComboBox *m_place = nullptr;
};

} // namespace korvel::periodicals
