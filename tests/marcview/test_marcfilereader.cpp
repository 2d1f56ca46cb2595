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

using Cut = MarcFileReader::Cut;

// What the reader meets in a file, one entry a call: the record, or for a
// record too long (and an unfinished one at the end) the pieces it handed
// over, joined.
struct Met {
    Cut cut;
    QByteArray bytes;
    bool operator==(const Met &) const = default;
};

QList<Met> meetAll(const QByteArray &file, qsizetype *largestPiece = nullptr)
{
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    MarcFileReader reader(&buffer);
    QList<Met> met;
    for (;;) {
        QByteArray pieces;
        QByteArrayView record;
        const Cut cut = reader.next(&record, [&](QByteArrayView piece) {
            pieces += piece;
            if (largestPiece)
                *largestPiece = qMax(*largestPiece, piece.size());
        });
        met.append({cut, cut == Cut::Record ? record.toByteArray() : pieces});
        if (cut == Cut::End)
            break;
    }
    EXPECT_TRUE(reader.atEnd());
    return met;
}

QList<QByteArray> readAll(const QByteArray &file)
{
    QList<QByteArray> records;
    for (const Met &m : meetAll(file)) {
        EXPECT_NE(m.cut, Cut::TooLong);
        if (m.cut == Cut::Record)
            records << m.bytes;
    }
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

TEST(MarcFileReader, ReadsRecordsAcrossItsReadBlocks)
{
    // Enough records to fill several read blocks, with every kind of line
    // end between and inside them, so that records, wrapped lines and CR LF
    // pairs fall across block boundaries.
    const char *const ends[] = {"\r\n", "\n", "", "\r", "\r\n\r\n"};
    QList<QByteArray> records;
    QByteArray file;
    for (int i = 0; i < 4000; ++i) {
        const QByteArray r = cnmarc(QStringLiteral("第%1本书").arg(i));
        records << r;
        file += i % 7 == 3 ? r.left(40) + "\r\n" + r.mid(40) : r;
        file += ends[i % 5];
    }
    ASSERT_GT(file.size(), 4 * 65536);
    EXPECT_EQ(readAll(file), records);
    EXPECT_TRUE(readAll(QByteArray()).isEmpty());
    EXPECT_EQ(lines(QByteArray()), 0);
}

TEST(MarcFileReader, HandsOverARecordTooLongInPiecesAndReadsOn)
{
    const QByteArray a = cnmarc(QStringLiteral("甲"));
    const QByteArray c = cnmarc(QStringLiteral("丙"));
    const QByteArray longest = QByteArray(MarcFileReader::kMaxRecordBytes - 1, 'x') + "\x1D";
    const QByteArray over = QByteArray(MarcFileReader::kMaxRecordBytes, 'y') + "\x1D";
    const QByteArray huge = QByteArray(250000, 'z') + "\x1D";
    const QByteArray wrappedHuge = huge.left(70000) + "\r\n" + huge.mid(70000, 100) + "\n" + huge.mid(70100);
    const QByteArray tail(150000, 'w');
    qsizetype largestPiece = 0;
    const QList<Met> met =
        meetAll(a + "\r\n" + longest + "\r\n" + over + wrappedHuge + "\r\n" + c + "\r\n" + tail, &largestPiece);
    const QList<Met> expected{{Cut::Record, a},     {Cut::Record, longest}, {Cut::TooLong, over},
                              {Cut::TooLong, huge}, {Cut::Record, c},       {Cut::End, tail}};
    ASSERT_EQ(met.size(), expected.size());
    for (qsizetype i = 0; i < met.size(); ++i) {
        EXPECT_EQ(met[i].cut, expected[i].cut) << i;
        EXPECT_TRUE(met[i].bytes == expected[i].bytes) << i; // no line end, nothing lost or shifted
    }
    // Never more than a record's bound and one read block at a time.
    EXPECT_LT(largestPiece, 2 * MarcFileReader::kMaxRecordBytes);
}

TEST(MarcFileReader, IsAtItsEndOnlyWhenNothingButLineEndsFollows)
{
    const QByteArray a = cnmarc(QStringLiteral("甲"));
    const struct {
        QByteArray rest;
        bool atEnd;
    } cases[] = {{"", true}, {"\r\n\n\r", true}, {"\r\n" + a, false}, {"\r\n00042nam", false}};
    for (const auto &k : cases) {
        QByteArray file = a + k.rest;
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        MarcFileReader reader(&buffer);
        QByteArrayView record;
        ASSERT_EQ(reader.next(&record), Cut::Record);
        EXPECT_EQ(reader.atEnd(), k.atEnd) << k.rest.toStdString();
    }
}

TEST(ForEachField, ReadsLengthAndStartFromTheirLeadingDigits)
{
    const QByteArray data = "0123456789ABCDEFGHIJ";
    const struct {
        QByteArray length, start; // 4 and 5 characters
        QByteArray field;
    } cases[] = {
        {"0003", "00002", "234"},
        {"0020", "00000", data},
        {"0001", "00019", "J"},
        {"  03", " 0002", "234"},     // blanks before the digits
        {"3   ", "2    ", "234"},     // after them
        {"03x5", "00002", "234"},     // the digits up to the first other character
        {"0003", "0000 ", "012"},     // the ninth character alone not a digit
        {"0003", "0000\xB2", "012"},  // nor a GBK byte
        {"\xB0\xA1" "03", "00002", ""}, // no leading digit: length 0
        {"9999", "00002", ""},        // outside the record
        {"0003", "99999", ""},
    };
    QByteArray directory;
    for (const auto &k : cases)
        directory += "200" + k.length + k.start;
    QByteArray record = "00000nam  22" + QByteArray::number(24 + directory.size() + 1).rightJustified(5, '0') + "   450 ";
    record += directory + "\x1E" + data + "\x1D";
    QList<QByteArray> fields;
    EXPECT_TRUE(forEachField(record, [&fields](const FieldBytes &f) {
        fields << f.data.toByteArray();
        return true;
    }));
    ASSERT_EQ(fields.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(fields[i], cases[i].field) << i;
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
