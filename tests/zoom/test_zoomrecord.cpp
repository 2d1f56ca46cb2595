// The parsed forms of records fetched live: yaz-ztest's records in each
// syntax it offers (USmarc, XML, OPAC) and our fixture server's CNMARC
// records (Unimarc, and USmarc and XML when asked for them).
#include "cataloguing/copycat/zoom/zoomrecord.h"
#include "common/marc/iso2709.h"
#include "zoomtestutil.h"

#include <QFile>
#include <QTemporaryDir>
#include <libxml/tree.h>

using namespace korvel;
using namespace korvel::zoom;
using namespace korvel::test;

namespace {

const QString kSlim = QStringLiteral("http://www.loc.gov/MARC21/slim");

std::shared_ptr<ZoomRecord> firstZtestRecord(const TestZServer &z, const QString &syntax)
{
    auto c = connectTo(z, QStringLiteral("Default"), syntax);
    // yaz-ztest writes XML records for the element set "marcxml" only.
    if (syntax == QStringLiteral("XML"))
        c->SetOption(QStringLiteral("elementSetName"), QStringLiteral("marcxml"));
    auto rs = search(*c, QStringLiteral("@attr 1=4 computer"));
    return rs->GetRecord(0);
}

} // namespace

TEST_F(ZtestFixture, UsmarcRecordReadsThroughItsMarcRecordObject)
{
    auto r = firstZtestRecord(*server, QStringLiteral("USmarc"));
    ASSERT_EQ(r->GetRecordSyntax(), QStringLiteral("USmarc"));
    EXPECT_EQ(r->GetField(QStringLiteral("245$a")), QStringLiteral("245 10 $a How to program a computer"));
    EXPECT_EQ(r->GetField(QStringLiteral("040")), QStringLiteral("040    $a DLC $c DLC"));
    EXPECT_EQ(r->GetField(QStringLiteral("008/0-5")), QStringLiteral("008/0-5 910710"));
    // The MARC record object's errors pass unchanged.
    EXPECT_EQ(raisedCode([&] { r->GetField(QStringLiteral("245/0-1")); }), 107);
    // 001, 003, 005, 008, nine subfields and the leader.
    EXPECT_EQ(r->GetNumberOfFields(), 14);

    auto copy = r->XMLData();
    EXPECT_EQ(copy->selectionNamespaces(), QStringLiteral("xmlns:marc=\"%1\"").arg(kSlim));
    EXPECT_EQ(copy->texts(QStringLiteral("/marc:record/marc:datafield[@tag='100']/marc:subfield")),
              QStringList{QStringLiteral("Jack Collins")});
    // The copy is the caller's own: changing it leaves the record alone.
    xmlNodePtr first = copy->select(QStringLiteral("//marc:datafield")).value(0);
    ASSERT_NE(first, nullptr);
    xmlUnlinkNode(first);
    xmlFreeNode(first);
    EXPECT_EQ(copy->count(QStringLiteral("//marc:datafield")), 7);
    EXPECT_EQ(r->XMLData()->count(QStringLiteral("//marc:datafield")), 8);
    EXPECT_EQ(r->GetNumberOfFields(), 14);
}

TEST_F(ZtestFixture, XmlRecordReadsByXPathWithTheNamespacesGiven)
{
    auto r = firstZtestRecord(*server, QStringLiteral("XML"));
    ASSERT_EQ(r->GetRecordSyntax(), QStringLiteral("XML"));
    const QString m = QStringLiteral("xmlns:m=\"%1\"").arg(kSlim);
    EXPECT_EQ(r->GetField(QStringLiteral("//m:datafield[@tag='040']/m:subfield"), m),
              QStringLiteral("<subfield code=\"a\">DLC</subfield>\r\n<subfield code=\"c\">DLC</subfield>\r\n"));
    // The namespaces stay with the document for later selections.
    EXPECT_EQ(r->GetField(QStringLiteral("//m:datafield[@tag='245']/m:subfield/text()")),
              QStringLiteral("How to program a computer\r\n"));
    EXPECT_EQ(r->GetField(QStringLiteral("//m:datafield[@tag='999']")), QString());
    EXPECT_THROW(r->GetField(QStringLiteral("//m:leader"), QStringLiteral("m=oops")), std::invalid_argument);
    // record, leader, four control fields, eight data fields, nine subfields.
    EXPECT_EQ(r->GetNumberOfFields(), 23);

    auto copy = r->XMLData();
    EXPECT_EQ(copy->selectionNamespaces(), m);
    EXPECT_EQ(copy->count(QStringLiteral("//*")), 23);
    // The same record as USmarc gives the same MARCXML texts.
    auto marc = firstZtestRecord(*server, QStringLiteral("USmarc"))->XMLData();
    for (const QString &path : {QStringLiteral("//marc:subfield"), QStringLiteral("//marc:controlfield"),
                                QStringLiteral("//marc:datafield/@tag"), QStringLiteral("//marc:subfield/@code")})
        EXPECT_EQ(copy->texts(path), marc->texts(path)) << path.toStdString();
}

