#include "common/marc/record.h"

namespace korvel::marc {

bool Field::isControl() const
{
    return tag.size() == 3 && tag[0] == '0' && tag[1] == '0';
}

QByteArray Field::subfield(char code) const
{
    for (const Subfield &s : subfields)
        if (s.code == code)
            return s.value;
    return QByteArray();
}

QList<QByteArray> Field::subfieldValues(char code) const
{
    QList<QByteArray> values;
    for (const Subfield &s : subfields)
        if (s.code == code)
            values.append(s.value);
    return values;
}

QByteArray Field::toBytes() const
{
    QByteArray out;
    if (isControl()) {
        out.reserve(data.size() + 1);
        out += data;
    } else {
        qsizetype n = indicators.size() + 1;
        for (const Subfield &s : subfields)
            n += 2 + s.value.size();
        out.reserve(n);
        out += indicators;
        for (const Subfield &s : subfields) {
            out += kSubfieldDelimiter;
            out += s.code;
            out += s.value;
        }
    }
    out += kFieldTerminator;
    return out;
}

Format Record::format() const
{
    FormatByTags tags;
    for (const Field &f : fields)
        tags.see(f.tag);
    return tags.format();
}

Encoding Record::encoding() const
{
    const Field *f100 = field("100");
    const QByteArray a = f100 ? f100->subfield('a') : QByteArray();
    return declaredEncoding(leader, format(), a);
}

const Field *Record::field(QByteArrayView tag) const
{
    for (const Field &f : fields)
        if (f.tag == tag)
            return &f;
    return nullptr;
}

Field &Record::addControlField(const QByteArray &tag, const QByteArray &data)
{
    Field f;
    f.tag = tag;
    f.data = data;
    f.indicators.clear();
    fields.append(f);
    return fields.last();
}

Field &Record::addField(const QByteArray &tag, const QList<Subfield> &subfields,
                        const QByteArray &indicators)
{
    Field f;
    f.tag = tag;
    f.indicators = indicators;
    f.subfields = subfields;
    fields.append(f);
    return fields.last();
}

} // namespace korvel::marc
