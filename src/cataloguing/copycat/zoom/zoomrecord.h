#pragma once
#include <QString>
#include <QVariant>
#include <yaz/zoom.h>

namespace korvel::zoom {

// One record fetched from a result set. It owns its own clone of the
// library record, so it outlives the result set and the connection.
//
// Records in "USmarc", the XML syntaxes and "OPAC" also get a parsed form
// (a MARC record object, an XML document, an OPAC record object), built once
// in Attach; those forms and the members that read them are added beside
// the MARC and OPAC record classes. Every other syntax, "Unimarc" among
// them, is served by the members here alone.
class ZoomRecord {
public:
    ZoomRecord() = default;
    ~ZoomRecord();
    ZoomRecord(const ZoomRecord &) = delete;
    ZoomRecord &operator=(const ZoomRecord &) = delete;

    QString className() const { return QStringLiteral("ZoomRecord"); }
    // The syntax name the library reports ("Unimarc", "USmarc", ...), or "".
    QString GetRecordSyntax() const;
    // The library's display text of the record (for MARC: the leader line,
    // then one line per field), or "".
    QString RenderRecord() const;
    // The name of the database that gave the record.
    QString Database() const;

    // Raw-data kind codes.
    enum RawKind { RawLength = -1, RawDefault = 0, RawAddress = 3, RawText = 8, RawBytes = 8209 };
    // The record as the server sent it, by kind code (in and out): -1 the
    // length in bytes; 0 or 8 the text (kind becomes 8); 8209 the bytes
    // with a zero byte behind them; 3 the address in the library's memory.
    // A structured record (length -1) gives its address for every kind but
    // -1 and sets the kind to 3. Any other kind raises 111.
    QVariant RawData(int *typ) const;

    // Takes over a record of a result set: keeps a clone of it.
    void Attach(ZOOM_record handle);

private:
    ZOOM_record m_handle = nullptr;
};

} // namespace korvel::zoom
