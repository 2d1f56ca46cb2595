// The ZOOM wrapper classes against real Z39.50 servers: yaz-ztest, our
// fixture server (GBK CNMARC records served unchanged), a silent peer and a
// closed port.
#include "cataloguing/copycat/zoom/renderedrecord.h"
#include "cataloguing/copycat/zoom/zoomconnection.h"
#include "cataloguing/copycat/zoom/zoomerrors.h"
#include "cataloguing/copycat/zoom/zoomrecord.h"
#include "cataloguing/copycat/zoom/zoomresultset.h"
#include "common/marc/iso2709.h"
#include "common/marc/marctext.h"
#include "common/settings.h"
#include "recordingreporter.h"
#include "zoomtestutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <yaz/nmem.h>

using namespace korvel;
using namespace korvel::zoom;
using namespace korvel::test;

namespace {

// NMEM handles the library holds (its result sets and records each own some).
long nmemHandles()
{
    char status[512] = {};
    nmem_get_status(status, sizeof status);
    const auto m = QRegularExpression(QStringLiteral("<handles>(\\d+)</handles>")).match(QString::fromLatin1(status));
    return m.hasMatch() ? m.captured(1).toLong() : -1;
}

} // namespace

TEST_F(ZtestFixture, SearchGivesRecordsThatRenderFromTheirLeaderLine)
{
    auto c = connectTo(*server, QStringLiteral("Default"));
    auto rs = search(*c, QStringLiteral("@attr 1=4 computer"));
    const int size = rs->GetSize();
    ASSERT_GT(size, 0);
    auto first = rs->GetRecord(0);
    const QString text = first->RenderRecord();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{5}.{19}\n\\d{3} ")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_EQ(first->className(), QStringLiteral("ZoomRecord"));
    EXPECT_EQ(first->Database(), QStringLiteral("Default"));
    EXPECT_FALSE(first->GetRecordSyntax().isEmpty());
    EXPECT_FALSE(GetRenderedSubfield(text, QStringLiteral("245a")).isEmpty());

    ZoomError e(0, {}, {}, {});
    EXPECT_EQ(raisedCode([&] { rs->GetRecord(size); }, &e), 104);
    EXPECT_EQ(e.number(), -2147221300);
    EXPECT_EQ(e.arguments(), QStringList{QString::number(size)});
    EXPECT_EQ(raisedCode([&] { rs->GetRecord(-1); }), 104);
    EXPECT_EQ(rs->GetRecord(size - 1)->className(), QStringLiteral("ZoomRecord"));

    // Each call makes its own record; records outlive the set and the connection.
    auto again = rs->GetRecord(0);
    EXPECT_NE(again.get(), first.get());
    EXPECT_EQ(again->RenderRecord(), text);
    c.reset();                       // the set keeps the library connection
    EXPECT_EQ(rs->ErrorCode(), 0);
    EXPECT_EQ(rs->GetRecord(1)->RenderRecord().isEmpty(), false);
    rs.reset();
    EXPECT_EQ(first->RenderRecord(), text);
}

TEST_F(ZtestFixture, UnknownDatabaseRaisesTheConnectionError)
{
    const auto failedSearch = [&] {
        auto c = connectTo(*server, QStringLiteral("nosuchdb"));
        ZoomError e(0, {}, {}, {});
        EXPECT_EQ(raisedCode([&] { search(*c, QStringLiteral("@attr 1=4 computer")); }, &e), 102);
        EXPECT_EQ(e.number(), -2147221302);
        EXPECT_EQ(e.description(), QStringLiteral("Unknown error code: 102"));
        EXPECT_EQ(c->ErrorCode(), 109);
        EXPECT_EQ(c->ErrorMessage(), QStringLiteral("Database unavailable"));
        EXPECT_EQ(c->AdditionalInfo(), QStringLiteral("nosuchdb"));
        EXPECT_EQ(e.arguments(), (QStringList{"109", "Database unavailable", "nosuchdb"}));
        // The check reports the state the library still holds.
        EXPECT_EQ(raisedCode([&] { c->GetOption(QStringLiteral("user")); }), 102);
    };
    failedSearch(); // the library's own first-use allocations
    const long before = nmemHandles();
    ASSERT_GE(before, 0);
    failedSearch();
    // The failed search's result set went with its connection: nothing is left.
    EXPECT_EQ(nmemHandles(), before);
}

