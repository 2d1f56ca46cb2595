#include "cataloguing/copycat/zoom/marcrecord.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"

#include "common/marc/marctext.h"
#include "common/marc/iso2709.h"
#include "common/marc/record.h"

#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QFile>
#include <QList>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

static void initConversionTableResource() { Q_INIT_RESOURCE(marcxmlconversion); }

namespace korvel {

namespace {

constexpr char kRaiser[] = "MARCRecord";

constexpr char kRecordStart[] =
    "<record xmlns='http://www.loc.gov/MARC21/slim'"
    " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
    " xsi:schemaLocation='http://www.loc.gov/MARC21/slim"
    " http://www.loc.gov/standards/marcxml/schema/MARC21slim.xsd'>\r\n";

// The character converter: the bytes of one field or subfield in, text out,
// in the encoding the record declares (marc::declaredEncoding): in MARC 21
// leader position 09, "a" UTF-8 and anything else MARC-8; in CNMARC, which
// Chinese servers send under a MARC 21 record syntax too, 100 $a positions
// 26-27, "50" UTF-8 and anything else the system code page, GBK.
struct CharacterConverter {
    static QString decode(QByteArrayView bytes, marc::Encoding encoding) { return marc::decodeText(bytes, encoding); }
};

// Printable ASCII (tab, line feed and carriage return too) that XML takes as
// it stands in element text (attribute: also no apostrophe).
bool plainAscii(QByteArrayView bytes, bool attribute)
{
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c >= 0x7F || c == '&' || c == '<' || c == '>'
            || (attribute && c == '\''))
            return false;
    }
    return true;
}

// Whether XML 1.0 takes the character: tab, line feed, carriage return and
// everything from the blank on but U+FFFE, U+FFFF and unpaired surrogates
// (checked by the caller).
bool xmlChar(char16_t c)
{
    return c >= 0x20 ? c < 0xFFFE : (c == '\t' || c == '\n' || c == '\r');
}

// "&" to "&amp;", "<" to "&lt;", ">" to "&gt;"; in an attribute value,
// which the record's text quotes with apostrophes, "'" to "&apos;" too.
// Returns false when the text holds a character XML does not take, so that
// the text will not load.
bool appendEscaped(QByteArray *out, QStringView text, bool attribute)
{
    bool valid = true;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (!xmlChar(c) || QChar::isSurrogate(c))
            valid = false;
        const char *entity = nullptr;
        if (c == u'&')
            entity = "&amp;";
        else if (c == u'<')
            entity = "&lt;";
        else if (c == u'>')
            entity = "&gt;";
        else if (attribute && c == u'\'')
            entity = "&apos;";
        if (entity) {
            out->append(text.sliced(from, i - from).toUtf8());
            out->append(entity);
            from = i + 1;
        }
    }
    out->append(text.sliced(from).toUtf8());
    return valid;
}

// Bytes read in the system code page, escaped for an attribute or the
// leader. Returns false when the text will not load (see appendEscaped).
bool appendGbkEscaped(QByteArray *out, QByteArrayView bytes, bool attribute)
{
    if (plainAscii(bytes, attribute)) {
        out->append(bytes);
        return true;
    }
    return appendEscaped(out, marc::fromGbk(bytes), attribute);
}

// The GBK double-byte characters (lead 0x81-0xFE, trail 0x40-0xFE) as
// UTF-16, read once through the converter the rest of the system reads GBK
// with; 0 where a pair does not give one plain character.
const char16_t *gbkPairs()
{
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(126 * 191, 0);
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const QString c = marc::fromGbk(QByteArrayView(pair, 2));
                if (trail != 0x7F && c.size() == 1 && c[0].unicode() >= 0xA0 && c[0].unicode() != 0xFFFD
                    && !c[0].isSurrogate() && xmlChar(c[0].unicode()))
                    t[(lead - 0x81) * 191 + (trail - 0x40)] = c[0].unicode();
            }
        }
        return t;
    }();
    return table.data();
}

