#pragma once
#include <QDialog>

class QLineEdit;

namespace korvel::dbkeeper {

// "工作站登录角色的密码": asks the password of the desks' role that a restore
// creates, twice (Text1_0, Text1_1, shown as "*"). "确定" (cmdOK) closes it
// with Accepted once both are filled and alike; "取消" (cmdCancel) and the
// close box with Rejected.
class Rolepassfrm : public QDialog {
    Q_OBJECT
public:
    Rolepassfrm(const QString &role, QWidget *parent = nullptr);

    QString password() const;

private:
    void cmdOK_Click();

    QLineEdit *m_text[2] = {};
};

} // namespace korvel::dbkeeper
