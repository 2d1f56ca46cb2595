#include "cataloguing/copycat/zoom/opacrecord.h"

#include "cataloguing/copycat/zoom/marcrecord.h"
#include "common/marc/marctext.h"

#include <yaz/proto.h>

namespace korvel {

namespace {

// The text of a string field, escaped for element text.
QByteArray escaped(const char *value)
{
    QString text = marc::fromGbk(QByteArrayView(value));
    text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return text.toUtf8();
}

// "  <name>text</name>" and CR LF when the field is present.
void element(QByteArray *out, const char *name, const char *value)
{
    if (!value)
        return;
    *out += "  <";
    *out += name;
    *out += '>';
    *out += escaped(value);
    *out += "</";
    *out += name;
    *out += ">\r\n";
}

// "<name>n</name>" and CR LF, not indented, for a flag of a circulation record.
void flag(QByteArray *out, const char *name, const Odr_bool *value)
{
    if (!value)
        return;
    *out += '<';
    *out += name;
    *out += '>';
    *out += QByteArray::number(*value);
    *out += "</";
    *out += name;
    *out += ">\r\n";
}

// An external record: the MARCXML of an octet-aligned ISO 2709 record, or
// an unsupported element with its encoding.
void externalRecord(QByteArray *out, const Z_External *record)
{
    if (record->which == Z_External_octet && record->u.octet_aligned) {
        const Odr_oct *oct = record->u.octet_aligned;
        priMARCRecord marcRecord;
        marcRecord.setMarc(QByteArray(oct->buf ? oct->buf : "", oct->buf ? oct->len : 0));
        *out += MarcXmlDom::nodeXmlUtf8(marcRecord.MARC_DOM().documentElement());
        *out += "\r\n";
    } else {
        *out += "<unsupported type='" + QByteArray::number(record->which) + "'/>\r\n";
    }
}

void holdingsAndCirc(QByteArray *out, const Z_HoldingsAndCircData *h)
{
    *out += "<holdingsAndCirc>\r\n";
    element(out, "typeOfRecord", h->typeOfRecord);
    element(out, "encodingLevel", h->encodingLevel);
    element(out, "format", h->format);
    element(out, "receiptAcqStatus", h->receiptAcqStatus);
    element(out, "generalRetention", h->generalRetention);
    element(out, "completeness", h->completeness);
    element(out, "dateOfReport", h->dateOfReport);
    element(out, "nucCode", h->nucCode);
    element(out, "localLocation", h->localLocation);
    element(out, "shelvingLocation", h->shelvingLocation);
    element(out, "callNumber", h->callNumber);
    element(out, "shelvingData", h->shelvingData);
    element(out, "copyNumber", h->copyNumber);
    element(out, "publicNote", h->publicNote);
    element(out, "reproductionNote", h->reproductionNote);
    element(out, "termsUseRepro", h->termsUseRepro);
    element(out, "enumAndChron", h->enumAndChron);
    // The volumes, and then the circulation records, follow each other in
    // one element each, not wrapped one by one.
    if (h->num_volumes > 0 && h->volumes) {
        *out += "<volumes>\r\n";
        for (int i = 0; i < h->num_volumes; ++i) {
            if (const Z_Volume *v = h->volumes[i]) {
                element(out, "enumeration", v->enumeration);
                element(out, "chronology", v->chronology);
                element(out, "enumAndChron", v->enumAndChron);
            }
        }
        *out += "</volumes>\r\n";
    }
    if (h->num_circulationData > 0 && h->circulationData) {
        *out += "<circulationData>\r\n";
        for (int i = 0; i < h->num_circulationData; ++i) {
            const Z_CircRecord *c = h->circulationData[i];
            if (!c)
                continue;
            flag(out, "availableNow", c->availableNow);
            element(out, "availablityDate", c->availablityDate);
            element(out, "availableThru", c->availableThru);
            element(out, "restrictions", c->restrictions);
            element(out, "itemId", c->itemId);
            flag(out, "renewable", c->renewable);
            flag(out, "onHold", c->onHold);
            element(out, "enumAndChron", c->enumAndChron);
            element(out, "midspine", c->midspine);
            element(out, "temporaryLocation", c->temporaryLocation);
        }
        *out += "</circulationData>\r\n";
    }
    *out += "</holdingsAndCirc>\r\n";
}

} // namespace

void priOPACRecord::setRecordAddress(const Z_OPACRecord *record)
{
    m_record = record;
    buildFromAddress();
}

void priOPACRecord::buildFromAddress()
{
    if (!m_record)
        return;
    QByteArray text = "<OPACRecord>\r\n";
    // A record may come without its bibliographic record: the element then
    // stays empty.
    text += "<bibligraphicRecord>\r\n";
    if (m_record->bibliographicRecord) {
        externalRecord(&text, m_record->bibliographicRecord);
        text += "\r\n";
    }
    text += "</bibligraphicRecord>\r\n";
    if (m_record->num_holdingsData > 0 && m_record->holdingsData) {
        text += "<holdingsData>\r\n";
        for (int i = 0; i < m_record->num_holdingsData; ++i) {
            const Z_HoldingsRecord *h = m_record->holdingsData[i];
            if (!h)
                continue;
            if (h->which == Z_HoldingsRecord_marcHoldingsRecord && h->u.marcHoldingsRecord) {
                text += "<marcHoldingsRecord>\r\n";
                externalRecord(&text, h->u.marcHoldingsRecord);
                text += "</marcHoldingsRecord>\r\n";
            } else if (h->which == Z_HoldingsRecord_holdingsAndCirc && h->u.holdingsAndCirc) {
                holdingsAndCirc(&text, h->u.holdingsAndCirc);
            } else {
                text += "<unsupported type='" + QByteArray::number(h->which) + "'/>\r\n";
            }
        }
        text += "</holdingsData>\r\n";
    }
    text += "</OPACRecord>\r\n";
    // A text that does not load leaves the document empty with its parse
    // error set, for the reader of the document to report.
    m_dom.loadXml(text);
}

} // namespace korvel