// GBK field data straight to escaped UTF-8, for text of ASCII without
// control characters and plain double-byte characters: what
// marc::fromGbk gives for it, without the round trip through UTF-16.
// Returns false, having added nothing, for any other text.
bool appendGbkText(QByteArray *out, QByteArrayView bytes)
{
    const char16_t *pairs = gbkPairs();
    const qsizetype mark = out->size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) {
                out->truncate(mark);
                return false;
            }
            if (b == '&')
                out->append("&amp;");
            else if (b == '<')
                out->append("&lt;");
            else if (b == '>')
                out->append("&gt;");
            else
                out->append(char(b));
            continue;
        }
        const auto t = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const char16_t c = b >= 0x81 && b <= 0xFE && t >= 0x40 && t <= 0xFE ? pairs[(b - 0x81) * 191 + (t - 0x40)] : 0;
        if (!c) {
            out->truncate(mark);
            return false;
        }
        if (c < 0x800) {
            const char utf8[2] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            out->append(utf8, 2);
        } else {
            const char utf8[3] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
            out->append(utf8, 3);
        }
        ++i;
    }
    return true;
}

// The control characters that are written as processing instructions
// (or character references): 1-8, 11, 12, 14-31, 127-159.
bool isEscapedControl(char16_t c)
{
    return (c >= 1 && c <= 8) || c == 11 || c == 12 || (c >= 14 && c <= 31) || (c >= 127 && c <= 159);
}

// A number of the leader or the directory: digits, blanks around them
// allowed. Anything else is a conversion error.
qint64 readNumber(QByteArrayView field, const char *what)
{
    QByteArrayView t = field.trimmed();
    if (t.isEmpty() || t.size() > 12)
        throw std::invalid_argument(std::string(what) + " is not a number");
    qint64 v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            throw std::invalid_argument(std::string(what) + " is not a number");
        v = v * 10 + (c - '0');
    }
    return v;
}

int readDigit(char c, const char *what)
{
    if (c < '0' || c > '9')
        throw std::invalid_argument(std::string(what) + " is not a digit");
    return c - '0';
}

QString charText(char c) { return marc::fromGbk(QByteArrayView(&c, 1)); }

// Characters s to e (from 0) of a text, counted in characters, not UTF-16
// units: fewer where the text is shorter, none where it ends before s.
QString cut(const QString &text, qint64 s, qint64 e)
{
    const QList<uint> chars = text.toUcs4();
    if (s >= chars.size())
        return QString();
    const qint64 n = qMin<qint64>(e - s + 1, chars.size() - s);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData() + s), n);
}

// A whole number of a field specification, or nullopt.
std::optional<qint64> specNumber(const QString &text)
{
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// Errors of libxslt, collected instead of printed.
void collectXsltError(void *ctx, const char *msg, ...)
{
    va_list args;
    va_start(args, msg);
    char buffer[512];
    vsnprintf(buffer, sizeof buffer, msg, args);
    va_end(args);
    static_cast<QString *>(ctx)->append(QString::fromUtf8(buffer));
}

} // namespace

struct priMARCRecord::DirectoryEntry {
    bool present = false;
    QByteArrayView tag;
    qint64 length = 0;
    qint64 start = 0;
    QByteArrayView implementationDefined;
    QByteArrayView data;
};

priMARCRecord::priMARCRecord() { initCharacterConverter(); }

void priMARCRecord::initCharacterConverter()
{
    initConversionTableResource();
    QFile table(QStringLiteral(":/zoom/marcxmlconversion.xml"));
    if (!table.open(QIODevice::ReadOnly))
        throw std::runtime_error("resource not found: the conversion table");
    if (!m_conversionTable.loadXml(table.readAll()))
        raise136(m_conversionTable.parseError());
}

void priMARCRecord::raise(int code, const QStringList &arguments) const
{
    zoom::ZoomUtil::RaiseZoomError(kRaiser, code, arguments);
}

void priMARCRecord::addWarning(int code, const QStringList &arguments)
{
    m_warnings.append(QStringLiteral("WARNING %1: %2").arg(code).arg(zoom::ZoomUtil::errorText(code, arguments)));
}

void priMARCRecord::requireData() const
{
    if (m_marc.isEmpty())
        raise(137);
}

QString priMARCRecord::warning(int index) const
{
    if (index < 1 || index > m_warnings.size())
        throw std::out_of_range("warning index out of range");
    return m_warnings.at(index - 1);
}

