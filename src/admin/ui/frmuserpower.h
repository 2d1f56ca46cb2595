#pragma once
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace korvel {

// The rights editor ("权限设置"): the six rights of one user as check boxes,
// plus two always-checked boxes for the programs without a login. 确定 is
// enabled only once the user's row has been read, so a failed read can never
// save all rights as 0.
class FrmUserPower : public QDialog {
    Q_OBJECT
public:
    explicit FrmUserPower(QWidget *parent = nullptr);

    // The userid of the row to edit, set by the opener before dataFormat.
    QString publicUserid;

    // Loads the boxes from the user's row; on a failed read the error is
    // shown and 确定 stays disabled.
    void dataFormat();
    // Saves the six rights; closes on success, stays open after a message otherwise.
    void CmdOk_Click();

private:
    QCheckBox *m_check1[6] = {};
    QCheckBox *m_check2[2] = {};
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace korvel
