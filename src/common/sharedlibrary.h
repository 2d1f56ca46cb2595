#pragma once
#include <QString>

namespace korvel {

// A shared library opened at run time by its soname (dlopen), for a library
// that only some actions need, so that the programs do not load it, and
// what it links, at every start. An open library stays loaded for the life
// of the process.
class SharedLibrary {
public:
    explicit SharedLibrary(const char *file);

    bool isLoaded() const { return m_handle != nullptr; }

    // Sets `into` to the function `name`; false (the reason in error()) when
    // the library is not loaded or has no such function.
    template <typename Function>
    bool resolve(Function *&into, const char *name)
    {
        into = reinterpret_cast<Function *>(symbol(name));
        return into != nullptr;
    }

    // Why the library or the last function asked for is missing.
    const QString &error() const { return m_error; }

private:
    void *symbol(const char *name);

    QString m_file;
    void *m_handle = nullptr;
    QString m_error;
};

} // namespace korvel
