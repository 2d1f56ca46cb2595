#include "zclient/remotequery.h"

#include "cataloguing/copycat/zoom/zoomconnection.h"
#include "zclient/remotesettings.h"

#include <memory>

namespace korvel::zclient {

namespace {

std::unique_ptr<BuiltInChain> &chain(int which)
{
    static std::unique_ptr<BuiltInChain> chains[2];
    if (!chains[which])
        chains[which] = std::make_unique<BuiltInChain>(remotesettings::serviceEndpoints());
    return chains[which];
}

bool isService(const RemoteServer &target)
{
    const QString host = remotesettings::serviceHost();
    return !host.isEmpty() && target.host == host;
}

} // namespace

QString searchQuery(SearchField field, const QString &term)
{
    const char *const prefixes[] = {"@attr 1=7 ", "@attr 1=4 ", "@attr 1=1003 "};
    return QLatin1String(prefixes[int(field)]) + zoom::ZoomQuery::pqfTerm(term.trimmed());
}

QString probeQuery()
{
    return searchQuery(SearchField::Title, remotesettings::testProbeTerm());
}

bool limitAccepted(const QString &limitText)
{
    bool ok = true;
    if (!limitText.trimmed().isEmpty())
        limitText.trimmed().toDouble(&ok);
    return ok;
}

QString hitsCaption(int hits, const QString &limitText)
{
    QString caption = QStringLiteral("本次查询命中的记录数：%1条").arg(hits);
    if (!limitText.trimmed().isEmpty() && limitAccepted(limitText))
        caption += QStringLiteral("；显示前") + limitText + QStringLiteral("条");
    return caption;
}

BuiltInChain &serviceSearchChain()
{
    return *chain(0);
}

BuiltInChain &serviceTestChain()
{
    return *chain(1);
}

void resetServiceChains()
{
    chain(0).reset();
    chain(1).reset();
}

RemoteOutcome searchTarget(const RemoteServer &target, const QString &query, const QString &limitText)
{
    if (isService(target))
        return serviceSearchChain().search(query, limitText);
    return remotesearch::search(target, query, limitText, remotesearch::testFailurePrefix());
}

RemoteOutcome testTarget(const RemoteServer &target)
{
    if (isService(target))
        return serviceTestChain().test(probeQuery());
    return remotesearch::test(target, probeQuery());
}

} // namespace korvel::zclient
