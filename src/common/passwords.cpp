#include "common/passwords.h"

#include <QByteArray>
#include <sodium.h>

namespace korvel {

namespace {
// Interactive-strength cost: a login stays well under a second.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
} // namespace

QString normalisePassword(const QString &typed)
{
    int e = typed.size();
    while (e > 0 && typed[e - 1] == QLatin1Char(' '))
        --e;
    return typed.left(e);
}

QString makeStoredPassword(const QString &typed)
{
    if (sodium_init() < 0)
        return QString();
    const QByteArray pw = normalisePassword(typed).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), kOpsLimit, kMemLimit) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool checkStoredPassword(const QString &typed, const QString &stored)
{
    if (sodium_init() < 0 || stored.isEmpty())
        return false;
    const QByteArray s = stored.toLatin1();
    if (s.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray pw = normalisePassword(typed).toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), pw.size()) == 0;
}

} // namespace korvel
