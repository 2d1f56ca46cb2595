#include "cataloguing/copycat/zoom/marcrecord.h"
#include "common/marc/iso2709.h"
#include "marcxmltestutil.h"
#include "support/charsetcases.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace korvel;
using korvel::test::isoRecord;
using korvel::test::zoomErrorCode;

namespace {

const QByteArray kLeader = "     nam  22        450 ";

// The record of the field-access cases: 001 X1; 100 with blank indicators
// and $a ABCDEFGH; 200 "1 " with $a T1 $f A1; 200 "  " with $a T2.
QByteArray accessRecord()
{
    return isoRecord(kLeader, {{"001", "X1"},
                               {"100", "  \x1F" "aABCDEFGH"},
                               {"200", "1 \x1F" "aT1\x1F" "fA1"},
                               {"200", "  \x1F" "aT2"}});
}

QStringList warnings(const priMARCRecord &r)
{
    QStringList out;
    for (int i = 1; i <= r.warningCount(); ++i)
        out << r.warning(i);
    return out;
}

QString warningText(int code) { return QStringLiteral("WARNING %1: Unknown error code: %1").arg(code); }

} // namespace

TEST(MarcRecordFields, SpecificationsGiveDisplayLines)
{
    priMARCRecord r;
    r.setMarc(accessRecord());
    const QString leader5 = QString::fromLatin1(accessRecord().left(5));
    const struct {
        const char *spec;
        QString lines;
    } cases[] = {
        {"200", QStringLiteral("200 1  $a T1 $f A1\r\n200    $a T2")},
        {"200$f", QStringLiteral("200 1  $f A1")},
        {" 200 $ f ", QStringLiteral("200 1  $f A1")},
        {"001", QStringLiteral("001 X1")},
        {"000/0-4", QStringLiteral("000/0-4 ") + leader5},
        {"100$a/0-3", QStringLiteral("100/0-3    $a ABCD")},
        {"100$a/03-5", QStringLiteral("100/3-5    $a DEF")},
        {"200$a/1", QStringLiteral("200/1-1 1  $a 1\r\n200/1-1    $a 2")},
        // A cut beyond the text: data fields keep their line, control fields have none.
        {"200$a/5-6", QStringLiteral("200/5-6 1  $a \r\n200/5-6    $a ")},
        {"001/5-9", QString()},
        {"100$a/6-20", QStringLiteral("100/6-20    $a GH")},
        {"245", QString()},
        {"100$z", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(r.getField(QString::fromLatin1(c.spec)), c.lines) << c.spec;
}

TEST(MarcRecordFields, BadSpecificationsRaise107)
{
    priMARCRecord r;
    r.setMarc(accessRecord());
    for (const char *spec : {"200/0-1", "001$a", "20", "2000", "200$ab", "200$a/x-2", "200$a/5-3", "200$a/3-",
                             "200$a/-5", "2x0", "200$a/1-y"}) {
        QStringList args;
        EXPECT_EQ(zoomErrorCode([&] { r.getField(QString::fromLatin1(spec)); }, &args), 107) << spec;
        EXPECT_EQ(args, QStringList{QString::fromLatin1(spec)}) << spec;
    }
}

TEST(MarcRecordFields, XPathGivesSerialisedNodes)
{
    priMARCRecord r;
    r.setMarc(accessRecord());
    EXPECT_EQ(r.getField(QStringLiteral("/marc:record/marc:datafield[@tag='200']/marc:subfield")),
              QStringLiteral("<subfield code=\"a\">T1</subfield>\r\n<subfield code=\"f\">A1</subfield>\r\n"
                             "<subfield code=\"a\">T2</subfield>\r\n"));
    EXPECT_EQ(r.getField(QStringLiteral("//marc:datafield[@tag='999']")), QString());
    EXPECT_THROW(r.getField(QStringLiteral("//marc:datafield[")), std::runtime_error);
}

TEST(MarcRecordFields, CountsAndAnEmptyRecord)
{
    priMARCRecord r;
    EXPECT_EQ(r.getNumberOfFields(), -1);
    EXPECT_EQ(zoomErrorCode([&] { r.getField(QStringLiteral("200")); }), 137);
    EXPECT_EQ(zoomErrorCode([&] { r.MARC_DOM(); }), 137);
    EXPECT_EQ(zoomErrorCode([&] { r.transformMARC(QStringLiteral("/nonexistent.xsl")); }), 137);

    r.setMarc(accessRecord());
    EXPECT_EQ(r.getNumberOfFields(), 6); // 001, four subfields, the leader
    EXPECT_EQ(r.marc(), accessRecord());
    EXPECT_EQ(r.className(), QStringLiteral("MARCRecord"));

    // Setting "" empties the record and the warnings.
    r.setMarc(isoRecord(kLeader, {{"005", "20030506"}}));
    EXPECT_EQ(r.warningCount(), 1);
    r.setMarc(QByteArray());
    EXPECT_TRUE(r.marc().isEmpty());
    EXPECT_EQ(r.warningCount(), 0);
    EXPECT_EQ(r.getNumberOfFields(), -1);
    EXPECT_EQ(zoomErrorCode([&] { r.MARC_DOM(); }), 137);
}

TEST(MarcRecordLoad, StructureErrorsCarryTheirCodes)
{
    QByteArray shortDirectory = accessRecord();
    // Base address one byte early: the directory then ends in a digit.
    const int base = shortDirectory.mid(12, 5).toInt();
    shortDirectory.replace(12, 5, QByteArray::number(base - 1).rightJustified(5, '0'));
    QByteArray shortField = accessRecord();
    shortField.replace(27, 4, "0002"); // 001 "X1" without its terminator
    QByteArray oneIndicator = accessRecord();
    oneIndicator[10] = '1';
    QByteArray badMap = accessRecord();
    badMap.replace(20, 4, "45y0");
    QByteArray noDigits = accessRecord();
    noDigits.replace(20, 4, "0050");
    // Two entries that point at the same bytes take more than the data part.
    const QByteArray shared = isoRecord(kLeader, {{"001", "X1"}, {"245", "00\x1F" "aTitle"}});
    QByteArray overlap = shared;
    overlap.replace(24 + 12 + 3, 9, overlap.mid(24 + 3, 9));

    const struct {
        const char *name;
        QByteArray bytes;
        bool ignoreBadLeader;
        int code;
        QStringList arguments;
    } cases[] = {
        {"23 bytes", QByteArray(23, '0'), true, 141, {}},
        {"no record terminator, checked first", QByteArray(24, 'x'), true, 131, {}},
        {"directory without field terminator", shortDirectory, true, 132, {}},
        {"entry map without length and start digits", noDigits, false, 133, {}},
        {"field not ending in a terminator", shortField, true, 134, {}},
        {"entry map position 22", badMap, false, 139, {QStringLiteral("y")}},
        {"implementation-defined part of a data field",
         isoRecord("     nam  22        4510", {{"001", "X1"}, {"200", "1 \x1F" "aT"}}, "Q"), false, 139,
         {QStringLiteral("Q")}},
        {"indicator count 1", oneIndicator, true, 140, {QStringLiteral("1")}},
        {"overlapping entries", overlap, true, 134, {}},
    };
    for (const auto &c : cases) {
        priMARCRecord r;
        r.setMarc(accessRecord());
        r.setIgnoreBadLeader(c.ignoreBadLeader);
        QStringList args;
        EXPECT_EQ(zoomErrorCode([&] { r.setMarc(c.bytes); }, &args), c.code) << c.name;
        EXPECT_EQ(args, c.arguments) << c.name;
        EXPECT_TRUE(r.marc().isEmpty()) << c.name;
        EXPECT_EQ(r.getNumberOfFields(), -1) << c.name;
    }

    try {
        priMARCRecord().setMarc(QByteArray(23, '0'));
        FAIL();
    } catch (const zoom::ZoomError &e) {
        EXPECT_EQ(e.number(), -2147221404 + 141);
        EXPECT_EQ(e.description(), QStringLiteral("Unknown error code: 141"));
        EXPECT_TRUE(e.source().endsWith(QStringLiteral(".MARCRecord")));
    }
}

TEST(MarcRecordLoad, NumbersThatAreNoNumbersAndDirectorySteps)
{
    QByteArray badBase = accessRecord();
    badBase.replace(12, 5, "00a49");
    QByteArray blankMap = accessRecord();
    blankMap.replace(20, 4, "    ");
    // One entry and six bytes more: the table holds one entry (1.5 - 1
    // rounds to 0), the walk takes a second step.
    QByteArray extraStep = QByteArray("00000nam  2200043   4500") + "001000300000" + "123456" + '\x1E' + "X1\x1E\x1D";
    extraStep.replace(0, 5, QByteArray::number(extraStep.size()).rightJustified(5, '0'));

    priMARCRecord r;
    EXPECT_THROW(r.setMarc(badBase), std::invalid_argument);
    r.setIgnoreBadLeader(false);
    EXPECT_THROW(r.setMarc(blankMap), std::invalid_argument);
    r.setIgnoreBadLeader(true);
    EXPECT_THROW(r.setMarc(extraStep), std::out_of_range);
    EXPECT_THROW(r.setMarc(QByteArray("00026nam  2200025   4500\x1E\x1D")), std::out_of_range);
    EXPECT_TRUE(r.marc().isEmpty());
}

TEST(MarcRecordLoad, IrregularRecordsLoadWithWarnings)
{
    priMARCRecord r;
    r.setMarc(isoRecord(kLeader, {{"005", "20030506"}, {"200", "1 \x1F" "aT"}}));
    EXPECT_EQ(warnings(r), QStringList{warningText(135)});

    QByteArray xMap = accessRecord();
    xMap.replace(20, 4, "45x0");
    r.setIgnoreBadLeader(false);
    r.setMarc(xMap);
    EXPECT_EQ(warnings(r), QStringList{warningText(701)});
    EXPECT_EQ(r.getNumberOfFields(), 6);

    // A leader 2200 at 20-23 still means 12-byte entries while it is ignored.
    QByteArray badMap = accessRecord();
    badMap.replace(20, 4, "2200");
    r.setIgnoreBadLeader(true);
    r.setMarc(badMap);
    EXPECT_TRUE(r.MARC_DOM().texts(QStringLiteral("/marc:record/marc:leader")).value(0).endsWith(u"4500"));
    EXPECT_EQ(r.getField(QStringLiteral("200$f")), QStringLiteral("200 1  $f A1"));

    // The last field running into the record terminator.
    QByteArray intoEnd = isoRecord(kLeader, {{"001", "X1"}, {"200", "1 \x1F" "aT"}});
    intoEnd.replace(24 + 12 + 3, 4, "0007");
    r.setMarc(intoEnd);
    // Its 0x1E stays in the data, a control character like any other.
    EXPECT_EQ(warnings(r), (QStringList{warningText(134), warningText(700)}));
    EXPECT_EQ(r.getField(QStringLiteral("200$a")).left(14), QStringLiteral("200 1  $a T"));

    // Coding scheme neither "a" nor blank: one warning per converted text.
    QByteArray scheme = isoRecord(kLeader, {{"001", "X1"}, {"200", "1 \x1F" "aT\x1F" "fA"}});
    scheme[9] = 'z';
    r.setMarc(scheme);
    EXPECT_EQ(warnings(r), QStringList(3, warningText(110)));

    EXPECT_THROW(r.warning(0), std::out_of_range);
    EXPECT_THROW(r.warning(4), std::out_of_range);

    // Indicator count 1 is refused only at the first data field.
    QByteArray controlOnly = isoRecord(kLeader, {{"001", "X1"}, {"005", "2003"}});
    controlOnly[10] = '1';
    r.setMarc(controlOnly);
    EXPECT_EQ(r.getNumberOfFields(), 3);
}

TEST(MarcRecordLoad, SubfieldCodeLengthsAndEntriesOfLengthZero)
{
    priMARCRecord r;
    r.setMarc(isoRecord(kLeader, {{"001", "X1"}, {"245", "10\x1F" "aAB\x1F" "bC"}}));
    EXPECT_EQ(r.MARC_DOM().texts(QStringLiteral("//marc:datafield/@ind1 | //marc:datafield/@ind2")),
              (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
    EXPECT_EQ(r.getField(QStringLiteral("245")), QStringLiteral("245 10 $a AB $b C"));

    QByteArray twoCharCodes = isoRecord(kLeader, {{"001", "X1"}, {"245", "10\x1F" "abXY\x1F" "cdZ"}});
    twoCharCodes[11] = '3';
    r.setMarc(twoCharCodes);
    EXPECT_EQ(r.MARC_DOM().texts(QStringLiteral("//marc:subfield/@code")),
              (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));

    // Only indicators: one subfield with an empty code and text.
    r.setMarc(isoRecord(kLeader, {{"001", "X1"}, {"245", "10"}}));
    EXPECT_EQ(r.MARC_DOM().texts(QStringLiteral("//marc:subfield/@code")), QStringList{QString()});

    // A field over 9999 bytes behind an entry of length 0: 11 + 9999 bytes.
    const QByteArray body = "  \x1F" "a" + QByteArray(10005, 'x');
    QByteArray longField = QByteArray("00000nam  2200049   4500") + "500000000000" + "500001100000" + '\x1E'
                           + body + '\x1E' + '\x1D';
    longField.replace(0, 5, QByteArray::number(longField.size()).rightJustified(5, '0'));
    r.setMarc(longField);
    EXPECT_EQ(warnings(r), QStringList{warningText(135)});
    EXPECT_EQ(r.MARC_DOM().count(QStringLiteral("//marc:datafield")), 1);
    EXPECT_EQ(r.MARC_DOM().texts(QStringLiteral("//marc:subfield")).value(0).size(), 10005);
}

TEST(MarcRecordLoad, Strip880sLeavesTheOtherFieldsInOrder)
{
    const QByteArray bytes = korvel::test::marcxmlFixture(QStringLiteral("marcxml-usmarc.iso"));
    qsizetype pos = 0;
    const QByteArray first = marc::nextRecord(bytes, &pos).toByteArray();
    priMARCRecord r;
    r.setMarc(first);
    EXPECT_EQ(r.MARC_DOM().texts(QStringLiteral("//marc:datafield/@tag")).join(u','),
              QStringLiteral("020,100,245,500,880"));
    r.setStrip880s(true);
    EXPECT_TRUE(r.strip880s());
    r.setMarc(first);
    EXPECT_EQ(r.MARC_DOM().texts(QStringLiteral("//marc:datafield/@tag")).join(u','),
              QStringLiteral("020,100,245,500"));
}

TEST(MarcRecordLoad, MarkupInDataLeaderAndAttributesIsEscaped)
{
    QByteArray leader = kLeader;
    leader[5] = '<';
    leader[6] = '&';
    priMARCRecord r;
    r.setMarc(isoRecord(leader, {{"001", "A&B<C>"},
                                 {"245", "'0\x1F" "aAT&T <systems> & \"Bell\" 'Labs'\x1F'x"},
                                 {"2&0", "  \x1F" "a]]>"}}));
    EXPECT_EQ(r.getField(QStringLiteral("001")), QStringLiteral("001 A&B<C>"));
    EXPECT_EQ(r.getField(QStringLiteral("245$a")), QStringLiteral("245 '0 $a AT&T <systems> & \"Bell\" 'Labs'"));
    EXPECT_EQ(r.MARC_DOM().texts(QStringLiteral("//marc:datafield/@tag")),
              (QStringList{QStringLiteral("245"), QStringLiteral("2&0")}));
    EXPECT_EQ(r.MARC_DOM().texts(QStringLiteral("//marc:subfield/@code")).value(1), QStringLiteral("'"));
    EXPECT_EQ(r.MARC_DOM().texts(QStringLiteral("//marc:subfield")).value(2), QStringLiteral("]]>"));
    EXPECT_EQ(r.getField(QStringLiteral("000/5-6")), QStringLiteral("000/5-6 <&"));
}

TEST(MarcRecordLoad, ControlCharactersBecomeInstructionsWithWarnings)
{
    const QByteArray bytes = isoRecord(kLeader, {{"001", QByteArray("X\x07Y\x07Z\x01", 6)},
                                                 {"245", QByteArray("00\x1F" "aA\0B", 7)}});
    priMARCRecord r;
    r.setMarc(bytes);
    // One warning per code, in ascending order within each text.
    EXPECT_EQ(warnings(r), (QStringList{warningText(700), warningText(700), warningText(700)}));
    EXPECT_EQ(r.MARC_DOM().count(QStringLiteral("//marc:controlfield/processing-instruction('char')")), 3);
    EXPECT_EQ(r.MARC_DOM().select(QStringLiteral("//marc:controlfield/processing-instruction('char')")).size(), 3);
    EXPECT_EQ(MarcXmlDom::nodeXml(r.MARC_DOM().select(QStringLiteral("//marc:controlfield/node()")).value(1)),
              QStringLiteral("<?char 7 ?>"));
    EXPECT_EQ(r.getField(QStringLiteral("245$a")), QStringLiteral("245 00 $a A B")); // 0 becomes a blank

    // Character references are XML 1.1; the document parser reads XML 1.0.
    r.setXMLVersion(QStringLiteral("1.1"));
    EXPECT_EQ(r.XMLVersion(), QStringLiteral("1.1"));
    QStringList args;
    EXPECT_EQ(zoomErrorCode([&] { r.setMarc(bytes); }, &args), 136);
    ASSERT_EQ(args.size(), 4);
    EXPECT_NE(args[0], QStringLiteral("0"));

    // U+FFFF in a Unicode record is no XML character: refused by the load.
    QByteArray unicode = isoRecord(kLeader, {{"001", "X1"}, {"245", "00\x1F" "aA\xEF\xBF\xBF"}});
    unicode[9] = 'a';
    r.setXMLVersion(QStringLiteral("1.0"));
    EXPECT_EQ(zoomErrorCode([&] { r.setMarc(unicode); }), 136);
    EXPECT_TRUE(r.marc().isEmpty());
}

TEST(MarcRecordLoad, GbkTextReadsAsTheSystemReadsIt)
{
    // A byte that starts no GBK character between Chinese text: the whole
    // text then reads exactly as marc::fromGbk reads it.
    const QByteArray odd = marc::toGbk(QStringLiteral("中文")) + "\x80" + marc::toGbk(QStringLiteral("题名&<"));
    priMARCRecord r;
    r.setMarc(isoRecord(kLeader, {{"001", "X1"}, {"200", "1 \x1F" "a" + odd}}));
    EXPECT_EQ(r.getField(QStringLiteral("200$a")), QStringLiteral("200 1  $a ") + marc::fromGbk(odd));
    EXPECT_EQ(r.getField(QStringLiteral("200$a/0-1")), QStringLiteral("200/0-1 1  $a 中文"));
}

// Every way a record declares its character set: the MARCXML holds the
// title read in the set declared, 100 $a in CNMARC, the leader in MARC 21.
TEST(MarcRecordLoad, EachCharsetDeclarationReadsItsTitle)
{
    for (const korvel::test::CharsetCase &c : korvel::test::charsetCases()) {
        SCOPED_TRACE(c.name);
        priMARCRecord r;
        r.setMarc(c.bytes);
        const bool cnmarc = c.format == marc::Format::Cnmarc;
        EXPECT_EQ(r.getField(cnmarc ? QStringLiteral("200$a") : QStringLiteral("245$a")),
                  (cnmarc ? QStringLiteral("200 1  $a ") : QStringLiteral("245 10 $a ")) + c.title);
        EXPECT_EQ(r.getField(cnmarc ? QStringLiteral("010$b") : QStringLiteral("020$q")).section(u' ', -1),
                  c.encoding == marc::Encoding::Marc8 ? QStringLiteral("reliée") : QStringLiteral("精装"));
    }
}

TEST(MarcRecordTransform, StyleSheetsAndTheirErrors)
{
    priMARCRecord r;
    r.setMarc(accessRecord());
    QStringList args;
    EXPECT_EQ(zoomErrorCode([&] { r.transformMARC(QStringLiteral("/nonexistent/sheet.xsl")); }, &args), 136);
    EXPECT_EQ(args.size(), 4);

    QTemporaryDir dir;
    auto sheet = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    const QByteArray head = "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
                            " xmlns:marc='http://www.loc.gov/MARC21/slim'>";
    const QString titles = sheet(QStringLiteral("titles.xsl"),
                                 head + "<xsl:template match='/'><titles><xsl:for-each"
                                        " select='//marc:datafield[@tag=\"200\"]'><t><xsl:value-of"
                                        " select='marc:subfield[@code=\"a\"]'/></t></xsl:for-each></titles>"
                                        "</xsl:template></xsl:stylesheet>");
    const std::unique_ptr<MarcXmlDom> result = r.transformMARC(titles);
    EXPECT_EQ(result->texts(QStringLiteral("/titles/t")), (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
    EXPECT_EQ(r.getNumberOfFields(), 6);

    const QString text = sheet(QStringLiteral("text.xsl"), head + "<xsl:output method='text'/><xsl:template"
                                                                  " match='/'>plain</xsl:template></xsl:stylesheet>");
    EXPECT_EQ(zoomErrorCode([&] { r.transformMARC(text); }), 136);
    const QString notXslt = sheet(QStringLiteral("plain.xml"), "<not-a-sheet/>");
    EXPECT_THROW(r.transformMARC(notXslt), std::runtime_error);
}

namespace {

// Leader (positions 0-19 without 09, which yaz-marcdump sets to "a"), then
// one line a field: "001=text" or "200|1| |a=text|f=text".
QStringList recordSignature(const MarcXmlDom &dom, const QString &record)
{
    QStringList out;
    QString leader = dom.texts(record + QStringLiteral("/marc:leader")).value(0).left(20);
    if (leader.size() > 9)
        leader[9] = u'-';
    out << leader;
    for (xmlNodePtr f : dom.select(record + QStringLiteral("/marc:controlfield | ") + record
                                   + QStringLiteral("/marc:datafield"))) {
        QString line = MarcXmlDom::attribute(f, "tag");
        if (QByteArrayView(reinterpret_cast<const char *>(f->name)) == "controlfield") {
            line += u'=' + MarcXmlDom::nodeText(f);
        } else {
            line += u'|' + MarcXmlDom::attribute(f, "ind1") + u'|' + MarcXmlDom::attribute(f, "ind2");
            for (xmlNodePtr s = f->children; s; s = s->next)
                if (s->type == XML_ELEMENT_NODE)
                    line += u'|' + MarcXmlDom::attribute(s, "code") + u'=' + MarcXmlDom::nodeText(s);
        }
        out << line;
    }
    return out;
}

} // namespace

TEST(MarcRecordYaz, MarcXmlAgreesWithYazMarcdump)
{
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    ASSERT_FALSE(yaz.isEmpty()) << "yaz-marcdump (package yaz) is not installed";
    // MARC 21 records in MARC-8 (yaz-marcdump gives their marks
    // decomposed, the class composed) besides the GBK ones.
    const struct {
        const char *name; // under tests/
        const char *charset;
    } files[] = {{"cataloguing/data/marcxml-ztest.iso", "GBK"},
                 {"cataloguing/data/marcxml-usmarc.iso", "GBK"},
                 {"cataloguing/data/marcxml-cnmarc-gbk.iso", "GBK"},
                 {"data/zoom/marc8.iso", "MARC-8"}};
    for (const auto &[name, charset] : files) {
        const QString path = korvel::test::testSourceFile(QString::fromLatin1(name));
        QProcess p;
        p.start(yaz, {QStringLiteral("-f"), QString::fromLatin1(charset), QStringLiteral("-t"), QStringLiteral("UTF-8"),
                      QStringLiteral("-o"), QStringLiteral("marcxml"), path});
        ASSERT_TRUE(p.waitForFinished(30000));
        MarcXmlDom theirs;
        ASSERT_TRUE(theirs.loadXml(p.readAllStandardOutput())) << name;

        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << name;
        const QByteArray file = in.readAll();
        qsizetype pos = 0;
        int n = 0;
        for (QByteArrayView one = marc::nextRecord(file, &pos); !one.isEmpty(); one = marc::nextRecord(file, &pos)) {
            ++n;
            priMARCRecord ours;
            ours.setMarc(one.toByteArray());
            QStringList expected = recordSignature(theirs, QStringLiteral("/marc:collection/marc:record[%1]").arg(n));
            for (QString &line : expected)
                line = line.normalized(QString::NormalizationForm_C);
            EXPECT_EQ(recordSignature(ours.MARC_DOM(), QStringLiteral("/marc:record")), expected)
                << name << " record " << n;
        }
        EXPECT_EQ(n, theirs.count(QStringLiteral("/marc:collection/marc:record"))) << name;
        EXPECT_GT(n, 1) << name;
    }

    // The Chinese texts themselves, not only agreement.
    const QByteArray cn = korvel::test::marcxmlFixture(QStringLiteral("marcxml-cnmarc-gbk.iso"));
    qsizetype pos = 0;
    priMARCRecord r;
    r.setMarc(marc::nextRecord(cn, &pos).toByteArray());
    EXPECT_EQ(r.getField(QStringLiteral("200")), QStringLiteral("200 1  $a 中国通史 $e 第二卷 $f 范文澜著"));
    EXPECT_EQ(r.getField(QStringLiteral("200$a/2-3")), QStringLiteral("200/2-3 1  $a 通史"));
    r.setMarc(marc::nextRecord(cn, &pos).toByteArray());
    EXPECT_EQ(r.getField(QStringLiteral("200$a")), QStringLiteral("200 1  $a C&C++程序设计 <第3版>"));
    EXPECT_EQ(r.warningCount(), 0);

    // And the MARC-8 ones.
    QFile marc8(korvel::test::testSourceFile(QStringLiteral("data/zoom/marc8.iso")));
    ASSERT_TRUE(marc8.open(QIODevice::ReadOnly));
    r.setMarc(marc::nextRecord(marc8.readAll(), &(pos = 0)).toByteArray());
    EXPECT_EQ(r.getField(QStringLiteral("245$a")), QStringLiteral("245 10 $a KV Bohême et Zoölogy :"));
}
