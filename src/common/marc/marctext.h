#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace korvel::marc {

// The character set of a record's text: GBK (Windows code page 936), UTF-8,
// or MARC-8 (ASCII and ANSEL with escapes to other sets, combining marks
// before their letter).
enum class Encoding { Gbk, Utf8, Marc8 };

// The two formats of the records the suite reads: CNMARC (UNIMARC), its
// own, and MARC 21, which foreign servers and files bring.
enum class Format { Cnmarc, Marc21 };

// Tells a record's format from the tags of its fields, seen in any order. A
// record is MARC 21 when it has a fixed-length data field (008) or a title
// statement (245) and no CNMARC title field (200): MARC 21 requires the two,
// UNIMARC defines neither. Every other record is CNMARC.
class FormatByTags {
public:
    void see(QByteArrayView tag)
    {
        if (tag == "200")
            m_cnmarcTitle = true;
        else if (tag == "008" || tag == "245")
            m_marc21Field = true;
    }
    Format format() const { return m_marc21Field && !m_cnmarcTitle ? Format::Marc21 : Format::Cnmarc; }

private:
    bool m_cnmarcTitle = false;
    bool m_marc21Field = false;
};

// The encoding a leader declares (position 9): "a" marks UTF-8 in either
// format; anything else is GBK in CNMARC and MARC-8 in MARC 21. A leader
// shorter than 10 bytes means GBK.
Encoding encodingOfLeader(QByteArrayView leader, Format format = Format::Cnmarc);

// Bytes of the given encoding as text. Bytes that do not form a character
// become U+FFFD (or ICU's private-use mapping for GBK); never fails. MARC-8
// goes through YAZ's converter (common/libyaz.h), each call starting in the
// default sets, and comes out composed (NFC: "e" and its combining
// circumflex become "ê"); without YAZ it is read as GBK.
QString decodeText(QByteArrayView bytes, Encoding encoding = Encoding::Gbk);

// Text as bytes of the given encoding. A character that has no GBK (or
// MARC-8) form becomes "?" (one byte), so lengths counted on the result
// always match the bytes written. Never fails; without YAZ, MARC-8 is
// written as GBK.
QByteArray encodeText(QStringView text, Encoding encoding = Encoding::Gbk);

// Whether text reads back the same from its MARC-8 bytes (encodeText, then
// decodeText). False for letters MARC-8's sets lack ("镕", "—", "☺"), for
// text not in composed form, and for any non-ASCII text without YAZ. A MARC
// 21 record whose text it refuses is written in UTF-8 instead.
bool marc8Carries(QStringView text);

// Text bound for one field value with each ISO 2709 separator (0x1D record
// terminator, 0x1E field terminator, 0x1F subfield delimiter) turned into a
// blank, so that a stray one from a database column or a pasted text can
// neither end the field early nor make the writer refuse the record.
QString separatorsAsBlanks(QString text);

// Shorthands for the usual GBK case.
inline QString fromGbk(QByteArrayView bytes) { return decodeText(bytes, Encoding::Gbk); }
inline QByteArray toGbk(QStringView text) { return encodeText(text, Encoding::Gbk); }

} // namespace korvel::marc
