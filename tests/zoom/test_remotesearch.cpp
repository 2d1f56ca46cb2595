// Remote copy cataloguing against real Z39.50 servers: the searches and
// tests of one target and of the built-in chain, the search form's server
// tree and remote search, the server list's test and stored password, and a
// remote record through 套录 into a saved title.
#include "cataloguing/copycat/remotesearch.h"
#include "cataloguing/copycat/serverlist.h"
#include "cataloguing/copycat/titleformfill.h"
#include "cataloguing/copycat/zoom/remoterecord.h"
#include "common/marc/iso2709.h"
#include "cataloguing/copycat/zoom/renderedrecord.h"
#include "cataloguing/copycat/ui/bmccfrm.h"
#include "cataloguing/copycat/ui/dataserver.h"
#include "cataloguing/copycat/zoom/zoomconnection.h"
#include "cataloguing/copycat/zoom/zoomrecord.h"
#include "cataloguing/copycat/zoom/zoomresultset.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "cataloguing/workstation/ui/titleformhooks.h"
#include "common/globals.h"
#include "common/settings.h"
#include "support/charsetcases.h"
#include "support/dbtest.h"
#include "support/fakeui.h"
#include "support/zservers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;
using korvel::test::SilentPeer;
using korvel::test::TestZServer;

namespace {

const QString kBuiltInHost = QStringLiteral("qv.builtin.test");

void setSetup(const QString &key, const QString &value)
{
    saveSetting(QStringLiteral("Korvel"), QStringLiteral("Setup"), key, value);
}

void setOption(const QString &key, const QString &value)
{
    saveSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"), key, value);
}

RemoteServer target(const TestZServer &z, const QString &database)
{
    return RemoteServer{QStringLiteral("t"), database, z.host(), QString::number(z.port()), QString(), QString()};
}

// Points endpoint n (1 to 3) of the built-in chain at a server.
void setChainEndpoint(int n, const QString &host, int port, const QString &database)
{
    setSetup(QStringLiteral("BuiltInChain%1Host").arg(n), host);
    setSetup(QStringLiteral("BuiltInChain%1Port").arg(n), QString::number(port));
    setSetup(QStringLiteral("BuiltInChain%1Database").arg(n), database);
}

QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

QTreeWidgetItem *topNode(QTreeWidget *tree, const QString &text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    return nullptr;
}

// Both test servers for a whole suite.
struct Servers {
    static void start()
    {
        ztest = TestZServer::start(TestZServer::Kind::YazZtest).release();
        fixtures = TestZServer::start(TestZServer::Kind::Fixtures).release();
    }
    static void stop()
    {
        delete ztest;
        delete fixtures;
        ztest = fixtures = nullptr;
    }
    static TestZServer *ztest;
    static TestZServer *fixtures;
};
TestZServer *Servers::ztest = nullptr;
TestZServer *Servers::fixtures = nullptr;

class RemoteSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Servers::start(); }
    static void TearDownTestSuite() { Servers::stop(); }
    void SetUp() override
    {
        if (!Servers::ztest || !Servers::fixtures)
            GTEST_SKIP() << "no server";
    }
};

} // namespace

TEST_F(RemoteSearchTest, SearchOfOneTarget)
{
    const TestZServer &z = *Servers::ztest;
    RemoteOutcome out = remotesearch::search(target(z, QStringLiteral("Default")),
                                             remotesearch::titleQuery(QStringLiteral(" computer ")), QStringLiteral("3"),
                                             remotesearch::searchFailurePrefix());
    ASSERT_EQ(out.kind, RemoteOutcome::Kind::Hits) << out.message.toStdString();
    EXPECT_GT(out.hitCount, 3);
    ASSERT_EQ(out.hits.size(), 3);
    EXPECT_FALSE(out.hits[0].rendered.isEmpty());

    out = remotesearch::search(target(z, QStringLiteral("nosuchdb")), remotesearch::titleQuery(QStringLiteral("computer")),
                               QStringLiteral("10"), remotesearch::searchFailurePrefix());
    EXPECT_EQ(out.kind, RemoteOutcome::Kind::Failed);
    EXPECT_EQ(out.message,
              QStringLiteral("连接远程服务器失败！详细信息如下: \r\n109 Database unavailable (nosuchdb)"));

    // A port that is no number fails before any connection.
    RemoteServer bad = target(z, QStringLiteral("Default"));
    bad.port = QStringLiteral("ab");
    out = remotesearch::test(bad, remotesearch::testQuery());
    EXPECT_EQ(out.kind, RemoteOutcome::Kind::Unexpected);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("发生意外错误！详细信息如下：\r\n"))) << out.message.toStdString();

    // The fixture records: GBK CNMARC, Chinese title and ISBN read from the rendered record.
    out = remotesearch::search(target(*Servers::fixtures, TestZServer::fixtureDatabase()),
                               remotesearch::isbnQuery(QStringLiteral("7-101-00001-3")), QString(),
                               remotesearch::searchFailurePrefix());
    ASSERT_EQ(out.kind, RemoteOutcome::Kind::Hits) << out.message.toStdString();
    ASSERT_EQ(out.hits.size(), 1);
    EXPECT_EQ(out.hits[0].title, QStringLiteral("中国古代文学史"));
    EXPECT_EQ(out.hits[0].isbn, QStringLiteral("7-101-00001-3"));
    // A quote in the term is searched as it stands.
    out = remotesearch::search(target(*Servers::fixtures, TestZServer::fixtureDatabase()),
                               remotesearch::titleQuery(QStringLiteral("他说\"你好\"")), QString(),
                               remotesearch::searchFailurePrefix());
    ASSERT_EQ(out.kind, RemoteOutcome::Kind::Hits) << out.message.toStdString();
    EXPECT_EQ(out.hits[0].title, QStringLiteral("他说\"你好\""));
}

