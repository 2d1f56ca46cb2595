#include "common/sharedlibrary.h"

#include <dlfcn.h>

namespace korvel {

SharedLibrary::SharedLibrary(const char *file)
    : m_file(QString::fromLocal8Bit(file)), m_handle(dlopen(file, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        m_error = QString::fromLocal8Bit(dlerror());
}

void *SharedLibrary::symbol(const char *name)
{
    if (!m_handle)
        return nullptr;
    void *address = dlsym(m_handle, name);
    if (!address)
        m_error = QStringLiteral("%1 has no %2").arg(m_file, QLatin1String(name));
    return address;
}

} // namespace korvel