void priMARCRecord::raise136(const XmlParseError &e) const
{
    raise(136, e.arguments());
}

const MarcXmlDom &priMARCRecord::dom() const
{
    requireData();
    if (!m_pendingXml.isEmpty()) {
        const QByteArray xml = std::move(m_pendingXml);
        m_pendingXml.clear();
        if (!m_dom.loadXml(xml))
            raise136(m_dom.parseError());
    }
    return m_dom;
}

const MarcXmlDom &priMARCRecord::MARC_DOM() const { return dom(); }

void priMARCRecord::setMarc(const QByteArray &record)
{
    m_marc.clear();
    m_warnings.clear();
    parseIso2709(record);
}

void priMARCRecord::parseIso2709(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    const QByteArrayView bytes(text);
    if (bytes.size() < 24)
        raise(141);
    if (bytes.back() != marc::kRecordTerminator)
        raise(131);

    const QByteArrayView leader = bytes.first(24);
    readNumber(leader.sliced(0, 5), "the record length");
    const char codingScheme = leader[9];
    const int indicatorCount = readDigit(leader[10], "the indicator count");
    const int codeLength = readDigit(leader[11], "the subfield code length");
    const qint64 base = readNumber(leader.sliced(12, 5), "the base address");
    const QByteArrayView entryMap = m_ignoreBadLeader ? QByteArrayView("4500") : leader.sliced(20, 4);
    const int lengthDigits = readDigit(entryMap[0], "entry map position 20");
    const int startDigits = readDigit(entryMap[1], "entry map position 21");
    int implementationDigits = 0;
    if (entryMap[2] == 'e' || entryMap[2] == 'x')
        addWarning(701, {charText(entryMap[2])});
    else if (entryMap[2] >= '0' && entryMap[2] <= '9')
        implementationDigits = entryMap[2] - '0';
    else
        raise(139, {charText(entryMap[2])});
    readDigit(entryMap[3], "entry map position 23");
    if (lengthDigits == 0 && startDigits == 0)
        raise(133);
    const int entryLength = lengthDigits + startDigits + implementationDigits + 3;

    // The directory runs from byte 24 up to the base address, its field
    // terminator included.
    const QByteArrayView directory = base > 24 ? bytes.sliced(24, qMin<qint64>(base, bytes.size()) - 24)
                                               : QByteArrayView();
    if (directory.isEmpty() || directory.back() != marc::kFieldTerminator)
        raise(132);

    const double m = std::nearbyint(double(base - 25) / entryLength - 1); // halves to even
    if (m < 0)
        throw std::out_of_range("the directory has no entry");
    QList<DirectoryEntry> table(static_cast<qsizetype>(m) + 1);
    const qsizetype last = directory.size() - 1;
    bool joining = false;
    qint64 joinedLength = 0;
    qint64 maxLength = 1;
    for (int i = 0; i < lengthDigits; ++i)
        maxLength *= 10;
    --maxLength;
    auto part = [&](qsizetype from, qsizetype n) {
        from = qMin(from, directory.size());
        return directory.sliced(from, qMin(n, directory.size() - from));
    };
    for (qsizetype at = 0, step = 0; at < last; at += entryLength, ++step) {
        if (step >= table.size())
            throw std::out_of_range("a directory entry beyond the entry table");
        DirectoryEntry e;
        e.tag = part(at, 3);
        e.length = lengthDigits > 0 ? readNumber(part(at + 3, lengthDigits), "a directory length") : 0;
        e.start = startDigits > 0 ? readNumber(part(at + 3 + lengthDigits, startDigits), "a directory start") : 0;
        e.implementationDefined = part(at + 3 + lengthDigits + startDigits, implementationDigits);
        // A field too long for its length digits stands behind entries of
        // length 0, each adding the largest length the digits hold.
        if (lengthDigits > 0 && e.length == 0) {
            joining = true;
            joinedLength += maxLength;
            continue;
        }
        if (joining) {
            e.length += joinedLength;
            joining = false;
            joinedLength = 0;
        }
        e.present = true;
        table[step] = e;
    }
    if (!table[0].present || table[0].tag != "001")
        addWarning(135);

    // Second pass: each field's bytes. The fields of a record never share
    // bytes, so together they take at most the data part; entries that
    // point at the same bytes over and over are refused before they cost
    // more memory than the record's own size.
    const QByteArrayView data = bytes.sliced(qMin<qint64>(base, bytes.size()));
    qint64 position = 1, runLength = 0, taken = 0;
    for (DirectoryEntry &e : table) {
        if (!e.present)
            continue;
        position = e.start > 0 ? e.start + 1 : position + runLength;
        qint64 length = e.length;
        if (length <= 0) {
            const qsizetype end = position - 1 < data.size() ? data.indexOf(marc::kFieldTerminator, position - 1) : -1;
            if (end < 0)
                raise(134);
            length = end - (position - 1) + 1;
        }
        runLength = length;
        const QByteArrayView field = position - 1 < data.size()
                                         ? data.sliced(position - 1, qMin<qint64>(length, data.size() - (position - 1)))
                                         : QByteArrayView();
        if (field.isEmpty())
            raise(134);
        if (field.back() == marc::kRecordTerminator)
            addWarning(134);
        else if (field.back() != marc::kFieldTerminator)
            raise(134);
        taken += field.size();
        if (taken > data.size())
            raise(134);
        e.data = field.chopped(1);
    }

    marc::FormatByTags format;
    QByteArrayView field100a;
    bool seen100 = false;
    for (const DirectoryEntry &e : table) {
        if (!e.present)
            continue;
        format.see(e.tag);
        if (e.tag == "100" && !seen100) {
            seen100 = true;
            field100a = marc::subfieldIn(e.data, 'a');
        }
    }
    m_textEncoding = marc::declaredEncoding(leader, format.format(), field100a);

    QByteArray xml;
    xml.reserve(text.size() * 3 + 512);
    xml += kRecordStart;
    xml += " <leader>";
    m_xmlValid = appendGbkEscaped(&xml, leader.first(20), false);
    m_xmlValid &= appendGbkEscaped(&xml, entryMap, false);
    xml += "</leader>\r\n";
    for (const DirectoryEntry &e : table) {
        if (!e.present)
            continue;
        if (e.tag.startsWith("00")) {
            xml += " <controlfield tag='";
            m_xmlValid &= appendGbkEscaped(&xml, e.tag, true);
            xml += "'>";
            convertText(&xml, e.data, codingScheme);
            xml += "</controlfield>\r\n";
            continue;
        }
        if (m_strip880s && e.tag == "880")
            continue;
        xml += " <datafield tag='";
        m_xmlValid &= appendGbkEscaped(&xml, e.tag, true);
        if (!e.implementationDefined.isEmpty())
            raise(139, {marc::fromGbk(e.implementationDefined)});
        if (indicatorCount != 2)
            raise(140, {QString::number(indicatorCount)});
        for (int i = 0; i < 2; ++i) {
            xml += "' ind";
            xml += char('1' + i);
            xml += "='";
            if (i < e.data.size())
                m_xmlValid &= appendGbkEscaped(&xml, e.data.sliced(i, 1), true);
        }
        xml += "'>\r\n";
        subfieldsXml(&xml, e.data.sliced(qMin<qsizetype>(indicatorCount, e.data.size())), codeLength, codingScheme);
        xml += "  </datafield>\r\n";
    }
    xml += "</record>\r\n";

    // Text that will not load is loaded at once, for the parser's reason.
    // Other text is parsed into the document when it is first read.
    if (m_xmlValid) {
        m_pendingXml = std::move(xml);
    } else {
        m_pendingXml.clear();
        if (!m_dom.loadXml(xml))
            raise136(m_dom.parseError());
    }
    m_marc = text;
}

