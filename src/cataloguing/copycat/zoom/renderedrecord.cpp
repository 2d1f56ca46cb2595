#include "cataloguing/copycat/zoom/renderedrecord.h"
#include "common/marc/iso2709.h"
#include "common/marc/textrecord.h"
#include "common/messagereporter.h"

#include <QMap>
#include <QStringList>

namespace korvel::zoom {

namespace {

const QString kTitle = QStringLiteral("操作提示");
const QString kCrLf = QStringLiteral("\r\n");

// The refusal of a rendered record; the text is shown on request.
void refuseRendered(const QString &rendered)
{
    if (messageReporter().ask(QStringLiteral("本条marc数据存在错误，无法处理！") + kCrLf
                                  + QStringLiteral("是否查看该条数据？（不查看选择‘否’继续）"),
                              kTitle))
        messageReporter().showMessageList(rendered);
}

// Blanks (not other white space) removed at both ends.
QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool allDigits(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return false;
    for (char c : bytes)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The subfields of a data-field line in the toolkit's own form: the tag, a
// blank, the two indicators, then each subfield as a blank, "$", its code,
// a blank and its value. A "$" not so placed is part of a value (a price
// "$4.95"), and each value is exactly as it came, blanks included (an LCCN
// "   11224466 "). Empty when the line holds no subfield of that form.
QList<std::pair<QChar, QString>> toolkitSubfields(const QString &line)
{
    QList<qsizetype> starts;
    for (qsizetype p = 7; p + 1 < line.size(); ++p)
        if (line[p] == u'$' && line[p - 1] == u' ' && line[p + 1] > u' ' && line[p + 1] <= u'~'
            && (p + 2 == line.size() || line[p + 2] == u' '))
            starts << p;
    QList<std::pair<QChar, QString>> out;
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype from = qMin(starts[i] + 3, line.size());
        const qsizetype to = i + 1 < starts.size() ? starts[i + 1] - 1 : line.size();
        out.append({line[starts[i] + 1], line.mid(from, qMax<qsizetype>(0, to - from))});
    }
    return out;
}

// The toolkit's leader line: 24 characters with the record length and the
// base address as digits. A field line has a blank after its tag.
bool isLeaderLine(const QString &line)
{
    return line.size() == 24 && allDigits(QStringView(line).first(5))
           && allDigits(QStringView(line).sliced(12, 5));
}

// Where the field lines of a rendered record begin: after the remarks the
// toolkit writes above a record it had to mend ("(Length implementation at
// offset 22 should hold a number. Assuming 0)") and after the leader line.
// *leader (when given) gets the leader line's index, -1 when there is none.
qsizetype fieldLinesStart(const QStringList &pieces, qsizetype *leader = nullptr)
{
    qsizetype i = 0;
    while (i + 1 < pieces.size() && pieces[i].startsWith(u'(') && pieces[i].endsWith(u')'))
        ++i;
    const bool hasLeader = i < pieces.size() && isLeaderLine(pieces[i]);
    if (leader)
        *leader = hasLeader ? i : -1;
    if (!hasLeader && i > 0)
        i = 0; // remarks without a record below them are no remarks
    return hasLeader ? i + 1 : i;
}

// The value of the subfield with this code in one rendered line, or
// nullopt-like empty when the line lacks it.
QString renderedValue(const QString &line, QChar code)
{
    const qsizetype at = line.indexOf(QStringLiteral("$") + code);
    if (at < 0)
        return QString();
    const qsizetype from = at + 2;
    qsizetype to = line.indexOf(QLatin1Char('$'), from);
    if (to < 0)
        to = line.size();
    return trimBlanks(line.mid(from, to - from));
}

} // namespace

QString bibliographicRendering(const QString &rendered)
{
    if (!rendered.startsWith(QLatin1String("<opacRecord>")))
        return rendered;
    const qsizetype open = rendered.indexOf(QLatin1String("<bibliographicRecord>"));
    const qsizetype close = rendered.indexOf(QLatin1String("</bibliographicRecord>"));
    if (open < 0 || close < open)
        return rendered;
    const qsizetype from = rendered.indexOf(QLatin1Char('\n'), open) + 1;
    const qsizetype to = rendered.lastIndexOf(QLatin1Char('\n'), close) + 1;
    return from > 0 && to > from ? rendered.mid(from, to - from) : QString();
}

QString RenderedField::subfield(QChar code) const
{
    for (const auto &[c, value] : subfields)
        if (c == code)
            return value;
    return QString();
}

const RenderedField *RenderedFields::field(QStringView tag) const
{
    for (const RenderedField &f : fields)
        if (f.tag == tag)
            return &f;
    return nullptr;
}

QList<const RenderedField *> RenderedFields::fieldsOf(QStringView tag) const
{
    QList<const RenderedField *> out;
    for (const RenderedField &f : fields)
        if (f.tag == tag)
            out << &f;
    return out;
}

RenderedFields renderedFields(const QString &rendered)
{
    RenderedFields out;
    const QStringList lines = bibliographicRendering(rendered).split(QLatin1Char('\n'));
    qsizetype leader = -1;
    qsizetype i = fieldLinesStart(lines, &leader);
    if (leader >= 0)
        out.leader = lines[leader];
    for (; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.size() < 3 || !allDigits(QStringView(line).first(3)))
            continue;
        RenderedField f;
        f.tag = line.left(3);
        if (f.isControl()) {
            f.data = line.mid(4);
        } else {
            f.indicators = line.mid(4, 2);
            for (const auto &[code, value] : toolkitSubfields(line))
                f.subfields.append({code, trimBlanks(value)});
            if (f.subfields.isEmpty()) {
                const QStringList parts = line.split(QLatin1Char('$'));
                for (qsizetype j = 1; j < parts.size(); ++j)
                    if (!parts[j].isEmpty())
                        f.subfields.append({parts[j].front(), trimBlanks(parts[j].mid(1))});
            }
        }
        out.fields << f;
    }
    return out;
}

