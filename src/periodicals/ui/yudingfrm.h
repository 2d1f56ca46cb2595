#pragma once
#include "common/querybuilder.h"
#include "periodicals/subscriptions.h"
#include "periodicals/ui/loadcheckdatafrm.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korvel::periodicals {

// The list of subscription ids the entry form steps through, with a current
// position that may lie before the first (-1) or after the last entry.
struct SubscriptionList {
    QList<qint64> ids;
    int pos = -1;
    bool bof() const { return pos < 0; }
    bool eof() const { return pos >= ids.size(); }
    qint64 current() const { return bof() || eof() ? 0 : ids.at(pos); }
    // Moves forward from the current entry to the one holding id; false
    // (and the position after the last) when there is none.
    bool findForward(qint64 id);
};

// The subscription form "期刊征订管理": one subscription of qk, its change
// marks and save, four navigation buttons over a list of ids, and 增加,
// which starts every new subscription through the duplicate check
// loadCheckDatafrm. Modes (addType): 100 nothing to edit, 10 editing the
// shown subscription, 1 entering a new one, 0 once closed.
class YuDingfrm : public QWidget, public SubscriptionEntry {
    Q_OBJECT
public:
    explicit YuDingfrm(QWidget *parent = nullptr);
    ~YuDingfrm() override;

    // What the subscriptions browser sets before showing the form, and the
    // list it positions before calling moveData.
    void setListFilter(const SqlWhere &where, const QString &orderBy);
    SubscriptionList &Rs() { return m_rs; }
    void moveData();

    int addType() const { return m_addType; }
    qint64 QKIDs() const { return m_qkid; }

    // What the duplicate check does to the form: add mode with empty fields,
    // then the fields it writes (each write marks its field).
    void beginNewSubscription() override;
    void setField(int field, const QString &text) override;
    QString field(int field) const;
    bool changed(int field) const { return m_changed[field]; }
    void focusFirstField() override;

    QLineEdit *textBox(int index) const { return m_text[index]; }
    QComboBox *combo(int index) const { return m_combo[index]; }

    // The buttons.
    void addClick();
    bool saveClick();
    void navigate(int button);

    // Leaving a field in modes 1 and 10: trims and checks it; false when it
    // was refused (the focus goes back).
    bool leaveText(int index);
    bool leaveCombo(int index);

    // The question before leaving a changed subscription: false when the
    // action must stop (the save it asked for was refused).
    bool askToSave();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool validateSubscription();
    bool insertSubscription();
    bool updateSubscription();
    void setMode(int mode);
    void clearMarks();
    void markChanged(int field);
    void openList();
    void loadCombos();
    QStringList fields() const;
    void focusField(int field);

    QLineEdit *m_text[8] = {};
    QComboBox *m_combo[3] = {};
    QPushButton *m_nav[4] = {};
    QPushButton *m_add = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    int m_addType = 100;
    qint64 m_qkid = 0;
    SqlWhere m_where;
    QString m_orderBy;
    SubscriptionList m_rs;
    bool m_changed[kSubscriptionFields] = {};
    bool m_failedSave = false;
    bool m_filling = false;
    bool m_leaving = false;
};

} // namespace korvel::periodicals
