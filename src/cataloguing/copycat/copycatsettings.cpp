#include "cataloguing/copycat/copycatsettings.h"

#include "common/protect.h"
#include "common/settings.h"

namespace korvel::copycatsettings {

namespace {
const QString kApp = QStringLiteral("vuzoravo");
const QString kSection = QStringLiteral("Setting");

QString get(const QString &key, const QString &def)
{
    return getSetting(kApp, kSection, key, def);
}

bool put(const QString &key, const QString &value, QString *error = nullptr)
{
    return saveSetting(kApp, kSection, key, value, error);
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}
} // namespace

bool searchCopyStore()
{
    return get(QStringLiteral("KorvelBmTaolu"), QStringLiteral("no")) == QLatin1String("yes");
}

bool setSearchCopyStore(bool on)
{
    return put(QStringLiteral("KorvelBmTaolu"), yesNo(on));
}

bool searchRemote()
{
    return get(QStringLiteral("KorvelBmYuanCheng"), QStringLiteral("no")) == QLatin1String("yes");
}

bool setSearchRemote(bool on)
{
    return put(QStringLiteral("KorvelBmYuanCheng"), yesNo(on));
}

QString builtInServiceHost()
{
    return getSetting(QStringLiteral("Korvel"), QStringLiteral("Setup"), QStringLiteral("BuiltInServiceHost"));
}

QList<RemoteServer> builtInChain()
{
    return endpointChain(QStringLiteral("Korvel"), QStringLiteral("Setup"), QStringLiteral("BuiltInChain"),
                         builtInServiceHost());
}

QList<RemoteServer> endpointChain(const QString &app, const QString &section, const QString &prefix,
                                  const QString &name)
{
    const char *const ports[] = {"2100", "2100", "210"};
    QList<RemoteServer> chain;
    for (int n = 1; n <= 3; ++n) {
        const auto value = [&](const char *part, const QString &def = QString()) {
            return getSetting(app, section, prefix + QString::number(n) + QLatin1String(part), def)
                .trimmed();
        };
        RemoteServer e;
        e.name = name;
        e.host = value("Host");
        e.port = value("Port", QString::fromLatin1(ports[n - 1]));
        e.database = value("Database");
        e.user = value("User", n == 3 ? QStringLiteral("public") : QString());
        if (!unprotectSecret(value("Password"), &e.password))
            e.password.clear();
        chain << e;
    }
    return chain;
}

RemoteServer defaultServer()
{
    RemoteServer s;
    s.name = get(QStringLiteral("ServerName"), QStringLiteral("青萝软件远程编目中心书目数据"));
    s.database = get(QStringLiteral("ServerDate"), QStringLiteral("qvKorvel"));
    s.host = get(QStringLiteral("ServerIp"), builtInServiceHost());
    s.port = get(QStringLiteral("ServerSort"), QStringLiteral("2100"));
    s.user = get(QStringLiteral("ServerUser"), QStringLiteral("system"));
    const QString stored = get(QStringLiteral("ServerLogin"), QString());
    if (!unprotectSecret(stored, &s.password))
        s.password.clear();
    return s;
}

bool saveDefaultServer(const RemoteServer &server, QString *error)
{
    QString login;
    if (!server.password.isEmpty()) {
        login = protectSecret(server.password, error);
        if (login.isEmpty())
            return false;
    }
    return put(QStringLiteral("ServerName"), server.name, error)
           && put(QStringLiteral("ServerDate"), server.database, error)
           && put(QStringLiteral("ServerIp"), server.host, error)
           && put(QStringLiteral("ServerSort"), server.port, error)
           && put(QStringLiteral("ServerUser"), server.user, error)
           && put(QStringLiteral("ServerLogin"), login, error);
}

QString recordLimit()
{
    return get(QStringLiteral("ServerShow"), QStringLiteral("10"));
}

bool setRecordLimit(const QString &limit)
{
    return put(QStringLiteral("ServerShow"), limit);
}

} // namespace korvel::copycatsettings
