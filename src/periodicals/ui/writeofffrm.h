#pragma once
#include "periodicals/binding.h"
#include "periodicals/ui/serialforms.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace korvel::periodicals {

class EntryKeys;

// The binding window "期刊装订管理(添加)/(修改)": a binding of back issues of
// one title and year, with months and copies proposed from the check-ins,
// or one binding that the bindings browser hands over for editing. The
// year, months, count and date are masked boxes (lDate_0 to lDate_3).
class writeofffrm : public QWidget, public PeriodicalEditWindow {
    Q_OBJECT
public:
    explicit writeofffrm(const QString &mode = QStringLiteral("A"), QWidget *parent = nullptr);

    QString doLeiBie() const override { return m_mode; }
    void setDoLeiBie(const QString &mode) override { m_mode = mode; }
    qint64 editId() const override { return m_gqid; }
    void setEditId(qint64 id) override { m_gqid = id; }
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
    void showTitleList();
    // "&A 保存增加" (addMore) and "&S  保存"; false when nothing was saved.
    bool save(bool addMore);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum Masked { Year, Months, Count, Date };
    void lookup(int leftBox);
    bool checkInput(BindingEntry *entry);
    void reset();
    void finishSave(bool addMore);
    void refuse(QWidget *box, const QString &message);

    QString m_mode;
    qint64 m_gqid = 0;
    bool m_yearChanged = false;
    bool m_titleChanged = false;
    QLineEdit *m_masked[4] = {};
    QLineEdit *m_text[2] = {};
    QComboBox *m_place = nullptr;
    QPushButton *m_buttons[3] = {};
    QToolButton *m_list = nullptr;
    EntryKeys *m_keys = nullptr;
};

} // namespace korvel::periodicals
