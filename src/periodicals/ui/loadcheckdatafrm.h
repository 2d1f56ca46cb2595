#pragma once
#include <QDialog>
#include <QPointer>

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace korvel::periodicals {

// The subscription form as the duplicate check fills it (YuDingfrm): a new
// subscription begun, its fields by index (subscriptions.h), the focus on
// its first field.
class SubscriptionEntry {
public:
    virtual ~SubscriptionEntry() = default;
    virtual void beginNewSubscription() = 0;
    virtual void setField(int field, const QString &text) = 0;
    virtual void focusFirstField() = 0;
};

// The duplicate check "期刊征订查询", modal over the subscription form: finds
// subscriptions by ISSN or by title; 新增 starts a new subscription with the
// typed value, 套录 copies the chosen one into a new one, and a search that
// finds nothing starts the new subscription at once.
class loadCheckDatafrm : public QDialog {
    Q_OBJECT
public:
    // form is the subscription form's window, entry its fields.
    loadCheckDatafrm(QWidget *form, SubscriptionEntry *entry);

    // The buttons and the grid's popup menu.
    void search();
    void addNew();
    void copySelected();
    void gridPopup(const QPoint &globalPos);

    QTableWidget *grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void setWidths();
    bool byTitle() const;

    QPointer<QWidget> m_form;
    SubscriptionEntry *m_entry;
    QTableWidget *m_grid;
    QFrame *m_frame;
    QRadioButton *m_issn;
    QRadioButton *m_title;
    QLineEdit *m_text;
    QPushButton *m_buttons[4];
};

} // namespace korvel::periodicals
