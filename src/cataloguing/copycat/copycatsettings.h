#pragma once
#include <QList>
#include <QString>

namespace korvel {

// A remote Z39.50 database as the pre-cataloguing search selects it. All
// texts; empty texts mean that no remote database is chosen.
struct RemoteServer {
    QString name;     // display name of the server
    QString database; // database name(s)
    QString host;
    QString port;
    QString user;
    QString password; // clear text in memory only
    // True when host, database and port are all given.
    bool isChosen() const { return !host.isEmpty() && !database.isEmpty() && !port.isEmpty(); }
};

// The per-user options of the pre-cataloguing search, application
// "vuzoravo", section "Setting": KorvelBmTaolu and KorvelBmYuanCheng
// ("yes"/"no", default "no"), the default remote server ServerName …
// ServerLogin (the password stored protected for the current user) and the
// record limit ServerShow.
namespace copycatsettings {

// Search the copy-cataloguing store too (KorvelBmTaolu).
bool searchCopyStore();
// Stores KorvelBmTaolu; false when the store cannot be written.
bool setSearchCopyStore(bool on);

// Search the remote server when nothing is found locally (KorvelBmYuanCheng).
bool searchRemote();
bool setSearchRemote(bool on);

// The host by which the suite's own remote cataloguing service is known
// (installation setting "Korvel" / "Setup" / "BuiltInServiceHost"; empty
// when the installation names none).
QString builtInServiceHost();

// The endpoints of the built-in service, tried in this order: installation
// settings "Korvel" / "Setup" / "BuiltInChain<n>Host", "…Port", "…Database",
// "…User" and "…Password" (n 1 to 3; the password clear or protected for
// the user). Absent ports are "2100", "2100" and "210"; the third user is
// "public" when absent. An endpoint without a host is not configured.
QList<RemoteServer> builtInChain();
// The same three endpoints under other keys: prefix + n + "Host" … in
// application app, section section; each named name.
QList<RemoteServer> endpointChain(const QString &app, const QString &section, const QString &prefix,
                                  const QString &name);

// The default remote server, with the built-in defaults for absent values.
// A password that cannot be opened (another user's key) reads as empty.
RemoteServer defaultServer();
// Stores the six values; false with *error set when the password cannot be
// protected or the store cannot be written.
bool saveDefaultServer(const RemoteServer &server, QString *error = nullptr);

// The most records one remote search shows, as text (ServerShow, "10").
QString recordLimit();
bool setRecordLimit(const QString &limit);

} // namespace copycatsettings
} // namespace korvel
