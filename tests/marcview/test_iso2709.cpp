#include "common/marc/iso2709.h"
#include "common/marc/marcfilereader.h"
#include "common/marc/textrecord.h"
#include "marctestutil.h"
#include "support/charsetcases.h"
#include "marcview/cardbuilder.h"
#include "marcview/cardlayout.h"

#include <algorithm>
#include <sys/resource.h>

using namespace korvel;
using namespace korvel::marc;
using korvel::test::gbk;
using korvel::test::gbkField;

TEST(Iso2709, ReadsFieldsAtGbkByteOffsets)
{
    // Directory numbers count GBK bytes: the Chinese 200 is 21 bytes, not 14 characters.
    const QByteArray bytes = korvel::test::marcFixture(QStringLiteral("chinese-title.iso"));
    QString error;
    const std::optional<Record> r = readRecord(bytes, &error);
    ASSERT_TRUE(r) << error.toStdString();
    EXPECT_EQ(r->leader, QByteArray("00138nam  2200073   450 "));
    ASSERT_EQ(r->fields.size(), 4);
    EXPECT_EQ(r->fields[0].data, QByteArray("QV1"));
    EXPECT_EQ(r->fields[1].indicators, QByteArray("1 "));
    EXPECT_EQ(r->text(r->fields[1].subfield('a')), QStringLiteral("中文题名"));
    EXPECT_EQ(r->text(r->fields[1].subfield('f')), QStringLiteral("张三著"));
    EXPECT_EQ(r->text(r->fields[2].subfield('c')), QStringLiteral("中华书局"));
    EXPECT_EQ(r->fields[3].subfieldValues('d'), QList<QByteArray>{"26cm"});
    EXPECT_EQ(korvel::test::ourFieldLines(*r), korvel::test::yazFieldLines(bytes));
}

