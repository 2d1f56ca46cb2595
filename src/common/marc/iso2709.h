#pragma once
#include "common/marc/record.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace korvel::marc {

// Reads one ISO 2709 record: the leader, the directory up to its field
// terminator (entries of tag, length and start as leader positions 20 and 21
// give them, 4 and 5 by default), and each field at base address + start,
// all counted in bytes. A trailing record terminator or line break is not
// required. Returns nullopt with *error set when the record cannot be taken
// apart: too short or over 99999 bytes, base address or a directory number
// not a number, a directory that is not a whole number of entries, a field
// outside the record, or entries whose lengths add up to more than the
// record (fields that share bytes). Never reads outside `bytes`; the fields
// together hold at most the record's own size.
std::optional<Record> readRecord(QByteArrayView bytes, QString *error = nullptr);

// Writes a record in ISO 2709 form: leader, directory, 0x1E, the fields,
// 0x1D (no line end). Fills the leader's record length (0-4), indicator and
// subfield-code counts (10-11 "22"), base address (12-16) and entry map
// (20-22 "450", and 23 "0" in a MARC 21 record, whose entry map is "4500";
// CNMARC leaves 23 undefined); the other leader positions are kept (a short
// leader is padded with blanks). The fields' bytes are written as they are:
// they must be in the encoding the record declares (Record::encoding;
// textrecord.h makes such a record from text). Returns an empty array with *error set when the
// record cannot be written faithfully: a tag that is not three characters,
// a value that holds a separator (0x1D, 0x1E, 0x1F), a field over 9999
// bytes or a record over 99999 bytes.
QByteArray writeRecord(const Record &record, QString *error = nullptr);

// The value of the first subfield with this code in a field's bytes
// (indicators, then subfields; a terminator may follow), up to the next
// separator; empty when there is none.
QByteArrayView subfieldIn(QByteArrayView fieldData, char code);

// The encoding a record in ISO 2709 form declares (declaredEncoding): its
// format by the tags of its directory, the first $a of its first 100. The
// directory is walked as forEachField walks it (marcfilereader.h); in one
// that is not a whole number of entries the tags of the whole ones tell the
// format, and a CNMARC record is GBK.
Encoding recordEncoding(QByteArrayView record);

// The format of a record in ISO 2709 form by the tags of its directory,
// walked as recordEncoding walks it.
Format recordFormat(QByteArrayView record);

// A record as text: its bytes read in the encoding it declares. Its
// lengths and starts still count the bytes of that encoding.
QString recordText(QByteArrayView record);

// The bytes of a record held as text whose lengths count UTF-8 bytes when it
// declares UTF-8 and GBK bytes otherwise (recordText of a GBK or UTF-8
// record, or a record string built as text): its UTF-8 form when that
// declares UTF-8, else its GBK form, in which a letter its GBK bytes held
// as a GB18030 four-byte sequence has those four bytes again (toGb18030).
// A record held as text is never MARC-8.
QByteArray recordBytesOfText(QStringView record);

// The next record of a record file, starting at *pos: line breaks (CR LF,
// CR or LF) before it are passed over, and the record runs up to and
// including the next record terminator, or to the end of the data when
// none follows. *pos moves behind it. An empty view means the end.
QByteArrayView nextRecord(QByteArrayView file, qsizetype *pos);

} // namespace korvel::marc