QString GetRenderedSubfield(const QString &rendered, const QString &key)
{
    if (key.isEmpty() || rendered.isEmpty())
        return QString();
    const QStringList pieces = bibliographicRendering(rendered).split(QLatin1Char('\n'));
    if (pieces.size() < 3) {
        refuseRendered(rendered);
        return QString();
    }
    const QString tag = key.left(3);
    const QChar code = key.back();
    // The leader line is no field, whatever its first three digits read
    // (a record of 1,000-1,099 bytes starts "010").
    for (qsizetype i = fieldLinesStart(pieces); i < pieces.size(); ++i) {
        if (pieces[i].left(3) == tag)
            return renderedValue(pieces[i], code);
    }
    return QString();
}

namespace {

// The rendered record as ISO 2709 bytes, in the encoding the record
// declares when that carries all its text, else in UTF-8 declared as such
// (marc::prepareToWrite). For a file (AsBytes): every field line in the
// record's order, control fields 002-009 included, each value as it came;
// for the record string held as text (AsText, never MARC-8): the first line
// of each tag from 010 on, by ascending tag, values trimmed. *encoding, when
// given, gets the encoding written. Empty when refused or not converted
// (reported).
QByteArray renderedToBytes(const QString &rendered, const QDateTime &now, marc::Written written,
                           marc::Encoding *encoding = nullptr)
{
    const bool forFile = written == marc::Written::AsBytes;
    const QStringList pieces = bibliographicRendering(rendered).split(QLatin1Char('\n'));
    if (pieces.size() < 3) {
        refuseRendered(rendered);
        return QByteArray();
    }
    qsizetype leader = -1;
    const qsizetype first = fieldLinesStart(pieces, &leader);
    // The piece after the last line feed is not read; nor are the blank
    // lines that end the text (the toolkit ends each record with one).
    qsizetype last = pieces.size() - 1;
    if (pieces.back().isEmpty())
        while (last > first && pieces[last - 1].isEmpty())
            --last;
    QList<qsizetype> converted;               // the lines that become fields
    QMap<int, qsizetype> firstOfTag;          // tag 10..999 -> its first line
    for (qsizetype i = first; i < last; ++i) {
        const QString tag = pieces[i].left(3);
        if (!allDigits(tag)) {
            refuseRendered(rendered);
            return QByteArray();
        }
        const int number = tag.toInt();
        if (number < 10) {
            // The record's own 001 gives way to the generated one.
            if (forFile && number >= 2 && tag.size() == 3)
                converted << i;
            // Neither format gives a control field subfields (danMARC
            // does): such a field cannot be written as it came.
            if (forFile && !toolkitSubfields(pieces[i]).isEmpty() && pieces[i].mid(6, 2) == QLatin1String(" $")) {
                messageReporter().tell(unexpectedErrorText(QStringLiteral("控制字段%1带有子字段，不是MARC 21或CNMARC的记录。")
                                                               .arg(tag)),
                                       kTitle);
                return QByteArray();
            }
            continue;
        }
        if (!pieces[i].contains(QLatin1Char('$'))) {
            refuseRendered(rendered);
            return QByteArray();
        }
        if (tag.size() != 3)
            continue;
        if (forFile)
            converted << i;
        else if (!firstOfTag.contains(number))
            firstOfTag.insert(number, i);
    }
    if (!forFile)
        converted = firstOfTag.values();

    marc::TextRecord record;
    record.leader = QStringLiteral("00000nam0 22000001  450 ");
    // An ASCII leader line gives its status, type, levels and encoding level.
    if (leader >= 0 && pieces[leader].toLatin1() == pieces[leader].toUtf8()) {
        record.leader.replace(5, 4, pieces[leader].mid(5, 4));
        record.leader.replace(17, 3, pieces[leader].mid(17, 3));
    }
    record.addControlField("001", QStringLiteral("01QvSoft") + now.toString(QStringLiteral("yyyyMMddHHmmss")));
    QString problem;
    for (auto it = converted.cbegin(); it != converted.cend() && problem.isEmpty(); ++it) {
        const QByteArray tag = pieces[*it].left(3).toLatin1();
        if (tag < "010") {
            record.addControlField(tag, pieces[*it].mid(4));
            continue;
        }
        const QString indicators = pieces[*it].mid(4, 2);
        QList<std::pair<char, QString>> subfields;
        // A file keeps each value as it came; the record string keeps the
        // reading of every "$" as a subfield, values trimmed.
        if (forFile) {
            for (const auto &[code, value] : toolkitSubfields(pieces[*it]))
                subfields.append({char(code.unicode()), value});
            if (!subfields.isEmpty()) {
                record.addField(tag, subfields, indicators);
                continue;
            }
        }
        const QStringList parts = pieces[*it].split(QLatin1Char('$'));
        for (qsizetype j = 1; j < parts.size(); ++j) {
            const QString &part = parts[j];
            if (part.isEmpty() || part.front().unicode() > 0x7E || part.front().unicode() < 0x20) {
                problem = QStringLiteral("字段%1含有空的或无效的子字段标识。").arg(QString::fromLatin1(tag));
                break;
            }
            subfields.append({char(part.front().unicode()), trimBlanks(part.mid(1))});
        }
        record.addField(tag, subfields, indicators);
    }
    // A MARC 21 record names its set in leader position 09: one that came in
    // UTF-8 ("a") leaves in UTF-8, not converted to MARC-8. (In CNMARC the
    // position is undefined and stays blank.)
    if (leader >= 0 && record.format() == marc::Format::Marc21 && pieces[leader].at(9) == u'a')
        record.leader[9] = u'a';
    QByteArray bytes;
    if (problem.isEmpty())
        bytes = marc::writeRecord(marc::encodeRecord(record, written, encoding), &problem);
    if (bytes.isEmpty())
        messageReporter().tell(unexpectedErrorText(problem), kTitle);
    return bytes;
}

} // namespace

