#include "common/libpq.h"
#include "common/sharedlibrary.h"

namespace korvel {

namespace {

const LoadedCalls<LibPq> &loaded()
{
    // The library's name as the package libpq5 installs it.
    static const auto once = loadCalls<LibPq>("libpq.so.5", [](SharedLibrary &lib, LibPq &calls) {
        bool ok = true;
        KORVEL_LIBPQ_CALLS(KORVEL_RESOLVE_CALL)
        return ok;
    });
    return once;
}

} // namespace

const LibPq *libPq()
{
    return loaded().ok ? &loaded().calls : nullptr;
}

QString libPqError()
{
    return loaded().error;
}

} // namespace korvel
