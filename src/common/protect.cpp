#include "common/protect.h"
#include "common/settings.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {
const QString kMarker = QStringLiteral("$kp1$");

enum class KeyRead { Ok, Missing, Damaged, Unreadable };

KeyRead readKey(const QString &file, QByteArray *key)
{
    QFile f(file);
    if (!f.exists())
        return KeyRead::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return KeyRead::Unreadable;
    *key = f.read(crypto_secretbox_KEYBYTES + 1);
    return key->size() == int(crypto_secretbox_KEYBYTES) ? KeyRead::Ok : KeyRead::Damaged;
}

// Writes a fresh key to a private file of its own (created exclusively with
// mode 0600 whatever the umask), then puts it in place: linked when no key
// exists, so that of two programs creating it at once one wins and the other
// reads the winner's complete key; renamed over a damaged key. The key in
// place afterwards is read back into *key.
bool placeFreshKey(const QString &file, bool replace, QByteArray *key, QString *error)
{
    const QByteArray target = QFile::encodeName(file);
    unsigned char random[8];
    randombytes_buf(random, sizeof random);
    const QByteArray temp = target + ".new-"
        + QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex();
    QByteArray fresh(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(fresh.data()));

    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = QStringLiteral("无法创建密钥文件 %1").arg(file);
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0
        && ::write(fd, fresh.constData(), size_t(fresh.size())) == fresh.size()
        && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        if (replace)
            ok = ::rename(temp.constData(), target.constData()) == 0;
        else
            ok = ::link(temp.constData(), target.constData()) == 0 || errno == EEXIST;
    }
    ::unlink(temp.constData());
    if (ok && readKey(file, key) == KeyRead::Ok)
        return true;
    if (error)
        *error = QStringLiteral("无法创建密钥文件 %1").arg(file);
    return false;
}

// The key of a key file for protecting: made when missing, replaced when damaged.
bool keyForProtecting(const QString &file, QByteArray *key, QString *error)
{
    switch (readKey(file, key)) {
    case KeyRead::Ok:
        return true;
    case KeyRead::Missing:
        return placeFreshKey(file, false, key, error);
    case KeyRead::Damaged:
        return placeFreshKey(file, true, key, error);
    case KeyRead::Unreadable:
        break;
    }
    if (error)
        *error = QStringLiteral("无法读取密钥文件 %1").arg(file);
    return false;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

QString secretKeyFile() { return settingsFolder() + QStringLiteral("/korvel.key"); }

bool isProtected(const QString &text) { return text.startsWith(kMarker); }

namespace {

QString protectWith(const QString &file, const QString &clear, QString *error)
{
    if (sodium_init() < 0) {
        setError(error, QStringLiteral("加密库初始化失败"));
        return QString();
    }
    QByteArray key;
    if (!keyForProtecting(file, &key, error))
        return QString();
    const QByteArray plain = clear.toUtf8();
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return kMarker + QString::fromLatin1(out.toBase64(QByteArray::Base64UrlEncoding
                                                      | QByteArray::OmitTrailingEquals));
}

bool unprotectWith(const QString &file, const QString &text, QString *clear, QString *error)
{
    if (!isProtected(text)) {
        *clear = text;
        return true;
    }
    if (sodium_init() < 0) {
        setError(error, QStringLiteral("加密库初始化失败"));
        return false;
    }
    QByteArray key;
    switch (readKey(file, &key)) {
    case KeyRead::Ok:
        break;
    case KeyRead::Missing:
        setError(error, QStringLiteral("密钥文件 %1 不存在（已被删除或丢失），保存的密码无法还原。")
                            .arg(file));
        return false;
    case KeyRead::Damaged:
        setError(error, QStringLiteral("密钥文件 %1 已损坏，保存的密码无法还原。").arg(file));
        return false;
    case KeyRead::Unreadable:
        setError(error, QStringLiteral("无法读取密钥文件 %1，保存的密码无法还原。").arg(file));
        return false;
    }
    const QByteArray box = QByteArray::fromBase64(text.mid(kMarker.size()).toLatin1(),
                                                  QByteArray::Base64UrlEncoding);
    QByteArray plain(qMax<qsizetype>(0, box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES),
                     '\0');
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        || crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                      reinterpret_cast<const unsigned char *>(box.constData())
                                          + crypto_secretbox_NONCEBYTES,
                                      box.size() - crypto_secretbox_NONCEBYTES,
                                      reinterpret_cast<const unsigned char *>(box.constData()),
                                      reinterpret_cast<const unsigned char *>(key.constData()))
            != 0) {
        setError(error, QStringLiteral("保存的密码无法用密钥文件 %1 还原（密钥已更换，或设置已损坏）。")
                            .arg(file));
        return false;
    }
    *clear = QString::fromUtf8(plain);
    return true;
}

} // namespace

QString protectSecret(const QString &clear, QString *error)
{
    return protectWith(secretKeyFile(), clear, error);
}

bool unprotectSecret(const QString &text, QString *clear, QString *error)
{
    return unprotectWith(secretKeyFile(), text, clear, error);
}

QString sharedKeyFile()
{
    const QString named = getSetting(QStringLiteral("Korvel"), QStringLiteral("Setup"),
                                     QStringLiteral("SharedKeyFile")).trimmed();
    return named.isEmpty() ? settingsFolder() + QStringLiteral("/korvel-shared.key") : named;
}

QString protectSharedSecret(const QString &clear, QString *error)
{
    return protectWith(sharedKeyFile(), clear, error);
}

bool unprotectSharedSecret(const QString &text, QString *clear, QString *error)
{
    return unprotectWith(sharedKeyFile(), text, clear, error);
}

} // namespace korvel
