#include "cataloguing/copycat/zoom/marcxmldom.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QRegularExpression>

#include <mutex>
#include <stdexcept>

namespace korvel {

namespace {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

void initLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// One parser context a thread, reused by every load: making one costs more
// than parsing a record.
struct ParserContext {
    xmlParserCtxtPtr ctxt = nullptr;
    int uses = 0;
    ~ParserContext()
    {
        if (ctxt)
            xmlFreeParserCtxt(ctxt);
    }
    xmlParserCtxtPtr get()
    {
        // Renewed now and then, so that its dictionary of names cannot grow
        // without bound over a long run.
        if (ctxt && ++uses > 10000) {
            xmlFreeParserCtxt(ctxt);
            ctxt = nullptr;
        }
        if (!ctxt) {
            initLibxml();
            ctxt = xmlNewParserCtxt();
            uses = 0;
            if (!ctxt)
                throw std::bad_alloc();
        }
        return ctxt;
    }
};

xmlParserCtxtPtr parserContext()
{
    thread_local ParserContext context;
    return context.get();
}

// Errors of an XPath evaluation, collected instead of printed.
void collectXPathError(void *data, xmlErrorPtr error)
{
    auto *text = static_cast<QString *>(data);
    if (text->isEmpty() && error && error->message)
        *text = QString::fromUtf8(error->message).trimmed();
}

} // namespace

MarcXmlDom::MarcXmlDom() { initLibxml(); }

MarcXmlDom::~MarcXmlDom()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

void MarcXmlDom::setError(const xmlError *error)
{
    m_error = XmlParseError();
    if (!error || error->code == 0) {
        m_error.code = XML_ERR_INTERNAL_ERROR;
        m_error.reason = QStringLiteral("document not loaded");
        return;
    }
    m_error.code = error->code;
    m_error.line = error->line;
    m_error.linePos = error->int2;
    m_error.reason = QString::fromUtf8(error->message ? error->message : "").trimmed();
}

bool MarcXmlDom::loadXml(QByteArrayView text, const char *encoding)
{
    if (m_doc) {
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
    }
    m_error = XmlParseError();
    xmlParserCtxtPtr ctxt = parserContext();
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), nullptr, encoding,
                                      kParseOptions);
    if (!doc || !ctxt->wellFormed) {
        setError(&ctxt->lastError);
        if (doc)
            xmlFreeDoc(doc);
        return false;
    }
    m_doc = doc;
    return true;
}

bool MarcXmlDom::loadFile(const QString &path)
{
    if (m_doc) {
        xmlFreeDoc(m_doc);
        m_doc = nullptr;
    }
    m_error = XmlParseError();
    xmlParserCtxtPtr ctxt = parserContext();
    xmlDocPtr doc = xmlCtxtReadFile(ctxt, path.toUtf8().constData(), nullptr, kParseOptions);
    if (!doc || !ctxt->wellFormed) {
        setError(&ctxt->lastError);
        if (doc)
            xmlFreeDoc(doc);
        return false;
    }
    m_doc = doc;
    return true;
}

xmlDocPtr MarcXmlDom::release()
{
    xmlDocPtr doc = m_doc;
    m_doc = nullptr;
    return doc;
}

void MarcXmlDom::adopt(xmlDocPtr doc)
{
    if (m_doc)
        xmlFreeDoc(m_doc);
    m_doc = doc;
    m_error = XmlParseError();
}

void MarcXmlDom::loadCopyOf(xmlNodePtr element)
{
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc)
        throw std::bad_alloc();
    if (element) {
        xmlNodePtr copy = xmlDocCopyNode(element, doc, 1);
        if (!copy) {
            xmlFreeDoc(doc);
            throw std::bad_alloc();
        }
        xmlDocSetRootElement(doc, copy);
    }
    adopt(doc);
}

void MarcXmlDom::setSelectionNamespaces(const QString &declarations)
{
    static const QRegularExpression declaration(
        QStringLiteral("xmlns:([A-Za-z_][\\w.-]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    QList<std::pair<QByteArray, QByteArray>> prefixes;
    QString rest = declarations;
    for (auto it = declaration.globalMatch(declarations); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        prefixes.append({m.captured(1).toUtf8(), (m.captured(2) + m.captured(3)).toUtf8()});
        rest.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u' '));
    }
    if (!rest.trimmed().isEmpty())
        throw std::invalid_argument("not namespace declarations: " + declarations.toStdString());
    m_namespaces = declarations;
    m_prefixes = std::move(prefixes);
}

xmlNodePtr MarcXmlDom::documentElement() const { return m_doc ? xmlDocGetRootElement(m_doc) : nullptr; }

QList<xmlNodePtr> MarcXmlDom::select(const QString &xpath) const
{
    QList<xmlNodePtr> nodes;
    if (!m_doc)
        return nodes;
    xmlXPathContextPtr ctx = xmlXPathNewContext(m_doc);
    if (!ctx)
        throw std::bad_alloc();
    QString problem;
    xmlXPathRegisterNs(ctx, BAD_CAST "marc", BAD_CAST kMarcSlimNamespace);
    for (const auto &[prefix, uri] : m_prefixes)
        xmlXPathRegisterNs(ctx, BAD_CAST prefix.constData(), BAD_CAST uri.constData());
    ctx->error = collectXPathError;
    ctx->userData = &problem;
    const QByteArray expr = xpath.toUtf8();
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expr.constData(), ctx);
    xmlXPathFreeContext(ctx);
    if (!result || result->type != XPATH_NODESET) {
        if (result)
            xmlXPathFreeObject(result);
        if (problem.isEmpty())
            problem = QStringLiteral("the expression gives no node set");
        throw std::runtime_error(QStringLiteral("XPath %1: %2").arg(xpath, problem).toStdString());
    }
    if (result->nodesetval) {
        nodes.reserve(result->nodesetval->nodeNr);
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            nodes.append(result->nodesetval->nodeTab[i]);
    }
    xmlXPathFreeObject(result);
    return nodes;
}

QStringList MarcXmlDom::texts(const QString &xpath) const
{
    QStringList out;
    for (xmlNodePtr n : select(xpath))
        out << nodeText(n);
    return out;
}

QByteArray MarcXmlDom::nodeXmlUtf8(xmlNodePtr node)
{
    if (!node)
        return QByteArray();
    if (node->type == XML_ATTRIBUTE_NODE) {
        xmlChar *value = xmlNodeGetContent(node);
        xmlChar *escaped = xmlEncodeSpecialChars(node->doc, value);
        QByteArray out = QByteArray(reinterpret_cast<const char *>(node->name)) + "=\""
                         + reinterpret_cast<const char *>(escaped) + '"';
        xmlFree(escaped);
        xmlFree(value);
        return out;
    }
    if (node->type == XML_NAMESPACE_DECL)
        return QByteArray();
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
    xmlSaveTree(save, node);
    xmlSaveClose(save);
    QByteArray out(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return out;
}

QString MarcXmlDom::nodeText(xmlNodePtr node)
{
    if (!node)
        return QString();
    xmlChar *content = xmlNodeGetContent(node);
    QString out = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return out;
}

QString MarcXmlDom::attribute(xmlNodePtr element, const char *name)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return QString();
    xmlChar *value = xmlGetProp(element, BAD_CAST name);
    if (!value)
        return QString();
    QString out = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return out.isNull() ? QStringLiteral("") : out;
}

} // namespace korvel
