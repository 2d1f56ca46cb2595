#pragma once
#include "common/connectionstring.h"

#include <QStringList>
#include <QTemporaryDir>

namespace korvel::test {

// A PostgreSQL server of a test's own, for what the shared test server
// cannot show (a server made with another locale): initdb with the options
// given into a temporary folder, started on a Unix socket in that folder
// (no port to share with other tests), its superuser "postgres" trusted;
// stopped and removed with the object. The server runs as the user
// "postgres" when the tests run as root (initdb refuses root).
class ScratchPostgres {
public:
    explicit ScratchPostgres(const QStringList &initdbOptions);
    ~ScratchPostgres();

    // Makes and starts the server; false with a test failure added (the
    // PostgreSQL programs are installed by scripts/install-deps.sh).
    bool start();
    // The superuser's login on a database of the server.
    ConnectionSpec login(const QString &database = QStringLiteral("postgres")) const;

private:
    bool run(const QString &tool, const QStringList &args, QString *output);

    QStringList m_options;
    QTemporaryDir m_dir;
    QString m_bin;
    bool m_started = false;
};

} // namespace korvel::test