namespace {

// The rendered record of a charset case, and the title form 套录 fills from
// it, hold the title read in the set the record declares.
void expectReadInItsSet(const test::CharsetCase &c, const QString &rendered)
{
    EXPECT_TRUE(rendered.contains(QStringLiteral("$a ") + c.title)) << rendered.toStdString();
    EXPECT_EQ(zoom::recordSummary(rendered).title, c.title);
    const QStringList types{QStringLiteral("图书")};
    const QDate today(2024, 1, 2);
    TitleFormFill fill;
    if (c.format == marc::Format::Cnmarc) {
        const QString record = zoom::RenderedToIso2709(rendered);
        ASSERT_FALSE(record.isEmpty());
        fill = TitleFormFiller::fromRemote(record, QStringLiteral("op"), today, types);
        EXPECT_EQ(fill.fields.value(5), QStringLiteral("张三"));
        EXPECT_EQ(fill.fields.value(15), QStringLiteral("清华大学出版社"));
    } else {
        fill = TitleFormFiller::fromMarc21(zoom::marc21Values(zoom::renderedFields(rendered)), QStringLiteral("op"),
                                           today, types);
        EXPECT_EQ(fill.fields.value(15), QStringLiteral("Tsinghua"));
    }
    EXPECT_EQ(fill.fields.value(2), c.title);
    EXPECT_EQ(fill.fields.value(7), c.isbn);
}

} // namespace

// Every way a record declares its character set, fetched from a server as
// it was sent: the hit's rendered record and title, and the title form that
// 套录 fills from it, hold the title read in the set the record declares.
// Each record comes twice: as it is, and with a leader whose position 22 is
// no digit ("45  ", as many CNMARC records have it), above which YAZ writes a
// remark on the line before the leader line. As the bibliographic record of
// an OPAC record, each is read in its own set too, its GBK holdings in GBK.
TEST(RemoteCharsets, EachDeclarationReachesTheHitsAndTheTitleFormWhole)
{
    const QList<test::CharsetCase> &cases = test::charsetCases();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("charsets.iso"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(test::charsetCaseFile());
        for (const test::CharsetCase &c : cases)
            file.write(c.bytes.first(22) + ' ' + c.bytes.sliced(23) + "\r\n");
    }
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, path);
    ASSERT_TRUE(z);
    const RemoteOutcome out = remotesearch::search(target(*z, TestZServer::fixtureDatabase()),
                                                   QStringLiteral("@attr 1=1003 CSET"), QString(),
                                                   remotesearch::searchFailurePrefix());
    ASSERT_EQ(out.kind, RemoteOutcome::Kind::Hits) << out.message.toStdString();
    ASSERT_EQ(out.hits.size(), 2 * cases.size());
    for (int i = 0; i < out.hits.size(); ++i) {
        const test::CharsetCase &c = cases[i % cases.size()];
        SCOPED_TRACE(std::string(c.name) + (i < cases.size() ? "" : ", leader mended by YAZ"));
        const RemoteHit &hit = out.hits[i];
        EXPECT_EQ(hit.title, c.title);
        expectReadInItsSet(c, hit.rendered);
    }

    auto c = zoom::ZoomFactory().CreateZoomConnection(z->host(), z->port());
    c->SetOption(QStringLiteral("databaseName"), TestZServer::fixtureDatabase());
    c->SetOption(QStringLiteral("preferredRecordSyntax"), QStringLiteral("OPAC"));
    const auto opac = c->Search(*zoom::ZoomFactory().CreateZoomQuery(QStringLiteral("@attr 1=1003 CSET")));
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].name) + ", as an OPAC record");
        const std::shared_ptr<zoom::ZoomRecord> record = opac->GetRecord(i);
        ASSERT_EQ(record->GetRecordSyntax(), QStringLiteral("OPAC"));
        const QString rendered = record->RenderRecord();
        ASSERT_TRUE(rendered.startsWith(QStringLiteral("<opacRecord>"))) << rendered.toStdString();
        EXPECT_TRUE(rendered.contains(QStringLiteral("总书库"))) << rendered.toStdString();
        expectReadInItsSet(cases[i], rendered);
    }
}

