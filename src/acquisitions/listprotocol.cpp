#include "acquisitions/listprotocol.h"

namespace korvel::acquisitions {

SqlWhere withFixture(const QString &fixture, const SqlWhere &condition)
{
    if (condition.isEmpty())
        return {fixture, {}};
    if (fixture.trimmed().isEmpty())
        return {QStringLiteral(" Where ") + condition.text, condition.values};
    return {fixture + QStringLiteral(" And (") + condition.text + QStringLiteral(")"), condition.values};
}

} // namespace korvel::acquisitions
