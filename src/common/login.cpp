#include "common/login.h"
#include "common/database.h"
#include "common/passwords.h"

namespace korvel {

LoginCheck::LoginCheck(Right right, int maxFailures)
    : m_right(right), m_maxFailures(maxFailures < 0 ? 0 : maxFailures)
{
}

LoginOutcome LoginCheck::attempt(Connection &conn, const QString &name, const QString &password)
{
    m_error.clear();
    m_userId = 0;

    // The name is looked up without its surrounding blanks and bound as a value.
    QString error;
    const std::optional<LoginUser> user = readLoginUser(conn, userLookupName(name), m_right, &error);
    if (!user && !error.isEmpty()) {
        m_error = error;
        return LoginOutcome::QueryFailed;
    }
    // An unknown name costs the same hash as a known one, so the time a wrong
    // attempt takes does not tell which names exist.
    if (!user)
        checkAgainstDummyPassword(password);
    if (!user || !passwordMatches(*user, password)) {
        ++m_failures;
        if (m_maxFailures > 0 && m_failures >= m_maxFailures)
            return LoginOutcome::TooManyFailures;
        return LoginOutcome::WrongCredentials;
    }
    m_userId = user->userid;
    if (!user->allowed)
        return LoginOutcome::NoRight;
    return LoginOutcome::Success;
}

} // namespace korvel
