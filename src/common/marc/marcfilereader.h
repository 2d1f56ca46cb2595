#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtEndian>
#include <cstring>
#include <functional>

class QIODevice;

namespace korvel::marc {

// Reads the records of an ISO 2709 record file as they come, without
// holding more of the file than one record and one read block.
//
// The file is text in lines: CR, LF and CR LF each end a line, and line ends
// are never part of a record. Empty lines before a record are passed over,
// the lines of one record are joined, a record runs up to and including its
// 0x1D, and several records may share a line. Text after the last 0x1D is
// an unfinished record and is dropped. A record longer than kMaxRecordBytes
// (an ISO 2709 record is at most 99999 bytes) is never held whole, so a
// hostile file cannot make the reader hold it: it is met as TooLong, and
// its bytes go piece by piece to whoever wants to copy it.
class MarcFileReader {
public:
    static constexpr qsizetype kMaxRecordBytes = 99999;

    // What next() met.
    enum class Cut {
        Record,  // a record of at most kMaxRecordBytes
        TooLong, // a record cut at its 0x1D, but longer than kMaxRecordBytes
        End,     // no further record
    };
    // Takes the bytes of a record too long to hold, a piece at a time.
    using Spill = std::function<void(QByteArrayView piece)>;

    // Reads from device, which must be open for reading; the reader does
    // not own it.
    explicit MarcFileReader(QIODevice *device);

    // Reads the next record. Record: *record shows its bytes, 0x1D
    // included, until the next call (of next() or atEnd()). TooLong:
    // *record is empty; spill, when given, has had the record's bytes in
    // order as they were read (0x1D in the last piece). A record too long
    // that the file ends inside is unfinished: End follows the pieces it
    // gave spill, and those bytes are not a record.
    Cut next(QByteArrayView *record, const Spill &spill = {});

    // True when nothing but line ends is left to read: no further record
    // and no unfinished one follows. Reads on past line ends as needed.
    bool atEnd();

private:
    bool fill();
    qsizetype lineEndFrom(qsizetype from);

    QIODevice *m_device;
    QByteArray m_block;       // the block read last
    qsizetype m_pos = 0;      // the first byte of m_block not yet taken
    qsizetype m_lineEnd = -1; // the first line end of m_block at or after it was looked for
    QByteArray m_record;      // a record gathered over line ends or blocks
    bool m_eof = false;
};

// The number of text lines of a device read to its end: CR, LF and CR LF
// each end one line, and a last line without an end counts.
qint64 countLines(QIODevice *device);

// One field of a record as its directory gives it: the tag and the
// field's bytes (its terminator included), empty when the entry points
// outside the record.
struct FieldBytes {
    QByteArrayView tag;
    QByteArrayView data;
};

// Walks the directory of an ISO 2709 record (bytes 24 up to the first
// 0x1E; lengths and starts count bytes), calling visit for each entry in order until it returns false.
// Base address, lengths and starts are read from their leading digits after
// blanks (none reads as 0). False, with nothing visited, when the directory
// is not a whole number of 12-byte entries; a record without 0x1E, or whose
// first 0x1E stands before byte 24, has an empty directory.
template <typename Visit>
bool forEachField(QByteArrayView record, Visit visit);

// The reading of one record's subfield ("200a": tag, then code).
struct SubfieldLookup {
    QString value;               // the first match, "" when none
    bool badDirectory = false;   // the directory is not a whole number of entries
};

// The first subfield with want's code in the first field with want's tag
// that has one, fields in directory order, read in the encoding the record
// declares (recordEncoding). Offsets count the record's bytes; a field or base address that cannot be read, or that lies outside
// the record, yields nothing. Tag and code are compared exactly. Never reads
// outside `record`.
SubfieldLookup getMarcSubfield(QByteArrayView record, QStringView want);

namespace detail {
// The digits after leading blanks, as a number (0 when there are none).
// Inline: a directory walk reads three for each entry.
inline qint64 leadingNumber(QByteArrayView text)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end && *p == ' ')
        ++p;
    qint64 n = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        n = n * 10 + (*p - '0'); // at most five digits: never overflows
    return n;
}

// The length (4 characters) and start (5) of a directory entry's nine
// characters at digits, each as leadingNumber() reads it. Nine digits, the
// usual case, are read eight at a time.
inline void entryNumbers(const char *digits, qint64 *length, qint64 *start)
{
    quint64 v;
    std::memcpy(&v, digits, 8);
    v = qFromLittleEndian(v); // the first character in the lowest byte
    constexpr quint64 kZeros = 0x3030303030303030;
    const bool eightDigits = (((v - kZeros) | (v + 0x4646464646464646)) & 0x8080808080808080) == 0;
    if (eightDigits && digits[8] >= '0' && digits[8] <= '9') {
        quint64 d = v - kZeros;                          // a digit a byte
        d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FF;   // two digits a 16-bit lane
        d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFF; // four digits a 32-bit lane
        *length = qint64(d & 0xFFFF);
        *start = qint64(d >> 32) * 10 + (digits[8] - '0');
        return;
    }
    *length = leadingNumber(QByteArrayView(digits, 4));
    *start = leadingNumber(QByteArrayView(digits + 4, 5));
}

qsizetype directoryEnd(QByteArrayView record);
} // namespace detail

template <typename Visit>
bool forEachField(QByteArrayView record, Visit visit)
{
    const qsizetype end = detail::directoryEnd(record);
    if (end < 24)
        return true;
    if ((end - 24) % 12 != 0)
        return false;
    const qint64 base = detail::leadingNumber(record.sliced(12, 5));
    for (qsizetype at = 24; at < end; at += 12) {
        const QByteArrayView entry = record.sliced(at, 12);
        qint64 length = 0, start = 0;
        detail::entryNumbers(entry.data() + 3, &length, &start);
        start += base;
        QByteArrayView data;
        if (start >= 0 && length > 0 && start <= record.size() && length <= record.size() - start)
            data = record.sliced(start, length);
        if (!visit(FieldBytes{entry.first(3), data}))
            break;
    }
    return true;
}

} // namespace korvel::marc
