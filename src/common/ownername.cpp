#include "common/ownername.h"
#include "common/settings.h"

namespace korvel {

QString gOwnerName;

void loadOwnerName()
{
    gOwnerName = getSetting(QLatin1String(kOwnerNameApp), QLatin1String(kOwnerNameSection),
                            QLatin1String(kOwnerNameKey), QString::fromUtf8(kDefaultOwnerName));
}

} // namespace korvel
