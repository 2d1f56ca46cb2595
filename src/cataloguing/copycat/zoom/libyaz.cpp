#include "cataloguing/copycat/zoom/libyaz.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "common/sharedlibrary.h"

namespace korvel::zoom {

namespace {

struct Loaded {
    LibYaz calls;
    bool ok = false;
    QString error;
};

Loaded load()
{
    Loaded r;
    // The library's name as the package libyaz5 installs it.
    SharedLibrary lib("libyaz.so.5");
    bool ok = lib.isLoaded();
#define KORVEL_YAZ_RESOLVE(name) ok = ok && lib.resolve(r.calls.name, #name);
    KORVEL_YAZ_CALLS(KORVEL_YAZ_RESOLVE)
#undef KORVEL_YAZ_RESOLVE
    r.ok = ok;
    r.error = lib.error();
    return r;
}

} // namespace

const LibYaz &yaz()
{
    static const Loaded once = load();
    if (!once.ok)
        ZoomUtil::RaiseZoomError("ZoomConnection", ZoomUtil::Connection, {QStringLiteral("0"), once.error, QString()});
    return once.calls;
}

} // namespace korvel::zoom
