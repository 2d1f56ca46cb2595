#include "common/schema.h"
#include "common/database.h"

namespace korvel {

bool ensureSchema(Connection &conn, QString *error)
{
    Q_UNUSED(conn);
    Q_UNUSED(error);
    return true;
}

void installSchema() { setSchemaInitializer(&ensureSchema); }

} // namespace korvel
