#include "common/ui/commonresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must stand outside any namespace.
static void initPictures() { Q_INIT_RESOURCE(commonpictures); }

namespace korvel {

void initCommonResources()
{
    static const bool done = (initPictures(), true);
    Q_UNUSED(done);
}

} // namespace korvel
