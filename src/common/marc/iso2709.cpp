#include "common/marc/iso2709.h"
#include "common/marc/marcfilereader.h"

namespace korvel::marc {

namespace {

constexpr qsizetype kLeaderLength = 24;
// The leader's five digits of record length.
constexpr qsizetype kMaxRecordLength = 99999;

// A run of ASCII digits as a number; false when empty or anything else stands in it.
bool digits(QByteArrayView text, qint64 *value)
{
    if (text.isEmpty())
        return false;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *value = v;
    return true;
}

int digitAt(QByteArrayView leader, qsizetype i, int fallback)
{
    if (i < leader.size() && leader[i] >= '1' && leader[i] <= '9')
        return leader[i] - '0';
    return fallback;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

void padded(QByteArray *out, qint64 value, int width)
{
    QByteArray n = QByteArray::number(value);
    if (n.size() < width)
        out->append(width - n.size(), '0');
    out->append(n);
}

bool holdsSeparator(QByteArrayView bytes)
{
    for (char c : bytes)
        if (c == kFieldTerminator || c == kSubfieldDelimiter || c == kRecordTerminator)
            return true;
    return false;
}

int leaderIndicatorCount(QByteArrayView leader)
{
    if (leader.size() > 10 && leader[10] >= '0' && leader[10] <= '9')
        return leader[10] - '0';
    return 2;
}

void splitDataField(QByteArrayView body, int indicatorCount, Field *f)
{
    const qsizetype nInd = qMin<qsizetype>(indicatorCount, body.size());
    // Indicators end where the first subfield starts, should one be missing.
    qsizetype firstDelimiter = body.indexOf(kSubfieldDelimiter);
    qsizetype indEnd = firstDelimiter >= 0 ? qMin(nInd, firstDelimiter) : nInd;
    f->indicators = body.first(indEnd).toByteArray();
    qsizetype p = firstDelimiter;
    while (p >= 0) {
        qsizetype next = body.indexOf(kSubfieldDelimiter, p + 1);
        qsizetype end = next >= 0 ? next : body.size();
        if (p + 1 < end) {
            Subfield s;
            s.code = body[p + 1];
            s.value = body.sliced(p + 2, end - p - 2).toByteArray();
            f->subfields.append(std::move(s));
        }
        p = next;
    }
}

} // namespace

std::optional<Record> readRecord(QByteArrayView bytes, QString *error)
{
    if (bytes.size() < kLeaderLength + 1) {
        fail(error, QStringLiteral("记录不足25个字节，没有完整的头标区和地址目次区。"));
        return std::nullopt;
    }
    qsizetype recordLength = bytes.size(); // without a line break behind it
    while (recordLength > 0 && (bytes[recordLength - 1] == '\r' || bytes[recordLength - 1] == '\n'))
        --recordLength;
    if (recordLength > kMaxRecordLength) {
        fail(error, QStringLiteral("记录超过99999个字节，不是ISO 2709记录。"));
        return std::nullopt;
    }
    Record r;
    r.leader = bytes.first(kLeaderLength).toByteArray();
    qint64 base = 0;
    if (!digits(bytes.sliced(12, 5), &base)) {
        fail(error, QStringLiteral("头标区的数据基地址不是数字。"));
        return std::nullopt;
    }
    const qsizetype dirEnd = bytes.indexOf(kFieldTerminator, kLeaderLength);
    if (dirEnd < 0) {
        fail(error, QStringLiteral("地址目次区没有字段结束符。"));
        return std::nullopt;
    }
    const int lenWidth = digitAt(r.leader, 20, 4);
    const int startWidth = digitAt(r.leader, 21, 5);
    const int entryWidth = 3 + lenWidth + startWidth;
    const QByteArrayView dir = bytes.sliced(kLeaderLength, dirEnd - kLeaderLength);
    if (dir.size() % entryWidth != 0) {
        fail(error, QStringLiteral("地址目次区的长度不是%1的整数倍。").arg(entryWidth));
        return std::nullopt;
    }
    if (base > bytes.size()) {
        fail(error, QStringLiteral("数据基地址超出记录长度。"));
        return std::nullopt;
    }
    const int indicatorCount = leaderIndicatorCount(r.leader);
    const qsizetype n = dir.size() / entryWidth;
    // Every entry is checked before any field is copied. Fields of a record
    // never share bytes, so together they are no longer than the record;
    // a directory that points many entries at the same bytes would make a
    // small record cost many times its size.
    struct Span {
        qint64 start;
        qint64 length;
    };
    QList<Span> spans;
    spans.reserve(n);
    qint64 total = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArrayView entry = dir.sliced(i * entryWidth, entryWidth);
        qint64 length = 0, start = 0;
        if (!digits(entry.sliced(3, lenWidth), &length)
            || !digits(entry.sliced(3 + lenWidth, startWidth), &start)) {
            fail(error, QStringLiteral("地址目次区第%1项的长度或起始位置不是数字。").arg(i + 1));
            return std::nullopt;
        }
        if (base + start + length > bytes.size()) {
            fail(error, QStringLiteral("字段%1超出记录的范围。")
                            .arg(QString::fromLatin1(entry.first(3))));
            return std::nullopt;
        }
        total += length;
        if (total > bytes.size()) {
            fail(error, QStringLiteral("地址目次区的字段长度之和超出记录的长度，目次项相互重叠。"));
            return std::nullopt;
        }
        spans.append({start, length});
    }
    r.fields.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QByteArrayView entry = dir.sliced(i * entryWidth, entryWidth);
        QByteArrayView body = bytes.sliced(base + spans[i].start, spans[i].length);
        if (!body.isEmpty() && body.back() == kFieldTerminator)
            body.chop(1);
        Field f;
        f.tag = entry.first(3).toByteArray();
        if (f.isControl()) {
            f.indicators.clear();
            f.data = body.toByteArray();
        } else {
            splitDataField(body, indicatorCount, &f);
        }
        r.fields.append(std::move(f));
    }
    return r;
}

