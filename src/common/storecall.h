#pragma once
#include "common/database.h"
#include "common/globals.h"

#include <QString>
#include <optional>
#include <utility>

namespace korvel {

// A call on a store of statements over its own connection: opens a
// connection on the program's setting, makes a Store on it (with args after
// the connection) and runs call(store), which says whether it worked. The
// failure's text, that of the open or the store's errorText(), or nothing
// when the call worked.
template <class Store, class Call, class... Args>
std::optional<QString> storeCallError(Call &&call, Args &&...args)
{
    Connection conn;
    if (!conn.open(gConnectionString))
        return conn.errorText();
    Store store(conn, std::forward<Args>(args)...);
    if (call(store))
        return std::nullopt;
    return store.errorText();
}

} // namespace korvel
