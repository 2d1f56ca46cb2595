#include "cataloguing/copycat/zoom/libyaz.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "common/sharedlibrary.h"

namespace korvel::zoom {

const LibYaz &yaz()
{
    // The library's name as the package libyaz5 installs it.
    static const auto once = KORVEL_LOAD_CALLS(LibYaz, "libyaz.so.5", KORVEL_YAZ_CALLS);
    if (!once.ok)
        ZoomUtil::RaiseZoomError("ZoomConnection", ZoomUtil::Connection, {QStringLiteral("0"), once.error, QString()});
    return once.calls;
}

} // namespace korvel::zoom
