#include "marcview/cardlayout.h"

#include "common/marc/iso2709.h"

namespace korvel {

const QString kBadDirectoryMessage = QStringLiteral("地址目次区数据出现错误，校验失败！");

namespace {

constexpr qsizetype kLeader = 24;
constexpr qsizetype kEntry = 12;

// A directory number: leading blanks, an optional sign, then digits up to
// the first other character; no digits at all count as 0.
qint64 entryNumber(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    qint64 v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = v * 10 + (text[i] - '0');
    return negative ? -v : v;
}

// The base address: blanks around an optionally signed run of digits.
std::optional<qint64> baseAddress(QByteArrayView text)
{
    const QByteArrayView t = text.trimmed();
    qsizetype i = 0;
    if (!t.isEmpty() && (t[0] == '-' || t[0] == '+'))
        ++i;
    if (i == t.size())
        return std::nullopt;
    for (qsizetype j = i; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9')
            return std::nullopt;
    return entryNumber(t);
}

} // namespace

QByteArrayView CardLayout::fieldBytes(const CardDirectoryEntry &e, qint64 length) const
{
    const qint64 from = base + e.start;
    if (length <= 0 || from < 0 || from >= record.size())
        return QByteArrayView();
    return QByteArrayView(record).sliced(from, qMin<qint64>(length, record.size() - from));
}

QString CardLayout::fieldText(const CardDirectoryEntry &e) const
{
    return marc::decodeText(fieldBytes(e, e.length), encoding);
}

LayoutStatus takeApart(const QByteArray &record, CardLayout *layout)
{
    if (record.size() <= kLeader)
        return LayoutStatus::Unreadable;
    const qsizetype dirEnd = record.indexOf(marc::kFieldTerminator);
    if (dirEnd < kLeader)
        return LayoutStatus::Unreadable;
    const std::optional<qint64> base = baseAddress(QByteArrayView(record).sliced(12, 5));
    if (!base)
        return LayoutStatus::Unreadable;
    const QByteArrayView dir = QByteArrayView(record).sliced(kLeader, dirEnd - kLeader);
    if (dir.size() % kEntry != 0)
        return LayoutStatus::BadDirectory;
    CardLayout taken;
    taken.record = record;
    taken.base = *base;
    taken.entries.reserve(dir.size() / kEntry);
    // Fields never share bytes: entries whose fields (as far as they lie in
    // the record) add up to more than the record point at the same bytes
    // again and again, and showing them would cost many times its size.
    qint64 total = 0;
    for (qsizetype i = 0; i < dir.size(); i += kEntry) {
        const QByteArrayView entry = dir.sliced(i, kEntry);
        const CardDirectoryEntry e{entry.first(3).toByteArray(), entryNumber(entry.sliced(3, 4)),
                                   entryNumber(entry.sliced(7, 5))};
        total += taken.fieldBytes(e, e.length).size();
        if (total > record.size())
            return LayoutStatus::BadDirectory;
        taken.entries.append(e);
    }
    taken.encoding = marc::recordEncoding(record);
    *layout = std::move(taken);
    return LayoutStatus::Ok;
}

QString marcRawText(const QByteArray &record)
{
    return marc::recordText(record);
}

std::optional<QString> marcFieldList(const QByteArray &record)
{
    CardLayout layout;
    if (takeApart(record, &layout) != LayoutStatus::Ok)
        return std::nullopt;
    const QString crlf = QStringLiteral("\r\n");
    QString out = marc::decodeText(QByteArrayView(record).first(kLeader), layout.encoding) + crlf;
    for (const CardDirectoryEntry &e : layout.entries) {
        out += QString::fromLatin1(e.tag);
        out += marc::decodeText(layout.fieldBytes(e, e.length - 1), layout.encoding);
        out += crlf;
    }
    out.replace(QChar(0x1D), u'%');
    out.replace(QChar(0x1E), u'@');
    out.replace(QChar(0x1F), u'$');
    return out;
}

} // namespace korvel