TEST_F(RemoteSearchTest, TestsEndWithinTheTimeOut)
{
    // A refused port and a peer that never answers both end in a failure.
    setOption(QStringLiteral("ZoomTimeout"), QStringLiteral("1"));
    SilentPeer silent;
    for (const int port : {test::closedLoopbackPort(), silent.port()}) {
        const RemoteServer t{QString(), QStringLiteral("Default"), QStringLiteral("127.0.0.1"), QString::number(port),
                             QString(), QString()};
        const RemoteOutcome out = remotesearch::test(t, remotesearch::testQuery());
        EXPECT_EQ(out.kind, RemoteOutcome::Kind::Failed) << port;
        EXPECT_TRUE(out.message.startsWith(QStringLiteral("连接失败！详细信息如下: \r\n100")))
            << out.message.toStdString();
    }
    setOption(QStringLiteral("ZoomTimeout"), QString());
    // A test search succeeds whatever it finds.
    EXPECT_EQ(remotesearch::test(target(*Servers::fixtures, TestZServer::fixtureDatabase()), remotesearch::testQuery())
                  .kind,
              RemoteOutcome::Kind::Hits);
}

// Everything a search sends goes out in GBK. A letter GBK lacks would be
// sent as "?": "Straße" would find the record titled "Stra?e" of this
// server. Such a search is refused before anything is sent, naming the
// letters (of a password, none), in the searches and tests of one target and
// of the chain, which keeps the endpoint it remembers.
TEST_F(RemoteSearchTest, TextGbkLacksIsRefusedBeforeItIsSent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("question.iso"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const char *title : {"Stra?e", "?zmir ?"}) {
            marc::Record r;
            r.leader = "00000nam0 2200000   450 ";
            r.addControlField("001", "q");
            r.addField("200", {{'a', title}}, "1 ");
            file.write(marc::writeRecord(r) + "\r\n");
        }
    }
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, path);
    ASSERT_TRUE(z);
    const RemoteServer plain = target(*z, TestZServer::fixtureDatabase());
    const QString tail = QStringLiteral("不能用GBK编码发送给远程服务器，没有进行检索。");
    const struct {
        const char *name;
        QString query;
        QString RemoteServer::*part;
        QString value;
        QString message;
    } cases[] = {
        {"term", remotesearch::titleQuery(QStringLiteral("Straße")), nullptr, {},
         QStringLiteral("检索词中的“ß”") + tail},
        {"term, two letters", remotesearch::titleQuery(QStringLiteral("İzmir \U00020000")), nullptr, {},
         QStringLiteral("检索词中的“İ”、“\U00020000”") + tail},
        {"user", remotesearch::titleQuery(QStringLiteral("Stra")), &RemoteServer::user, QStringLiteral("ßmith"),
         QStringLiteral("用户名中的“ß”") + tail},
        {"database", remotesearch::titleQuery(QStringLiteral("Stra")), &RemoteServer::database,
         QStringLiteral("Straße"), QStringLiteral("数据库名中的“ß”") + tail},
        {"password", remotesearch::titleQuery(QStringLiteral("Stra")), &RemoteServer::password,
         QStringLiteral("paßwort"), QStringLiteral("密码中有不能用GBK编码发送给远程服务器的字符，没有进行检索。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RemoteServer t = plain;
        if (c.part)
            t.*c.part = c.value;
        RemoteOutcome out = remotesearch::search(t, c.query, QString(), remotesearch::searchFailurePrefix());
        EXPECT_EQ(out.kind, RemoteOutcome::Kind::Refused);
        EXPECT_EQ(out.message, c.message);
        EXPECT_TRUE(out.hits.isEmpty());
        out = remotesearch::test(t, c.query);
        EXPECT_EQ(out.kind, RemoteOutcome::Kind::Refused);
        EXPECT_EQ(out.message, c.message);
    }
    // GBK's own letters go out as they are.
    const RemoteOutcome found = remotesearch::search(plain, remotesearch::titleQuery(QStringLiteral("Stra")),
                                                     QString(), remotesearch::searchFailurePrefix());
    ASSERT_EQ(found.kind, RemoteOutcome::Kind::Hits) << found.message.toStdString();
    EXPECT_EQ(found.hits.size(), 1);

    BuiltInChain chain({plain});
    ASSERT_EQ(chain.search(remotesearch::titleQuery(QStringLiteral("Stra")), QString()).kind,
              RemoteOutcome::Kind::Hits);
    ASSERT_TRUE(chain.rememberedEndpoint());
    const RemoteOutcome refused = chain.search(cases[0].query, QString());
    EXPECT_EQ(refused.kind, RemoteOutcome::Kind::Refused);
    EXPECT_EQ(refused.message, cases[0].message);
    EXPECT_TRUE(chain.rememberedEndpoint());
    BuiltInChain fresh({plain, plain});
    EXPECT_EQ(fresh.search(cases[0].query, QString()).kind, RemoteOutcome::Kind::Refused);
    EXPECT_EQ(fresh.test(cases[0].query).kind, RemoteOutcome::Kind::Refused);
    EXPECT_FALSE(fresh.rememberedEndpoint());
}

TEST_F(RemoteSearchTest, BuiltInChainTriesEndpointsInTurnAndRemembersTheOneThatAnswered)
{
    auto gone = TestZServer::start(TestZServer::Kind::YazZtest);
    ASSERT_TRUE(gone);
    const RemoteServer noHits = target(*Servers::fixtures, TestZServer::fixtureDatabase());
    const RemoteServer failing = target(*Servers::ztest, QStringLiteral("nosuchdb"));
    const RemoteServer answering = target(*gone, QStringLiteral("Default"));
    const QString computer = remotesearch::titleQuery(QStringLiteral("computer"));

    BuiltInChain chain({noHits, failing, answering});
    RemoteOutcome out = chain.search(computer, QStringLiteral("10"));
    ASSERT_EQ(out.kind, RemoteOutcome::Kind::Hits) << out.message.toStdString();
    ASSERT_TRUE(chain.rememberedEndpoint());
    EXPECT_EQ(chain.rememberedEndpoint()->port, answering.port);

    // The remembered endpoint alone; when it fails the error is told and it is forgotten.
    gone.reset();
    out = chain.search(computer, QStringLiteral("10"));
    EXPECT_EQ(out.kind, RemoteOutcome::Kind::Failed);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("连接失败！详细信息如下: \r\n"))) << out.message.toStdString();
    EXPECT_FALSE(chain.rememberedEndpoint());
    // From the start again: no hits, an error, and the last endpoint's error stands.
    out = chain.search(computer, QStringLiteral("10"));
    EXPECT_EQ(out.kind, RemoteOutcome::Kind::Failed);
    // All without hits: no hits.
    BuiltInChain empty({noHits, noHits, noHits});
    EXPECT_EQ(empty.search(computer, QStringLiteral("10")).kind, RemoteOutcome::Kind::NoHits);
    EXPECT_FALSE(empty.rememberedEndpoint());

    // A test succeeds at the first endpoint that takes the search, hits or not,
    // and a failed test keeps the remembered endpoint.
    BuiltInChain tests({failing, noHits, answering});
    EXPECT_EQ(tests.test(remotesearch::testQuery()).kind, RemoteOutcome::Kind::Hits);
    ASSERT_TRUE(tests.rememberedEndpoint());
    EXPECT_EQ(tests.rememberedEndpoint()->database, TestZServer::fixtureDatabase());
    BuiltInChain allFail({failing, failing, failing});
    out = allFail.test(remotesearch::testQuery());
    EXPECT_EQ(out.message, QStringLiteral("连接失败！详细信息如下: \r\n109 Database unavailable (nosuchdb)"));
}

