#pragma once
#include "cataloguing/copycat/zoom/marcxmldom.h"
#include "common/marc/marctext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>

namespace korvel {

// One MARC record: an ISO 2709 record checked, converted to MARCXML (MARC 21
// slim) and held in a document for XPath access, with the warnings about
// what was irregular but readable.
//
// The record is bytes, every leader and directory number counting bytes.
// Leader, tags, indicators and subfield codes are read as GBK; field data
// goes through the character converter of the set the record declares in
// its format (marc::declaredEncoding): in MARC 21 by leader position 09,
// "a" UTF-8 and anything else MARC-8 (warning 110 for anything but a
// blank); in CNMARC by 100 $a positions 26-27, "50" UTF-8 and anything else
// GBK. Field
// data, the leader and attribute values are escaped for XML; control
// characters become <?char n ?> (or &#n; with XMLVersion "1.1") with
// warning 700.
//
// Loading checks the record and writes its MARCXML text; the text is parsed
// into the document when the document is first read (a text that would not
// load is refused by the load itself, error 136).
//
// Errors are zoom::ZoomError (codes 107, 131 to 141, source
// "<program>.MARCRecord"); a number of the
// leader or the directory that is no number is std::invalid_argument, a
// directory step beyond the entry table std::out_of_range.
class priMARCRecord {
public:
    // Loads the conversion table; throws ZOOM error 136 when it is no XML.
    priMARCRecord();

    // With the flag set (the default) the entry map "4500" is used whatever
    // leader positions 20-23 hold. Acts on the next load.
    void setIgnoreBadLeader(bool ignore) { m_ignoreBadLeader = ignore; }
    bool ignoreBadLeader() const { return m_ignoreBadLeader; }

    // Loads the conversion table from the program's resources again.
    void initCharacterConverter();

    // Fields of the loaded record as display lines joined by CR LF: by a
    // field specification ("200", "200$a", "100$a/0-3", "001/2", "000/0-4")
    // or, when spec does not begin with a digit, by an XPath whose nodes
    // come back serialised, each followed by CR LF. Throws 137 when no
    // record is loaded, 107 for a bad specification, std::runtime_error for
    // an XPath libxml2 refuses.
    QString getField(const QString &spec) const;
    // Control fields + subfields of data fields + 1 for the leader; -1 when
    // no record is loaded.
    qint32 getNumberOfFields() const;

    // Loads a record: empties the record and the warnings, then reads it.
    // Empty bytes leave nothing loaded. On an error the record stays
    // empty, the warnings added before it stay, and the error is thrown.
    void setMarc(const QByteArray &record);
    // The record last loaded with success; empty when none.
    const QByteArray &marc() const { return m_marc; }
    // The MARCXML document of the loaded record (this object's own).
    // Throws 137 when no record is loaded.
    const MarcXmlDom &MARC_DOM() const;
    // Always "MARCRecord".
    QString className() const { return QStringLiteral("MARCRecord"); }

    // With the flag set, data fields 880 are left out of the MARCXML.
    void setStrip880s(bool strip) { m_strip880s = strip; }
    bool strip880s() const { return m_strip880s; }

    // Applies an XSLT style sheet (a file path) to the MARCXML document and
    // returns the result, owned by the caller. Throws 137 when no record is
    // loaded, 136 when the style sheet or the result does not load as XML,
    // std::runtime_error when libxslt refuses the style sheet or the
    // transformation fails.
    std::unique_ptr<MarcXmlDom> transformMARC(const QString &xslpath) const;

    // Warning index (from 1): "WARNING <code>: <message>". Throws
    // std::out_of_range outside 1 to warningCount().
    QString warning(int index) const;
    int warningCount() const { return static_cast<int>(m_warnings.size()); }

    // "1.0" by default; "1.1" writes control characters as character
    // references, which an XML 1.0 parser refuses (error 136).
    const QString &XMLVersion() const { return m_xmlVersion; }
    void setXMLVersion(const QString &version) { m_xmlVersion = version; }

private:
    struct DirectoryEntry;

    void addWarning(int code, const QStringList &arguments = {});
    void requireData() const;
    [[noreturn]] void raise(int code, const QStringList &arguments = {}) const;
    [[noreturn]] void raise136(const XmlParseError &error) const;
    // The document, parsed from the pending MARCXML text on first use.
    const MarcXmlDom &dom() const;
    void convertText(QByteArray *out, QByteArrayView bytes, char codingScheme);
    void parseIso2709(const QByteArray &text);
    void subfieldsXml(QByteArray *out, QByteArrayView bytes, int codeLength, char codingScheme);
    void escapeControlChars(QByteArray *out, const QString &text);

    QByteArray m_marc;
    // The field data's encoding in the record being loaded.
    marc::Encoding m_textEncoding = marc::Encoding::Gbk;
    // The MARCXML text of the loaded record until the document is read.
    mutable QByteArray m_pendingXml;
    mutable MarcXmlDom m_dom;
    bool m_xmlValid = true;
    MarcXmlDom m_conversionTable;
    bool m_strip880s = false;
    bool m_ignoreBadLeader = true;
    QStringList m_warnings;
    QString m_xmlVersion = QStringLiteral("1.0");
};

} // namespace korvel
