#include "zclient/remotesettings.h"

#include "common/settings.h"

namespace korvel::zclient::remotesettings {

namespace {
QString setting(const QString &key, const QString &def = QString())
{
    return getSetting(application(), QStringLiteral("Setting"), key, def);
}
} // namespace

QString application()
{
    return QStringLiteral("RemoteDesk");
}

QString serviceHost()
{
    return setting(QStringLiteral("ServiceHost")).trimmed();
}

QList<RemoteServer> serviceEndpoints()
{
    return copycatsettings::endpointChain(application(), QStringLiteral("Setting"), QStringLiteral("ServiceEndpoints"),
                                          serviceHost());
}

QString testProbeTerm()
{
    return setting(QStringLiteral("TestProbeTerm"), QStringLiteral("青萝软件有限公司"));
}

QString localStorePassword()
{
    return setting(QStringLiteral("LocalStorePassword"));
}

} // namespace korvel::zclient::remotesettings
