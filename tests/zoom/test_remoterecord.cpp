// Fetched records read by their own format: what the result lists and the
// temporary store show of a CNMARC, a MARC 21 and an OPAC record, and of a
// record that is no MARC record; a MARC 21 record's values for the title
// form.
#include "cataloguing/copycat/zoom/remoterecord.h"
#include "cataloguing/copycat/zoom/zoomrecord.h"
#include "common/marc/iso2709.h"
#include "recordingreporter.h"
#include "zoomtestutil.h"

using namespace korvel;
using namespace korvel::zoom;
using namespace korvel::test;

namespace {

// A MARC 21 record as the toolkit renders it (one of Zebra's examples).
const QString kMarc21 = QStringLiteral(
    "01369cam  2200265 i 4500\n"
    "001    73090924 //r82\n"
    "008 760609s1974    nyua     b    10110 eng  \n"
    "010    $a    73090924 //r82\n"
    "050 00 $a RC71.3 $b .W67 1971\n"
    "111 20 $a Workshop on Computer Processing of Dynamic Images, $c Washington University, $d 1971.\n"
    "245 10 $a Computer processing of dynamic images : $b the proceedings of a workshop / $c edited by "
    "Kenneth B. Larson.\n"
    "260 0  $a New York : $b Society of Nuclear Medicine, $c [c1974]\n"
    "300    $a xiv, p. : $b ill. ; $c 24 cm.\n"
    "650  0 $a Radioisotope scanning $x Data processing $x Congresses.\n"
    "\n");

} // namespace