TEST_F(ZtestFixture, OptionsQueriesAndDefaults)
{
    ZoomFactory f;
    auto c = f.CreateZoomConnection();
    EXPECT_EQ(c->Host(), QStringLiteral("localhost"));
    EXPECT_EQ(c->Port(), 210);
    c = f.CreateZoomConnection(QString(), 0);
    EXPECT_EQ(c->Host(), QStringLiteral("localhost"));
    EXPECT_EQ(c->Port(), 210);
    c = f.CreateZoomConnection(QStringLiteral("z.example.org"), 2100);
    EXPECT_EQ(c->Host(), QStringLiteral("z.example.org"));
    EXPECT_EQ(c->Port(), 2100);
    EXPECT_FALSE(c->isConnected());

    EXPECT_EQ(c->SetOption(QStringLiteral("user"), QStringLiteral("a")), QString());
    EXPECT_EQ(c->SetOption(QStringLiteral("user"), QStringLiteral("b")), QStringLiteral("a"));
    EXPECT_EQ(c->GetOption(QStringLiteral("pass")), QString());
    EXPECT_EQ(c->GetOption(QStringLiteral("timeout")), QStringLiteral("30"));
    EXPECT_NO_THROW(c->SetOption(QStringLiteral("start"), QStringLiteral("1")));
    EXPECT_EQ(raisedCode([&] { c->SetOption(QStringLiteral("Start"), QStringLiteral("1")); }), 105);

    ZoomError e(0, {}, {}, {});
    EXPECT_EQ(raisedCode([&] { f.CreateZoomQuery(QString()); }, &e), 103);
    EXPECT_EQ(e.number(), -2147221301);
    EXPECT_EQ(raisedCode([&] { f.CreateZoomQuery(QStringLiteral("@and @attr 1=4")); }), 103);
    // Sent in GBK, "Straße" would be searched as "Stra?e".
    EXPECT_EQ(raisedCode([&] { f.CreateZoomQuery(QStringLiteral("@attr 1=4 Straße")); }, &e), 103);
    EXPECT_EQ(e.arguments(), QStringList{QStringLiteral("@attr 1=4 Straße")});
    EXPECT_EQ(raisedCode([&] { f.CreateZoomQuery(QStringLiteral("@attr 1=4 x"), 1); }, &e), 101);
    EXPECT_EQ(e.arguments(), QStringList{QStringLiteral("1")});
    auto q = f.CreateZoomQuery(QStringLiteral("@attr 1=7 7-101-00001-3"));
    EXPECT_EQ(q->QueryString(), QStringLiteral("@attr 1=7 7-101-00001-3"));
    EXPECT_EQ(q->QueryType(), 0);

    // Result-set options, on a live set.
    auto live = connectTo(*server, QStringLiteral("Default"));
    auto rs = search(*live, QStringLiteral("@attr 1=4 computer"));
    EXPECT_TRUE(live->isConnected());
    auto rs2 = search(*live, QStringLiteral("@attr 1=4 water"));
    EXPECT_EQ(rs->SetOption(QStringLiteral("count"), QStringLiteral("10")), QString());
    EXPECT_EQ(rs->SetOption(QStringLiteral("count"), QStringLiteral("20")), QStringLiteral("10"));
    EXPECT_EQ(raisedCode([&] { rs->SetOption(QStringLiteral("Count"), QStringLiteral("1")); }), 105);
    EXPECT_EQ(rs->GetOption(QStringLiteral("count")), QStringLiteral("20"));

    ZoomOptions o;
    EXPECT_EQ(o.SetOption(QStringLiteral("Anything"), QStringLiteral("1")), QString());
    EXPECT_EQ(o.SetOption(QStringLiteral("Anything"), QStringLiteral("2")), QStringLiteral("1"));
    EXPECT_EQ(o.GetOption(QStringLiteral("Anything")), QStringLiteral("2"));
}

