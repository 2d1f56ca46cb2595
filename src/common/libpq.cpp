#include "common/libpq.h"
#include "common/sharedlibrary.h"

namespace korvel {

namespace {

const LoadedCalls<LibPq> &loaded()
{
    // The library's name as the package libpq5 installs it.
    static const auto once = KORVEL_LOAD_CALLS(LibPq, "libpq.so.5", KORVEL_LIBPQ_CALLS);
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
