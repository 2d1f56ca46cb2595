#include "common/protect.h"
#include "common/settings.h"

#include <QByteArray>
#include <QFile>
#include <sodium.h>
#include <sys/stat.h>

namespace korvel {

namespace {
const QString kMarker = QStringLiteral("$kp1$");

QString keyPath() { return settingsFolder() + QStringLiteral("/korvel.key"); }

// Reads the user's key, creating it on first use.
bool userKey(QByteArray *key, QString *error)
{
    if (sodium_init() < 0) {
        if (error) *error = QStringLiteral("加密库初始化失败");
        return false;
    }
    QFile f(keyPath());
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("无法读取密钥文件 %1").arg(keyPath());
            return false;
        }
        *key = f.readAll();
        if (key->size() == crypto_secretbox_KEYBYTES)
            return true;
        if (error) *error = QStringLiteral("密钥文件 %1 已损坏").arg(keyPath());
        return false;
    }
    QByteArray fresh(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(fresh.data()));
    const QByteArray native = QFile::encodeName(keyPath());
    ::umask(077);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error) *error = QStringLiteral("无法创建密钥文件 %1").arg(keyPath());
        return false;
    }
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ::chmod(native.constData(), 0600);
    f.write(fresh);
    f.close();
    *key = fresh;
    return true;
}
} // namespace

bool isProtected(const QString &text) { return text.startsWith(kMarker); }

QString protectSecret(const QString &clear, QString *error)
{
    QByteArray key;
    if (!userKey(&key, error))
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

bool unprotectSecret(const QString &text, QString *clear)
{
    if (!isProtected(text)) {
        *clear = text;
        return true;
    }
    QByteArray key;
    if (!userKey(&key, nullptr))
        return false;
    const QByteArray box = QByteArray::fromBase64(text.mid(kMarker.size()).toLatin1(),
                                                  QByteArray::Base64UrlEncoding);
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return false;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return false;
    *clear = QString::fromUtf8(plain);
    return true;
}

} // namespace korvel