// ---------------------------------------------------------------------------
// The forms, on both databases.

namespace {

class RemoteFormsTest : public DbTest {
protected:
    static void SetUpTestSuite() { Servers::start(); }
    static void TearDownTestSuite() { Servers::stop(); }
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!Servers::ztest || !Servers::fixtures)
            GTEST_SKIP() << "no server";
        gOperatorName = QStringLiteral("李四");
        setOption(QStringLiteral("KorvelBmTaolu"), QStringLiteral("no"));
        setOption(QStringLiteral("KorvelBmYuanCheng"), QStringLiteral("yes"));
        setOption(QStringLiteral("ServerShow"), QStringLiteral("10"));
        exec(QStringLiteral("INSERT INTO server (servername, serverdate, serverip, serversort, serveruser,"
                            " serverlogin) VALUES ('ztest', 'Default,nosuchdb', '127.0.0.1', ?, '', ''),"
                            " ('cnmarc', 'cnmarc', '127.0.0.1', ?, '', '')"),
             {QString::number(Servers::ztest->port()), QString::number(Servers::fixtures->port())});
        title = new BMmangerfrm;
        title->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(title.data()));
        fakeUi().reset();
    }
    void TearDown() override
    {
        delete search;
        delete title;
        BMmangerfrm::setHooks({});
        catforms::clear();
        setSetup(QStringLiteral("BuiltInServiceHost"), QString());
        DbTest::TearDown();
    }

    // A search form with the database node `database` under `server` chosen.
    BmccFrm *openOn(const QString &server, const QString &database)
    {
        search = new BmccFrm(title);
        QTreeWidgetItem *node = topNode(search->TreeView1(), server);
        if (!node)
            return search;
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->text(0) == database)
                search->nodeClicked(node->child(i));
        return search;
    }
    void searchFor(const QString &text, bool byTitle)
    {
        search->Option1(byTitle ? 1 : 0)->setChecked(true);
        search->Text1()->setText(text);
        search->Command1(0)->click();
    }

    QPointer<BMmangerfrm> title;
    QPointer<BmccFrm> search;
};

} // namespace

