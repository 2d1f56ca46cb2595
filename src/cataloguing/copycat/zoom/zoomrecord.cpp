#include "cataloguing/copycat/zoom/zoomrecord.h"
#include "cataloguing/copycat/zoom/libyaz.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "common/marc/marctext.h"

#include <libxml/xmlerror.h>
#include <yaz/proto.h>

#include <optional>

namespace korvel::zoom {

using namespace ZoomUtil;

namespace {

constexpr char kRaiser[] = "ZoomRecord";

bool isXmlSyntax(const QString &syntax)
{
    return syntax == QLatin1String("text-XML") || syntax == QLatin1String("XML")
           || syntax == QLatin1String("application-XML");
}

bool isMarcSyntax(const QString &syntax) { return syntax == QLatin1String("USmarc"); }
bool isOpacSyntax(const QString &syntax) { return syntax == QLatin1String("OPAC"); }

void requireLoaded(const MarcXmlDom &doc)
{
    if (doc.parseError().code != 0)
        RaiseZoomError(kRaiser, XmlNotLoaded, doc.parseError().arguments());
}

// Each selected node serialised and followed by CR LF.
QString selectXml(MarcXmlDom &doc, const QString &spec, const QString &opt)
{
    requireLoaded(doc);
    if (!opt.isEmpty())
        doc.setSelectionNamespaces(opt);
    QString out;
    for (xmlNodePtr node : doc.select(spec))
        out += MarcXmlDom::nodeXml(node) + QStringLiteral("\r\n");
    return out;
}

qint32 elementCount(const MarcXmlDom &doc)
{
    if (doc.parseError().code != 0 || doc.isEmpty())
        return -1;
    return doc.count(QStringLiteral("//*"));
}

const QString kMarcNamespaceDeclaration =
    QStringLiteral("xmlns:marc=\"") + QLatin1String(kMarcSlimNamespace) + u'"';

} // namespace

bool loadXmlRecord(MarcXmlDom &doc, const QByteArray &bytes)
{
    if (doc.loadXml(bytes, nullptr))
        return true;
    // libxml2's report for an "&" that no name follows.
    if (doc.parseError().code != XML_ERR_NAME_REQUIRED)
        return false;
    QByteArray retry = bytes;
    retry.replace("& ", "&amp; ");
    return doc.loadXml(retry, nullptr);
}

ZoomRecord::~ZoomRecord()
{
    // The OPAC record object points into the record's memory: it goes first.
    m_opac.reset();
    if (m_handle)
        yaz().ZOOM_record_destroy(m_handle);
}

void ZoomRecord::Attach(ZOOM_record handle)
{
    // Every parsed form belongs to the record it was built from, the OPAC
    // record object pointing into that record's memory: all go with it.
    m_marc.reset();
    m_xml.reset();
    m_opac.reset();
    if (m_handle) {
        yaz().ZOOM_record_destroy(m_handle);
        m_handle = nullptr;
    }
    m_handle = yaz().ZOOM_record_clone(handle);
    const QString syntax = GetRecordSyntax();
    if (isMarcSyntax(syntax))
        LoadMarc();
    else if (isXmlSyntax(syntax))
        LoadXml();
    else if (isOpacSyntax(syntax))
        LoadOpac();
}

void ZoomRecord::LoadMarc()
{
    m_marc = std::make_unique<priMARCRecord>();
    try {
        // The record's bytes as sent: a text round trip would spoil UTF-8 data.
        int length = 0;
        const char *raw = yaz().ZOOM_record_get(m_handle, "raw", &length);
        m_marc->setMarc(raw && length > 0 ? QByteArray(raw, length) : QByteArray());
    } catch (...) {
        // A record that does not convert leaves the object empty: every
        // read then fails with 137.
        m_marc->setMarc(QByteArray());
    }
}

void ZoomRecord::LoadXml()
{
    m_xml = std::make_unique<MarcXmlDom>();
    int length = 0;
    const char *raw = yaz().ZOOM_record_get(m_handle, "raw", &length);
    // The bytes as sent, so that the XML's own encoding decides.
    loadXmlRecord(*m_xml, raw && length > 0 ? QByteArray(raw, length) : QByteArray());
}

void ZoomRecord::LoadOpac()
{
    m_opac = std::make_unique<priOPACRecord>();
    // The decoded record, as the library hands it out in its "ext" form.
    const auto *ext = reinterpret_cast<const Z_External *>(yaz().ZOOM_record_get(m_handle, "ext", nullptr));
    if (ext && ext->which == Z_External_OPAC && ext->u.opac)
        m_opac->setRecordAddress(ext->u.opac);
}

QString ZoomRecord::GetRecordSyntax() const
{
    return CopyCString(yaz().ZOOM_record_get(m_handle, "syntax", nullptr), -1);
}

QString ZoomRecord::Database() const
{
    return CopyCString(yaz().ZOOM_record_get(m_handle, "database", nullptr), -1);
}

ZoomRecord::Diagnostic ZoomRecord::GetDiagnostic() const
{
    Diagnostic out;
    const char *message = nullptr;
    const char *info = nullptr;
    const char *set = nullptr;
    if (m_handle)
        out.code = yaz().ZOOM_record_error(m_handle, &message, &info, &set);
    if (out.code != 0) {
        out.message = CopyCString(message, -1);
        out.info = CopyCString(info, -1);
    }
    return out;
}

namespace {

// YAZ's rendering of a MARC record (a leader line first, after the remarks
// YAZ writes above a record whose leader it had to mend: "(Length
// implementation at offset 22 should hold a number. Assuming 0)"), read in
// the encoding the record declares in its format (marc::declaredEncoding:
// the leader in MARC 21, 100 $a in CNMARC), a line at a time as each field
// starts in MARC-8's default sets. Nullopt for text that is no such
// rendering.
std::optional<QString> marcRenderingText(QByteArrayView bytes)
{
    const QList<QByteArray> lines = bytes.toByteArray().split('\n');
    qsizetype leader = 0;
    while (leader + 1 < lines.size() && lines[leader].startsWith('(') && lines[leader].endsWith(')'))
        ++leader;
    if (lines.size() < 2 || lines[leader].size() != 24)
        return std::nullopt;
    marc::FormatByTags format;
    QByteArrayView field100a;
    for (qsizetype i = leader + 1; i < lines.size(); ++i) {
        const QByteArrayView line(lines[i]);
        format.see(line.first(qMin<qsizetype>(3, line.size())));
        // "100 ", the indicators, " $a ", then the value.
        if (line.startsWith("100 ") && field100a.isEmpty() && line.indexOf(" $a ") == 6)
            field100a = line.sliced(10);
    }
    const marc::Encoding encoding = marc::declaredEncoding(lines[leader], format.format(), field100a);
    if (encoding == marc::Encoding::Gbk)
        return marc::fromGbk(bytes);
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += u'\n';
        out += marc::decodeText(lines[i], encoding);
    }
    return out;
}

// YAZ's rendering of an OPAC record: "<opacRecord>", the lines of its
// bibliographic record between the lines holding "<bibliographicRecord>"
// and "</bibliographicRecord>", then the holdings. The bibliographic record
// is read in the set it declares (marcRenderingText), the rest, holdings
// strings the server sends in its own set, as GBK. Nullopt for any other
// text.
std::optional<QString> opacRenderingText(QByteArrayView bytes)
{
    if (!bytes.startsWith("<opacRecord>"))
        return std::nullopt;
    const qsizetype open = bytes.indexOf("<bibliographicRecord>");
    const qsizetype close = bytes.indexOf("</bibliographicRecord>");
    if (open < 0 || close < open)
        return std::nullopt;
    const qsizetype from = bytes.indexOf('\n', open) + 1;
    const qsizetype to = bytes.first(close).lastIndexOf('\n') + 1;
    if (from <= 0 || to <= from)
        return std::nullopt;
    const std::optional<QString> bibliographic = marcRenderingText(bytes.sliced(from, to - from));
    if (!bibliographic)
        return std::nullopt;
    return marc::fromGbk(bytes.first(from)) + *bibliographic + marc::fromGbk(bytes.sliced(to));
}

} // namespace

