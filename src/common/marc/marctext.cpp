#include "common/marc/marctext.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace korvel::marc {

namespace {

// ICU converters are costly to open; each thread keeps one of each and
// resets its state before every use.
QStringDecoder &gbkDecoder()
{
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder;
}

QStringEncoder &gbkEncoder()
{
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder;
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

QString separatorsAsBlanks(QString text)
{
    for (QChar &c : text)
        if (c.unicode() >= 0x1D && c.unicode() <= 0x1F)
            c = u' ';
    return text;
}

Encoding encodingOfLeader(QByteArrayView leader)
{
    return leader.size() > 9 && leader[9] == 'a' ? Encoding::Utf8 : Encoding::Gbk;
}

QString decodeText(QByteArrayView bytes, Encoding encoding)
{
    if (bytes.isEmpty())
        return QString();
    if (encoding == Encoding::Utf8 || isAscii(bytes))
        return QString::fromUtf8(bytes);
    QStringDecoder &d = gbkDecoder();
    if (!d.isValid()) // Qt built without ICU: keep the bytes readable at least
        return QString::fromLatin1(bytes);
    d.resetState();
    return d.decode(bytes);
}

QByteArray encodeText(QStringView text, Encoding encoding)
{
    if (text.isEmpty())
        return QByteArray();
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    QStringEncoder &e = gbkEncoder();
    if (!e.isValid())
        return text.toLatin1();
    e.resetState();
    return e.encode(text);
}

} // namespace korvel::marc
