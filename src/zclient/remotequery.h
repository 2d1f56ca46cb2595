#pragma once
#include "cataloguing/copycat/remotesearch.h"

#include <QList>
#include <QString>

namespace korvel::zclient {

// The search fields of the search form, in the order of its list.
enum class SearchField { Isbn = 0, Title = 1, Author = 2 };

// The PQF query of a search: "@attr 1=7 ", "@attr 1=4 " or "@attr 1=1003 "
// and the term (blanks at its ends removed) as one quoted term, "\" and "\""
// escaped so that they search for themselves.
QString searchQuery(SearchField field, const QString &term);
// The query of the connection test: a title search for the probe term.
QString probeQuery();

// The frame caption over a result of hits records: "本次查询命中的记录数："
// + hits + "条", and "；显示前" + the limit + "条" when the limit box holds a
// number.
QString hitsCaption(int hits, const QString &limitText);
// True when the limit box's text is empty or a number (the search may run).
bool limitAccepted(const QString &limitText);

// The built-in cataloguing service: the endpoints of ServiceEndpoints, one
// of which, once it has answered, is remembered for the rest of the run.
// The search form and the server list each keep their own memory.
BuiltInChain &serviceSearchChain();
BuiltInChain &serviceTestChain();
// Forgets both memories and reads the endpoints again (tests, and a
// program whose settings changed).
void resetServiceChains();

// One search of an ordinary target (Test), or of the service when host is
// ServiceHost (qvTest); fetches at most the limit's records.
RemoteOutcome searchTarget(const RemoteServer &target, const QString &query, const QString &limitText);
// The connection test of the server list: the service chain when host is
// ServiceHost, else one test search of target; both with probeQuery().
RemoteOutcome testTarget(const RemoteServer &target);

} // namespace korvel::zclient
