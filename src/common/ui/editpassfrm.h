#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace korvel {

// The change-password dialog ("修改口令"): the logged-in user (gOperatorName)
// changes his own password in LibUse. Shown modally through ui().execDialog
// or modeless; every showing starts with empty boxes. On success it closes
// with Accepted; on the deleted-user case it closes with Rejected; any other
// stop leaves it open with its input.
class EditPassFrm : public QDialog {
    Q_OBJECT
public:
    explicit EditPassFrm(QWidget *parent = nullptr);

    // The OK action (CmdOk).
    void changePassword();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setBoxColour(QLineEdit *box, bool focused);

    QLineEdit *m_text[3] = {};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace korvel
