#include "common/libpq.h"

#include <dlfcn.h>

namespace korvel {

namespace {

// The library's name as the package libpq5 installs it.
constexpr const char *kLibPqFile = "libpq.so.5";

struct Loaded {
    LibPq calls;
    bool ok = false;
    QString error;
};

Loaded load()
{
    Loaded r;
    void *lib = dlopen(kLibPqFile, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        r.error = QString::fromLocal8Bit(dlerror());
        return r;
    }
    // The handle stays open for the life of the process.
#define KORVEL_LIBPQ_RESOLVE(name)                                                                              \
    r.calls.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                                      \
    if (!r.calls.name) {                                                                                        \
        r.error = QStringLiteral("%1 has no %2").arg(QLatin1String(kLibPqFile), QLatin1String(#name));         \
        return r;                                                                                               \
    }
    KORVEL_LIBPQ_CALLS(KORVEL_LIBPQ_RESOLVE)
#undef KORVEL_LIBPQ_RESOLVE
    r.ok = true;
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
