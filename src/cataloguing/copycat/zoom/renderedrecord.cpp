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

// The toolkit's leader line: 24 characters with the record length and the
// base address as digits. A field line has a blank after its tag.
bool isLeaderLine(const QString &line)
{
    return line.size() == 24 && allDigits(QStringView(line).first(5))
           && allDigits(QStringView(line).sliced(12, 5));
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

QString GetRenderedSubfield(const QString &rendered, const QString &key)
{
    if (key.isEmpty() || rendered.isEmpty())
        return QString();
    const QStringList pieces = rendered.split(QLatin1Char('\n'));
    if (pieces.size() < 3) {
        refuseRendered(rendered);
        return QString();
    }
    const QString tag = key.left(3);
    const QChar code = key.back();
    // The leader line is no field, whatever its first three digits read
    // (a record of 1,000-1,099 bytes starts "010").
    for (qsizetype i = isLeaderLine(pieces.front()) ? 1 : 0; i < pieces.size(); ++i) {
        if (pieces[i].left(3) == tag)
            return renderedValue(pieces[i], code);
    }
    return QString();
}

namespace {

// The rendered record as ISO 2709 bytes, in the encoding the record
// declares when that carries all its text, else in UTF-8 declared as such
// (marc::prepareToWrite); `written` says whether the bytes go to a file or
// become a record string held as text (never MARC-8). Empty when refused
// or not converted (reported).
QByteArray renderedToBytes(const QString &rendered, const QDateTime &now, marc::Written written,
                           marc::Encoding *encoding = nullptr)
{
    const QStringList pieces = rendered.split(QLatin1Char('\n'));
    if (pieces.size() < 3) {
        refuseRendered(rendered);
        return QByteArray();
    }
    const qsizetype first = isLeaderLine(pieces.front()) ? 1 : 0;
    // The piece after the last line feed is not read; nor are the blank
    // lines that end the text (the toolkit ends each record with one).
    qsizetype last = pieces.size() - 1;
    if (pieces.back().isEmpty())
        while (last > first && pieces[last - 1].isEmpty())
            --last;
    QMap<int, qsizetype> firstOfTag;          // tag 10..999 -> its first line
    for (qsizetype i = first; i < last; ++i) {
        const QString tag = pieces[i].left(3);
        if (!allDigits(tag)) {
            refuseRendered(rendered);
            return QByteArray();
        }
        const int number = tag.toInt();
        if (number < 10)
            continue;
        if (!pieces[i].contains(QLatin1Char('$'))) {
            refuseRendered(rendered);
            return QByteArray();
        }
        if (tag.size() == 3 && !firstOfTag.contains(number))
            firstOfTag.insert(number, i);
    }

    marc::TextRecord record;
    record.leader = QStringLiteral("00000nam0 22000001  450 ");
    if (first == 1 && pieces.front().toLatin1() == pieces.front().toUtf8()) { // an ASCII leader line
        record.leader.replace(5, 4, pieces.front().mid(5, 4));
        record.leader.replace(17, 3, pieces.front().mid(17, 3));
    }
    record.addControlField("001", QStringLiteral("01QvSoft") + now.toString(QStringLiteral("yyyyMMddHHmmss")));
    QString problem;
    for (auto it = firstOfTag.cbegin(); it != firstOfTag.cend() && problem.isEmpty(); ++it) {
        const QStringList parts = pieces[it.value()].split(QLatin1Char('$'));
        const QByteArray tag = parts.front().left(3).toLatin1();
        QList<std::pair<char, QString>> subfields;
        for (qsizetype j = 1; j < parts.size(); ++j) {
            const QString &part = parts[j];
            if (part.isEmpty() || part.front().unicode() > 0x7E || part.front().unicode() < 0x20) {
                problem = QStringLiteral("字段%1含有空的或无效的子字段标识。").arg(QString::fromLatin1(tag));
                break;
            }
            subfields.append({char(part.front().unicode()), trimBlanks(part.mid(1))});
        }
        record.addField(tag, subfields, parts.front().mid(4, 2));
    }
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
    const marc::Encoding encoding = marc::recordEncoding(b);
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