QString ZoomRecord::RenderRecord() const
{
    int length = 0;
    const char *text = yaz().ZOOM_record_get(m_handle, "render", &length);
    if (text) {
        // A MARC record, or an OPAC one holding it, in the set the record
        // declares; other records as GBK.
        const QByteArrayView bytes(text, length < 0 ? qsizetype(qstrlen(text)) : qsizetype(length));
        if (std::optional<QString> marc = marcRenderingText(bytes))
            return *marc;
        if (std::optional<QString> opac = opacRenderingText(bytes))
            return *opac;
        return CopyCString(text, length);
    }
    if (m_opac && isOpacSyntax(GetRecordSyntax()) && !m_opac->OPAC_DOM().isEmpty())
        return MarcXmlDom::nodeXml(reinterpret_cast<xmlNodePtr>(m_opac->OPAC_DOM().document()));
    return QString();
}

QString ZoomRecord::GetField(const QString &spec, const QString &opt) const
{
    const QString syntax = GetRecordSyntax();
    if (isMarcSyntax(syntax))
        return MarcGetField(spec);
    if (isXmlSyntax(syntax))
        return XmlGetField(spec, opt);
    if (isOpacSyntax(syntax))
        return OpacGetField(spec, opt);
    RaiseZoomError(kRaiser, NoParsedForm, {syntax});
}