QString RenderedToIso2709(const QString &rendered, const QDateTime &now)
{
    marc::Encoding encoding = marc::Encoding::Gbk;
    const QByteArray bytes = renderedToBytes(rendered, now, marc::Written::AsText, &encoding);
    return marc::decodeText(bytes, encoding);
}

QByteArray RenderedToIso2709File(const QString &rendered, const QDateTime &now)
{
    return renderedToBytes(rendered, now, marc::Written::AsBytes);
}

QString GetMarcSubfield(const QString &record, const QString &key)
{
    const QByteArray b = marc::recordBytesOfText(record);
    // A record held as text is GBK unless it declares UTF-8, never MARC-8: a
    // MARC 21 record string whose leader says MARC-8 holds GBK bytes.
    const marc::Encoding encoding =
        marc::recordEncoding(b) == marc::Encoding::Utf8 ? marc::Encoding::Utf8 : marc::Encoding::Gbk;
    const qsizetype dirEnd = b.indexOf('\x1E');
    if (dirEnd < 24)
        throw MarcRecordError("not an ISO 2709 record: no directory");
    if (!allDigits(QByteArrayView(b).sliced(12, 5)))
        throw MarcRecordError("not an ISO 2709 record: the base address is not a number");
    const qint64 base = b.mid(12, 5).toLongLong();
    const QByteArray directory = b.mid(24, dirEnd - 24);
    if (directory.size() % 12 != 0) {
        if (messageReporter().ask(QStringLiteral("地址目次区数据存在错误，本条数据无法处理！") + kCrLf
                                      + QStringLiteral("是否查看该条机读数据？（不查看选择‘否’继续）"),
                                  kTitle))
            messageReporter().showMessageList(record);
        return QString();
    }
    const QByteArray tag = key.left(3).toLatin1();
    const QChar code = key.isEmpty() ? QChar() : key.back();
    for (qsizetype at = 0; at < directory.size(); at += 12) {
        const QByteArrayView entry = QByteArrayView(directory).sliced(at, 12);
        if (entry.first(3) != tag)
            continue;
        if (!allDigits(entry.sliced(3, 4)) || !allDigits(entry.sliced(7, 5)))
            throw MarcRecordError("not an ISO 2709 record: a directory entry is not a number");
        const qint64 length = entry.sliced(3, 4).toLongLong();
        const qint64 start = entry.sliced(7, 5).toLongLong();
        QString field = marc::decodeText(b.mid(base + start, length), encoding);
        field.chop(1); // the field terminator
        qsizetype d = field.indexOf(QLatin1Char('\x1F'));
        while (d >= 0) {
            const qsizetype next = field.indexOf(QLatin1Char('\x1F'), d + 1);
            if (d + 1 < field.size() && field[d + 1] == code)
                return field.mid(d + 2, (next < 0 ? field.size() : next) - d - 2);
            d = next;
        }
    }
    return QString();
}

} // namespace korvel::zoom
