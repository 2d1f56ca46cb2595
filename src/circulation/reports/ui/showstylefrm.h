#pragma once
#include <QDialog>

class QLabel;
class QRadioButton;

namespace korvel {

// "催还单打印设置": asks for the style of the overdue notices and writes it
// into CQListFrm::GroupKey ("readercode" personal, "readunit" collective,
// "" for no print). Closing the dialog any other way than "&N 下一步" is a
// cancel.
class ShowStyleFrm : public QDialog {
    Q_OBJECT
public:
    explicit ShowStyleFrm(QWidget *parent = nullptr);

    void CmdOK_Click();
    void CmdCancel_Click();

protected:
    void done(int result) override;

private:
    void followChoice();

    QRadioButton *m_personal = nullptr;
    QRadioButton *m_collective = nullptr;
    QLabel *m_label = nullptr;
    bool m_chosen = false;
};

} // namespace korvel
