#pragma once
#include "periodicals/checkin.h"
#include "periodicals/ui/serialforms.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korvel::periodicals {

class EntryKeys;

// The check-in window "期刊验收管理(添加)/(修改)": finds this year's
// subscription by order number, ISSN or title, and records an issue of it
// (a second delivery of a label adds its copies), or edits one issue that a
// browser hands over. A window made in mode "A" starts with today's date and
// the location list; in any other mode it starts empty.
class YanShoufrm : public QWidget, public PeriodicalEditWindow {
    Q_OBJECT
public:
    explicit YanShoufrm(const QString &mode = QStringLiteral("A"), QWidget *parent = nullptr);

    QString doLeiBie() const override { return m_mode; }
    void setDoLeiBie(const QString &mode) override { m_mode = mode; }
    qint64 editId() const override { return m_fkid; }
    void setEditId(qint64 id) override { m_fkid = id; }
    void loadEditdata() override;

    QLineEdit *box(int index) const { return m_text[index]; }
    QComboBox *location() const { return m_place; }

    // Leaving a subscription box (0 order number, 1 ISSN, 2 title).
    void lookupSubscription(int index);
    // The title pick list under the title box (mode "A" only).
    void showTitleList();
    // "&A 保存增加" (addMore) and "&S  保存"; false when nothing was saved.
    bool save(bool addMore);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void leaveDate();
    void leaveCopies();
    bool checkInput();
    bool checkInIssue(bool addMore);
    bool updateIssue(bool addMore);
    void reset();
    void finishSave(bool addMore);
    IssueEntry entry() const;
    QString currentYear() const;

    QString m_mode;
    qint64 m_fkid = 0;
    qint64 m_qkid = 0; // the subscription the last lookup found
    bool m_changed[3] = {};
    QLineEdit *m_text[7] = {};
    QComboBox *m_place = nullptr;
    QPushButton *m_buttons[3] = {};
    QToolButton *m_list = nullptr;
    EntryKeys *m_keys = nullptr;
};

} // namespace korvel::periodicals