TEST_P(RemoteFormsTest, ServerTreeSelectsDatabases)
{
    search = new BmccFrm(title);
    QTreeWidgetItem *node = topNode(search->TreeView1(), QStringLiteral("ztest"));
    ASSERT_TRUE(node);
    ASSERT_EQ(node->childCount(), 2);
    EXPECT_TRUE(node->isExpanded());
    EXPECT_EQ(node->child(1)->text(0), QStringLiteral("nosuchdb"));
    search->nodeClicked(node->child(0));
    EXPECT_EQ(search->Text2()->text(), QStringLiteral("[Default]--ztest"));
    EXPECT_EQ(search->selectedServer.database, QStringLiteral("Default"));
    EXPECT_EQ(search->selectedServer.port, QString::number(Servers::ztest->port()));
    EXPECT_EQ(search->selectedServer.name, QStringLiteral("ztest"));
    // A server node chooses nothing, and the search is refused.
    search->nodeClicked(node);
    EXPECT_EQ(search->Text2()->text(), QStringLiteral("[无]--ztest"));
    EXPECT_FALSE(search->selectedServer.isChosen());
    searchFor(QStringLiteral("computer"), true);
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("请先选择数据库再进行查询！")});
}

TEST_P(RemoteFormsTest, NothingLocalSearchesTheChosenDatabase)
{
    openOn(QStringLiteral("ztest"), QStringLiteral("Default"));
    searchFor(QStringLiteral("computer"), true);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    QTableWidget *grid = search->Grid1();
    ASSERT_EQ(grid->rowCount(), 10);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(cellText(grid, r, 4), QStringLiteral("远程数据"));
        EXPECT_EQ(cellText(grid, r, 1), QStringLiteral("0"));
        EXPECT_FALSE(cellText(grid, r, 0).isEmpty());
    }
    EXPECT_TRUE(search->Command1(1)->isEnabled());
    EXPECT_TRUE(search->Command1(2)->isEnabled());
    EXPECT_FALSE(search->Command1(3)->isEnabled());
    EXPECT_FALSE(search->cmdNew()->isEnabled());

    // The other database of the server answers 109.
    delete search;
    fakeUi().reset();
    openOn(QStringLiteral("ztest"), QStringLiteral("nosuchdb"));
    searchFor(QStringLiteral("computer"), true);
    EXPECT_EQ(fakeUi().texts(),
              QStringList{QStringLiteral("连接远程服务器失败！详细信息如下: \r\n109 Database unavailable (nosuchdb)")});

    // A local hit means no remote search.
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (1, 'computer')"));
    delete search;
    fakeUi().reset();
    openOn(QStringLiteral("ztest"), QStringLiteral("nosuchdb"));
    searchFor(QStringLiteral("computer"), true);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(cellText(search->Grid1(), 0, 4), QStringLiteral("总书库"));
}

// A remote search for letters GBK lacks is refused by name, not searched.
TEST_P(RemoteFormsTest, ARemoteSearchGbkCannotCarryIsRefused)
{
    openOn(QStringLiteral("cnmarc"), QStringLiteral("cnmarc"));
    searchFor(QStringLiteral("Straße"), true);
    EXPECT_EQ(fakeUi().texts(),
              QStringList{QStringLiteral("检索词中的“ß”不能用GBK编码发送给远程服务器，没有进行检索。")});
    EXPECT_EQ(cellText(search->Grid1(), 0, 0), QString());
    EXPECT_FALSE(search->Command1(2)->isEnabled());
}

TEST_P(RemoteFormsTest, LimitBoxAndConnectionTests)
{
    openOn(QStringLiteral("ztest"), QStringLiteral("Default"));
    for (const QString typed : {QStringLiteral("ab"), QString(), QStringLiteral("0"), QStringLiteral("-5")}) {
        search->Text3()->setText(typed);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(search->Text3(), &out);
        EXPECT_EQ(search->Text3()->text(), QStringLiteral("10")) << typed.toStdString();
    }
    search->Text3()->setText(QStringLiteral("3"));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(search->Text3(), &out);
    EXPECT_EQ(getSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"), QStringLiteral("ServerShow")),
              QStringLiteral("3"));
    searchFor(QStringLiteral("computer"), true);
    EXPECT_EQ(search->Grid1()->rowCount(), 3);

    search->cmdCeshiConnect()->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("远程服务器测试连接成功！请保存参数！\r\n"));
    search->selectedServer.port = QString::number(test::closedLoopbackPort());
    search->cmdCeshiConnect()->click();
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("连接失败！详细信息如下: \r\n")))
        << fakeUi().lastText().toStdString();
    search->selectedServer = RemoteServer();
    search->cmdCeshiConnect()->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有选择远程数据库！请选择后重新测试！"));
}

