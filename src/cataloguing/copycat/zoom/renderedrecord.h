#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>
#include <stdexcept>

namespace korvel::zoom {

// Routines on records held as text: the rendered record a Z39.50 record
// gives (ZoomRecord::RenderRecord: an optional leader line, then one line
// per field, tag in characters 1-3, indicators in 5-6, "$" + code before
// each subfield) and the ISO 2709 record string (lengths in bytes of GBK,
// or of UTF-8 when the record declares it: marc::recordBytesOfText).
// A subfield key is the tag and the subfield code, e.g. "200a".
// Problems are reported through messageReporter() (common/messagereporter.h).

// The bibliographic record of a rendered record: the toolkit renders an
// OPAC record as "<opacRecord>", its bibliographic record's lines between
// "<bibliographicRecord>" and "</bibliographicRecord>", then its holdings;
// every other text is its own bibliographic record. The routines below read
// an OPAC rendering through it.
QString bibliographicRendering(const QString &rendered);

// One field line of a rendered record: the tag, and the data of a control
// field (tag 001-009, the text after the tag and its blank as it stands), or
// the indicators and subfields (code, value with the blanks around it
// removed) of a data field. Subfields are read in the toolkit's form (each
// " $" + code + " " + value, so that a "$" inside a value, as in a price
// "$4.95", stays in it); a line not in that form splits at every "$".
struct RenderedField {
    QString tag;
    QString data;
    QString indicators;
    QList<std::pair<QChar, QString>> subfields;

    bool isControl() const { return tag < QLatin1String("010"); }
    // The first value of this code, "" when the field has none.
    QString subfield(QChar code) const;
};

// A rendered record taken apart: its leader line ("" when it has none) and
// every field line, in order; a line that is no field line (no three-digit
// tag) is passed over. Asks nothing: a reader's view, not a check.
struct RenderedFields {
    QString leader;
    QList<RenderedField> fields;

    // The first field with this tag, or nullptr.
    const RenderedField *field(QStringView tag) const;
    // The fields with this tag, in order.
    QList<const RenderedField *> fieldsOf(QStringView tag) const;
};
RenderedFields renderedFields(const QString &rendered);

// The value of the first subfield `key` of the first field line with its
// tag, blanks around it removed; "" when there is none. The leader line is
// no field line. A text of fewer than three pieces (two line feeds) is
// refused.
QString GetRenderedSubfield(const QString &rendered, const QString &key);

// The rendered record as an ISO 2709 record string: a generated 001
// ("01QvSoft" + now as yyyyMMddhhmmss), then the first line of each tag 010
// to 999 in ascending order. A leader line at the top (as the toolkit
// writes it) is not a field: its record status, type, levels and encoding
// level are kept, and in a MARC 21 record a UTF-8 coding ("a" at position
// 09). Blank lines that end the text (the toolkit ends each
// record with one) end the record. "" when the text is refused (fewer than three pieces, a
// line that is no field) or cannot be converted (an empty subfield, a field
// over 9999 bytes, a record over 99999 bytes).
// The record string is the form GetMarcSubfield reads, held as text
// (marc::recordBytesOfText): in GBK, lengths counting GBK bytes, when the
// record declares GBK or MARC-8 and GBK carries its text; otherwise in UTF-8,
// declared as such (marc::prepareToWrite: 100 $a "50" in CNMARC, leader
// position 09 "a" in MARC 21). Files take RenderedToIso2709File.
QString RenderedToIso2709(const QString &rendered,
                          const QDateTime &now = QDateTime::currentDateTime());

// The same record as the bytes of a record file, with every field of the
// record as it came, in its order: the generated 001 first, then the control
// fields 002-009 and every data field line, repeated tags each a field of
// its own (the record string above keeps one field per tag, all that
// GetMarcSubfield reads), each value exactly as the toolkit rendered it (a
// "$" inside it and the blanks at its ends kept, as RenderedField reads a
// line; a line not in the toolkit's form as above). Written in the encoding
// it declares to a reader (marc::declaredEncoding) when that carries its
// text (marc::carries): CNMARC in GBK; MARC 21 in the set its leader line
// names at position 09, UTF-8 for "a" and MARC-8 (blank) otherwise; else in
// UTF-8, declared as such (marc::prepareToWrite:
// 100 $a positions 26-29 "50  " in CNMARC, leader position 09 "a" in
// MARC 21), so that no letter is written as "?". A MARC 21 record's entry
// map is "4500". Empty (and reported) where RenderedToIso2709 gives "".
QByteArray RenderedToIso2709File(const QString &rendered,
                                 const QDateTime &now = QDateTime::currentDateTime());

// What GetMarcSubfield throws for a text that is not a record.
class MarcRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value of subfield `key` in an ISO 2709 record string
// (marc::recordBytesOfText), as stored (not trimmed): the first field of
// the tag, in directory order, that has the code. "" when none has it, or when the directory is not a whole number of
// 12-character entries (reported). Throws MarcRecordError when the text has
// no field terminator at or after character 25, or when the base address, or
// the length or start of an entry with the key's tag, is not a number.
QString GetMarcSubfield(const QString &record, const QString &key);

} // namespace korvel::zoom
