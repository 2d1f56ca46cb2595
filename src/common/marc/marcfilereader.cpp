#include "common/marc/marcfilereader.h"
#include "common/marc/record.h"

#include <QIODevice>
#include <cstring>

namespace korvel::marc {

namespace {
constexpr qint64 kBlock = 1 << 16;
} // namespace

namespace detail {

qint64 leadingNumber(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    qint64 n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = n * 10 + (text[i] - '0'); // at most five digits: never overflows
    return n;
}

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
    m_block = m_device->read(kBlock);
    m_pos = 0;
    if (m_block.isEmpty()) {
        m_eof = true;
        return false;
    }
    return true;
}

QByteArray MarcFileReader::next()
{
    QByteArray record;
    bool skipping = false;
    for (;;) {
        if (m_pos >= m_block.size() && !fill())
            return {}; // an unfinished record at the end is dropped
        const char *data = m_block.constData();
        const qsizetype size = m_block.size();
        // Line ends belong to no record: before a record they are empty
        // lines, inside one they join its lines.
        const void *hit = std::memchr(data + m_pos, kRecordTerminator, size_t(size - m_pos));
        const qsizetype stop = hit ? static_cast<const char *>(hit) - data + 1 : size;
        if (!skipping) {
            for (qsizetype i = m_pos; i < stop; ++i) {
                const char c = data[i];
                if (c != '\r' && c != '\n')
                    record.append(c);
            }
            if (record.size() > kMaxRecordBytes) {
                record.clear();
                skipping = true;
            }
        }
        m_pos = stop;
        if (hit) {
            if (!skipping)
                return record;
            ++m_oversized;
            skipping = false;
        }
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
    const bool whole = forEachField(record, [&](const FieldBytes &field) {
        if (field.tag != tag || field.data.isEmpty())
            return true;
        QString text = fromGbk(field.data);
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