void priMARCRecord::subfieldsXml(QByteArray *out, QByteArrayView bytes, int codeLength, char codingScheme)
{
    if (codeLength == 0) {
        *out += "  <subfield>";
        convertText(out, bytes, codingScheme);
        *out += "</subfield>";
        return;
    }
    // The first byte is the delimiter, whatever it is; the code follows it.
    for (;;) {
        const QByteArrayView code = bytes.size() > 1 ? bytes.sliced(1, qMin<qsizetype>(codeLength - 1, bytes.size() - 1))
                                                     : QByteArrayView();
        const qsizetype next = bytes.isEmpty() || codeLength >= bytes.size() ? -1 : bytes.indexOf(bytes[0], codeLength);
        const QByteArrayView value = codeLength >= bytes.size()
                                         ? QByteArrayView()
                                         : bytes.sliced(codeLength, (next < 0 ? bytes.size() : next) - codeLength);
        *out += "  <subfield code='";
        m_xmlValid &= appendGbkEscaped(out, code, true);
        *out += "'>";
        convertText(out, value, codingScheme);
        *out += "</subfield>\r\n";
        if (next < 0)
            return;
        bytes = bytes.sliced(next);
    }
}

void priMARCRecord::convertText(QByteArray *out, QByteArrayView bytes, char codingScheme)
{
    if (codingScheme != 'a' && codingScheme != ' ')
        addWarning(110, {charText(codingScheme)});
    if (plainAscii(bytes, false)) {
        out->append(bytes);
        return;
    }
    if (m_textEncoding == marc::Encoding::Gbk && appendGbkText(out, bytes))
        return;
    escapeControlChars(out, CharacterConverter::decode(bytes, m_textEncoding));
}

