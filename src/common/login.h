#pragma once
#include "common/users.h"

#include <QString>

namespace korvel {

class Connection;

// The right columns of LibUse that a program's login can require.
enum class LoginRight { Catalogue, Borrow, Cgk, Qkk, System, Web };

// The LibUse column of a right ("catalogue", "borrow", …).
QString loginRightColumn(LoginRight right);
// The same right as users.h names it.
Right toRight(LoginRight right);

// What one login attempt came to.
enum class LoginOutcome {
    Refused,          // an apostrophe in the name or password; no database work was done
    QueryFailed,      // the LibUse row could not be read (see LoginCheck::errorText)
    WrongCredentials, // no such user or a wrong password; counted, the dialog stays
    TooManyFailures,  // that was the last allowed wrong attempt: the program ends
    NoRight,          // name and password match, but the right column is not 1
    Success,          // name and password match and the right is given
};

// The rules of the suite's login dialogs, without any window: checks a typed
// name and password against LibUse and counts the wrong attempts of one run.
class LoginCheck {
public:
    // right: the column that must hold 1; maxFailures: the wrong attempt that
    // ends the program (0 = any number of attempts).
    explicit LoginCheck(LoginRight right, int maxFailures = 3);

    // True when the name or password contains an apostrophe; such input is
    // refused before any database work and is not counted.
    static bool hasApostrophe(const QString &name, const QString &password);

    // One attempt on an open connection. The user is looked up by the name
    // with its surrounding blanks removed, bound as a value; the password
    // never enters the statement and is compared with the stored form.
    // Refused input returns Refused without touching conn. Only
    // WrongCredentials and TooManyFailures add to failures().
    LoginOutcome attempt(Connection &conn, const QString &name, const QString &password);

    // Whether a name or password with an apostrophe is refused (the default).
    // Every statement binds its values, so a login may also accept them.
    void setRefuseApostrophe(bool refuse) { m_refuseApostrophe = refuse; }

    // Wrong attempts so far (no such user or a wrong password).
    int failures() const { return m_failures; }
    int maxFailures() const { return m_maxFailures; }
    LoginRight right() const { return m_right; }
    // The database's error text of the last QueryFailed.
    QString errorText() const { return m_error; }
    // The user id of the last Success or NoRight; 0 otherwise.
    int userId() const { return m_userId; }

private:
    LoginRight m_right;
    int m_maxFailures;
    int m_failures = 0;
    int m_userId = 0;
    bool m_refuseApostrophe = true;
    QString m_error;
};

} // namespace korvel