TEST_F(FixtureServer, ScanGivesTermsAndTheirFields)
{
    auto c = connectTo(*server, TestZServer::fixtureDatabase());
    auto scan = c->Scan(QStringLiteral("@attr 1=4 0"));
    ASSERT_EQ(scan->GetSize(), 4);
    EXPECT_EQ(scan->GetTerm(0), QStringLiteral("C:\\路径\\研究"));
    EXPECT_EQ(scan->GetTerm(1), QStringLiteral("他说\"你好\""));   // GBK byte order
    EXPECT_EQ(scan->GetField(1, QStringLiteral("display")).toString(), scan->GetTerm(1));
    const QVariant freq = scan->GetField(0, QStringLiteral("freq"));
    EXPECT_EQ(freq.typeId(), QMetaType::Int);
    EXPECT_EQ(freq.toInt(), 1);
    EXPECT_EQ(scan->GetField(0, QStringLiteral("attrs")).toString(), QString());
    EXPECT_EQ(scan->GetField(0, QStringLiteral("other")).toString(), QString());
    ZoomError e(0, {}, {}, {});
    EXPECT_EQ(raisedCode([&] { scan->GetField(0, QStringLiteral("FREQ")); }, &e), 106);
    EXPECT_EQ(e.arguments(), QStringList{QStringLiteral("FREQ")});
    const QString before = scan->GetOption(QStringLiteral("number"));
    EXPECT_EQ(scan->SetOption(QStringLiteral("number"), QStringLiteral("20")), before);
    EXPECT_EQ(scan->GetOption(QStringLiteral("number")), QStringLiteral("20"));
    EXPECT_EQ(scan->ErrorCode(), 0);
    // A start term GBK cannot carry is not sent.
    auto unsent = connectTo(*server, TestZServer::fixtureDatabase());
    EXPECT_EQ(raisedCode([&] { unsent->Scan(QStringLiteral("@attr 1=4 Straße")); }), 103);
    EXPECT_FALSE(unsent->isConnected());
}

TEST(ZoomTimeout, ClosedPortAndSilentPeerFailWithinTheTimeout)
{
    ASSERT_TRUE(saveSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"),
                            QStringLiteral("ZoomTimeout"), QStringLiteral("2")));
    SilentPeer silent;
    const int ports[] = {korvel::test::closedLoopbackPort(), silent.port()};
    for (int port : ports) {
        auto c = ZoomFactory().CreateZoomConnection(QStringLiteral("127.0.0.1"), port);
        EXPECT_EQ(c->GetOption(QStringLiteral("timeout")), QStringLiteral("2"));
        auto q = ZoomFactory().CreateZoomQuery(QStringLiteral("@attr 1=4 computer"));
        QElapsedTimer t;
        t.start();
        ZoomError e(0, {}, {}, {});
        EXPECT_EQ(raisedCode([&] { c->Search(*q); }, &e), 102) << port;
        EXPECT_LT(t.elapsed(), 10000) << port;
        EXPECT_EQ(e.description(), QStringLiteral("Unknown error code: 102"));
        EXPECT_NE(c->ErrorCode(), 0);
        EXPECT_FALSE(c->isConnected());
        // A later search tries to connect again and fails the same way.
        EXPECT_EQ(raisedCode([&] { c->Search(*q); }), 102);
    }
}

