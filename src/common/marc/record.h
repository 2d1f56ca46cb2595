#pragma once
#include "common/marc/marctext.h"

#include <QByteArray>
#include <QList>

namespace korvel::marc {

// The three separators of ISO 2709.
inline constexpr char kFieldTerminator = '\x1E';
inline constexpr char kSubfieldDelimiter = '\x1F';
inline constexpr char kRecordTerminator = '\x1D';

// One subfield: its one-character code and its value, as bytes of the
// record's encoding.
struct Subfield {
    char code = 0;
    QByteArray value;

    bool operator==(const Subfield &) const = default;
};

// One variable field. A control field (tag 001 to 009) holds only data; a
// data field holds its indicators and subfields. All text is bytes of the
// record's encoding; Record::text() and Record::bytes() convert.
struct Field {
    QByteArray tag;             // three characters
    QByteArray data;            // control fields only: the value without terminator
    QByteArray indicators = "  ";
    QList<Subfield> subfields;

    // A control field (tag "001" … "009"): data instead of indicators and subfields.
    bool isControl() const;
    // The value of the first subfield with this code, or an empty array.
    QByteArray subfield(char code) const;
    // The values of every subfield with this code, in order.
    QList<QByteArray> subfieldValues(char code) const;
    // The field as it stands in a record: indicators, subfields (or the
    // control data), then the field terminator.
    QByteArray toBytes() const;

    bool operator==(const Field &) const = default;
};

// One bibliographic record: the 24-byte leader and its fields in order.
// Lengths and the base address in the leader are filled by writeRecord().
struct Record {
    QByteArray leader = QByteArray(24, ' ');
    QList<Field> fields;

    // The record's format, by the tags of its fields (FormatByTags).
    Format format() const;
    // The encoding the record declares in that format (declaredEncoding):
    // leader position 9 in MARC 21, 100 $a positions 26-27 in CNMARC.
    Encoding encoding() const;
    // Bytes of this record as text, and text as bytes of this record.
    QString text(QByteArrayView bytes) const { return decodeText(bytes, encoding()); }
    QByteArray bytes(QStringView text) const { return encodeText(text, encoding()); }

    // The first field with this tag, or nullptr.
    const Field *field(QByteArrayView tag) const;
    // Appends a control field / a data field and returns it.
    Field &addControlField(const QByteArray &tag, const QByteArray &data);
    Field &addField(const QByteArray &tag, const QList<Subfield> &subfields,
                    const QByteArray &indicators = "  ");

    bool operator==(const Record &) const = default;
};

} // namespace korvel::marc
