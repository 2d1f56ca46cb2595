#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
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

// Field 100 $a of a CNMARC record: its positions 26-29 name the character
// sets, 26-27 the basic one.
inline constexpr qsizetype kCharsetPosition = 26;
inline constexpr qsizetype kField100aLength = 36;

// The encoding a CNMARC record's 100 $a declares at positions 26-27: "50"
// (ISO 10646) is UTF-8; any other code ("01", "0120" ... : the sets GBK
// covers), blanks, or a value too short to reach position 27 is GBK.
Encoding encodingOf100a(QByteArrayView field100a);

// The encoding a record declares in its format, the one rule every reader
// and writer of the suite follows:
// - MARC 21: leader position 09, "a" UTF-8, anything else MARC-8;
// - CNMARC: 100 $a (encodingOf100a; field100a is the first $a of the first
//   100, empty when there is none, which is GBK). Leader position 09 is
//   undefined in CNMARC and says nothing there.
Encoding declaredEncoding(QByteArrayView leader, Format format, QByteArrayView field100a);

// A 100 $a that declares UTF-8: the value padded with blanks to 36
// characters, "50" at positions 26-27 and blanks at 28-29 (no second set);
// the rest of it is kept.
QString field100aDeclaringUtf8(QString field100a);

// Bytes of the given encoding as text. Bytes that do not form a character
// become U+FFFD (or ICU's private-use mapping for GBK); never fails. GBK
// bytes are read as GB18030, GBK's superset, reads them: a four-byte
// sequence (GB18030 systems write a rare name such as "王𠀀明", or a letter
// GBK lacks, with one) is the character it stands for, and every GBK
// sequence reads as GBK reads it. MARC-8 goes through YAZ's converter
// (common/libyaz.h), each call starting in the default sets, and comes out
// composed (NFC: "e" and its combining circumflex become "ê"); without YAZ
// it is read as GBK.
QString decodeText(QByteArrayView bytes, Encoding encoding = Encoding::Gbk);

// Text as bytes of the given encoding. A character that has no GBK (or
// MARC-8) form becomes "?" (one byte), so lengths counted on the result
// always match the bytes written: a writer checks carries() first. GBK is
// GBK alone here: "𠀀", which GB18030 writes in four bytes, becomes "?"
// too (toGb18030 keeps it). Never fails; without YAZ, MARC-8 is written as
// GBK.
QByteArray encodeText(QStringView text, Encoding encoding = Encoding::Gbk);

// Whether text reads back the same from its bytes in the encoding
// (encodeText, then decodeText): false for a letter GBK lacks ("ß", "ſ",
// the Kelvin sign, which GBK would only write as a "K") or MARC-8 lacks
// ("镕", "—", "☺"), for MARC-8 text not in composed form, for non-ASCII
// MARC-8 text without YAZ, and for UTF-8 text holding an unpaired
// surrogate. A writer whose text its encoding does not carry writes UTF-8
// instead (textrecord.h), never "?".
bool carries(QStringView text, Encoding encoding);

// Text as decodeText reads GBK: GBK's bytes for every character GBK has, the
// GB18030 four-byte form for every other one; so text read from GBK bytes
// (four-byte sequences among them) gives those bytes back, and lengths that
// counted them still hold. U+FFFD, which stands for a byte that formed no
// character, and half a character become "?". Writers of records use
// encodeText and declare UTF-8 for a letter GBK lacks (textrecord.h); this
// is for text held in the bytes it came in, and for the suite's own GBK
// files, which keep such a letter whole.
QByteArray toGb18030(QStringView text);

// The characters of text (a surrogate pair is one) the encoding does not
// carry (carries()), each once, in the order they first stand.
QStringList lettersNotCarried(QStringView text, Encoding encoding);

// Text bound for one field value with each ISO 2709 separator (0x1D record
// terminator, 0x1E field terminator, 0x1F subfield delimiter) turned into a
// blank, so that a stray one from a database column or a pasted text can
// neither end the field early nor make the writer refuse the record.
QString separatorsAsBlanks(QString text);

// Shorthands for the usual GBK case.
inline QString fromGbk(QByteArrayView bytes) { return decodeText(bytes, Encoding::Gbk); }
inline QByteArray toGbk(QStringView text) { return encodeText(text, Encoding::Gbk); }

} // namespace korvel::marc
