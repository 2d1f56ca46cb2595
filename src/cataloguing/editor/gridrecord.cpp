#include "cataloguing/editor/gridrecord.h"
#include "common/marc/iso2709.h"
#include "common/marc/textrecord.h"
#include "common/padding.h"

namespace korvel::marced {

namespace {

constexpr char kFieldEnd = '\x1E';
constexpr char kRecordEnd = '\x1D';
const QChar kDelimiter(0x1F);
const QString kEmbeddedMark = QString(QChar(0x1F)) + QLatin1Char('1');

bool allDigits(QByteArrayView s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Blanks of the first n characters shown as "#" (and back).
QString blanksShown(QString text, int n)
{
    for (int i = 0; i < qMin(n, int(text.size())); ++i)
        if (text[i] == QLatin1Char(' '))
            text[i] = QLatin1Char('#');
    return text;
}

QString blanksBack(QString text, int n)
{
    for (int i = 0; i < qMin(n, int(text.size())); ++i)
        if (text[i] == QLatin1Char('#'))
            text[i] = QLatin1Char(' ');
    return text;
}

bool isControlTag(const QString &tag)
{
    return !isNumericText(tag) || numericValue(tag) < 10;
}

void addSubfieldRows(MarcGrid &grid, QString rest)
{
    qsizetype at = rest.indexOf(kDelimiter);
    while (at >= 0) {
        rest = rest.mid(at + 1);
        const QString code = rest.left(1);
        const qsizetype next = rest.indexOf(kDelimiter);
        const QString data = rest.mid(1, next < 0 ? -1 : next - 1);
        grid.appendRow({QString(), QLatin1Char('$') + code, QString(), data});
        at = next;
    }
}

void addEmbeddedRows(MarcGrid &grid, QString rest)
{
    qsizetype at = rest.indexOf(kEmbeddedMark);
    while (at >= 0) {
        rest = rest.mid(at + 2);
        const qsizetype next = rest.indexOf(kEmbeddedMark);
        QString piece = blanksShown(rest.left(next < 0 ? rest.size() : next), 5);
        for (int i = 5; i < piece.size(); ++i)
            if (piece[i] == kDelimiter)
                piece[i] = QLatin1Char('$');
        grid.appendRow({QString(), QStringLiteral("$1"), QString(), piece});
        at = next;
    }
}

} // namespace

QString badDirectoryQuestion()
{
    return QStringLiteral("地址目次区数据存在错误，本条数据无法处理！\r\n是否查看该条机读数据？（不查看选择‘否’继续）");
}

ParsedRecord ParseRecordToGrid(const QByteArray &record)
{
    ParsedRecord out;
    if (record.isEmpty())
        return out;
    const QByteArray leaderBytes = record.left(24);
    const qsizetype dirEnd = record.indexOf(kFieldEnd);
    const QByteArray directory = dirEnd >= 24 ? record.mid(24, dirEnd - 24) : QByteArray();
    const marc::Encoding enc = marc::recordEncoding(record);
    out.hasLeader = true;
    out.leader = marc::decodeText(leaderBytes, enc);

    if (directory.size() % 12 != 0) {
        out.badDirectory = true;
        return out;
    }
    out.grid.row(1) = {QStringLiteral("头标区"), QStringLiteral("000"), QString(), out.leader};

    const QByteArray baseText = record.mid(12, 5);
    const bool baseOk = isNumericText(QString::fromLatin1(baseText));
    const qsizetype base = baseOk ? qsizetype(numericValue(QString::fromLatin1(baseText))) : 0;
    for (qsizetype e = 0; e + 12 <= directory.size(); e += 12) {
        const QByteArray entry = directory.mid(e, 12);
        const QString tag = marc::decodeText(entry.left(3), enc);
        if (!baseOk || !allDigits(entry.mid(3, 4)) || !allDigits(entry.mid(7, 5)))
            continue;
        const qsizetype length = entry.mid(3, 4).toInt();
        const qsizetype from = base + entry.mid(7, 5).toInt();
        QString field;
        if (from >= 0 && from < record.size())
            field = marc::decodeText(record.mid(from, qMin(length, record.size() - from)), enc);
        // The terminator ends the field; a field cut short keeps its last character.
        if (field.endsWith(QLatin1Char(kFieldEnd)))
            field.chop(1);
        const QString indicators = blanksShown(field.left(2), 2);
        const QString rest = field.mid(2);
        if (isControlTag(tag)) {
            out.grid.appendRow({QString(), tag, QString(), indicators + rest});
            continue;
        }
        out.grid.appendRow({QString(), tag, QStringLiteral("指示符"), indicators});
        if (tag.startsWith(QLatin1Char('4')) && rest.contains(kEmbeddedMark))
            addEmbeddedRows(out.grid, rest);
        else
            addSubfieldRows(out.grid, rest);
    }
    return out;
}

QString controlNumber(const QDateTime &now)
{
    return QStringLiteral("QvSoft") + now.toString(QStringLiteral("yyyyMMddHHmmss"))
           + QStringLiteral("MarcData");
}

namespace {

class Builder {
public:
    // Takes one field; false with m_error set when it holds a terminator.
    bool add(const QString &tag, const QString &body)
    {
        if (body.contains(QLatin1Char(kFieldEnd)) || body.contains(QLatin1Char(kRecordEnd)))
            return fail(QStringLiteral("字段") + tag + QStringLiteral("含有字段分隔符或记录分隔符"));
        m_fields.append({tag, body});
        return true;
    }

