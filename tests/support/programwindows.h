#pragma once
// Stand-ins and steps for the tests of the programs' logins and main windows.
#include "common/ui/formregistry.h"
#include "common/ui/loginfrm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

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

// Shows a window as the active one and presses Alt+key in it, as the
// operator does to reach a button by the letter after its "&"; returns when
// the button so pressed has been clicked (Qt clicks it after showing it down).
inline void pressAlt(QWidget &window, Qt::Key key)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, key, Qt::AltModifier);
    QTest::qWaitFor([&window] {
        const QList<QAbstractButton *> buttons = window.findChildren<QAbstractButton *>();
        return std::none_of(buttons.begin(), buttons.end(), [](QAbstractButton *b) { return b->isDown(); });
    });
}

// What the Alt keys of a login dialog do: Alt+G on one dialog with the name
// and password typed, Alt+Q on a second one.
struct AltKeyLogin {
    QString loginCaption;          // the captions of cmdLogin and cmdExit
    QString exitCaption;
    QWidget *mainWindow = nullptr; // opened by Alt+G; the caller deletes it
    bool loginClosed = false;      // the first dialog closed after Alt+G
    bool exitClosed = false;       // the second one closed by Alt+Q, without a main window
};

inline AltKeyLogin loginByAltKeys(const LoginProfile &profile, const QString &name, const QString &password)
{
    AltKeyLogin r;
    {
        LoginFrm f(profile);
        r.loginCaption = f.findChild<QPushButton *>(profile.loginButtonName)->text();
        r.exitCaption = f.findChild<QPushButton *>(QStringLiteral("cmdExit"))->text();
        f.findChild<QLineEdit *>(QStringLiteral("txtInName"))->setText(name);
        f.findChild<QLineEdit *>(QStringLiteral("txtInPassword"))->setText(password);
        pressAlt(f, Qt::Key_G);
        r.mainWindow = f.mainWindow();
        r.loginClosed = !f.isVisible();
    }
    LoginFrm f(profile);
    pressAlt(f, Qt::Key_Q);
    r.exitClosed = !f.isVisible() && f.result() == QDialog::Rejected && !f.mainWindow();
    return r;
}

} // namespace korvel::test
