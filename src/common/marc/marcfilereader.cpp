#include "common/marc/marcfilereader.h"
#include "common/marc/iso2709.h"
#include "common/marc/record.h"

#include <QIODevice>
#include <cstring>

namespace korvel::marc {

namespace {

constexpr qint64 kBlock = 1 << 16;
static_assert(kBlock <= MarcFileReader::kMaxRecordBytes, "a record within one block is never too long");

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Calls take with each run of bytes from `from` up to `to` that holds no
// line end, in order.
template <typename Take>
void forEachLinePiece(const char *from, const char *to, Take take)
{
    while (from < to) {
        const auto *cr = static_cast<const char *>(std::memchr(from, '\r', size_t(to - from)));
        const char *stop = cr ? cr : to;
        if (const auto *lf = static_cast<const char *>(std::memchr(from, '\n', size_t(stop - from))))
            stop = lf;
        if (stop > from)
            take(QByteArrayView(from, stop - from));
        if (stop == to)
            break;
        from = stop + 1;
    }
}

} // namespace

namespace detail {

qsizetype directoryEnd(QByteArrayView record)
{
    return record.indexOf(kFieldTerminator);
}

} // namespace detail

MarcFileReader::MarcFileReader(QIODevice *device) : m_device(device) {}

bool MarcFileReader::fill()
{
    if (m_eof)
        return false;
    // The block's storage is reused: what next() showed of it ends with the
    // next call anyway.
    m_block.resize(kBlock);
    const qint64 n = m_device->read(m_block.data(), kBlock);
    m_pos = 0;
    m_lineEnd = -1;
    if (n <= 0) {
        m_block.resize(0);
        m_eof = true;
        return false;
    }
    m_block.resize(n);
    return true;
}

MarcFileReader::Cut MarcFileReader::next(QByteArrayView *record, const Spill &spill)
{
    *record = {};
    m_record.resize(0); // keeps its storage for the next record
    bool tooLong = false;
    const auto take = [&](QByteArrayView piece) {
        if (tooLong) {
            if (spill)
                spill(piece);
            return;
        }
        m_record.append(piece);
        if (m_record.size() > kMaxRecordBytes) {
            tooLong = true;
            if (spill)
                spill(m_record);
            m_record.resize(0);
        }
    };
    for (;;) {
        if (m_pos >= m_block.size() && !fill())
            return Cut::End; // an unfinished record at the end is dropped
        const char *data = m_block.constData();
        const char *from = data + m_pos;
        const char *const end = data + m_block.size();
        if (m_record.isEmpty() && !tooLong) {
            // Empty lines before a record.
            while (from < end && isLineEnd(*from))
                ++from;
            m_pos = from - data;
            if (from == end)
                continue;
        }
        const auto *hit = static_cast<const char *>(std::memchr(from, kRecordTerminator, size_t(end - from)));
        const char *const stop = hit ? hit + 1 : end;
        m_pos = stop - data;
        const size_t run = size_t(stop - from);
        // The usual record: begun and ended in this block, on one line. It is
        // shown where it stands (no longer than a block, so never too long).
        if (hit && m_record.isEmpty() && !tooLong && stop - data <= lineEndFrom(from - data)) {
            *record = QByteArrayView(from, qsizetype(run));
            return Cut::Record;
        }
        forEachLinePiece(from, stop, take);
        if (hit) {
            if (tooLong)
                return Cut::TooLong;
            *record = m_record;
            return Cut::Record;
        }
    }
}

qsizetype MarcFileReader::lineEndFrom(qsizetype from)
{
    // Looked for once for the bytes it passes over: a block without line
    // ends is searched for them once, not once a record.
    if (m_lineEnd < from) {
        const char *data = m_block.constData();
        const qsizetype size = m_block.size();
        const auto *cr = static_cast<const char *>(std::memchr(data + from, '\r', size_t(size - from)));
        m_lineEnd = cr ? cr - data : size;
        if (const auto *lf = static_cast<const char *>(std::memchr(data + from, '\n', size_t(m_lineEnd - from))))
            m_lineEnd = lf - data;
    }
    return m_lineEnd;
}

bool MarcFileReader::atEnd()
{
    for (;;) {
        while (m_pos < m_block.size() && isLineEnd(m_block.at(m_pos)))
            ++m_pos;
        if (m_pos < m_block.size())
            return false;
        if (!fill())
            return true;
    }
}

qint64 countLines(QIODevice *device)
{
    qint64 lines = 0;
    bool open = false;    // a line has begun and not ended
    bool afterCr = false; // the last byte was CR (an LF after it ends nothing)
    for (;;) {
        const QByteArray block = device->read(kBlock);
        if (block.isEmpty())
            break;
        for (const char c : block) {
            if (c == '\r') {
                ++lines;
                open = false;
                afterCr = true;
            } else if (c == '\n') {
                if (!afterCr)
                    ++lines;
                open = false;
                afterCr = false;
            } else {
                open = true;
                afterCr = false;
            }
        }
    }
    return lines + (open ? 1 : 0);
}

SubfieldLookup getMarcSubfield(QByteArrayView record, QStringView want)
{
    SubfieldLookup result;
    if (want.size() != 4)
        return result;
    const QByteArray tag = want.first(3).toLatin1();
    const QChar code = want[3];
    const Encoding encoding = recordEncoding(record);
    const bool whole = forEachField(record, [&](const FieldBytes &field) {
        if (field.tag != tag || field.data.isEmpty())
            return true;
        QString text = decodeText(field.data, encoding);
        text.chop(1); // the field terminator
        qsizetype at = text.indexOf(QChar(kSubfieldDelimiter));
        while (at >= 0) {
            const qsizetype next = text.indexOf(QChar(kSubfieldDelimiter), at + 1);
            if (at + 1 < text.size() && text[at + 1] == code) {
                const qsizetype from = at + 2;
                result.value = text.mid(from, next < 0 ? -1 : next - from);
                return false;
            }
            at = next;
        }
        return true;
    });
    result.badDirectory = !whole;
    return result;
}

} // namespace korvel::marc