TEST_P(RemoteFormsTest, BuiltInHostGoesThroughTheChain)
{
    setSetup(QStringLiteral("BuiltInServiceHost"), kBuiltInHost);
    setChainEndpoint(1, QStringLiteral("127.0.0.1"), test::closedLoopbackPort(), QStringLiteral("Default"));
    setChainEndpoint(2, Servers::fixtures->host(), Servers::fixtures->port(), TestZServer::fixtureDatabase());
    setChainEndpoint(3, Servers::ztest->host(), Servers::ztest->port(), QStringLiteral("nosuchdb"));
    search = new BmccFrm(title);
    search->selectedServer = RemoteServer{QStringLiteral("内置"), QStringLiteral("qvKorvel"), kBuiltInHost,
                                          QStringLiteral("1"), QString(), QString()};
    searchFor(QStringLiteral("图书馆学概论"), true);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(cellText(search->Grid1(), 0, 2), QStringLiteral("图书馆学概论"));
    EXPECT_TRUE(search->Command1(2)->isEnabled());
    // The endpoint that answered is asked alone from now on.
    searchFor(QStringLiteral("无此书"), true);
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有查到符合条件的数据！"));
    EXPECT_FALSE(search->Command1(2)->isEnabled());
    EXPECT_TRUE(search->Command1(1)->isEnabled());
    search->cmdCeshiConnect()->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("远程服务器测试连接成功！\r\n"));

    // The server list's test of the built-in entry goes to the chain's first endpoint.
    exec(QStringLiteral("UPDATE server SET serverip = ? WHERE servername = ?"),
         {kBuiltInHost, ServerList::builtInName()});
    setChainEndpoint(1, Servers::fixtures->host(), Servers::fixtures->port(), TestZServer::fixtureDatabase());
    dataServer list;
    list.List1()->setCurrentRow(0);
    list.listClicked();
    ASSERT_EQ(list.Text1(0)->text(), ServerList::builtInName());
    EXPECT_FALSE(list.Text1(2)->isEnabled());
    list.cmdSelect(2)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("远程服务器测试连接成功！请保存参数！\r\n"));
}

TEST_P(RemoteFormsTest, SavedServerKeepsItsPasswordProtectedAndConnects)
{
    dataServer list;
    list.cmdSelect(0)->click();
    const QStringList typed{QStringLiteral("Ztest2"), QStringLiteral("Default, nosuchdb"), QStringLiteral("127.0.0.1"),
                            QString::number(Servers::ztest->port()), QStringLiteral("user"), QStringLiteral("geheim")};
    for (int i = 0; i < 6; ++i)
        list.Text1(i)->setText(typed[i]);
    list.cmdSelect(2)->click(); // the fields as they stand, the first database
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("远程服务器测试连接成功！请保存参数！\r\n"));
    list.cmdSelect(3)->click();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("参数增加成功！"));
    const QString stored =
        scalar(QStringLiteral("SELECT serverlogin FROM server WHERE servername = 'ztest2'")).toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("geheim")));

    openOn(QStringLiteral("ztest2"), QStringLiteral("Default"));
    EXPECT_EQ(search->selectedServer.password, QStringLiteral("geheim"));
    EXPECT_EQ(search->selectedServer.user, QStringLiteral("user"));
    fakeUi().reset();
    searchFor(QStringLiteral("computer"), true);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(search->Grid1()->rowCount(), 10);
}

TEST_P(RemoteFormsTest, CopiedRemoteRecordIsSavedAsANewTitle)
{
    installTitleFormHooks();
    title->Combo2(0)->addItem(QStringLiteral("图书")); // one of the library's document types
    // Fields of the title shown before must not survive the copy.
    title->txtZSK(12)->setText(QStringLiteral("旧附注"));
    title->txtZSK(6)->setText(QStringLiteral("旧号"));
    title->Combo2(3)->setCurrentText(QStringLiteral("书库"));
    openOn(QStringLiteral("cnmarc"), QStringLiteral("cnmarc"));
    searchFor(QStringLiteral("中国古代文学史"), true);
    ASSERT_EQ(cellText(search->Grid1(), 0, 2), QStringLiteral("中国古代文学史")) << fakeUi().lastText().toStdString();
    search->Command1(2)->click(); // 套录
    EXPECT_EQ(search->result(), QDialog::Accepted);
    EXPECT_EQ(title->doStatus, QStringLiteral("N"));
    EXPECT_EQ(title->txtZSK(0)->text(), QStringLiteral("New"));
    EXPECT_EQ(title->txtZSK(2)->text(), QStringLiteral("中国古代文学史"));
    EXPECT_EQ(title->txtZSK(5)->text(), QStringLiteral("袁行霈主编"));
    EXPECT_EQ(title->txtZSK(7)->text(), QStringLiteral("7-101-00001-3"));
    EXPECT_EQ(title->txtZSK(8)->text(), QStringLiteral("北京"));
    EXPECT_EQ(title->txtZSK(9)->text(), QStringLiteral("1999"));
    EXPECT_EQ(title->txtZSK(15)->text(), QStringLiteral("中华书局"));
    EXPECT_EQ(title->txtZSK(19)->text(), QStringLiteral("25"));
    EXPECT_EQ(title->txtZSK(12)->text(), QString());
    EXPECT_EQ(title->txtZSK(6)->text(), QString());
    EXPECT_EQ(title->Combo2(0)->currentText(), QStringLiteral("图书"));
    EXPECT_EQ(title->Combo2(1)->currentText(), QStringLiteral("chi"));
    EXPECT_EQ(title->Combo2(3)->currentText(), QStringLiteral("书库"));
    EXPECT_TRUE(title->Picture3()->isVisible());

    title->txtZSK(3)->setText(QStringLiteral("I209"));
    title->Grid1()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("R1")));
    title->Grid1()->setItem(0, 3, new QTableWidgetItem(QStringLiteral("25.00")));
    fakeUi().reset();
    title->Command2(3)->click();
    ASSERT_EQ(title->doStatus, QStringLiteral("L")) << fakeUi().lastText().toStdString();
    const int id = title->nowZSKID;
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookname FROM zsk WHERE zskid = ?"), {id}).toString(),
              QStringLiteral("中国古代文学史"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT author FROM zsk WHERE zskid = ?"), {id}).toString(),
              QStringLiteral("袁行霈主编"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT publisher FROM zsk WHERE zskid = ?"), {id}).toString(),
              QStringLiteral("中华书局"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM sck WHERE zskid = ?")
                         .arg(QStringLiteral("CAST(ROUND(price * 100) AS INTEGER)")),
                     {id})
                  .toInt(),
              2500);
}

