#include "common/copystates.h"

namespace korvel::copystate {

QString heldCondition(const QString &column)
{
    return QStringLiteral("%1 <> '%2' AND %1 <> '%3'").arg(column, kLost, kWrittenOff);
}

} // namespace korvel::copystate
