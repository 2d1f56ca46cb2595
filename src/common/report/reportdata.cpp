#include "common/report/reportdata.h"

#include "common/money.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstring>

namespace korvel {

namespace {

constexpr qsizetype kBlockSize = 1 << 20;

// How a packed value is stored: a tag byte, then its bytes.
enum Tag : char {
    Invalid = 0,  // QVariant()
    Int = 1,      // 4 bytes
    LongLong = 2, // 8 bytes
    Latin1 = 3,   // length, then one byte a character
    Utf16 = 4,    // length, then two bytes a character
    Date = 5,     // the Julian day, 8 bytes
    Amount = 6,   // Money in fen, 8 bytes
    Other = 7,    // the number of a value held aside, 4 bytes
};

template<typename T>
void put(QByteArray &out, T v)
{
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

template<typename T>
T take(const char *&p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

void putLength(QByteArray &out, quint32 n)
{
    while (n >= 0x80) {
        out.append(char(n | 0x80));
        n >>= 7;
    }
    out.append(char(n));
}

quint32 takeLength(const char *&p)
{
    quint32 n = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 b = quint8(*p++);
        n |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80))
            return n;
    }
}

bool isLatin1(const QString &s)
{
    for (const QChar c : s)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

// Passes over one packed value.
void skip(const char *&p)
{
    switch (Tag(*p++)) {
    case Invalid: break;
    case Int: p += 4; break;
    case Other: p += 4; break;
    case LongLong: case Date: case Amount: p += 8; break;
    case Latin1: { const quint32 n = takeLength(p); p += n; break; }
    case Utf16: { const quint32 n = takeLength(p); p += 2 * qsizetype(n); break; }
    }
}

} // namespace

ReportData::ReportData(const QStringList &fields) : m_fields(fields)
{
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toLower(), i);
}

ReportData ReportData::fromQuery(QSqlQuery &query)
{
    if (!query.isActive())
        return {};
    const QSqlRecord rec = query.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    ReportData data(names);
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        data.addRow(row);
    }
    return data;
}

int ReportData::fieldIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}

void ReportData::addRow(const QVariantList &values)
{
    thread_local QByteArray row;
    row.resize(0);
    putLength(row, quint32(values.size()));
    for (const QVariant &v : values) {
        const int type = v.typeId();
        if (!v.isValid()) {
            row.append(char(Invalid));
        } else if (v.isNull()) {
            row.append(char(Other));   // a null keeps its type
            put(row, quint32(m_other.size()));
            m_other.append(v);
        } else if (type == QMetaType::Int) {
            row.append(char(Int));
            put(row, qint32(v.toInt()));
        } else if (type == QMetaType::LongLong) {
            row.append(char(LongLong));
            put(row, qint64(v.toLongLong()));
        } else if (type == QMetaType::QString && !v.toString().isNull()) {
            const QString s = v.toString();
            if (isLatin1(s)) {
                row.append(char(Latin1));
                putLength(row, quint32(s.size()));
                for (const QChar c : s)
                    row.append(char(c.unicode()));
            } else {
                row.append(char(Utf16));
                putLength(row, quint32(s.size()));
                row.append(reinterpret_cast<const char *>(s.constData()), s.size() * 2);
            }
        } else if (type == QMetaType::QDate && v.toDate().isValid()) {
            row.append(char(Date));
            put(row, qint64(v.toDate().toJulianDay()));
        } else if (type == qMetaTypeId<Money>()) {
            row.append(char(Amount));
            put(row, qint64(v.value<Money>().fen()));
        } else {
            row.append(char(Other));
            put(row, quint32(m_other.size()));
            m_other.append(v);
        }
    }
    if (m_blocks.isEmpty() || m_blocks.last().size() + row.size() > m_blocks.last().capacity()) {
        m_blocks.append(QByteArray());
        m_blocks.last().reserve(qMax(kBlockSize, row.size()));
    }
    QByteArray &block = m_blocks.last();
    m_rowAt.append(quint64(m_blocks.size() - 1) << 32 | quint64(block.size()));
    block.append(row);
}

QVariant ReportData::value(int row, int column) const
{
    if (row < 0 || row >= m_rowAt.size() || column < 0)
        return {};
    const quint64 at = m_rowAt.at(row);
    const char *p = m_blocks.at(qsizetype(at >> 32)).constData() + (at & 0xffffffffu);
    if (column >= int(takeLength(p)))
        return {};
    for (int i = 0; i < column; ++i)
        skip(p);
    switch (Tag(*p++)) {
    case Invalid: return {};
    case Int: return take<qint32>(p);
    case LongLong: return QVariant::fromValue(take<qint64>(p));
    case Latin1: { const quint32 n = takeLength(p); return QString::fromLatin1(p, n); }
    case Utf16: {
        const quint32 n = takeLength(p);
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), p, 2 * qsizetype(n));
        return s;
    }
    case Date: return QDate::fromJulianDay(take<qint64>(p));
    case Amount: return QVariant::fromValue(Money::fromFen(take<qint64>(p)));
    case Other: return m_other.at(take<quint32>(p));
    }
    return {};
}

} // namespace korvel