    // The directory and the data of the fields taken, in this encoding;
    // false with m_error set when one does not fit.
    bool assemble(marc::Encoding enc)
    {
        for (const auto &[tag, body] : m_fields) {
            const QByteArray bytes = marc::encodeText(body, enc) + kFieldEnd;
            const QString length = PadNumber(4, int(qMin<qsizetype>(bytes.size(), 1000000)));
            if (length.isEmpty())
                return fail(QStringLiteral("字段") + tag + QStringLiteral("长度超过9999字节"));
            const QString start = PadNumber(5, int(qMin<qsizetype>(m_data.size(), 1000000)));
            if (start.isEmpty())
                return fail(QStringLiteral("记录长度超过99999字节"));
            m_directory += tag.toLatin1() + length.toLatin1() + start.toLatin1();
            m_data += bytes;
        }
        return true;
    }

    // The encoding the record is written in (marc::prepareToWrite): the one
    // it declares when that carries its text; else UTF-8, which the leader
    // (MARC 21) or field 100 (CNMARC, a 100 added when there is none) is
    // made to declare.
    marc::Encoding encoding(QString *leader, marc::Format *format)
    {
        marc::TextRecord text;
        text.leader = *leader;
        for (const auto &[tag, body] : m_fields)
            text.fields.append({tag.toLatin1(), body});
        *format = text.format();
        const marc::Encoding enc = marc::prepareToWrite(&text, marc::Written::AsBytes);
        *leader = text.leader;
        m_fields.clear();
        for (const marc::TextField &f : std::as_const(text.fields))
            m_fields.append({QString::fromLatin1(f.tag), f.body});
        return enc;
    }

    bool fail(const QString &reason)
    {
        m_error = QStringLiteral("【madeMyMarc】") + reason;
        return false;
    }