void priMARCRecord::escapeControlChars(QByteArray *out, const QString &text)
{
    const bool references = m_xmlVersion == QStringLiteral("1.1");
    auto replacement = [&](char16_t c) {
        return references ? QStringLiteral("&#%1;").arg(int(c)) : QStringLiteral("<?char %1 ?>").arg(int(c));
    };
    // Warnings first: the position of a character's first occurrence is
    // counted in the text as the replacements of the codes before it
    // (0 by a blank, then the control characters in ascending order) left it.
    QList<qsizetype> first(160, -1);
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if ((c == 0 || isEscapedControl(c)) && first[c] < 0) {
            first[c] = i;
            any = true;
        }
    }
    if (any) {
        if (first[0] >= 0)
            addWarning(700, {QStringLiteral("0"), QString::number(first[0] + 1), QStringLiteral(" ")});
        for (char16_t c = 1; c < 160; ++c) {
            if (first[c] < 0)
                continue;
            qsizetype position = first[c];
            for (qsizetype i = 0; i < first[c]; ++i) {
                const char16_t d = text[i].unicode();
                if (d < c && d != 0 && isEscapedControl(d))
                    position += replacement(d).size() - 1;
            }
            addWarning(700, {QString::number(int(c)), QString::number(position + 1), replacement(c)});
        }
    }
    qsizetype from = 0;
    auto flush = [&](qsizetype to) {
        if (to > from)
            m_xmlValid &= appendEscaped(out, QStringView(text).sliced(from, to - from), false);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != 0 && !isEscapedControl(c))
            continue;
        flush(i);
        if (c == 0)
            *out += ' ';
        else
            *out += replacement(c).toLatin1();
        // Character references to control characters are XML 1.1, which
        // the document's parser does not read.
        if (c != 0 && references)
            m_xmlValid = false;
        from = i + 1;
    }
    flush(text.size());
}

qint32 priMARCRecord::getNumberOfFields() const
{
    if (m_marc.isEmpty())
        return -1;
    return dom().count(QStringLiteral("/marc:record/marc:controlfield | /marc:record/marc:datafield/marc:subfield")) + 1;
}

