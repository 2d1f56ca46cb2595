#pragma once
#include "cataloguing/copycat/zoom/marcxmldom.h"

struct Z_OPACRecord;

namespace korvel {

// One OPAC record as an XML document with the root element OPACRecord: the
// bibliographic record (its MARCXML, made by priMARCRecord), then the
// holdings — MARC holdings records as MARCXML, holdings-and-circulation
// data as elements named after YAZ's fields. Read from the structures in
// which YAZ hands out a decoded OPAC record (ZOOM's "ext" form); the
// document holds copies, so it outlives the record. Strings of the record
// are read as GBK.
class priOPACRecord {
public:
    priOPACRecord() = default;

    // The document; empty until a record has been built. On a text that did
    // not load, its parseError() tells why.
    const MarcXmlDom &OPAC_DOM() const { return m_dom; }
    MarcXmlDom &OPAC_DOM() { return m_dom; }

    // Stores the record and builds the document from it at once; nullptr
    // leaves the document as it was. Errors of priMARCRecord on an embedded
    // record (zoom::ZoomError and the others it throws) pass to the caller,
    // and the document then keeps what it held.
    void setRecordAddress(const Z_OPACRecord *record);
    const Z_OPACRecord *recordAddress() const { return m_record; }

private:
    void buildFromAddress();

    const Z_OPACRecord *m_record = nullptr;
    MarcXmlDom m_dom;
};

} // namespace korvel
