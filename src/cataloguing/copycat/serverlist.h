#pragma once
#include "cataloguing/copycat/copycatsettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

class Connection;

// One row of the remote server list `server`. The password is clear in
// memory; the table holds it protected under the installation's key
// (protectSharedSecret), and a clear value of an older row is taken as the
// password itself.
struct ServerEntry {
    QString name;      // servername, the key the forms use
    QString databases; // serverdate: one name or several joined by ","
    QString host;      // serverip
    QString port;      // serversort
    QString user;      // serveruser
    QString password;  // serverlogin, clear
};

// The statements and rules of the remote server list: read by the search
// form's server tree, written by the server list form. Works on the
// caller's open connection; failures answer false with errorText().
class ServerList {
public:
    // Whose key protects the passwords: the installation's (the shared
    // database, every workstation reads them) or the current user's (the
    // Z39.50 client's local store).
    enum class Secrets { Installation, User };
    explicit ServerList(Connection &conn, Secrets secrets = Secrets::Installation)
        : m_conn(conn), m_secrets(secrets) {}

    // The name of the suite's own entry, which cannot be deleted and whose
    // fields are read-only in the list form.
    static QString builtInName();

    // Every row, in the order of their ids. A password that cannot be
    // turned back (the installation key is missing or another) reads as
    // empty and its reason is added to *problems when given.
    bool readAll(QList<ServerEntry> *entries, QStringList *problems = nullptr);
    // The row named name; *found false when there is none.
    bool read(const QString &name, ServerEntry *entry, bool *found, QString *problem = nullptr);
    // Inserts a row, the password protected. False with nameTaken() when
    // another desk gave a row that name first.
    bool insert(const ServerEntry &entry);
    bool nameTaken() const { return m_taken; }
    // Rewrites database, host, port, user and password of the row named
    // entry.name; *written false when no row has that name.
    bool update(const ServerEntry &entry, bool *written);
    // Deletes the rows named name.
    bool remove(const QString &name);

    // The database names of serverdate: split at "," with empty pieces kept
    // when it holds a ",", else the whole text.
    static QStringList databaseNames(const QString &serverdate);
    // One selectable database per database name of each entry, in order:
    // server name, that database, host, port, user, password.
    static QList<RemoteServer> databaseEntries(const QList<ServerEntry> &entries);

    // The check before a save, on the six fields (0 name, 1 databases,
    // 2 host, 3 port, 4 user, 5 password), which it normalises: the name in
    // lower case, an empty database "Default", an empty port "210". True
    // when they may be saved; otherwise *field names the field to focus and
    // *message what to tell.
    static bool checkServerInput(QStringList &fields, int *field, QString *message);

    QString errorText() const { return m_error; }

private:
    bool m_taken = false;
    bool fail();
    QString clearPassword(const QString &stored, QString *problem) const;

    QString protectedPassword(const QString &clear);

    Connection &m_conn;
    Secrets m_secrets;
    QString m_error;
};

} // namespace korvel
