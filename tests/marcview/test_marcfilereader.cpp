// Reading record files: lines, records, the bound on a record, the line
// count and the subfield reader.
#include "common/marc/marcfilereader.h"
#include "marctestutil.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::marc;
using korvel::test::gbkField;

namespace {

// A record with a control field, the extra fields, then 200 $a title.
QByteArray cnmarc(const QString &title, const QList<Field> &extra = {})
{
    QList<Field> fields{Field{"001", "012000000001", {}, {}}};
    fields << extra << gbkField("200", {{'a', title}}, "1 ");
    return korvel::test::writeFields(fields);
}

QList<QByteArray> readAll(const QByteArray &file, int *oversized = nullptr)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    MarcFileReader reader(&buffer);
    QList<QByteArray> records;
    for (QByteArray r = reader.next(); !r.isEmpty(); r = reader.next())
        records << r;
    EXPECT_TRUE(reader.atEnd());
    if (oversized)
        *oversized = reader.oversized();
    return records;
}

qint64 lines(const QByteArray &file)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return countLines(&buffer);
}

} // namespace

TEST(MarcFileReader, CutsRecordsWhateverTheLineEnds)
{
    const QByteArray a = cnmarc(QStringLiteral("甲"));
    const QByteArray b = cnmarc(QStringLiteral("乙"));
    const QByteArray c = cnmarc(QStringLiteral("丙"));
    const QByteArray wrappedA = a.left(30) + "\r\n" + a.mid(30, 20) + "\n" + a.mid(50);
    struct Case {
        const char *name;
        QByteArray file;
        qint64 lines;
    } cases[] = {
        {"one per line, CR LF", a + "\r\n" + b + "\r\n" + c + "\r\n", 3},
        {"one long line", a + b + c, 1},
        {"wrapped record", wrappedA + "\r\n" + b + c, 4},
        {"empty lines between", "\r\n\r\n" + a + "\r\n\r\n\r\n" + b + "\r\n\r\n" + c, 8},
        {"LF only", a + "\n" + b + "\n" + c + "\n", 3},
        {"CR only", a + "\r" + b + "\r" + c, 3},
        {"text after the last terminator", a + "\r\n" + b + "\r\n" + c + "\r\n00042nam0 22", 4},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QList<QByteArray> got = readAll(k.file);
        ASSERT_EQ(got.size(), 3);
        EXPECT_EQ(got[0], a); // no line end left in a record, nothing shifted
        EXPECT_EQ(got[1], b);
        EXPECT_EQ(got[2], c);
        EXPECT_EQ(lines(k.file), k.lines);
    }
}

TEST(MarcFileReader, PassesOverARecordTooLongToBeOne)
{
    const QByteArray a = cnmarc(QStringLiteral("甲"));
    const QByteArray huge(MarcFileReader::kMaxRecordBytes + 10, 'x');
    int oversized = 0;
    const QList<QByteArray> got = readAll(huge + "\x1D" + a + QByteArray(300000, 'y'), &oversized);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(oversized, 1);
    EXPECT_TRUE(readAll(QByteArray()).isEmpty());
    EXPECT_EQ(lines(QByteArray()), 0);
}

TEST(GetMarcSubfield, FindsTheFirstSubfieldByGbkOffsets)
{
    // A Chinese 200 before the wanted fields: offsets count GBK bytes.
    const QByteArray rec = cnmarc(QStringLiteral("计算机网络"),
                                  {gbkField("101", {{'a', QStringLiteral("chi")}}),
                                   gbkField("200", {{'b', QStringLiteral("专著")}, {'f', QStringLiteral("王五")}})});
    EXPECT_EQ(getMarcSubfield(rec, u"200f").value, QStringLiteral("王五"));
    // 200 repeated: the first field that has $a (directory order) wins.
    EXPECT_EQ(getMarcSubfield(rec, u"200a").value, QStringLiteral("计算机网络"));
    EXPECT_EQ(getMarcSubfield(rec, u"101a").value, QStringLiteral("chi"));
    EXPECT_EQ(getMarcSubfield(rec, u"200A").value, QString()); // codes compared with case
    EXPECT_EQ(getMarcSubfield(rec, u"001a").value, QString()); // a control field has no subfields
    EXPECT_EQ(getMarcSubfield(rec, u"210a").value, QString());

    // A directory of 13 characters.
    QByteArray bad = rec;
    bad.insert(24, 'x');
    EXPECT_TRUE(getMarcSubfield(bad, u"200a").badDirectory);
    // Hostile records read nothing outside themselves.
    for (const QByteArray &hostile : {QByteArray("\x1E"), QByteArray(24, '9') + "200999999999\x1E",
                                      rec.left(40), QByteArray(24, ' ') + "200-0001-0002\x1E\x1F"}) {
        EXPECT_EQ(getMarcSubfield(hostile, u"200a").value, QString());
    }
}
