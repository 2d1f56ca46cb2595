#include "cataloguing/workstation/catglobals.h"
#include "common/settings.h"

namespace korvel {

QString gCallNoByAuthor;
QString gOwnerName;

void setCataloguingValues()
{
    gCallNoByAuthor.clear();
    gOwnerName = getSetting(QLatin1String(kOwnerNameApp), QLatin1String(kOwnerNameSection),
                            QLatin1String(kOwnerNameKey), QString::fromUtf8(kDefaultOwnerName));
}

} // namespace korvel