TEST(Iso2709, WrittenRecordsReadBackHereAndInYaz)
{
    Record r;
    r.leader = "     nam  22        450 ";
    r.addControlField("001", "QV20030506143015");
    r.fields << gbkField("010", {{'a', QStringLiteral("7-5000-0001-1")}, {'d', QStringLiteral("25.5")}})
             << gbkField("200", {{'a', QStringLiteral("中国通史")}, {'e', QStringLiteral("第二卷")},
                                 {'f', QStringLiteral("范文澜著")}}, "1 ")
             << gbkField("606", {{'a', QStringLiteral("历史")}, {'x', QStringLiteral("中国")}}, "0 ")
             << gbkField("801", {{'a', QStringLiteral("青萝软件")}});
    QString error;
    const QByteArray bytes = writeRecord(r, &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    // Leader numbers: 5 fields give a 60-byte directory, base address 85.
    EXPECT_EQ(bytes.left(5).toInt(), bytes.size());
    EXPECT_EQ(bytes.mid(12, 5), QByteArray("00085"));
    EXPECT_EQ(bytes.mid(20, 4), QByteArray("450 "));
    EXPECT_EQ(bytes.back(), kRecordTerminator);

    const std::optional<Record> back = readRecord(bytes, &error);
    ASSERT_TRUE(back) << error.toStdString();
    Record expected = r;
    expected.leader = bytes.left(24);
    EXPECT_EQ(*back, expected);

    // A file of two records, each followed by CR LF, as our writers make it.
    const QStringList yaz = korvel::test::yazFieldLines(bytes + "\r\n" + bytes + "\r\n");
    const QStringList ours = korvel::test::ourFieldLines(*back);
    EXPECT_EQ(yaz, ours + ours);
}

TEST(Iso2709, MalformedRecordsAreRefusedWithAReason)
{
    const QByteArray good = korvel::test::writeFields({gbkField("200", {{'a', QStringLiteral("题名")}})});
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    QByteArray noTerminator = good;
    noTerminator.replace('\x1E', 'x');
    QByteArray baseNotNumber = good;
    baseNotNumber.replace(12, 5, "00a37");
    QByteArray entryNotNumber = good;
    entryNotNumber.replace(27, 4, "00x9");
    QByteArray fieldOutside = good;
    fieldOutside.replace(27, 4, "9999");
    QByteArray baseOutside = good;
    baseOutside.replace(12, 5, "99999");
    const Case cases[] = {
        {"empty", QByteArray()},
        {"leader only", good.left(24)},
        {"no field terminator", noTerminator},
        {"base address not a number", baseNotNumber},
        {"directory of 13 bytes", good.left(24) + "2000011000001" + good.mid(36)},
        {"directory number not a number", entryNotNumber},
        {"field outside the record", fieldOutside},
        {"base address outside the record", baseOutside},
    };
    ASSERT_TRUE(readRecord(good));
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(readRecord(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

namespace {

// Peak resident memory of this process so far, in kilobytes.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A record of exactly `size` bytes whose directory lists one 9999-byte 300
// field `entries` times, all at start 0. Leader positions 20 and 21 ("41")
// make each entry 8 bytes: tag, four digits of length, one of start.
QByteArray sharedFieldRecord(int entries, int size)
{
    QByteArray dir;
    for (int i = 0; i < entries; ++i)
        dir += "30099990";
    const int base = 24 + int(dir.size()) + 1;
    QByteArray leader = QByteArray::number(size).rightJustified(5, '0') + "nam  22"
                        + QByteArray::number(base).rightJustified(5, '0') + "   410 ";
    QByteArray record = leader + dir + "\x1E" + "  \x1F" "a" + QByteArray(9994, 'x') + "\x1E";
    record += QByteArray(size - 1 - record.size(), 'y');
    record += "\x1D";
    return record;
}

} // namespace

TEST(Iso2709, EntriesSharingBytesAreRefusedInBoundedMemory)
{
    // 99,999 bytes whose directory names one field 9,000 times: copied per
    // entry it would take some 90 MB.
    const QByteArray hostile = sharedFieldRecord(9000, 99999);
    ASSERT_EQ(hostile.size(), 99999);
    const long before = peakKilobytes();
    QString error;
    EXPECT_FALSE(readRecord(hostile, &error));
    EXPECT_FALSE(error.isEmpty());
    const CardResult card = CardBuilder(CardProgram::CatDesk).kapianyuedu(hostile);
    EXPECT_TRUE(card.badDirectory);
    EXPECT_FALSE(marcFieldList(hostile));
    EXPECT_LT(peakKilobytes() - before, 16 * 1024) << "peak grew by " << peakKilobytes() - before << " KB";

    // The same layout with one entry is an ordinary record and reads.
    const std::optional<Record> one = readRecord(sharedFieldRecord(1, 20000), &error);
    ASSERT_TRUE(one) << error.toStdString();
    ASSERT_EQ(one->fields.size(), 1);
    EXPECT_EQ(one->fields[0].subfield('a').size(), 9994);

    // A record of the greatest length with many small fields reads whole.
    QList<marc::Field> many;
    for (int i = 0; i < 4000; ++i)
        many << marc::Field{"606", {}, "  ", {{'a', QByteArray::number(i).rightJustified(4, '0')}}};
    const QByteArray full = korvel::test::writeFields(many);
    EXPECT_GT(full.size(), 80000);
    const std::optional<Record> back = readRecord(full, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->fields.size(), 4000);
    EXPECT_EQ(back->fields.last().subfield('a'), QByteArray("3999"));
    EXPECT_EQ(marcFieldList(full)->count(QStringLiteral("\r\n")), 4001);

    // Over 99,999 bytes it is no ISO 2709 record (a line break behind one is allowed).
    EXPECT_TRUE(readRecord(full + "\r\n"));
    EXPECT_FALSE(readRecord(full + QByteArray(99999 - full.size() + 1, ' '), &error));
}

TEST(Iso2709, WriterRefusesWhatIso2709CannotHold)
{
    QString error;
    // A separator anywhere in field data: refused with the field named, never written.
    for (char sep : {kRecordTerminator, kFieldTerminator, kSubfieldDelimiter}) {
        const QByteArray s(1, sep);
        const QList<marc::Field> bad{
            marc::Field{"200", {}, "  ", {{'a', gbk(QStringLiteral("题名")) + s + "x"}}},
            marc::Field{"200", {}, "1" + s, {{'a', "x"}}},
            marc::Field{"200", {}, "  ", {{sep, "x"}}},
            marc::Field{"001", "QV" + s, {}, {}},
        };
        for (const marc::Field &f : bad) {
            Record r;
            r.fields << f;
            error.clear();
            EXPECT_TRUE(writeRecord(r, &error).isEmpty()) << int(sep);
            EXPECT_TRUE(error.contains(QString::fromLatin1(f.tag))) << error.toStdString();
        }
    }

    Record longField;
    longField.fields << marc::Field{"300", {}, "  ", {{'a', QByteArray(9995, 'x')}}};
    EXPECT_TRUE(writeRecord(longField, &error).isEmpty());
    longField.fields[0].subfields[0].value.chop(1); // 2 + 2 + 9994 + 1 = 9999 bytes
    EXPECT_FALSE(writeRecord(longField).isEmpty());

    Record longRecord;
    for (int i = 0; i < 12; ++i)
        longRecord.fields << marc::Field{"300", {}, "  ", {{'a', QByteArray(9000, 'x')}}};
    EXPECT_TRUE(writeRecord(longRecord, &error).isEmpty());

    Record badTag;
    badTag.fields << marc::Field{"20", {}, "  ", {{'a', "x"}}};
    EXPECT_TRUE(writeRecord(badTag, &error).isEmpty());
}

TEST(Iso2709, RecordFilesSplitAtTerminatorsWhateverLineBreaksFollow)
{
    const QByteArray a = korvel::test::writeFields({gbkField("200", {{'a', QStringLiteral("甲")}})});
    const QByteArray b = korvel::test::writeFields({gbkField("200", {{'a', QStringLiteral("乙")}})});
    for (const QByteArray &brk : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n"), QByteArray()}) {
        const QByteArray file = brk + a + brk + b + brk + "tail";
        qsizetype pos = 0;
        QList<QByteArray> got;
        for (QByteArrayView v = nextRecord(file, &pos); !v.isEmpty(); v = nextRecord(file, &pos))
            got << v.toByteArray();
        EXPECT_EQ(got, (QList<QByteArray>{a, b, "tail"})) << brk.toHex().toStdString();
    }
}

TEST(Iso2709, TextConvertsBetweenGbkAndUnicodeAtTheEdges)
{
    // iconv's GBK of 中国 is D6 D0 B9 FA.
    EXPECT_EQ(gbk(QStringLiteral("中国")), QByteArray("\xD6\xD0\xB9\xFA"));
    EXPECT_EQ(fromGbk("\xD6\xD0\xB9\xFA"), QStringLiteral("中国"));
    EXPECT_EQ(gbk(QStringLiteral("·—（）①Ⅰ")).size(), 12);
    // GBK has no form for an emoji: writers see that and write UTF-8 (textrecord.h).
    EXPECT_FALSE(carries(QStringLiteral("a\U0001F600b"), Encoding::Gbk));
    EXPECT_TRUE(carries(QStringLiteral("a\U0001F600b"), Encoding::Utf8));
    EXPECT_EQ(decodeText(QStringLiteral("中国").toUtf8(), Encoding::Utf8), QStringLiteral("中国"));
}

// MARC 21 records (008 or 245, no 200) with a blank at leader position 9
// are MARC-8; CNMARC records stay GBK. The fixture is yaz-marcdump's MARC-8.
TEST(Iso2709, Marc21RecordsReadTheirMarc8Text)
{
    struct FormatCase {
        QList<QByteArray> tags;
        Format format;
    } formats[] = {
        {{"001", "008", "245"}, Format::Marc21},
        {{"001", "245"}, Format::Marc21},
        {{"008", "100"}, Format::Marc21},
        {{"001", "200", "245"}, Format::Cnmarc}, // a CNMARC title decides
        {{"001", "010", "200"}, Format::Cnmarc},
        {{"001"}, Format::Cnmarc},
    };
    for (const FormatCase &c : formats) {
        Record r;
        for (const QByteArray &tag : c.tags)
            r.fields.append(Field{tag});
        EXPECT_EQ(r.format(), c.format) << c.tags.join(' ').constData();
    }

    QFile file(korvel::test::testSourceFile(QStringLiteral("data/zoom/marc8.iso")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    qsizetype pos = 0;
    const std::optional<Record> first = readRecord(nextRecord(all, &pos));
    const std::optional<Record> second = readRecord(nextRecord(all, &pos));
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->encoding(), Encoding::Marc8);
    struct TextCase {
        const Record &record;
        const char *tag;
        char code;
        QString text;
    } texts[] = {
        {*first, "245", 'a', QStringLiteral("KV Bohême et Zoölogy :")}, // combining mark before its letter
        {*first, "245", 'b', QStringLiteral("études ©1890.")},           // mark at the start, ANSEL sign
        {*first, "100", 'a', QStringLiteral("Dvořák, Antonín.")},
        {*first, "260", 'b', QStringLiteral("Česká akademie,")},
        {*second, "245", 'a', QStringLiteral("KV 中国 Ελληνικη Straße")}, // escapes to CJK and Greek
    };
    for (const TextCase &c : texts) {
        const QString text = c.record.text(c.record.field(c.tag)->subfield(c.code));
        EXPECT_EQ(text, c.text) << c.tag << c.code;
        // Written back as MARC-8, the text reads the same again.
        EXPECT_EQ(decodeText(encodeText(c.text, Encoding::Marc8), Encoding::Marc8), c.text) << c.tag << c.code;
    }
    EXPECT_EQ(encodeText(QStringLiteral("Bohême"), Encoding::Marc8), QByteArray("Boh\xE3" "eme"));
    // A mark with no letter after it, or a byte MARC-8 has no character for,
    // is no character; the rest of the text stays.
    EXPECT_EQ(decodeText("ab\xE3", Encoding::Marc8).left(2), QStringLiteral("ab"));
    EXPECT_TRUE(decodeText("ab\xE3", Encoding::Marc8).endsWith(QChar(0xFFFD)));

    // The same bytes in a CNMARC record are GBK, as before.
    Record cn = *first;
    cn.fields.append(Field{"200"});
    EXPECT_EQ(cn.encoding(), Encoding::Gbk);
    EXPECT_EQ(cn.text(first->field("245")->subfield('a')), fromGbk(first->field("245")->subfield('a')));
}

namespace {

QString yazName(Encoding e)
{
    switch (e) {
    case Encoding::Utf8: return QStringLiteral("UTF-8");
    case Encoding::Marc8: return QStringLiteral("MARC-8");
    case Encoding::Gbk: break;
    }
    // GBK's superset, as our reader reads GBK: a four-byte letter too.
    return QStringLiteral("GB18030");
}

} // namespace

// Every way a record declares its character set, read by the core: the
// record class, the directory walk, one subfield, the record as text; and
// yaz-marcdump, told the set, reads the same fields.
TEST(RecordCharset, EachDeclarationReadsInTheSetItDeclares)
{
    for (const korvel::test::CharsetCase &c : korvel::test::charsetCases()) {
        SCOPED_TRACE(c.name);
        const char *titleKey = c.format == Format::Cnmarc ? "200" : "245";
        const std::optional<Record> r = readRecord(c.bytes);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->format(), c.format);
        EXPECT_EQ(r->encoding(), c.encoding);
        EXPECT_EQ(r->text(r->field(titleKey)->subfield('a')), c.title);
        EXPECT_EQ(recordEncoding(c.bytes), c.encoding);
        EXPECT_EQ(getMarcSubfield(c.bytes, QString::fromLatin1(titleKey) + u'a').value, c.title);
        EXPECT_EQ(korvel::test::yazFieldLines(c.bytes, yazName(c.encoding)), korvel::test::ourFieldLines(*r));
        if (c.encoding != Encoding::Marc8) // a record held as text is GBK or UTF-8
            EXPECT_EQ(recordBytesOfText(recordText(c.bytes)), c.bytes);
    }
}

TEST(RecordCharset, GbkLacksTheseLettersAndMarc21IsWrittenAs4500)
{
    // ς İ ı ß ẞ ſ, the Kelvin sign (GBK writes it "K"), É Æ ί.
    const QStringList letters = {QStringLiteral("ς"), QStringLiteral("İ"), QStringLiteral("ı"), QStringLiteral("ß"),
                                 QStringLiteral("ẞ"), QStringLiteral("ſ"), QStringLiteral("\u212A"),
                                 QStringLiteral("É"), QStringLiteral("Æ"), QStringLiteral("ί")};
    for (const QString &letter : letters) {
        EXPECT_FALSE(carries(letter, Encoding::Gbk)) << letter.toStdString();
        EXPECT_FALSE(carries(QStringLiteral("数据") + letter, Encoding::Gbk)) << letter.toStdString();
    }
    EXPECT_TRUE(carries(QStringLiteral("数据结构 é ü ·—（）①Ⅰ"), Encoding::Gbk));
    EXPECT_FALSE(carries(QStringView(u"a\xD800"), Encoding::Utf8)); // half a character

    for (const auto &[tags, map] : {std::pair{QList<QByteArray>{"001", "200"}, QByteArray("450 ")},
                                    std::pair{QList<QByteArray>{"001", "008", "245"}, QByteArray("4500")}}) {
        Record r;
        for (const QByteArray &tag : tags)
            r.addField(tag, {{'a', "x"}});
        EXPECT_EQ(writeRecord(r).mid(20, 4), map) << tags.join(' ').constData();
    }
}

// GBK text is read as GB18030 reads it: a four-byte sequence (a rare name,
// a letter GBK lacks) is its letter, every GBK sequence reads as before; and
// the text written back with four-byte forms is the same bytes, so lengths
// that counted them hold. GBK itself still lacks those letters, and writing
// GBK alone gives "?" for them.
TEST(RecordCharset, GbkTextKeepsGb18030FourByteLetters)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"a name with U+20000", "\xCD\xF5\x95\x32\x82\x36\xC3\xF7", QStringLiteral("王\U00020000明")},
        {"ß in four bytes", "Stra\x81\x30\x89\x38" "e \xCA\xFD", QStringLiteral("Straße 数")},
        {"four-byte letter last", "\xCA\xFD\x81\x30\x89\x38", QStringLiteral("数ß")},
        {"GBK's own euro sign and private-use letter", "\x80\xA8\xBC", QStringLiteral("€\uE7C7")},
        {"GBK pair whose trail byte is a digit's neighbour", "\xB0\x40\xCA\xFD", QStringLiteral("癅数")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeText(c.bytes, Encoding::Gbk), c.text);
        EXPECT_EQ(toGb18030(c.text), c.bytes);
    }
    // Four bytes that stand for no letter, or for one GBK writes in two,
    // read as before (no letter of four bytes): written back, they keep
    // their length.
    for (const QByteArray bytes : {QByteArray("\xFE\x39\xFE\x39"), QByteArray("\x84\x31\xA4\x37"),
                                   QByteArray("\x81\x35\xF4\x37")}) {
        const QString text = decodeText(bytes, Encoding::Gbk);
        EXPECT_TRUE(text.contains(QChar(0xFFFD))) << bytes.toHex().constData();
        EXPECT_EQ(toGb18030(text).size(), 4) << bytes.toHex().constData();
    }

    const QString name = QStringLiteral("王\U00020000明 Straße");
    EXPECT_FALSE(carries(name, Encoding::Gbk));
    EXPECT_EQ(encodeText(name, Encoding::Gbk), QByteArray("\xCD\xF5?\xC3\xF7 Stra?e"));
    EXPECT_EQ(lettersNotCarried(name + QStringLiteral(" ß数"), Encoding::Gbk),
              (QStringList{QStringLiteral("\U00020000"), QStringLiteral("ß")}));
    EXPECT_TRUE(lettersNotCarried(name, Encoding::Utf8).isEmpty());
}

// A writer gives a record the set it declares when that carries all its
// text, and otherwise writes UTF-8 and declares it; every letter reads back.
TEST(RecordCharset, WritersDeclareUtf8ForTextTheirSetLacks)
{
    const QString head = QStringLiteral("20240101d2024    em y0chiy");
    struct Case {
        const char *name;
        Format format;
        QString leader;
        QList<TextField> fields;
        Written written;
        Encoding encoding;
        QString field100;      // the 100 written, "" for none
    };
    auto f = [](const char *tag, const QString &body) { return TextField{tag, body}; };
    const QString title = QStringLiteral("  \x1F" "a数据结构");
    const QString titleSs = QStringLiteral("  \x1F" "aStraße 数据");
    const QString blank = QString(24, u' ');
    const QString utf8a = QStringLiteral("  \x1F" "a") + QString(26, u' ') + QStringLiteral("50") + QString(8, u' ');
    const Case cases[] = {
        {"CNMARC all in GBK stays GBK", Format::Cnmarc, blank,
         {f("001", "x"), f("100", "  \x1F" "a" + head + "0120    ea"), f("200", title)}, Written::AsBytes,
         Encoding::Gbk, "  \x1F" "a" + head + "0120    ea"},
        {"CNMARC with ß, no 100: one is put before 101", Format::Cnmarc, blank,
         {f("001", "x"), f("010", "  \x1F" "a7-1"), f("101", "  \x1F" "achi"), f("200", titleSs)},
         Written::AsBytes, Encoding::Utf8, utf8a},
        {"CNMARC with ß, 100 says 0120: 26-29 become 50", Format::Cnmarc, blank,
         {f("001", "x"), f("100", "  \x1F" "a" + head + "0120    ea\x1F" "bz"), f("200", titleSs)},
         Written::AsBytes, Encoding::Utf8, "  \x1F" "a" + head + "50      ea\x1F" "bz"},
        {"CNMARC with 𠀀 (four bytes in GB18030), 100 says 0120: 26-29 become 50", Format::Cnmarc, blank,
         {f("001", "x"), f("100", "  \x1F" "a" + head + "0120    ea"), f("200", QStringLiteral("  \x1F" "a王\U00020000明"))},
         Written::AsBytes, Encoding::Utf8, "  \x1F" "a" + head + "50      ea"},
        {"CNMARC with ß, 100 without $a", Format::Cnmarc, blank,
         {f("001", "x"), f("100", "  \x1F" "bz"), f("200", titleSs)}, Written::AsBytes, Encoding::Utf8,
         utf8a + "\x1F" "bz"},
        {"CNMARC with ß, short 100 $a is padded", Format::Cnmarc, blank,
         {f("001", "x"), f("100", "  \x1F" "a20240101"), f("200", titleSs)}, Written::AsBytes, Encoding::Utf8,
         "  \x1F" "a20240101" + QString(18, u' ') + "50" + QString(8, u' ')},
        {"CNMARC that says 50 stays UTF-8", Format::Cnmarc, blank,
         {f("001", "x"), f("100", "  \x1F" "a" + head + "50      ea"), f("200", title)}, Written::AsBytes,
         Encoding::Utf8, "  \x1F" "a" + head + "50      ea"},
        {"CNMARC with an emoji held as text", Format::Cnmarc, blank,
         {f("001", "x"), f("200", QStringLiteral("  \x1F" "aA\U0001F600B"))}, Written::AsText, Encoding::Utf8,
         utf8a},
        {"MARC 21 in MARC-8", Format::Marc21, blank,
         {f("001", "x"), f("245", QStringLiteral("10\x1F" "aBohême"))}, Written::AsBytes, Encoding::Marc8, ""},
        {"MARC 21 with 镕 in UTF-8", Format::Marc21, blank,
         {f("001", "x"), f("245", QStringLiteral("10\x1F" "a镕 Bohême"))}, Written::AsBytes, Encoding::Utf8, ""},
        {"MARC 21 held as text in GBK", Format::Marc21, blank,
         {f("001", "x"), f("245", QStringLiteral("10\x1F" "a镕 Bohême"))}, Written::AsText, Encoding::Gbk, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextRecord text{c.leader, c.fields};
        ASSERT_EQ(text.format(), c.format);
        Encoding used = Encoding::Gbk;
        const Record r = encodeRecord(text, c.written, &used);
        EXPECT_EQ(used, c.encoding);
        QString error;
        const QByteArray bytes = writeRecord(r, &error);
        ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
        const std::optional<Record> back = readRecord(bytes);
        ASSERT_TRUE(back);
        // Read as its bytes declare (held as text: as recordBytesOfText takes it).
        if (c.written == Written::AsBytes)
            EXPECT_EQ(back->encoding(), c.encoding);
        else
            EXPECT_EQ(recordBytesOfText(decodeText(bytes, used)), bytes);
        const Field *f100 = back->field("100");
        EXPECT_EQ(f100 ? decodeText(f100->toBytes().chopped(1), used) : QString(), c.field100);
        EXPECT_EQ(back->leader[9] == 'a', c.format == Format::Marc21 && c.encoding == Encoding::Utf8);
        // Every field reads back whole, the 100 aside; an added 100 comes in tag order.
        QStringList tags;
        for (const Field &field : back->fields) {
            tags << QString::fromLatin1(field.tag);
            if (field.tag == "100")
                continue;
            const auto it = std::find_if(c.fields.begin(), c.fields.end(),
                                         [&](const TextField &t) { return t.tag == field.tag; });
            ASSERT_NE(it, c.fields.end());
            EXPECT_EQ(decodeText(field.toBytes().chopped(1), used), it->body) << field.tag.constData();
        }
        QStringList sorted = tags;
        sorted.sort();
        EXPECT_EQ(tags, sorted);
    }
}
