#pragma once
#include "cataloguing/copycat/copycatsettings.h"

#include <QList>
#include <QString>
#include <optional>

namespace korvel {

// One record of a remote search as the result lists show it: the rendered
// record and what the lists read of it by its format (zoom::recordSummary:
// title, ISBN, statement of responsibility, publisher), with the syntax the
// server named. A server may send a diagnostic in place of a record
// (diagnostic != 0: Bib-1 code, message, additional information); such a
// hit, and a record that renders to nothing, has no rendered text: the
// lists show its note in place of a record.
struct RemoteHit {
    QString rendered;
    QString title;
    QString isbn;
    QString author;
    QString publisher;
    QString syntax;
    int diagnostic = 0;
    QString diagnosticMessage;
    QString diagnosticInfo;

    bool hasRecord() const { return !rendered.isEmpty(); }
    // What a list row shows in place of a record: "服务器未给出记录：" + code +
    // " " + message (+ " (" + information + ")"), or for an empty record
    // "服务器给出的记录是空的（记录格式：" + syntax + "）"; "" for a record.
    QString note() const;
};

// What one remote search or connection test gave.
struct RemoteOutcome {
    enum class Kind {
        Hits,       // records found (search) or the search went through (test)
        NoHits,     // the search went through and found nothing
        Failed,     // connecting or searching failed: message holds the server's error
        Unexpected, // anything else (a port that is no number, a record that cannot be fetched)
        Refused,    // nothing was sent: the query or the server's settings hold text GBK cannot carry
    };
    Kind kind = Kind::NoHits;
    QString message;
    // The search's hit count and the records fetched, at most the limit, in
    // the server's order. When fetching fails (Unexpected), both keep what
    // came before the failure: the forms show them, then the message.
    int hitCount = 0;
    QList<RemoteHit> hits;
};

// The remote side of the pre-cataloguing search: Z39.50 searches of one
// target over the ZOOM wrapper. Each call makes its own connection, query
// and result set and releases them before it returns. Every connection gets
// the options user, pass, databaseName, preferredRecordSyntax "Unimarc" and
// elementSetName "F" (and the wrapper's time-out).
namespace remotesearch {

// The failure texts: the search form's own search, and the connection tests
// and the built-in chain. Each ends in an ASCII colon and a blank.
QString searchFailurePrefix(); // "连接远程服务器失败！详细信息如下: "
QString testFailurePrefix();   // "连接失败！详细信息如下: "

// Why a search or test of target with query is not sent: every text goes to
// a server in GBK, and a letter GBK lacks would go as "?" ("Straße" searched
// as "Stra?e"). The message names the letters of the query, or the server's
// address, user name or database name that GBK lacks ("检索词中的“ß”不能用
// GBK编码发送给远程服务器，没有进行检索。"); of a password it names none.
// "" when everything can be sent.
QString refusal(const RemoteServer &target, const QString &query);

// The PQF queries: by ISBN (use 7) or by title (use 4), the text trimmed and
// quoted as one term.
QString isbnQuery(const QString &text);
QString titleQuery(const QString &text);
// The query of every connection test (a title search whose hits are not read).
QString testQuery();

// How many of hitCount records are shown: all, unless the limit text,
// trimmed, is a number smaller than hitCount.
int shownCount(const QString &limitText, int hitCount);
// The limit box's text when it is left: "10" for a text that is empty, not a
// number, or 0 or less; otherwise the trimmed text.
QString normalisedLimit(const QString &text);

// Searches target with query and fetches the records shown (limitText as
// shownCount reads it). Failed carries failurePrefix + CR LF + code + " " +
// message + " (" + additional information + ")"; Refused, before anything
// is sent, the refusal.
RemoteOutcome search(const RemoteServer &target, const QString &query, const QString &limitText,
                     const QString &failurePrefix);
// The one message after a search some of whose records came as
// diagnostics or empty: how many, each diagnostic once with its count, and
// for 238 and 239 (the syntax asked for) that the server does not give its
// records as UNIMARC; "" when every hit is a record.
QString missingRecordsMessage(const QList<RemoteHit> &hits);

// A test search of target; Hits when the search raised no error, whatever
// it found.
RemoteOutcome test(const RemoteServer &target, const QString &query);

} // namespace remotesearch

// The suite's own remote cataloguing service, reached through the chain of
// endpoints of the installation (copycatsettings::builtInChain): the first
// endpoint that answers is remembered and used alone from then on, as long
// as this object lives. A search forgets it when it fails with an error; a
// test never does. The search form keeps one object for its searches and
// one for its tests.
class BuiltInChain {
public:
    explicit BuiltInChain(QList<RemoteServer> endpoints) : m_endpoints(std::move(endpoints)) {}

    // qvTest: the remembered endpoint alone, else the endpoints in turn
    // until one has hits. NoHits when none had any; otherwise the last
    // endpoint's failure. A refused search (Refused) tries no further
    // endpoint and forgets nothing.
    RemoteOutcome search(const QString &query, const QString &limitText);
    // qvTestConnect: the remembered endpoint alone, else the endpoints in
    // turn until one accepts the search; the last failure otherwise.
    RemoteOutcome test(const QString &query);

    const std::optional<RemoteServer> &rememberedEndpoint() const { return m_remembered; }

private:
    QList<RemoteServer> m_endpoints;
    std::optional<RemoteServer> m_remembered;
};

} // namespace korvel
