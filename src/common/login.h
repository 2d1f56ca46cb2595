#pragma once
#include "common/users.h"

#include <QString>

namespace korvel {

class Connection;

// What one login attempt came to.
enum class LoginOutcome {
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
    explicit LoginCheck(Right right, int maxFailures = 3);

    // One attempt on an open connection. The user is looked up by the name
    // with its surrounding blanks removed, bound as a value (so a name or
    // password with an apostrophe is as good as any other); the password
    // never enters the statement and is compared with the stored form.
    // Only WrongCredentials and TooManyFailures add to failures().
    LoginOutcome attempt(Connection &conn, const QString &name, const QString &password);

    // Wrong attempts so far (no such user or a wrong password).
    int failures() const { return m_failures; }
    int maxFailures() const { return m_maxFailures; }
    Right right() const { return m_right; }
    // The database's error text of the last QueryFailed.
    QString errorText() const { return m_error; }
    // The user id of the last Success or NoRight; 0 otherwise.
    int userId() const { return m_userId; }

private:
    Right m_right;
    int m_maxFailures;
    int m_failures = 0;
    int m_userId = 0;
    QString m_error;
};

} // namespace korvel
