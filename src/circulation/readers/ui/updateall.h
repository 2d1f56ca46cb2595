#pragma once
#include <QDialog>

class QGroupBox;
class QLineEdit;

namespace korvel::circulation {

// The one-line value dialog of a batch change ("批量修改，请慎重！！！").
// OK with a blank text keeps it open; OK otherwise accepts and keeps the
// text as typed; Cancel and the close box leave the text empty.
class UpdateAll : public QDialog {
    Q_OBJECT
public:
    explicit UpdateAll(QWidget *parent = nullptr);

    // The frame's caption ("批量修改" until the caller sets its own).
    void setPrompt(const QString &caption);
    // The value to write; empty unless the dialog was confirmed.
    QString text() const;

    void Command1_Click();
    void Command2_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QGroupBox *m_frame = nullptr;
    QLineEdit *m_text = nullptr;
};

} // namespace korvel::circulation
