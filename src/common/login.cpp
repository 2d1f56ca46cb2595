#include "common/login.h"
#include "common/database.h"

namespace korvel {

Right toRight(LoginRight right)
{
    switch (right) {
    case LoginRight::Catalogue: return Right::Cataloguing;
    case LoginRight::Borrow: return Right::Circulation;
    case LoginRight::Cgk: return Right::Acquisitions;
    case LoginRight::Qkk: return Right::Periodicals;
    case LoginRight::System: return Right::Administration;
    case LoginRight::Web: return Right::Web;
    }
    return Right::Web;
}

QString loginRightColumn(LoginRight right)
{
    return rightColumn(toRight(right));
}

LoginCheck::LoginCheck(LoginRight right, int maxFailures)
    : m_right(right), m_maxFailures(maxFailures < 0 ? 0 : maxFailures)
{
}

bool LoginCheck::hasApostrophe(const QString &name, const QString &password)
{
    return name.contains(QLatin1Char('\'')) || password.contains(QLatin1Char('\''));
}

LoginOutcome LoginCheck::attempt(Connection &conn, const QString &name, const QString &password)
{
    m_error.clear();
    m_userId = 0;
    if (m_refuseApostrophe && hasApostrophe(name, password))
        return LoginOutcome::Refused;

    // The name is looked up without its surrounding blanks and bound as a value.
    QString error;
    const std::optional<LoginUser> user = readLoginUser(conn, name.trimmed(), toRight(m_right), &error);
    if (!user && !error.isEmpty()) {
        m_error = error;
        return LoginOutcome::QueryFailed;
    }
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
