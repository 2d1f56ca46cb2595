#include "common/marc/textrecord.h"

namespace korvel::marc {

namespace {

const QChar kDelimiter(kSubfieldDelimiter);

// The first $a of a data field's body: where its value starts and its
// length; from < 0 when there is none.
struct Span {
    qsizetype from = -1;
    qsizetype length = 0;
};

Span subfieldA(const QString &body)
{
    const qsizetype at = body.indexOf(QStringLiteral("\x1F" "a"));
    if (at < 0)
        return {};
    const qsizetype from = at + 2;
    const qsizetype next = body.indexOf(kDelimiter, from);
    return {from, (next < 0 ? body.size() : next) - from};
}

const TextField *firstOf(const QList<TextField> &fields, QByteArrayView tag)
{
    for (const TextField &f : fields)
        if (f.tag == tag)
            return &f;
    return nullptr;
}

bool carriedBy(const TextRecord &r, Encoding e)
{
    if (!carries(r.leader, e))
        return false;
    for (const TextField &f : r.fields)
        if (!carries(f.body, e))
            return false;
    return true;
}

void declareUtf8(TextRecord *r)
{
    if (r->format() == Format::Marc21) {
        r->leader[9] = u'a';
        return;
    }
    for (TextField &f : r->fields) {
        if (f.tag != "100")
            continue;
        const Span a = subfieldA(f.body);
        if (a.from >= 0) {
            f.body.replace(a.from, a.length, field100aDeclaringUtf8(f.body.mid(a.from, a.length)));
        } else {
            const qsizetype first = f.body.indexOf(kDelimiter);
            f.body.insert(first < 0 ? f.body.size() : first,
                          QStringLiteral("\x1F" "a") + field100aDeclaringUtf8(QString()));
        }
        return;
    }
    qsizetype at = 0;
    while (at < r->fields.size() && r->fields[at].tag <= QByteArray("100"))
        ++at;
    r->fields.insert(at, TextField{"100", QStringLiteral("  \x1F" "a") + field100aDeclaringUtf8(QString())});
}

Field fieldOf(const TextField &t, Encoding e)
{
    Field f;
    f.tag = t.tag;
    const QByteArray bytes = encodeText(t.body, e);
    if (t.isControl()) {
        f.indicators.clear();
        f.data = bytes;
        return f;
    }
    qsizetype p = bytes.indexOf(kSubfieldDelimiter);
    f.indicators = bytes.first(p < 0 ? bytes.size() : p);
    while (p >= 0) {
        const qsizetype next = bytes.indexOf(kSubfieldDelimiter, p + 1);
        const qsizetype end = next < 0 ? bytes.size() : next;
        if (p + 1 < end)
            f.subfields.append({bytes[p + 1], bytes.sliced(p + 2, end - p - 2)});
        p = next;
    }
    return f;
}

} // namespace

void TextRecord::addControlField(const QByteArray &tag, const QString &data)
{
    fields.append({tag, data});
}

void TextRecord::addField(const QByteArray &tag, const QList<std::pair<char, QString>> &subfields,
                          const QString &indicators)
{
    QString body = indicators;
    for (const auto &[code, value] : subfields) {
        body += kDelimiter;
        body += QChar::fromLatin1(code);
        body += value;
    }
    fields.append({tag, body});
}

Format TextRecord::format() const
{
    FormatByTags tags;
    for (const TextField &f : fields)
        tags.see(f.tag);
    return tags.format();
}

Encoding TextRecord::declared() const
{
    QString a;
    if (const TextField *f100 = firstOf(fields, "100")) {
        const Span span = subfieldA(f100->body);
        if (span.from >= 0)
            a = f100->body.mid(span.from, span.length);
    }
    return declaredEncoding(leader.toLatin1(), format(), a.toLatin1());
}

Encoding prepareToWrite(TextRecord *record, Written written)
{
    Encoding e = record->declared();
    if (written == Written::AsText && e == Encoding::Marc8)
        e = Encoding::Gbk;
    if (e == Encoding::Utf8 || carriedBy(*record, e))
        return e;
    declareUtf8(record);
    return Encoding::Utf8;
}

Record encodeRecord(TextRecord record, Written written, Encoding *used)
{
    const Encoding e = prepareToWrite(&record, written);
    if (used)
        *used = e;
    Record r;
    r.leader = encodeText(record.leader, e);
    r.fields.reserve(record.fields.size());
    for (const TextField &t : record.fields)
        r.fields.append(fieldOf(t, e));
    return r;
}

} // namespace korvel::marc
