#include "common/passwords.h"

#include <QByteArray>
#include <atomic>
#include <sodium.h>

namespace korvel {

namespace {
// Interactive-strength cost: a login stays well under a second.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

std::atomic<quint64> g_checks{0};
std::atomic<bool> g_cheap{false};

// A stored text with the same cost as the real ones, for checks that must
// take as long as a real one.
const QByteArray &dummyStored()
{
    static const QByteArray dummy = [] {
        unsigned char random[16];
        randombytes_buf(random, sizeof random);
        return makeStoredPassword(QString::fromLatin1(QByteArray(reinterpret_cast<char *>(random), sizeof random)
                                                          .toHex()))
            .toLatin1();
    }();
    return dummy;
}

bool verify(const QByteArray &stored, const QString &typed)
{
    const QByteArray pw = normalisePassword(typed).toUtf8();
    ++g_checks;
    return crypto_pwhash_str_verify(stored.constData(), pw.constData(), pw.size()) == 0;
}
} // namespace

bool isCredentialBlank(QChar c)
{
    return c == QChar(0x0020) || c == QChar(0x3000);
}

QString normalisePassword(const QString &typed)
{
    qsizetype e = typed.size();
    while (e > 0 && isCredentialBlank(typed[e - 1]))
        --e;
    return typed.left(e);
}

QString normaliseUserName(const QString &typed)
{
    qsizetype b = 0, e = typed.size();
    while (b < e && isCredentialBlank(typed[b]))
        ++b;
    while (e > b && isCredentialBlank(typed[e - 1]))
        --e;
    return typed.mid(b, e - b);
}

QString makeStoredPassword(const QString &typed)
{
    if (sodium_init() < 0)
        return QString();
    const QByteArray pw = normalisePassword(typed).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool cheap = g_cheap.load();
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), cheap ? crypto_pwhash_OPSLIMIT_MIN : kOpsLimit,
                          cheap ? crypto_pwhash_MEMLIMIT_MIN : kMemLimit)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

void setCheapPasswordsForTesting(bool cheap) { g_cheap = cheap; }

bool checkStoredPassword(const QString &typed, const QString &stored)
{
    if (sodium_init() < 0)
        return false;
    const QByteArray s = stored.toLatin1();
    if (s.isEmpty() || s.size() >= crypto_pwhash_STRBYTES || s.contains('\0')) {
        checkAgainstDummyPassword(typed);
        return false;
    }
    return verify(s, typed);
}

void checkAgainstDummyPassword(const QString &typed)
{
    if (sodium_init() < 0)
        return;
    verify(dummyStored(), typed);
}

quint64 passwordChecksRun() { return g_checks.load(); }

} // namespace korvel