TEST_F(FixtureServer, ServesGbkRecordsByteForByte)
{
    QFile file(TestZServer::fixturePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    qsizetype pos = 0;
    const QByteArray firstStored = marc::nextRecord(all, &pos).toByteArray();

    auto c = connectTo(*server, TestZServer::fixtureDatabase());
    auto rs = search(*c, QStringLiteral("@attr 1=4 ") + ZoomQuery::pqfTerm(QStringLiteral("中国古代文学史")));
    ASSERT_EQ(rs->GetSize(), 1);
    auto r = rs->GetRecord(0);
    EXPECT_EQ(r->GetRecordSyntax(), QStringLiteral("Unimarc"));
    EXPECT_EQ(r->Database(), QStringLiteral("cnmarc"));

    int kind = ZoomRecord::RawLength;
    EXPECT_EQ(r->RawData(&kind).toInt(), firstStored.size());
    EXPECT_EQ(kind, -1);
    kind = ZoomRecord::RawBytes;
    EXPECT_EQ(r->RawData(&kind).toByteArray(), firstStored + QByteArray(1, '\0'));
    EXPECT_EQ(kind, 8209);
    kind = ZoomRecord::RawDefault;
    EXPECT_EQ(r->RawData(&kind).toString(), marc::fromGbk(firstStored));
    EXPECT_EQ(kind, 8);
    kind = 7;
    ZoomError e(0, {}, {}, {});
    EXPECT_EQ(raisedCode([&] { r->RawData(&kind); }, &e), 111);
    EXPECT_EQ(e.arguments(), QStringList{QStringLiteral("7")});
    EXPECT_EQ(kind, 7);

    const QString text = r->RenderRecord();
    EXPECT_EQ(GetRenderedSubfield(text, QStringLiteral("200a")), QStringLiteral("中国古代文学史"));
    EXPECT_EQ(GetRenderedSubfield(text, QStringLiteral("010a")), QStringLiteral("7-101-00001-3"));
    const QString iso = RenderedToIso2709(text);
    EXPECT_EQ(GetMarcSubfield(iso, QStringLiteral("200f")), QStringLiteral("袁行霈主编"));
    EXPECT_EQ(GetMarcSubfield(iso, QStringLiteral("010d")), QStringLiteral("CNY25.00"));
}

TEST_F(FixtureServer, QuotesAndBackslashesInATermSearchForThemselves)
{
    auto c = connectTo(*server, TestZServer::fixtureDatabase());
    const QString titles[] = {QStringLiteral("他说\"你好\""), QStringLiteral("C:\\路径\\研究")};
    for (const QString &title : titles) {
        auto rs = search(*c, QStringLiteral("@attr 1=4 ") + ZoomQuery::pqfTerm(title));
        ASSERT_EQ(rs->GetSize(), 1) << title.toStdString();
        EXPECT_EQ(GetRenderedSubfield(rs->GetRecord(0)->RenderRecord(), QStringLiteral("200a")), title);
    }
    // A term cannot add operators or attributes of its own.
    auto rs = search(*c, QStringLiteral("@attr 1=4 ") + ZoomQuery::pqfTerm(QStringLiteral("x\" @attr 1=1016 \"")));
    EXPECT_EQ(rs->GetSize(), 0);
}

TEST_F(FixtureServer, LongRecordConvertsThroughItsRenderedText)
{
    korvel::test::RecordingReporter reporter;
    auto c = connectTo(*server, TestZServer::fixtureDatabase());
    auto rs = search(*c, QStringLiteral("@attr 1=7 7-5013-0004-1"));
    ASSERT_EQ(rs->GetSize(), 1);
    auto r = rs->GetRecord(0);
    int kind = ZoomRecord::RawLength;
    ASSERT_GE(r->RawData(&kind).toInt(), 1000);
    const QString text = r->RenderRecord();
    ASSERT_TRUE(text.startsWith(QStringLiteral("010"))) << text.left(30).toStdString();
    const QString iso = RenderedToIso2709(text);
    ASSERT_FALSE(iso.isEmpty()) << reporter.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(reporter.asked.isEmpty());
    EXPECT_TRUE(GetMarcSubfield(iso, QStringLiteral("330a")).startsWith(QStringLiteral("本书系统论述了")));
    EXPECT_EQ(GetMarcSubfield(iso, QStringLiteral("200a")), QStringLiteral("图书馆学概论"));
    EXPECT_GE(marc::toGbk(iso).size(), 1000);
}