// Each kind of answer through CatDesk's remote search and 套录: a MARC 21
// record (yaz-ztest answers a request for UNIMARC with USMARC) fills the
// title form by MARC 21's tags, never its LCCN as ISBN or its extent as
// note, and 文献类型 "图书" only where the library's list holds it; an OPAC
// record by its bibliographic record; a record that is no MARC record is
// refused, its format named; Zebra's diagnostic 238 in place of each record
// shows on the rows and once in a message, and its rows cannot be copied.
TEST_P(RemoteFormsTest, CopiedRecordsAreReadByTheirOwnFormat)
{
    title->txtZSK(12)->setText(QStringLiteral("旧附注"));
    openOn(QStringLiteral("ztest"), QStringLiteral("Default"));
    searchFor(QStringLiteral("computer"), true);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    ASSERT_EQ(cellText(search->Grid1(), 0, 2), QStringLiteral("How to program a computer"));
    EXPECT_EQ(cellText(search->Grid1(), 0, 3), QString());
    const QString marc21 = cellText(search->Grid1(), 0, 0);
    search->Command1(2)->click(); // 套录
    EXPECT_EQ(search->result(), QDialog::Accepted);
    const std::pair<int, QString> filled[] = {
        {2, QStringLiteral("How to program a computer")}, {3, QStringLiteral("123-xyz")},
        {5, QStringLiteral("Jack Collins")}, {7, QString()}, {8, QStringLiteral("Penguin")}, {12, QString()},
        {16, QStringLiteral("p. cm.")}, {19, QStringLiteral("0")}};
    for (const auto &[field, text] : filled)
        EXPECT_EQ(title->txtZSK(field)->text(), text) << field;
    EXPECT_EQ(title->Combo2(0)->currentText(), QString());
    EXPECT_EQ(title->Combo2(1)->currentText(), QStringLiteral("eng"));
    EXPECT_EQ(title->doStatus, QStringLiteral("N"));

    // With "图书" in the library's list; an OPAC record reads as its
    // bibliographic record; an XML record is no MARC record.
    title->Combo2(0)->addItem(QStringLiteral("图书"));
    delete search;
    search = new BmccFrm(title);
    auto c = zoom::ZoomFactory().CreateZoomConnection(Servers::ztest->host(), Servers::ztest->port());
    c->SetOption(QStringLiteral("databaseName"), QStringLiteral("Default"));
    c->SetOption(QStringLiteral("preferredRecordSyntax"), QStringLiteral("OPAC"));
    const QString opac = c->Search(*zoom::ZoomFactory().CreateZoomQuery(QStringLiteral("@attr 1=4 computer")))
                             ->GetRecord(0)
                             ->RenderRecord();
    title->txtZSK(2)->clear();
    fakeUi().reset();
    EXPECT_TRUE(search->FillFromRemote(opac, QStringLiteral("OPAC")));
    EXPECT_EQ(title->txtZSK(2)->text(), QStringLiteral("How to program a computer"));
    EXPECT_EQ(title->Combo2(0)->currentText(), QStringLiteral("图书"));
    title->txtZSK(2)->setText(QStringLiteral("未动"));
    EXPECT_FALSE(search->FillFromRemote(QStringLiteral("<record xmlns=\"http://www.loc.gov/MARC21/slim\">\n"
                                                       "<leader>00366nam  22001698a 4500</leader>\n</record>\n"),
                                        QStringLiteral("XML")));
    EXPECT_EQ(fakeUi().texts(), QStringList{QStringLiteral("这条远程记录不是MARC记录（记录格式：XML），不能套录。")});
    EXPECT_EQ(title->txtZSK(2)->text(), QStringLiteral("未动"));
    EXPECT_TRUE(search->FillFromRemote(marc21));

    // A MARC 21 server asked for UNIMARC: a diagnostic for every record.
    auto zebra = TestZServer::start(TestZServer::Kind::Zebra);
    ASSERT_TRUE(zebra);
    exec(QStringLiteral("INSERT INTO server (servername, serverdate, serverip, serversort, serveruser, serverlogin)"
                        " VALUES ('zebra', 'Default', '127.0.0.1', ?, '', '')"),
         {QString::number(zebra->port())});
    delete search;
    fakeUi().reset();
    openOn(QStringLiteral("zebra"), QStringLiteral("Default"));
    searchFor(QStringLiteral("computer"), true);
    EXPECT_EQ(fakeUi().texts(),
              QStringList{QStringLiteral("服务器没有给出其中9条记录：\r\n238 Record not available in requested syntax"
                                         "（9条）\r\n该服务器不能以所要求的UNIMARC格式给出这些记录。")});
    ASSERT_EQ(search->Grid1()->rowCount(), 9);
    const QString note = QStringLiteral("服务器未给出记录：238 Record not available in requested syntax");
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(cellText(search->Grid1(), r, 2), note) << r;
        EXPECT_EQ(cellText(search->Grid1(), r, 0), QString()) << r;
        EXPECT_EQ(cellText(search->Grid1(), r, 4), QStringLiteral("远程数据")) << r;
    }
    fakeUi().reset();
    search->Command1(2)->click(); // 套录
    EXPECT_EQ(fakeUi().texts(), QStringList{note + QStringLiteral("\r\n这一行没有记录，不能套录。")});
    EXPECT_NE(search->result(), QDialog::Accepted);
    EXPECT_EQ(title->txtZSK(2)->text(), QStringLiteral("How to program a computer"));
}

