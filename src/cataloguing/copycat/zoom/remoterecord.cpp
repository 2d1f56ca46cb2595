#include "cataloguing/copycat/zoom/remoterecord.h"

#include "common/marc/marctext.h"

namespace korvel::zoom {

namespace {

// The value without the punctuation that joins it to the next part of its
// field, and without blanks at its ends.
QString withoutJoiner(QString value)
{
    static const QLatin1String joiners[] = {QLatin1String(" :"), QLatin1String(" /"), QLatin1String(" ;"),
                                            QLatin1String(" ="), QLatin1String(" +"), QLatin1String(",")};
    for (;;) {
        value = value.trimmed();
        bool cut = false;
        for (const QLatin1String &j : joiners) {
            if (value.endsWith(j)) {
                value.chop(j.size());
                cut = true;
            }
        }
        if (!cut)
            return value;
    }
}

// Subfield `code` of the first field of `tag` that has it.
QString firstValue(const RenderedFields &record, QStringView tag, QChar code)
{
    for (const RenderedField *f : record.fieldsOf(tag)) {
        const QString v = f->subfield(code);
        if (!v.isEmpty())
            return withoutJoiner(v);
    }
    return QString();
}

// The first of the tags that gives subfield `code`.
QString firstOf(const RenderedFields &record, std::initializer_list<const char *> tags, QChar code)
{
    for (const char *tag : tags) {
        const QString v = firstValue(record, QString::fromLatin1(tag), code);
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

// The field of the publication statement: 260, else the 264 of publication
// (second indicator 1), else the first 264.
const RenderedField *publication(const RenderedFields &record)
{
    if (const RenderedField *f = record.field(u"260"))
        return f;
    const QList<const RenderedField *> all = record.fieldsOf(u"264");
    for (const RenderedField *f : all)
        if (f->indicators.mid(1, 1) == QLatin1String("1"))
            return f;
    return all.value(0);
}

} // namespace

RecordFormat recordFormat(const RenderedFields &record)
{
    if (record.fields.isEmpty())
        return RecordFormat::NotMarc;
    marc::FormatByTags format;
    for (const RenderedField &f : record.fields)
        format.see(f.tag.toLatin1());
    return format.format() == marc::Format::Marc21 ? RecordFormat::Marc21 : RecordFormat::Cnmarc;
}

RecordFormat recordFormat(const QString &rendered)
{
    return recordFormat(renderedFields(rendered));
}

QString formatName(RecordFormat format, const QString &syntax)
{
    switch (format) {
    case RecordFormat::Cnmarc:
        return QStringLiteral("UNIMARC/CNMARC");
    case RecordFormat::Marc21:
        return QStringLiteral("MARC 21");
    case RecordFormat::NotMarc:
        break;
    }
    return syntax.isEmpty() ? QStringLiteral("未知") : syntax;
}

RecordSummary recordSummary(const QString &rendered)
{
    const RenderedFields record = renderedFields(rendered);
    switch (recordFormat(record)) {
    case RecordFormat::Cnmarc:
        return {GetRenderedSubfield(rendered, QStringLiteral("200a")), GetRenderedSubfield(rendered, QStringLiteral("010a")),
                GetRenderedSubfield(rendered, QStringLiteral("200f")), GetRenderedSubfield(rendered, QStringLiteral("210c"))};
    case RecordFormat::Marc21: {
        const Marc21Values v = marc21Values(record);
        return {v.title, v.isbn, v.author, v.publisher};
    }
    case RecordFormat::NotMarc:
        break;
    }
    return {};
}

Marc21Values marc21Values(const RenderedFields &record)
{
    Marc21Values v;
    v.title = firstValue(record, u"245", u'a');
    v.author = firstOf(record, {"100", "110", "111"}, u'a');
    if (v.author.isEmpty())
        v.author = firstValue(record, u"245", u'c');
    v.isbn = firstValue(record, u"020", u'a').section(QLatin1Char(' '), 0, 0);
    v.price = firstValue(record, u"020", u'c');
    if (const RenderedField *p = publication(record)) {
        v.pubplace = withoutJoiner(p->subfield(u'a'));
        v.publisher = withoutJoiner(p->subfield(u'b'));
        v.pubdate = withoutJoiner(p->subfield(u'c'));
        if (v.pubdate.endsWith(QLatin1Char('.')))
            v.pubdate.chop(1);
    }
    for (const RenderedField *f : record.fieldsOf(u"084"))
        if (v.classcode.isEmpty() && f->subfield(u'2').startsWith(QLatin1String("clc"), Qt::CaseInsensitive))
            v.classcode = withoutJoiner(f->subfield(u'a'));
    if (v.classcode.isEmpty())
        v.classcode = firstOf(record, {"082", "050"}, u'a');
    v.subject = firstValue(record, u"650", u'a');
    if (v.subject.endsWith(QLatin1Char('.')))
        v.subject.chop(1);
    v.series = firstOf(record, {"490", "440", "830"}, u'a');
    v.note = firstValue(record, u"500", u'a');
    v.edition = firstValue(record, u"250", u'a');
    v.pages = firstValue(record, u"300", u'a');
    v.appendix = firstValue(record, u"300", u'e');
    v.size = firstValue(record, u"300", u'c');
    const RenderedField *fixed = record.field(u"008");
    const QString code = fixed ? fixed->data.mid(35, 3) : QString();
    if (code.size() == 3 && code.at(0).isLetter() && code.at(1).isLetter() && code.at(2).isLetter())
        v.language = code;
    else
        v.language = firstValue(record, u"041", u'a').left(3);
    return v;
}

} // namespace korvel::zoom
