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

// The calls of a library opened at run time: a table of function pointers,
// whether every one was found, and why not.
template <typename Calls>
struct LoadedCalls {
    Calls calls;
    bool ok = false;
    QString error;
};

// Opens `file` and lets `resolveAll(library, calls)` fill the table; it
// answers whether every call was found.
template <typename Calls, typename ResolveAll>
LoadedCalls<Calls> loadCalls(const char *file, ResolveAll resolveAll)
{
    LoadedCalls<Calls> r;
    SharedLibrary lib(file);
    r.ok = lib.isLoaded() && resolveAll(lib, r.calls);
    r.error = lib.error();
    return r;
}

// A member of a table of calls: a pointer to the function `name`, by its
// declaration's type (for the X-macro list of the table).
#define KORVEL_CALL_MEMBER(name) decltype(&::name) name = nullptr;

// The table `Calls` of library `file`, every call of the X-macro list
// `CALLS` (the table's members by the functions' names) resolved.
#define KORVEL_RESOLVE_CALL(name) ok = ok && lib.resolve(calls.name, #name);
#define KORVEL_LOAD_CALLS(Calls, file, CALLS)                                                                   \
    ::korvel::loadCalls<Calls>(file, [](::korvel::SharedLibrary &lib, Calls &calls) {                          \
        bool ok = true;                                                                                         \
        CALLS(KORVEL_RESOLVE_CALL)                                                                              \
        return ok;                                                                                              \
    })

} // namespace korvel