KORVEL_DB_TESTS(RemoteFormsTest);

namespace {

// A record file of CNMARC records of the given sizes in bytes, each titled
// "KV" + its size, with its own ISBN.
void writeSizedRecords(const QString &path, const QList<qsizetype> &sizes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (qsizetype size : sizes) {
        marc::Record r;
        r.leader = "00000nam0 2200000   450 ";
        r.addControlField("001", "x");
        r.addField("010", {{'a', QByteArray::number(size) + "-7"}});
        r.addField("200", {{'a', "KV" + QByteArray::number(size)}}, "1 ");
        const QByteArray bytes = test::recordOfSize(r, size);
        ASSERT_EQ(bytes.size(), size);
        file.write(bytes);
    }
}

} // namespace

// Records of 1,000-1,099 and 20,000-20,099 bytes, whose leader line starts
// like field 010 or 200, keep both in the list; and a server that goes away
// in mid-present leaves the rows fetched before, with its failure told once.
TEST_P(RemoteFormsTest, RemoteRowsKeepTheirFieldsAndSurviveADroppedConnection)
{
    QTemporaryDir dir;
    const QList<qsizetype> sizes{1000, 1066, 1099, 20000, 20099, 999};
    writeSizedRecords(dir.filePath(QStringLiteral("sized.iso")), sizes);
    auto whole = TestZServer::start(TestZServer::Kind::Fixtures, dir.filePath(QStringLiteral("sized.iso")));
    auto dropping = TestZServer::start(TestZServer::Kind::Fixtures, dir.filePath(QStringLiteral("sized.iso")), 2);
    ASSERT_TRUE(whole && dropping);
    exec(QStringLiteral("INSERT INTO server (servername, serverdate, serverip, serversort, serveruser,"
                        " serverlogin) VALUES ('whole', 'cnmarc', '127.0.0.1', ?, '', ''),"
                        " ('dropping', 'cnmarc', '127.0.0.1', ?, '', '')"),
         {QString::number(whole->port()), QString::number(dropping->port())});

    openOn(QStringLiteral("whole"), QStringLiteral("cnmarc"));
    searchFor(QStringLiteral("KV"), true);
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    ASSERT_EQ(search->Grid1()->rowCount(), sizes.size());
    for (int r = 0; r < sizes.size(); ++r) {
        EXPECT_EQ(cellText(search->Grid1(), r, 2), QStringLiteral("KV%1").arg(sizes[r])) << sizes[r];
        EXPECT_EQ(cellText(search->Grid1(), r, 3), QStringLiteral("%1-7").arg(sizes[r])) << sizes[r];
    }

    delete search;
    openOn(QStringLiteral("dropping"), QStringLiteral("cnmarc"));
    searchFor(QStringLiteral("KV"), true);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("发生意外错误！详细信息如下：\r\n")))
        << fakeUi().lastText().toStdString();
    ASSERT_EQ(search->Grid1()->rowCount(), 2);
    EXPECT_EQ(cellText(search->Grid1(), 1, 3), QStringLiteral("1066-7"));
    EXPECT_EQ(cellText(search->Grid1(), 1, 4), QStringLiteral("远程数据"));
    EXPECT_TRUE(search->Command1(2)->isEnabled());
}