QString priMARCRecord::getField(const QString &spec) const
{
    requireData();
    const QString trimmed = spec.trimmed();
    if (trimmed.isEmpty() || trimmed[0] < u'0' || trimmed[0] > u'9') {
        QString out;
        for (xmlNodePtr node : dom().select(trimmed))
            out += MarcXmlDom::nodeXml(node) + QStringLiteral("\r\n");
        return out;
    }

    QString tag, code, range;
    const qsizetype dollar = spec.indexOf(u'$');
    const bool hasDollar = dollar >= 0;
    if (hasDollar) {
        tag = spec.left(dollar).trimmed();
        code = spec.mid(dollar + 1).trimmed();
    } else {
        tag = trimmed;
    }
    QString &ranged = hasDollar ? code : tag;
    if (const qsizetype slash = ranged.indexOf(u'/'); slash >= 0) {
        range = ranged.mid(slash + 1).trimmed();
        ranged = ranged.left(slash).trimmed();
    }
    QString startText, endText;
    if (!range.isEmpty()) {
        if (const qsizetype dash = range.indexOf(u'-'); dash >= 0) {
            startText = range.left(dash).trimmed();
            endText = range.mid(dash + 1).trimmed();
        } else {
            startText = endText = range;
        }
    }

    const bool control = tag.startsWith(QStringLiteral("00"));
    const std::optional<qint64> start = specNumber(startText), end = specNumber(endText);
    if (tag.size() != 3 || !specNumber(tag) || (control && !code.isEmpty())
        || (!control && code.isEmpty() && !range.isEmpty()) || code.size() > 1
        || (!startText.isEmpty() && !start) || (!endText.isEmpty() && !end)
        || (!range.isEmpty() && (startText.isEmpty() || endText.isEmpty())) || (start && end && *end < *start))
        raise(107, {spec});

    QString xpath;
    if (tag == QStringLiteral("000"))
        xpath = QStringLiteral("/marc:record/marc:leader");
    else if (control)
        xpath = QStringLiteral("/marc:record/marc:controlfield[@tag='%1']").arg(tag);
    else
        xpath = QStringLiteral("/marc:record/marc:datafield[@tag='%1']").arg(tag);
    const bool ranged_ = !range.isEmpty();
    auto piece = [&](const QString &text) { return ranged_ ? cut(text, *start, *end) : text; };
    const QString label = ranged_ ? QStringLiteral("/%1-%2").arg(*start).arg(*end) : QString();

    QString out;
    for (xmlNodePtr element : dom().select(xpath)) {
        QString content;
        for (xmlNodePtr child = element->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE) {
                const QString childCode = MarcXmlDom::attribute(child, "code");
                if (!code.isEmpty() && childCode != code)
                    continue;
                content += QStringLiteral(" $") + childCode + u' ' + piece(MarcXmlDom::nodeText(child));
            } else {
                const QString text = MarcXmlDom::nodeText(child);
                // Between the subfields of a data field stands only the
                // line layout of the MARCXML text.
                if (!control && tag != QStringLiteral("000") && text.trimmed().isEmpty())
                    continue;
                content += piece(text);
            }
        }
        if (content.isEmpty())
            continue;
        out += tag + label + u' ' + MarcXmlDom::attribute(element, "ind1") + MarcXmlDom::attribute(element, "ind2")
               + content + QStringLiteral("\r\n");
    }
    out.chop(out.endsWith(QStringLiteral("\r\n")) ? 2 : 0);
    return out;
}

std::unique_ptr<MarcXmlDom> priMARCRecord::transformMARC(const QString &xslpath) const
{
    requireData();
    MarcXmlDom sheet;
    if (!sheet.loadFile(xslpath))
        raise136(sheet.parseError());
    QString problems;
    xsltSetGenericErrorFunc(&problems, collectXsltError);
    xmlDocPtr sheetDoc = sheet.release();
    xsltStylesheetPtr style = xsltParseStylesheetDoc(sheetDoc);
    if (!style) {
        xmlFreeDoc(sheetDoc);
        xsltSetGenericErrorFunc(nullptr, nullptr);
        throw std::runtime_error(QStringLiteral("XSLT %1: %2").arg(xslpath, problems.trimmed()).toStdString());
    }
    xmlDocPtr result = xsltApplyStylesheet(style, dom().document(), nullptr);
    xsltFreeStylesheet(style);
    xsltSetGenericErrorFunc(nullptr, nullptr);
    if (!result)
        throw std::runtime_error(QStringLiteral("XSLT %1: %2").arg(xslpath, problems.trimmed()).toStdString());
    auto out = std::make_unique<MarcXmlDom>();
    out->adopt(result);
    // A result without a document element (text output) is no XML document.
    if (!out->documentElement())
        raise(136, {QString::number(XML_ERR_DOCUMENT_EMPTY), QStringLiteral("0"), QStringLiteral("0"),
                    QStringLiteral("the transformation gave no document element")});
    return out;
}

} // namespace korvel
