#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace korvel::marc {

// The character set of a record's text. CNMARC records are GBK (Windows code
// page 936) unless leader position 9 holds "a", which marks UTF-8.
enum class Encoding { Gbk, Utf8 };

// The encoding a leader declares; a leader shorter than 10 bytes means GBK.
Encoding encodingOfLeader(QByteArrayView leader);

// Bytes of the given encoding as text. Bytes that do not form a character
// become U+FFFD (or ICU's private-use mapping for GBK); never fails.
QString decodeText(QByteArrayView bytes, Encoding encoding = Encoding::Gbk);

// Text as bytes of the given encoding. A character that has no GBK form
// becomes "?" (one byte), so lengths counted on the result always match the
// bytes written. Never fails.
QByteArray encodeText(QStringView text, Encoding encoding = Encoding::Gbk);

// Text bound for one field value with each ISO 2709 separator (0x1D record
// terminator, 0x1E field terminator, 0x1F subfield delimiter) turned into a
// blank, so that a stray one from a database column or a pasted text can
// neither end the field early nor make the writer refuse the record.
QString separatorsAsBlanks(QString text);

// Shorthands for the usual GBK case.
inline QString fromGbk(QByteArrayView bytes) { return decodeText(bytes, Encoding::Gbk); }
inline QByteArray toGbk(QStringView text) { return encodeText(text, Encoding::Gbk); }

} // namespace korvel::marc
