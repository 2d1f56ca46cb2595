#pragma once
#include "common/marc/record.h"

#include <QList>
#include <QString>
#include <utility>

namespace korvel::marc {

// One field of a record built from text, before it is written: a control
// field's data, or a data field's indicators followed by each subfield as
// 0x1F, its code and its value. No terminator.
struct TextField {
    QByteArray tag;
    QString body;

    bool isControl() const { return tag.size() == 3 && tag[0] == '0' && tag[1] == '0'; }
    bool operator==(const TextField &) const = default;
};

// A record built from text (a title's columns, a rendered record, the
// editor's grid), to be written in an encoding that carries all of it.
struct TextRecord {
    QString leader = QString(24, u' ');
    QList<TextField> fields;

    void addControlField(const QByteArray &tag, const QString &data);
    // Appends a data field of these subfields (code, value) in order.
    void addField(const QByteArray &tag, const QList<std::pair<char, QString>> &subfields,
                  const QString &indicators = QStringLiteral("  "));

    // The format by the tags (FormatByTags) and the encoding the record
    // declares in it (declaredEncoding).
    Format format() const;
    Encoding declared() const;

    bool operator==(const TextRecord &) const = default;
};

// Where a record goes: bytes, as a file holds them; or a record string held
// as text, whose lengths count GBK or UTF-8 bytes (recordBytesOfText) and
// which is never MARC-8.
enum class Written { AsBytes, AsText };

// Readies the record for writing and gives the encoding its text is written
// in: the one it declares (held as text: GBK for MARC-8) when that carries
// every character of it (carries()); otherwise UTF-8, which the record is
// then made to declare, so that no letter becomes "?":
// - MARC 21: leader position 09 "a";
// - CNMARC: 100 $a positions 26-29 "50  " (field100aDeclaringUtf8); a 100
//   without $a gets one first, and a record without 100 gets a 100 of that
//   $a alone, put before the first field with a higher tag.
Encoding prepareToWrite(TextRecord *record, Written written);

// The record as bytes for writeRecord: prepareToWrite, then the leader and
// every field in the encoding it gives, byte for byte as the text holds
// them (what stands before a field's first 0x1F are its indicators; a 0x1F
// with nothing behind it is left out).
// *used, when given, is that encoding.
Record encodeRecord(TextRecord record, Written written = Written::AsBytes, Encoding *used = nullptr);

} // namespace korvel::marc
