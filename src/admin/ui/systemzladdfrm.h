#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel {

class SystemZLfrm;

// The entry dialog of a basic-data list ("<kind>->增加" / "<kind>->修改"):
// adds values one after another, or edits the list's current value. It
// works on the list window that opened it: checks the typed value against
// the list's rows and writes saved values into it.
class SystemZLaddfrm : public QDialog {
    Q_OBJECT
public:
    // doLeiBie: "A" add, "E" edit.
    SystemZLaddfrm(SystemZLfrm *list, const QString &doLeiBie, QWidget *parent = nullptr);

    QString doLeiBie() const { return m_doLeiBie; }
    QLineEdit *text() const { return m_text; }

    // 保存: refuses an empty value, checks it against the list, then saves.
    void Command1_0_Click();
    // False (after its message) when the list shows the value already.
    bool CheckUnique();
    // Inserts the value and adds it to the list; the box empties for the next.
    bool SaveNewEntry();
    // Renames the list's current value; the dialog then turns to adding.
    bool SaveEditedEntry();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void setCaption();

    SystemZLfrm *m_list;
    QString m_doLeiBie;
    QLabel *m_label;
    QLineEdit *m_text;
    QPushButton *m_save;
    QPushButton *m_close;
};

} // namespace korvel