TEST(RemoteRecordSummary, EachFormatIsReadByItsOwnTags)
{
    RecordingReporter reporter;
    const struct {
        const char *what;
        QString rendered;
        RecordFormat format;
        RecordSummary summary;
    } cases[] = {
        {"CNMARC",
         QStringLiteral("00000nam0 2200000   450 \n001 x\n010    $a 7-101-00001-3 $d CNY25.00\n"
                        "200 1  $a 中国古代文学史 $f 袁行霈主编\n210    $a 北京 $c 中华书局 $d 1999\n\n"),
         RecordFormat::Cnmarc,
         {QStringLiteral("中国古代文学史"), QStringLiteral("7-101-00001-3"), QStringLiteral("袁行霈主编"),
          QStringLiteral("中华书局")}},
        // No 020: the LCCN in 010 is no ISBN; the meeting is the main entry.
        {"MARC 21", kMarc21, RecordFormat::Marc21,
         {QStringLiteral("Computer processing of dynamic images"), QString(),
          QStringLiteral("Workshop on Computer Processing of Dynamic Images"),
          QStringLiteral("Society of Nuclear Medicine")}},
        // The toolkit renders an OPAC record as XML around its bibliographic record.
        {"OPAC", QStringLiteral("<opacRecord>\n  <bibliographicRecord>\n") + kMarc21
                     + QStringLiteral("  </bibliographicRecord>\n<holdings>\n <holding>\n  <callNumber>RC71.3"
                                      "</callNumber>\n </holding>\n</holdings>\n</opacRecord>\n"),
         RecordFormat::Marc21,
         {QStringLiteral("Computer processing of dynamic images"), QString(),
          QStringLiteral("Workshop on Computer Processing of Dynamic Images"),
          QStringLiteral("Society of Nuclear Medicine")}},
        {"XML", QStringLiteral("<record>\n  <title>245 x</title>\n</record>\n"), RecordFormat::NotMarc, {}},
        {"empty", QString(), RecordFormat::NotMarc, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(recordFormat(c.rendered), c.format);
        const RecordSummary s = recordSummary(c.rendered);
        EXPECT_EQ(s.title, c.summary.title);
        EXPECT_EQ(s.isbn, c.summary.isbn);
        EXPECT_EQ(s.author, c.summary.author);
        EXPECT_EQ(s.publisher, c.summary.publisher);
    }
    EXPECT_EQ(formatName(RecordFormat::NotMarc, QStringLiteral("XML")), QStringLiteral("XML"));
    EXPECT_EQ(formatName(RecordFormat::NotMarc), QStringLiteral("未知"));
    EXPECT_EQ(formatName(RecordFormat::Marc21), QStringLiteral("MARC 21"));
    EXPECT_TRUE(reporter.asked.isEmpty());
}

TEST(RemoteRecordSummary, Marc21ValuesTakeMarc21Meanings)
{
    const QString f008 = QStringLiteral("070101s2007    cc ") + QString(17, u' ') + QStringLiteral("chi d");
    const QString rendered = QStringLiteral("00000cam  2200000 i 4500\n008 ") + f008
                             + QStringLiteral("\n"
                                              "010    $a    2007012345\n"
                                              "020    $z 7-111-00000-0\n"
                                              "020    $a 9787302148517 (pbk.) : $c CNY25.00\n"
                                              "082 04 $a 005.73\n"
                                              "084    $a 54.21 $2 other\n"
                                              "084    $a TP311.12 $2 clc\n"
                                              "245 10 $a 数据结构 : $b 用C语言描述 / $c 严蔚敏编著.\n"
                                              "250    $a 第2版 /\n"
                                              "264  0 $a 印刷地 : $b 印刷厂, $c 2006\n"
                                              "264  1 $a 北京 : $b 清华大学出版社, $c 2007.\n"
                                              "300    $a 335页 : $b 图 ; $c 26 cm + $e 光盘1张\n"
                                              "490 1  $a 计算机丛书 ; $v 3\n"
                                              "500    $a 附录.\n"
                                              "650  0 $a 数据结构 $x 教材.\n"
                                              "\n");
    const Marc21Values v = marc21Values(renderedFields(rendered));
    const std::pair<const char *, std::pair<QString, QString>> expected[] = {
        {"title", {v.title, QStringLiteral("数据结构")}},
        {"author from 245 $c", {v.author, QStringLiteral("严蔚敏编著.")}},
        {"isbn", {v.isbn, QStringLiteral("9787302148517")}},
        {"price", {v.price, QStringLiteral("CNY25.00")}},
        {"place", {v.pubplace, QStringLiteral("北京")}},
        {"publisher", {v.publisher, QStringLiteral("清华大学出版社")}},
        {"date", {v.pubdate, QStringLiteral("2007")}},
        {"class", {v.classcode, QStringLiteral("TP311.12")}},
        {"subject", {v.subject, QStringLiteral("数据结构")}},
        {"series", {v.series, QStringLiteral("计算机丛书")}},
        {"note", {v.note, QStringLiteral("附录.")}},
        {"edition", {v.edition, QStringLiteral("第2版")}},
        {"pages", {v.pages, QStringLiteral("335页")}},
        {"appendix", {v.appendix, QStringLiteral("光盘1张")}},
        {"size", {v.size, QStringLiteral("26 cm")}},
        {"language", {v.language, QStringLiteral("chi")}},
    };
    for (const auto &[what, values] : expected)
        EXPECT_EQ(values.first, values.second) << what;

    // Without a CLC number, Dewey, then the LC class; 260 before 264.
    const Marc21Values lc = marc21Values(renderedFields(kMarc21));
    EXPECT_EQ(lc.classcode, QStringLiteral("RC71.3"));
    EXPECT_EQ(lc.pubplace, QStringLiteral("New York"));
    EXPECT_EQ(lc.pubdate, QStringLiteral("[c1974]"));
    EXPECT_EQ(lc.pages, QStringLiteral("xiv, p."));
    EXPECT_EQ(lc.size, QStringLiteral("24 cm."));
    EXPECT_EQ(lc.note, QString()); // 300 is no note in MARC 21
    EXPECT_EQ(lc.language, QStringLiteral("eng"));
}

// yaz-ztest's OPAC record read through its bibliographic record, by the
// lists and by the export.
TEST_F(ZtestFixture, OpacRecordIsReadThroughItsBibliographicRecord)
{
    auto c = connectTo(*server, QStringLiteral("Default"), QStringLiteral("OPAC"));
    auto r = search(*c, QStringLiteral("@attr 1=4 computer"))->GetRecord(0);
    ASSERT_EQ(r->GetRecordSyntax(), QStringLiteral("OPAC"));
    const QString rendered = r->RenderRecord();
    ASSERT_TRUE(rendered.startsWith(QStringLiteral("<opacRecord>"))) << rendered.toStdString();
    EXPECT_EQ(recordFormat(rendered), RecordFormat::Marc21);
    const RecordSummary s = recordSummary(rendered);
    EXPECT_EQ(s.title, QStringLiteral("How to program a computer"));
    EXPECT_EQ(s.author, QStringLiteral("Jack Collins"));
    EXPECT_EQ(s.isbn, QString());

    RecordingReporter reporter;
    const QByteArray file = RenderedToIso2709File(rendered);
    const auto record = marc::readRecord(file);
    ASSERT_TRUE(record) << reporter.asked.join(u'|').toStdString();
    ASSERT_TRUE(record->field("245"));
    EXPECT_EQ(record->field("245")->subfield('a'), QByteArray("How to program a computer"));
    EXPECT_EQ(record->field("003")->data, QByteArray("DLC"));
    EXPECT_TRUE(reporter.asked.isEmpty());
}
