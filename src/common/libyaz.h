#pragma once
#include "common/sharedlibrary.h"

#include <QString>
#include <yaz/yaz-iconv.h>
#include <yaz/zoom.h>

namespace korvel {

// The calls into YAZ: its ZOOM client (cataloguing/copycat/zoom) and its
// character converter (the MARC-8 text of common/marc/marctext.h). The
// programs do not link YAZ: with its TLS, Kerberos and RPC libraries it cost
// CatDesk and RemoteDesk tens of milliseconds at every start, Z39.50 used or
// not. It is opened when first needed.
#define KORVEL_YAZ_CALLS(X)                                                                                     \
    X(ZOOM_connection_addinfo) X(ZOOM_connection_connect) X(ZOOM_connection_create)                             \
    X(ZOOM_connection_destroy) X(ZOOM_connection_errcode) X(ZOOM_connection_errmsg)                             \
    X(ZOOM_connection_option_get) X(ZOOM_connection_option_set) X(ZOOM_connection_scan)                         \
    X(ZOOM_connection_search) X(ZOOM_options_create) X(ZOOM_options_destroy) X(ZOOM_options_get)                \
    X(ZOOM_options_set) X(ZOOM_query_create) X(ZOOM_query_destroy) X(ZOOM_query_prefix) X(ZOOM_record_clone)    \
    X(ZOOM_record_destroy) X(ZOOM_record_error) X(ZOOM_record_get) X(ZOOM_resultset_destroy) X(ZOOM_resultset_option_get)           \
    X(ZOOM_resultset_option_set) X(ZOOM_resultset_record) X(ZOOM_resultset_size) X(ZOOM_scanset_destroy)       \
    X(ZOOM_scanset_option_get) X(ZOOM_scanset_option_set) X(ZOOM_scanset_size) X(ZOOM_scanset_term)            \
    X(yaz_iconv) X(yaz_iconv_close) X(yaz_iconv_error) X(yaz_iconv_open)

struct LibYaz {
    KORVEL_YAZ_CALLS(KORVEL_CALL_MEMBER)
};

// YAZ's calls, loaded on the first call (once per process, thread-safe);
// null when the library or one of the calls cannot be found.
const LibYaz *libYaz();

// Why libYaz() is null ("" while it is not).
QString libYazError();

} // namespace korvel
