#include "common/marc/marctext.h"
#include "common/libyaz.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <optional>

namespace korvel::marc {

namespace {

constexpr char kGbk[] = "GBK";
constexpr char kGb18030[] = "GB18030";

// ICU converters are costly to open; each thread keeps one of each and
// resets its state before every use.
template <class Converter, const char *name>
Converter &converter()
{
    thread_local Converter c(name, QStringConverter::Flag::Stateless);
    return c;
}

QStringDecoder &gbkDecoder() { return converter<QStringDecoder, kGbk>(); }
QStringEncoder &gbkEncoder() { return converter<QStringEncoder, kGbk>(); }
QStringDecoder &gb18030Decoder() { return converter<QStringDecoder, kGb18030>(); }
QStringEncoder &gb18030Encoder() { return converter<QStringEncoder, kGb18030>(); }

QString gbkText(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    QStringDecoder &d = gbkDecoder();
    d.resetState();
    return d.decode(bytes);
}

QByteArray gbkBytes(QStringView text)
{
    QStringEncoder &e = gbkEncoder();
    e.resetState();
    return e.encode(text);
}

bool isLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

// The UTF-16 units of the character at i: 2 for a surrogate pair, else 1.
qsizetype unitsAt(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
}

// The character of the GB18030 four-byte sequence at `at` (lead byte, digit,
// lead byte, digit), as long as GBK has no form of it: so that the text
// written back in GBK with four-byte forms (toGb18030) is these same bytes.
// Empty where no such character stands there.
QString fourByteCharacter(QByteArrayView bytes, qsizetype at)
{
    if (at + 3 >= bytes.size() || !isLeadByte(bytes[at]) || !isDigitByte(bytes[at + 1])
        || !isLeadByte(bytes[at + 2]) || !isDigitByte(bytes[at + 3]))
        return QString();
    QStringDecoder &d = gb18030Decoder();
    d.resetState();
    const QString c = d.decode(bytes.sliced(at, 4));
    if (c.isEmpty() || c.contains(QChar(0xFFFD)) || gbkText(gbkBytes(c)) == c)
        return QString();
    return c;
}

// GBK bytes as text, each GB18030 four-byte sequence among them read as the
// character it stands for (GBK has no four-byte sequences: its second byte
// is never a digit). Everything else goes through the GBK converter
// unchanged, so GBK text reads exactly as before.
QString gbkOrFourByteText(QByteArrayView bytes)
{
    QString out;
    qsizetype from = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (isDigitByte(i + 1 < bytes.size() ? bytes[i + 1] : 0)) {
            const QString c = fourByteCharacter(bytes, i);
            if (!c.isEmpty()) {
                out += gbkText(bytes.sliced(from, i - from));
                out += c;
                i += 4;
                from = i;
                continue;
            }
        }
        // A GBK pair (lead byte, a trail byte 0x40-0xFE but 0x7F), or one
        // byte the converter reads on its own.
        const auto t = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        i += isLeadByte(char(b)) && t >= 0x40 && t <= 0xFE && t != 0x7F ? 2 : 1;
    }
    if (from == 0)
        return gbkText(bytes);
    out += gbkText(bytes.sliced(from));
    return out;
}

bool isAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Text that reads the same in MARC-8 as in ASCII: no byte above 0x7F and
// no escape to another character set.
bool plainMarc8(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\x1B')
            return false;
    return true;
}

// One run of YAZ's converter over `in`: the output bytes; nullopt when YAZ
// is missing or has no such converter. A piece of input that the converter
// refuses becomes `bad` and is passed over (a byte; or, from UTF-8, a whole
// character); input that ends inside a character (a MARC-8 combining mark
// with no letter after it) becomes `bad` too.
std::optional<QByteArray> convert(const char *to, const char *from, QByteArrayView in, QByteArrayView bad)
{
    const LibYaz *calls = libYaz();
    yaz_iconv_t cd = calls ? calls->yaz_iconv_open(to, from) : nullptr;
    if (!cd)
        return std::nullopt;
    const LibYaz &yaz = *calls;
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char *inPos = const_cast<char *>(in.data());
    size_t inLeft = size_t(in.size());
    size_t used = 0;
    auto run = [&](char **input, size_t *left) {
        for (;;) {
            char *outPos = out.data() + used;
            size_t outLeft = size_t(out.size()) - used;
            const size_t r = yaz.yaz_iconv(cd, input, left, &outPos, &outLeft);
            used = size_t(outPos - out.data());
            if (r != size_t(-1))
                return;
            const int e = yaz.yaz_iconv_error(cd);
            if (e == YAZ_ICONV_E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            if (!input || !*input || *left == 0 || e != YAZ_ICONV_EILSEQ) {
                out.resize(qMax(out.size(), qsizetype(used) + bad.size()));
                std::memcpy(out.data() + used, bad.data(), size_t(bad.size()));
                used += size_t(bad.size());
                if (input && *input)
                    *left = 0;
                return;
            }
            // Pass over the refused byte, or the UTF-8 character it starts.
            qsizetype skip = 1;
            while (skip < qsizetype(*left) && (static_cast<unsigned char>((*input)[skip]) & 0xC0) == 0x80
                   && (static_cast<unsigned char>((*input)[0]) & 0xC0) == 0xC0)
                ++skip;
            *input += skip;
            *left -= size_t(skip);
            out.resize(qMax(out.size(), qsizetype(used) + bad.size()));
            std::memcpy(out.data() + used, bad.data(), size_t(bad.size()));
            used += size_t(bad.size());
        }
    };
    run(&inPos, &inLeft);
    run(nullptr, nullptr); // what the converter holds back: marks, the return to the default sets
    yaz.yaz_iconv_close(cd);
    out.truncate(qsizetype(used));
    return out;
}

} // namespace

QString separatorsAsBlanks(QString text)
{
    for (QChar &c : text)
        if (c.unicode() >= 0x1D && c.unicode() <= 0x1F)
            c = u' ';
    return text;
}

Encoding encodingOf100a(QByteArrayView field100a)
{
    if (field100a.size() < kCharsetPosition + 2)
        return Encoding::Gbk;
    return field100a.sliced(kCharsetPosition, 2) == "50" ? Encoding::Utf8 : Encoding::Gbk;
}

Encoding declaredEncoding(QByteArrayView leader, Format format, QByteArrayView field100a)
{
    if (format == Format::Cnmarc)
        return encodingOf100a(field100a);
    return leader.size() > 9 && leader[9] == 'a' ? Encoding::Utf8 : Encoding::Marc8;
}

QString field100aDeclaringUtf8(QString field100a)
{
    if (field100a.size() < kField100aLength)
        field100a.append(QString(kField100aLength - field100a.size(), u' '));
    field100a.replace(kCharsetPosition, 4, QStringLiteral("50  "));
    return field100a;
}

QString decodeText(QByteArrayView bytes, Encoding encoding)
{
    if (bytes.isEmpty())
        return QString();
    if (encoding == Encoding::Marc8) {
        if (plainMarc8(bytes))
            return QString::fromLatin1(bytes);
        if (const auto utf8 = convert("UTF-8", "MARC8", bytes, "\xEF\xBF\xBD"))
            return QString::fromUtf8(*utf8).normalized(QString::NormalizationForm_C);
    }
    if (encoding == Encoding::Utf8 || isAscii(bytes))
        return QString::fromUtf8(bytes);
    if (!gbkDecoder().isValid() || !gb18030Decoder().isValid()) // Qt built without ICU: keep the bytes readable at least
        return QString::fromLatin1(bytes);
    return gbkOrFourByteText(bytes);
}

QByteArray encodeText(QStringView text, Encoding encoding)
{
    if (text.isEmpty())
        return QByteArray();
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    bool ascii = true;
    if (encoding == Encoding::Marc8) {
        // Letters decomposed: YAZ writes a letter and its combining mark,
        // but has no MARC-8 form for every precomposed letter ("ř").
        const QByteArray utf8 = text.toString().normalized(QString::NormalizationForm_D).toUtf8();
        if (plainMarc8(utf8))
            return utf8;
        if (const auto marc8 = convert("MARC8", "UTF-8", utf8, "?"))
            return *marc8;
    }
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

QByteArray toGb18030(QStringView text)
{
    if (text.isEmpty())
        return QByteArray();
    if (!gbkEncoder().isValid() || !gb18030Encoder().isValid())
        return encodeText(text, Encoding::Gbk);
    const QByteArray whole = encodeText(text, Encoding::Gbk);
    if (decodeText(whole, Encoding::Gbk) == text)
        return whole;
    QByteArray out;
    out.reserve(whole.size() + 16);
    for (qsizetype i = 0, n = 0; i < text.size(); i += n) {
        n = unitsAt(text, i);
        const QStringView c = text.sliced(i, n);
        const QByteArray two = encodeText(c, Encoding::Gbk);
        if (decodeText(two, Encoding::Gbk) == c) {
            out += two;
            continue;
        }
        QStringEncoder &e = gb18030Encoder();
        e.resetState();
        const QByteArray four = e.encode(c);
        out += four.size() == 4 && decodeText(four, Encoding::Gbk) == c ? four : QByteArray("?");
    }
    return out;
}

QStringList lettersNotCarried(QStringView text, Encoding encoding)
{
    QStringList out;
    for (qsizetype i = 0, n = 0; i < text.size(); i += n) {
        n = unitsAt(text, i);
        const QString c = text.sliced(i, n).toString();
        if (!carries(c, encoding) && !out.contains(c))
            out << c;
    }
    return out;
}

bool carries(QStringView text, Encoding encoding)
{
    bool ascii = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= 0x80)
            ascii = false;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false; // no encoding holds half a character
    }
    if (ascii || encoding == Encoding::Utf8)
        return true;
    if (encoding == Encoding::Marc8 && !libYaz())
        return false;
    return decodeText(encodeText(text, encoding), encoding) == text;
}

} // namespace korvel::marc