TEST_F(ZtestFixture, OpacRecordGivesItsHoldingsDocument)
{
    auto r = firstZtestRecord(*server, QStringLiteral("OPAC"));
    ASSERT_EQ(r->GetRecordSyntax(), QStringLiteral("OPAC"));
    const QString hc = QStringLiteral("/OPACRecord/holdingsData/holdingsAndCirc");
    EXPECT_EQ(r->GetField(hc + QStringLiteral("/callNumber")),
              QStringLiteral("<callNumber>MLCM 89/00602 (N)</callNumber>\r\n"));
    EXPECT_EQ(r->GetField(hc + QStringLiteral("/circulationData/availableNow")),
              QStringLiteral("<availableNow>1</availableNow>\r\n"));
    EXPECT_EQ(r->GetField(hc + QStringLiteral("/circulationData/itemId/text()")), QStringLiteral("1226176\r\n"));
    EXPECT_EQ(r->GetField(QStringLiteral("//b:datafield[@tag='245']/b:subfield/text()"),
                          QStringLiteral("xmlns:b='%1'").arg(kSlim)),
              QStringLiteral("How to program a computer\r\n"));

    auto copy = r->XMLData();
    EXPECT_EQ(copy->selectionNamespaces(), QStringLiteral("xmlns:marc=\"%1\"").arg(kSlim));
    EXPECT_EQ(copy->count(QStringLiteral("/OPACRecord/bibligraphicRecord/marc:record/marc:leader")), 1);
    EXPECT_EQ(copy->texts(hc + QStringLiteral("/localLocation")),
              QStringList{QStringLiteral("Main or Science/Business Reading Rms - STORED OFFSITE")});
    EXPECT_EQ(r->GetNumberOfFields(), copy->count(QStringLiteral("//*")));
    EXPECT_GT(r->GetNumberOfFields(), 20);
}

TEST_F(FixtureServer, UnimarcRecordGetsNoParsedForm)
{
    auto c = connectTo(*server, TestZServer::fixtureDatabase());
    auto rs = search(*c, QStringLiteral("@attr 1=4 ") + ZoomQuery::pqfTerm(QStringLiteral("中国古代文学史")));
    ASSERT_EQ(rs->GetSize(), 1);
    auto r = rs->GetRecord(0);
    ASSERT_EQ(r->GetRecordSyntax(), QStringLiteral("Unimarc"));
    ZoomError e(0, {}, {}, {});
    EXPECT_EQ(raisedCode([&] { r->GetField(QStringLiteral("200$a")); }, &e), 108);
    EXPECT_EQ(e.arguments(), QStringList{QStringLiteral("Unimarc")});
    EXPECT_EQ(e.number(), -2147221296);
    EXPECT_TRUE(e.source().endsWith(QStringLiteral(".ZoomRecord")));
    EXPECT_EQ(raisedCode([&] { r->XMLData(); }), 108);
    EXPECT_EQ(r->GetNumberOfFields(), -1);
    EXPECT_TRUE(r->RenderRecord().contains(QStringLiteral("中国古代文学史")));
}

TEST_F(FixtureServer, GbkRecordsAsUsmarcAndAsXml)
{
    const QString title = ZoomQuery::pqfTerm(QStringLiteral("中国古代文学史"));
    auto c = connectTo(*server, TestZServer::fixtureDatabase(), QStringLiteral("USmarc"));
    auto marc = search(*c, QStringLiteral("@attr 1=4 ") + title)->GetRecord(0);
    ASSERT_EQ(marc->GetRecordSyntax(), QStringLiteral("USmarc"));
    EXPECT_EQ(marc->GetField(QStringLiteral("200")), QStringLiteral("200 1  $a 中国古代文学史 $f 袁行霈主编"));
    EXPECT_EQ(marc->GetField(QStringLiteral("200$f/0-1")), QStringLiteral("200/0-1 1  $f 袁行"));

    c = connectTo(*server, TestZServer::fixtureDatabase(), QStringLiteral("XML"));
    auto xml = search(*c, QStringLiteral("@attr 1=4 ") + title)->GetRecord(0);
    ASSERT_EQ(xml->GetRecordSyntax(), QStringLiteral("XML"));
    EXPECT_EQ(xml->GetField(QStringLiteral("//marc:datafield[@tag='200']/marc:subfield/text()")),
              QStringLiteral("中国古代文学史\r\n袁行霈主编\r\n"));
    EXPECT_EQ(xml->GetNumberOfFields(), marc->XMLData()->count(QStringLiteral("//*")));
}