    QList<std::pair<QString, QString>> m_fields;
    QByteArray m_directory;
    QByteArray m_data;
    QString m_error;
};

// The content a subfield row of field `tag` writes. The field-100 aid hands
// 100 $a back with "????????" for the date entered; the record takes the
// date it is built on there, so that no record loses its date entered.
QString subfieldContent(const QString &tag, const GridRow &row, const QDateTime &now)
{
    if (tag.startsWith(QLatin1Char('4')) && row.id == QStringLiteral("$1")) {
        QString piece = blanksBack(row.content, 5);
        for (int i = 5; i < piece.size(); ++i)
            if (piece[i] == QLatin1Char('$'))
                piece[i] = kDelimiter;
        return piece;
    }
    if (tag == QStringLiteral("100") && row.id.endsWith(QLatin1Char('a'))) {
        QString data = blanksBack(row.content, int(row.content.size()));
        if (data.startsWith(QStringLiteral("????????")))
            data.replace(0, 8, now.toString(QStringLiteral("yyyyMMdd")));
        return data;
    }
    return row.content;
}

QString indicatorsOf(const QString &cell)
{
    if (cell.isEmpty())
        return QStringLiteral("  ");
    if (cell.trimmed().size() == 1)
        return QLatin1Char(' ') + cell.trimmed();
    return blanksBack(cell, int(cell.size()));
}

} // namespace

QByteArray madeMyMarc(const MarcGrid &grid, const QString &publicTouBiao, const QDateTime &now,
                      QString *error)
{
    QString leader = blanksBack(publicTouBiao, int(publicTouBiao.size()));
    Builder b;
    auto failed = [&](const QString &message) {
        if (error)
            *error = message;
        return QByteArray();
    };
    if (leader.size() != 24 || marc::toGbk(leader).size() != 24
        || leader.contains(QLatin1Char(kFieldEnd)) || leader.contains(QLatin1Char(kRecordEnd)))
        return failed(QStringLiteral("【madeMyMarc】头标区不是24个字符"));

    if (!b.add(QStringLiteral("001"), controlNumber(now)))
        return failed(b.m_error);

    for (int r = 2; r <= grid.rowCount(); ++r) {
        const QString tag = grid.row(r).id.trimmed();
        if (tag.size() != 3 || !isNumericText(tag) || tag == QStringLiteral("001") || numericValue(tag) >= 10)
            continue;
        if (!b.add(tag, blanksBack(grid.row(r).content, 2)))
            return failed(b.m_error);
    }

    // Data fields by ascending tag; control fields were written above.
    for (int t = 10; t <= 999; ++t) {
        const QString tag = QStringLiteral("%1").arg(t, 3, 10, QLatin1Char('0'));
        for (int r = 1; r <= grid.rowCount(); ++r) {
            if (grid.row(r).id != tag || r == grid.rowCount() || grid.isFieldRow(r + 1))
                continue;
            QString subfields;
            for (int s = r + 1; s <= grid.fieldEnd(r); ++s) {
                const GridRow &row = grid.row(s);
                if (row.content.isEmpty())
                    continue;
                QString id = row.id;
                id.replace(QLatin1Char('$'), kDelimiter);
                subfields += id + subfieldContent(tag, row, now);
            }
            if (subfields.isEmpty())
                continue;
            if (!b.add(tag, indicatorsOf(grid.row(r).content) + subfields))
                return failed(b.m_error);
        }
    }

    marc::Format format = marc::Format::Cnmarc;
    const marc::Encoding enc = b.encoding(&leader, &format);
    if (marc::encodeText(leader, enc).size() != 24)
        return failed(QStringLiteral("【madeMyMarc】头标区不是24个字符"));
    if (!b.assemble(enc))
        return failed(b.m_error);
    const qsizetype recordLength = b.m_data.size() + b.m_directory.size() + 24 + 1 + 1;
    const QString length = PadNumber(5, int(qMin<qsizetype>(recordLength, 1000000)));
    if (length.isEmpty())
        return failed(QStringLiteral("【madeMyMarc】记录长度超过99999字节"));
    const QString baseAddress = PadNumber(5, int(b.m_directory.size() + 25));
    // The entry map of the directory written (4-digit lengths, 5-digit
    // starts), "4500" in MARC 21; CNMARC leaves position 23 undefined and
    // keeps it as typed.
    const QString entryMap = QStringLiteral("450") + (format == marc::Format::Marc21 ? QChar(u'0') : leader[23]);
    const QString newLeader = length + leader.mid(5, 7) + baseAddress + leader.mid(17, 3) + entryMap;
    return marc::encodeText(newLeader, enc) + b.m_directory + kFieldEnd + b.m_data + kRecordEnd;
}

} // namespace korvel::marced
