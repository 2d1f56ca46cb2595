#pragma once
#include "cataloguing/copycat/zoom/marcrecord.h"
#include "cataloguing/copycat/zoom/marcxmldom.h"
#include "cataloguing/copycat/zoom/opacrecord.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <yaz/zoom.h>

namespace korvel::zoom {

// One record fetched from a result set. It owns its own clone of the
// library record, so it outlives the result set and the connection.
//
// By the syntax name the library reports (compared exactly), Attach builds
// one parsed form of the record, once:
//   "USmarc"                              a MARC record object (priMARCRecord)
//   "text-XML", "XML", "application-XML"  an XML document
//   "OPAC"                                an OPAC record object (priOPACRecord)
// Every other syntax, "Unimarc" among them, gets none: GetField and XMLData
// raise 108 for it and GetNumberOfFields gives -1.
class ZoomRecord {
public:
    ZoomRecord() = default;
    ~ZoomRecord();
    ZoomRecord(const ZoomRecord &) = delete;
    ZoomRecord &operator=(const ZoomRecord &) = delete;

    QString className() const { return QStringLiteral("ZoomRecord"); }
    // The syntax name the library reports ("Unimarc", "USmarc", ...), or "".
    QString GetRecordSyntax() const;
    // The library's display text of the record (for MARC: the remarks the
    // library writes about a leader it had to mend, the leader line, then
    // one line per field, read in the encoding the record declares,
    // marc::declaredEncoding: by the leader in MARC 21, UTF-8 or MARC-8; by
    // 100 $a in CNMARC, UTF-8 or GBK); for an OPAC record
    // ("<opacRecord>"), the lines of its bibliographic record read in the
    // set that record declares in the same way, the rest (the holdings) as
    // GBK; for an OPAC record the library does not render, the XML of its
    // OPAC document; otherwise "".
    QString RenderRecord() const;
    // The name of the database that gave the record.
    QString Database() const;
    // The diagnostic a server sends in place of a record it cannot give
    // (Bib-1 238 "Record not available in requested syntax", ...): its code,
    // 0 for a record, its message and its additional information.
    struct Diagnostic {
        int code = 0;
        QString message;
        QString info;
    };
    Diagnostic GetDiagnostic() const;

    // Raw-data kind codes.
    enum RawKind { RawLength = -1, RawDefault = 0, RawAddress = 3, RawText = 8, RawBytes = 8209 };
    // The record as the server sent it, by kind code (in and out): -1 the
    // length in bytes; 0 or 8 the text (kind becomes 8); 8209 the bytes
    // with a zero byte behind them; 3 the address in the library's memory.
    // A structured record (length -1) gives its address for every kind but
    // -1 and sets the kind to 3. Any other kind raises 111.
    QVariant RawData(int *typ) const;

    // The parsed form read by spec. "USmarc": priMARCRecord::getField (a
    // field specification or an XPath; its errors pass unchanged, 137 for a
    // record that did not convert). XML syntaxes and "OPAC": the nodes the
    // XPath selects, each serialised and followed by CR LF ("" for none);
    // a non-empty opt holds namespace declarations (xmlns:p="uri" ...) that
    // the document keeps for later selections; 136 when the document did
    // not load. Other syntaxes: 108 with the syntax name.
    QString GetField(const QString &spec, const QString &opt = QString()) const;
    // "USmarc": priMARCRecord::getNumberOfFields; XML syntaxes and "OPAC":
    // the number of elements (root included), -1 when the document did not
    // load; other syntaxes -1.
    qint32 GetNumberOfFields() const;
    // A new document, owned by the caller, holding a copy of the parsed
    // form's document element (the MARCXML for "USmarc" and the OPAC
    // document for "OPAC", both with the prefix "marc" declared; the XML
    // record with its selection namespaces). Errors as GetField.
    std::unique_ptr<MarcXmlDom> XMLData() const;

    // Takes over a record of a result set: keeps a clone of it and builds
    // its parsed form. An OPAC record whose embedded MARC record does not
    // convert raises that record's error.
    void Attach(ZOOM_record handle);

private:
    void LoadMarc();
    void LoadXml();
    void LoadOpac();
    QString MarcGetField(const QString &spec) const;
    QString XmlGetField(const QString &spec, const QString &opt) const;
    QString OpacGetField(const QString &spec, const QString &opt) const;
    qint32 MarcFieldCount() const;
    qint32 XmlFieldCount() const;
    qint32 OpacFieldCount() const;

    ZOOM_record m_handle = nullptr;
    std::unique_ptr<priMARCRecord> m_marc;
    std::unique_ptr<MarcXmlDom> m_xml;
    std::unique_ptr<priOPACRecord> m_opac;
};

// Loads an XML record's bytes into doc. Text that fails only for an "&"
// before a blank (as in "AT& T") is loaded once more with each "& " written
// "&amp; "; every other failure leaves doc unloaded with its parse error.
bool loadXmlRecord(MarcXmlDom &doc, const QByteArray &bytes);

} // namespace korvel::zoom
