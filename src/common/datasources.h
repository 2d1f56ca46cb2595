#pragma once
#include <QStringList>

namespace korvel {

// The PostgreSQL service names (the data sources) defined for this user and
// system: the sections of $PGSERVICEFILE or ~/.pg_service.conf and of
// pg_service.conf in $PGSYSCONFDIR (or /etc/postgresql-common). Sorted,
// without duplicates; empty when none are defined or the files cannot be read.
QStringList postgresServiceNames();

} // namespace korvel
