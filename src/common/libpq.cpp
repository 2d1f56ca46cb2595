#include "common/libpq.h"
#include "common/sharedlibrary.h"

namespace korvel {

namespace {

struct Loaded {
    LibPq calls;
    bool ok = false;
    QString error;
};

Loaded load()
{
    Loaded r;
    // The library's name as the package libpq5 installs it.
    SharedLibrary lib("libpq.so.5");
    bool ok = lib.isLoaded();
#define KORVEL_LIBPQ_RESOLVE(name) ok = ok && lib.resolve(r.calls.name, #name);
    KORVEL_LIBPQ_CALLS(KORVEL_LIBPQ_RESOLVE)
#undef KORVEL_LIBPQ_RESOLVE
    r.ok = ok;
    r.error = lib.error();
    return r;
}

const Loaded &loaded()
{
    static const Loaded once = load();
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
