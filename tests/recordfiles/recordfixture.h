#pragma once
#include "common/marc/iso2709.h"
#include "common/marc/record.h"

#include <QByteArray>
#include <QFile>
#include <gtest/gtest.h>
#include <QString>

namespace korvel::test {

// A CNMARC record in GBK with the given 200 $a (and optional other fields).
inline QByteArray cnmarc(const QString &title, const QList<marc::Field> &extra = {}, char type = 'a')
{
    marc::Record r;
    r.leader = QByteArray("00000nam0 2200000   450 ");
    r.leader[6] = type;
    r.addControlField("001", "012000000001");
    for (const marc::Field &f : extra)
        r.fields << f;
    r.addField("200", {{'a', marc::toGbk(title)}}, "1 ");
    return marc::writeRecord(r);
}

// A record longer than ISO 2709 allows: a CNMARC record whose 200 runs on
// for another 100,000 bytes.
inline QByteArray oversizedRecord(const QString &title)
{
    QByteArray r = cnmarc(title);
    r.insert(r.size() - 2, QByteArray(100000, 'x')); // before the field and record terminators
    return r;
}

inline marc::Field field(const QByteArray &tag, const QList<marc::Subfield> &subfields)
{
    marc::Field f;
    f.tag = tag;
    f.subfields = subfields;
    return f;
}

inline marc::Subfield sub(char code, const QString &value)
{
    return {code, marc::toGbk(value)};
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace korvel::test