// MARC 21 records in MARC-8 (yaz-marcdump's): the rendered text as the
// searches read it, the parsed form and the XML read the same letters.
TEST(ZoomRecordParsedForms, Marc8RecordsReadTheirLetters)
{
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, TestZServer::fixturePath(QStringLiteral("marc8.iso")));
    ASSERT_TRUE(z);
    const QString pqf = QStringLiteral("@attr 1=1016 KV");
    auto unimarc = search(*connectTo(*z, TestZServer::fixtureDatabase()), pqf);
    ASSERT_EQ(unimarc->GetSize(), 2);
    const QString first = unimarc->GetRecord(0)->RenderRecord();
    EXPECT_TRUE(first.contains(QStringLiteral("\n245 10 $a KV Bohême et Zoölogy : $b études ©1890.\n")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("\n100 1  $a Dvořák, Antonín.\n"))) << first.toStdString();
    EXPECT_TRUE(unimarc->GetRecord(1)->RenderRecord().contains(QStringLiteral("$a KV 中国 Ελληνικη Straße")));

    auto marc = search(*connectTo(*z, TestZServer::fixtureDatabase(), QStringLiteral("USmarc")), pqf)->GetRecord(0);
    EXPECT_EQ(marc->GetField(QStringLiteral("260$b")), QStringLiteral("260    $b Česká akademie,"));
    auto xml = search(*connectTo(*z, TestZServer::fixtureDatabase(), QStringLiteral("XML")), pqf)->GetRecord(0);
    EXPECT_EQ(xml->GetField(QStringLiteral("//marc:datafield[@tag='245']/marc:subfield[@code='a']/text()")),
              QStringLiteral("KV Bohême et Zoölogy :\r\n"));
}

// Records of our own served by the fixture server: ampersands in XML
// records, a UTF-8 MARC record, and bytes that are no MARC record.
TEST(ZoomRecordParsedForms, AmpersandsUtf8AndBrokenRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto record = [](const char *isbn, const QString &title, char coding) {
        marc::Record r;
        r.leader = "00000nam0 22000001  450 ";
        r.leader[9] = coding;
        r.addField("010", {{'a', isbn}});
        r.addField("200", {{'a', r.bytes(title)}}, "1 ");
        QString problem;
        const QByteArray bytes = marc::writeRecord(r, &problem);
        EXPECT_FALSE(bytes.isEmpty()) << problem.toStdString();
        return bytes;
    };
    QFile file(dir.filePath(QStringLiteral("own.iso")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(record("1", QStringLiteral("AT& T 手册"), ' '));
    file.write(record("2", QStringLiteral("AT&T 指南"), ' '));
    file.write(record("3", QStringLiteral("数据库 & <系统>"), 'a'));
    file.write("brokenrecord1234567890\x1D"); // 23 bytes: too short for a record
    file.close();
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, file.fileName());
    ASSERT_TRUE(z);
    const auto fetch = [&](const QString &syntax, const QString &pqf) {
        auto c = connectTo(*z, TestZServer::fixtureDatabase(), syntax);
        auto rs = search(*c, pqf);
        EXPECT_EQ(rs->GetSize(), 1) << pqf.toStdString();
        return rs->GetRecord(0);
    };
    const QString subfieldA = QStringLiteral("//marc:datafield[@tag='200']/marc:subfield[@code='a']");

    // "& " is taken as text after one more load; "&T" is no XML.
    auto blank = fetch(QStringLiteral("XML"), QStringLiteral("@attr 1=7 1"));
    EXPECT_EQ(blank->XMLData()->texts(subfieldA), QStringList{QStringLiteral("AT& T 手册")});
    EXPECT_EQ(blank->GetField(subfieldA), QStringLiteral("<subfield code=\"a\">AT&amp; T 手册</subfield>\r\n"));
    auto bare = fetch(QStringLiteral("XML"), QStringLiteral("@attr 1=7 2"));
    ZoomError e(0, {}, {}, {});
    EXPECT_EQ(raisedCode([&] { bare->GetField(subfieldA); }, &e), 136);
    ASSERT_EQ(e.arguments().size(), 4);
    EXPECT_NE(e.arguments().at(0), QStringLiteral("0"));
    EXPECT_FALSE(e.arguments().at(3).isEmpty());
    EXPECT_EQ(raisedCode([&] { bare->XMLData(); }), 136);
    EXPECT_EQ(bare->GetNumberOfFields(), -1);

    // A UTF-8 record (leader position 9 "a") keeps its bytes on the way in.
    auto utf8 = fetch(QStringLiteral("USmarc"), QStringLiteral("@attr 1=7 3"));
    EXPECT_EQ(utf8->GetField(QStringLiteral("200$a")), QStringLiteral("200 1  $a 数据库 & <系统>"));
    auto utf8Xml = fetch(QStringLiteral("XML"), QStringLiteral("@attr 1=7 3"));
    EXPECT_EQ(utf8Xml->XMLData()->texts(subfieldA), QStringList{QStringLiteral("数据库 & <系统>")});

    // Bytes that do not convert: the record is fetched, every read fails.
    auto broken = fetch(QStringLiteral("USmarc"), QStringLiteral("@attr 1=1016 brokenrecord"));
    EXPECT_EQ(broken->GetRecordSyntax(), QStringLiteral("USmarc"));
    EXPECT_EQ(raisedCode([&] { broken->GetField(QStringLiteral("245$a")); }), 137);
    EXPECT_EQ(raisedCode([&] { broken->XMLData(); }), 137);
    EXPECT_EQ(broken->GetNumberOfFields(), -1);
}