qint32 ZoomRecord::GetNumberOfFields() const
{
    const QString syntax = GetRecordSyntax();
    if (isMarcSyntax(syntax))
        return MarcFieldCount();
    if (isXmlSyntax(syntax))
        return XmlFieldCount();
    if (isOpacSyntax(syntax))
        return OpacFieldCount();
    return -1;
}

std::unique_ptr<MarcXmlDom> ZoomRecord::XMLData() const
{
    const QString syntax = GetRecordSyntax();
    auto out = std::make_unique<MarcXmlDom>();
    if (isMarcSyntax(syntax)) {
        out->setSelectionNamespaces(kMarcNamespaceDeclaration);
        out->loadCopyOf(m_marc->MARC_DOM().documentElement());
    } else if (isXmlSyntax(syntax)) {
        requireLoaded(*m_xml);
        out->setSelectionNamespaces(m_xml->selectionNamespaces());
        out->loadCopyOf(m_xml->documentElement());
    } else if (isOpacSyntax(syntax)) {
        requireLoaded(m_opac->OPAC_DOM());
        out->setSelectionNamespaces(kMarcNamespaceDeclaration);
        out->loadCopyOf(m_opac->OPAC_DOM().documentElement());
    } else {
        RaiseZoomError(kRaiser, NoParsedForm, {syntax});
    }
    return out;
}

QString ZoomRecord::MarcGetField(const QString &spec) const { return m_marc->getField(spec); }
QString ZoomRecord::XmlGetField(const QString &spec, const QString &opt) const { return selectXml(*m_xml, spec, opt); }
QString ZoomRecord::OpacGetField(const QString &spec, const QString &opt) const
{
    return selectXml(m_opac->OPAC_DOM(), spec, opt);
}
qint32 ZoomRecord::MarcFieldCount() const { return m_marc->getNumberOfFields(); }
qint32 ZoomRecord::XmlFieldCount() const { return elementCount(*m_xml); }
qint32 ZoomRecord::OpacFieldCount() const { return elementCount(m_opac->OPAC_DOM()); }

QVariant ZoomRecord::RawData(int *typ) const
{
    int length = 0;
    const char *raw = yaz().ZOOM_record_get(m_handle, "raw", &length);
    if (*typ == RawLength)
        return length;
    const auto address = QVariant::fromValue(quintptr(raw));
    if (length == -1) {
        *typ = RawAddress;
        return address;
    }
    switch (*typ) {
    case RawDefault:
    case RawText:
        *typ = RawText;
        return CopyCString(raw, length);
    case RawBytes:
        return CopyCBytes(raw, length);
    case RawAddress:
        return address;
    default:
        RaiseZoomError(kRaiser, RawDataKind, {QString::number(*typ)});
    }
}

} // namespace korvel::zoom
