#include "common/libyaz.h"

namespace korvel {

namespace {

const LoadedCalls<LibYaz> &loaded()
{
    // The library's name as the package libyaz5 installs it.
    static const auto once = KORVEL_LOAD_CALLS(LibYaz, "libyaz.so.5", KORVEL_YAZ_CALLS);
    return once;
}

} // namespace

const LibYaz *libYaz()
{
    return loaded().ok ? &loaded().calls : nullptr;
}

QString libYazError()
{
    return loaded().error;
}

} // namespace korvel
