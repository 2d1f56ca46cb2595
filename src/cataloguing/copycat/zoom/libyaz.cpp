#include "cataloguing/copycat/zoom/libyaz.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"

namespace korvel::zoom {

const LibYaz &yaz()
{
    const LibYaz *calls = libYaz();
    if (!calls)
        ZoomUtil::RaiseZoomError("ZoomConnection", ZoomUtil::Connection, {QStringLiteral("0"), libYazError(), QString()});
    return *calls;
}

} // namespace korvel::zoom
