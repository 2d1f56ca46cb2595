#pragma once
#include "common/sharedlibrary.h"

#include <QString>
#include <libpq-fe.h>

namespace korvel {

// The calls into libpq that this code makes itself (Qt's driver makes the
// rest). The programs do not link libpq: it brings some twenty libraries of
// its own (Kerberos, LDAP, TLS), and loading them cost every start of every
// program tens of milliseconds, embedded database or not. It is opened when
// first needed; by then Qt's PostgreSQL driver has usually loaded it, and the
// same library is shared.
#define KORVEL_LIBPQ_CALLS(X)                                                                                   \
    X(PQclear) X(PQcancel) X(PQconnectPoll) X(PQconnectStartParams) X(PQconnectionNeedsPassword)                \
    X(PQencryptPasswordConn) X(PQerrorMessage) X(PQescapeLiteral) X(PQfinish) X(PQfreemem) X(PQfreeCancel)      \
    X(PQgetCancel) X(PQgetResult) X(PQgetisnull) X(PQgetlength) X(PQgetvalue) X(PQntuples)                      \
    X(PQresultErrorField) X(PQresultErrorMessage) X(PQresultStatus) X(PQsendQueryParams)                        \
    X(PQsetErrorVerbosity) X(PQsetSingleRowMode) X(PQsocket) X(PQstatus) X(PQconsumeInput) X(PQuser) X(PQcmdStatus)

struct LibPq {
    KORVEL_LIBPQ_CALLS(KORVEL_CALL_MEMBER)
};

// libpq's calls, loaded on the first call (once per process, thread-safe);
// null when the library or one of the calls cannot be found.
const LibPq *libPq();

// Why libPq() is null ("" while it is not).
QString libPqError();

} // namespace korvel
