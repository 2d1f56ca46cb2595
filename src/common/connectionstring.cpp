#include "common/connectionstring.h"
#include "common/protect.h"
#include "common/settings.h"

namespace korvel {

namespace {
const QString kApp = QStringLiteral("vuzoravo");
const QString kSection = QStringLiteral("Setting");
const QString kKey = QStringLiteral("KorvelPass");

QString part(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + encodeConnectionValue(value) + QLatin1Char(';');
}

// Replaces the value of the first "PWD=" piece through fn; returns the text
// unchanged when there is none.
template <typename Fn>
QString mapPassword(const QString &text, Fn fn, bool *found = nullptr)
{
    const QStringList pieces = connectionPieces(text);
    QString out;
    bool done = false;
    for (int i = 0; i < pieces.size(); ++i) {
        const QString &p = pieces[i];
        const bool last = i == pieces.size() - 1;
        if (!done && p.startsWith(QLatin1String("PWD="))) {
            done = true;
            out += QStringLiteral("PWD=") + encodeConnectionValue(fn(decodeConnectionValue(p.mid(4))));
        } else {
            out += p;
        }
        if (!last)
            out += QLatin1Char(';');
    }
    if (found)
        *found = done;
    return out;
}
} // namespace

QString encodeConnectionValue(const QString &value)
{
    if (value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('{'))) {
        QString v = value;
        v.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + v + QLatin1Char('}');
    }
    return value;
}

QString decodeConnectionValue(const QString &raw)
{
    if (raw.size() >= 2 && raw.startsWith(QLatin1Char('{')) && raw.endsWith(QLatin1Char('}'))) {
        QString v = raw.mid(1, raw.size() - 2);
        v.replace(QStringLiteral("}}"), QStringLiteral("}"));
        return v;
    }
    return raw;
}

QStringList connectionPieces(const QString &text)
{
    QStringList pieces;
    QString cur;
    bool inBraces = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inBraces) {
            cur += c;
            if (c == QLatin1Char('}')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                    cur += text[++i];
                } else {
                    inBraces = false;
                }
            }
        } else if (c == QLatin1Char(';')) {
            pieces << cur;
            cur.clear();
        } else {
            // A brace opens a braced value only right after "key=".
            if (c == QLatin1Char('{') && cur.endsWith(QLatin1Char('=')))
                inBraces = true;
            cur += c;
        }
    }
    pieces << cur;
    return pieces;
}

QString ConnectionSpec::toString() const
{
    QString s = QStringLiteral("PROVIDER=") + provider + QLatin1Char(';');
    if (!dsn.isEmpty())
        s += QStringLiteral("DSN=") + dsn + QLatin1Char(';');
    else
        s += QStringLiteral("Driver=") + driver + QLatin1Char(';') + part(QStringLiteral("Server"), server);
    s += part(QStringLiteral("UID"), user);
    s += part(QStringLiteral("PWD"), password);
    if (!database.isEmpty())
        s += part(QStringLiteral("Database"), database);
    return s;
}

ConnectionSpec ConnectionSpec::parse(const QString &text)
{
    ConnectionSpec spec;
    spec.provider.clear();
    for (const QString &p : connectionPieces(text)) {
        const int eq = p.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = p.left(eq);
        const QString value = decodeConnectionValue(p.mid(eq + 1));
        if (key == QLatin1String("PROVIDER")) spec.provider = value;
        else if (key == QLatin1String("DSN")) spec.dsn = value;
        else if (key == QLatin1String("Driver")) spec.driver = value;
        else if (key == QLatin1String("Server")) spec.server = value;
        else if (key == QLatin1String("UID")) spec.user = value;
        else if (key == QLatin1String("PWD")) spec.password = value;
        else if (key == QLatin1String("Database")) spec.database = value;
    }
    return spec;
}

bool isEmbeddedSetting(const QString &text)
{
    const ConnectionSpec spec = ConnectionSpec::parse(text);
    return spec.dsn.isEmpty() && spec.driver == kDriverSQLite;
}

QString databasePlace(bool embedded, const QString &server, const QString &database)
{
    const QString shown = QStringLiteral("【") + database + QStringLiteral("】");
    return embedded ? shown : server + QStringLiteral("上的") + shown;
}

void splitServerDatabase(const QString &text, QString *server, QString *database)
{
    for (const QString &p : connectionPieces(text)) {
        if (p.contains(QLatin1String("Server=")))
            *server = decodeConnectionValue(p.mid(7));
        if (p.contains(QLatin1String("Database=")))
            *database = decodeConnectionValue(p.mid(9));
    }
}

QString storedConnectionSetting()
{
    return getSetting(kApp, kSection, kKey, kNoSetting);
}

QString readConnectionSetting(QString *passwordProblem)
{
    if (passwordProblem)
        passwordProblem->clear();
    const QString stored = storedConnectionSetting();
    if (stored == kNoSetting)
        return stored;
    bool wasClear = false;
    const QString clear = mapPassword(stored, [&](const QString &pwd) {
        QString out;
        if (!isProtected(pwd))
            wasClear = true;
        QString problem;
        if (!unprotectSecret(pwd, &out, &problem)) {
            // Never used silently: the open routine reports the problem instead.
            if (passwordProblem)
                *passwordProblem = problem;
            return QString();
        }
        return out;
    });
    if (wasClear)
        writeConnectionSetting(clear); // an older clear-text setting: store it protected
    return clear;
}

bool writeConnectionSetting(const QString &text, QString *error)
{
    return writeConnectionSettingAs(kKey, text, error);
}

bool writeConnectionSettingAs(const QString &key, const QString &text, QString *error)
{
    QString protectError;
    bool failed = false;
    const QString stored = mapPassword(text, [&](const QString &pwd) {
        const QString p = protectSecret(pwd, &protectError);
        if (p.isEmpty())
            failed = true;
        return p;
    });
    if (failed) {
        if (error)
            *error = protectError;
        return false;
    }
    return saveSetting(kApp, kSection, key, stored, error);
}

} // namespace korvel
