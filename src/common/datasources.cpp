#include "common/datasources.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace korvel {

namespace {
void readSections(const QString &path, QSet<QString> *names)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    static const QRegularExpression section(QStringLiteral("^\\s*\\[([^\\]]+)\\]\\s*$"));
    QTextStream in(&f);
    while (!in.atEnd()) {
        const auto m = section.match(in.readLine());
        if (m.hasMatch() && !m.captured(1).trimmed().isEmpty())
            names->insert(m.captured(1).trimmed());
    }
}
} // namespace

QStringList postgresServiceNames()
{
    QSet<QString> names;
    const QString userFile = qEnvironmentVariable("PGSERVICEFILE");
    readSections(userFile.isEmpty() ? QDir::homePath() + QStringLiteral("/.pg_service.conf") : userFile,
                 &names);
    const QString sysDir = qEnvironmentVariable("PGSYSCONFDIR");
    readSections((sysDir.isEmpty() ? QStringLiteral("/etc/postgresql-common") : sysDir)
                     + QStringLiteral("/pg_service.conf"),
                 &names);
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

} // namespace korvel
