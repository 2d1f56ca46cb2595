#pragma once
// Stand-ins and steps for the tests of the programs' logins and main windows.
#include "common/ui/formregistry.h"
#include "common/ui/loginfrm.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::test {

// A registered stand-in form that counts how often it was made.
struct StandIn {
    int made = 0;
    int lastArg = -1;
    FormRegistry::Factory factory(bool dialog = false)
    {
        return [this, dialog](QWidget *parent, int arg) -> QWidget * {
            ++made;
            lastArg = arg;
            QWidget *w = dialog ? new QDialog(parent) : new QWidget(parent);
            w->setObjectName(QStringLiteral("standIn"));
            return w;
        };
    }
};

// Types a name and a password into a login dialog and presses 登录.
inline void loginWith(LoginFrm &f, const QString &name, const QString &password)
{
    f.findChild<QLineEdit *>(QStringLiteral("txtInName"))->setText(name);
    f.findChild<QLineEdit *>(QStringLiteral("txtInPassword"))->setText(password);
    f.findChild<QPushButton *>(QStringLiteral("cmdLogin"))->click();
}

} // namespace korvel::test
