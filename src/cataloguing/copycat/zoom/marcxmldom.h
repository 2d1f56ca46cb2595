#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <utility>
#include <QStringList>

#include <libxml/tree.h>

namespace korvel {

// The MARC 21 slim (MARCXML) namespace, bound to the prefix "marc" in every
// XPath of the record classes.
inline constexpr char kMarcSlimNamespace[] = "http://www.loc.gov/MARC21/slim";

// Why a text or file did not load as XML: libxml2's error number, the line,
// the position in the line and the reason text. code 0: no error.
struct XmlParseError {
    int code = 0;
    int line = 0;
    int linePos = 0;
    QString reason;
    // The four arguments of ZOOM error 136: code, line, position, reason.
    QStringList arguments() const
    {
        return {QString::number(code), QString::number(line), QString::number(linePos), reason};
    }
};

// One XML document of the record classes over libxml2: loaded from text or
// a file without validation, without loading external entities or DTDs and
// without network access; queried by XPath 1.0 with the prefix "marc" bound
// to the MARCXML namespace. Owns its document. Not for use by two threads.
class MarcXmlDom {
public:
    MarcXmlDom();
    ~MarcXmlDom();
    MarcXmlDom(const MarcXmlDom &) = delete;
    MarcXmlDom &operator=(const MarcXmlDom &) = delete;

    // Replaces the document by the one the text holds, read as UTF-8, or
    // with encoding nullptr by the text's own declaration (UTF-8 without
    // one). On failure the document is empty and parseError() tells why;
    // returns false.
    bool loadXml(QByteArrayView text, const char *encoding = "UTF-8");
    // The same for a file (a path, or a URL libxml2 reads without network).
    bool loadFile(const QString &path);
    // Replaces the document by a new one whose document element is a deep
    // copy of element (an empty document for nullptr).
    void loadCopyOf(xmlNodePtr element);
    // Takes ownership of a document made elsewhere (a transformation result).
    void adopt(xmlDocPtr doc);
    // Gives the document up to the caller, who frees it; this one is empty.
    xmlDocPtr release();

    bool isEmpty() const { return m_doc == nullptr; }
    const XmlParseError &parseError() const { return m_error; }
    xmlDocPtr document() const { return m_doc; }
    xmlNodePtr documentElement() const;

    // Namespace declarations for the prefixes of later selections, as in an
    // XML start tag: xmlns:p="uri" ..., separated by blanks (kept across
    // loads; "" for none). Throws std::invalid_argument for other text.
    void setSelectionNamespaces(const QString &declarations);
    const QString &selectionNamespaces() const { return m_namespaces; }

    // The nodes an XPath selects, in document order; none on an empty
    // document. Throws std::runtime_error when libxml2 refuses the XPath or
    // it gives no node set.
    QList<xmlNodePtr> select(const QString &xpath) const;
    // The number of nodes an XPath selects (throws as select()).
    int count(const QString &xpath) const { return static_cast<int>(select(xpath).size()); }
    // The text of each node an XPath selects (throws as select()).
    QStringList texts(const QString &xpath) const;

    // A node serialised as XML in UTF-8, without declaration or indenting;
    // an attribute as name="value", a text node as its escaped text.
    static QByteArray nodeXmlUtf8(xmlNodePtr node);
    static QString nodeXml(xmlNodePtr node) { return QString::fromUtf8(nodeXmlUtf8(node)); }
    // The text a node holds (its descendants' text, or an attribute's or a
    // processing instruction's value).
    static QString nodeText(xmlNodePtr node);
    // An attribute of an element; a null string when it is absent.
    static QString attribute(xmlNodePtr element, const char *name);

private:
    void setError(const xmlError *error);

    xmlDocPtr m_doc = nullptr;
    XmlParseError m_error;
    QString m_namespaces;
    QList<std::pair<QByteArray, QByteArray>> m_prefixes; // prefix, URI
};

} // namespace korvel