QByteArray writeRecord(const Record &record, QString *error)
{
    QByteArray directory;
    QByteArray data;
    directory.reserve(record.fields.size() * 12);
    for (const Field &f : record.fields) {
        if (f.tag.size() != 3 || holdsSeparator(f.tag)) {
            fail(error, QStringLiteral("字段标识符必须是三个字符。"));
            return QByteArray();
        }
        bool bad = f.isControl() ? holdsSeparator(f.data) : holdsSeparator(f.indicators);
        for (const Subfield &s : f.isControl() ? QList<Subfield>() : f.subfields)
            bad = bad || holdsSeparator(QByteArrayView(&s.code, 1)) || holdsSeparator(s.value);
        if (bad) {
            fail(error, QStringLiteral("字段%1的数据含有分隔符。").arg(QString::fromLatin1(f.tag)));
            return QByteArray();
        }
        const QByteArray body = f.toBytes();
        if (body.size() > 9999) {
            fail(error, QStringLiteral("字段%1超过9999个字节。").arg(QString::fromLatin1(f.tag)));
            return QByteArray();
        }
        if (data.size() > kMaxRecordLength) {
            fail(error, QStringLiteral("记录超过99999个字节。"));
            return QByteArray();
        }
        directory += f.tag;
        padded(&directory, body.size(), 4);
        padded(&directory, data.size(), 5);
        data += body;
    }
    const qint64 base = kLeaderLength + directory.size() + 1;
    const qint64 total = base + data.size() + 1;
    if (total > kMaxRecordLength) {
        fail(error, QStringLiteral("记录超过99999个字节。"));
        return QByteArray();
    }
    QByteArray leader = record.leader.left(kLeaderLength);
    if (leader.size() < kLeaderLength)
        leader.append(kLeaderLength - leader.size(), ' ');
    QByteArray head;
    padded(&head, total, 5);
    leader.replace(0, 5, head);
    leader[10] = '2';
    leader[11] = '2';
    head.clear();
    padded(&head, base, 5);
    leader.replace(12, 5, head);
    leader.replace(20, 3, "450");
    if (record.format() == Format::Marc21)
        leader[23] = '0';

    QByteArray out;
    out.reserve(total);
    out += leader;
    out += directory;
    out += kFieldTerminator;
    out += data;
    out += kRecordTerminator;
    return out;
}

QByteArrayView subfieldIn(QByteArrayView fieldData, char code)
{
    const char mark[2] = {kSubfieldDelimiter, code};
    const qsizetype at = fieldData.indexOf(QByteArrayView(mark, 2));
    if (at < 0)
        return QByteArrayView();
    QByteArrayView value = fieldData.sliced(at + 2);
    for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i] == kSubfieldDelimiter || value[i] == kFieldTerminator || value[i] == kRecordTerminator)
            return value.first(i);
    return value;
}

namespace {

// The format of a record by its directory's tags, and the first $a of its
// first 100.
Format formatAnd100a(QByteArrayView record, QByteArrayView *field100a)
{
    FormatByTags format;
    bool seen100 = false;
    const bool whole = forEachField(record, [&](const FieldBytes &f) {
        format.see(f.tag);
        if (f.tag == "100" && !seen100) {
            seen100 = true;
            *field100a = subfieldIn(f.data, 'a');
        }
        return true;
    });
    if (!whole) { // the tags of the whole entries still tell the format
        const qsizetype end = detail::directoryEnd(record);
        for (qsizetype at = kLeaderLength; at + 12 <= end; at += 12)
            format.see(record.sliced(at, 3));
    }
    return format.format();
}

} // namespace

Encoding recordEncoding(QByteArrayView record)
{
    QByteArrayView field100a;
    const Format format = formatAnd100a(record, &field100a);
    return declaredEncoding(record.first(qMin<qsizetype>(record.size(), kLeaderLength)), format, field100a);
}

Format recordFormat(QByteArrayView record)
{
    QByteArrayView field100a;
    return formatAnd100a(record, &field100a);
}

QString recordText(QByteArrayView record)
{
    return decodeText(record, recordEncoding(record));
}

QByteArray recordBytesOfText(QStringView record)
{
    QByteArray utf8 = record.toUtf8();
    if (recordEncoding(utf8) == Encoding::Utf8)
        return utf8;
    return toGb18030(record);
}

QByteArrayView nextRecord(QByteArrayView file, qsizetype *pos)
{
    qsizetype p = *pos;
    while (p < file.size() && (file[p] == '\r' || file[p] == '\n'))
        ++p;
    if (p >= file.size()) {
        *pos = file.size();
        return QByteArrayView();
    }
    const qsizetype end = file.indexOf(kRecordTerminator, p);
    const qsizetype stop = end >= 0 ? end + 1 : file.size();
    *pos = stop;
    return file.sliced(p, stop - p);
}

} // namespace korvel::marc
