// The search form against real Z39.50 servers, the save into the temporary
// store, and the list and export of what was saved.
#include "common/marc/iso2709.h"
#include "common/settings.h"
#include "support/charsetcases.h"
#include "support/fakeui.h"
#include "support/zservers.h"
#include "zclient/bookstore.h"
#include "zclient/remotesettings.h"
#include "zclient/ui/begin.h"
#include "zclient/ui/getmarcdate.h"
#include "zclient/ui/outtofile.h"
#include "zclient_fixture.h"
#include "zoom/recordingreporter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace korvel;
using namespace korvel::zclient;
using namespace korvel::test;

namespace {

class SearchFormTest : public LocalStoreTest {};

// A loopback listener that counts the connections it accepts and closes
// each at once.
class DroppingListener {
public:
    DroppingListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            ADD_FAILURE() << "cannot listen";
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_socket, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0) {
                    const int c = ::accept(m_socket, nullptr, nullptr);
                    if (c >= 0) {
                        ++m_accepted;
                        ::close(c);
                    }
                }
            }
        });
    }
    ~DroppingListener()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    int port() const { return m_port; }
    int accepted() const { return m_accepted; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

QTreeWidgetItem *node(getMarcDate &f, int server, int database = -1)
{
    QTreeWidgetItem *s = f.TreeView1()->topLevelItem(server);
    return database < 0 ? s : s->child(database);
}

void search(getMarcDate &f, int field, const QString &term, const QString &limit)
{
    f.Combo1()->setCurrentIndex(field);
    f.Text1()->setText(term);
    f.Text2()->setText(limit);
    f.findChild<QPushButton *>(QStringLiteral("cmdFind"))->click();
}

int recordRows(QTableWidget *grid)
{
    int n = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        n += grid->item(r, 4) && !grid->item(r, 4)->text().isEmpty();
    return n;
}

marc::Record record(const QString &title, const QString &isbn, bool utf8 = false)
{
    marc::Record r;
    r.leader = "00000nam0 2200000   450 ";
    r.addControlField("001", "x");
    r.addField("010", {{'a', isbn.toLatin1()}});
    if (utf8) // 100 $a positions 26-27 "50"
        r.addField("100", {{'a', "20240101d2024    em y0chiy50      ea"}});
    r.addField("200", {{'a', r.bytes(title)}, {'f', r.bytes(QStringLiteral("张三"))}}, "1 ");
    r.addField("210", {{'a', r.bytes(QStringLiteral("北京"))}, {'c', r.bytes(QStringLiteral("中华书局"))}});
    return r;
}

} // namespace

TEST_F(SearchFormTest, SearchesAnOrdinaryServerWithinTheLimit)
{
    auto z = TestZServer::start(TestZServer::Kind::YazZtest);
    ASSERT_TRUE(z);
    addServer(QStringLiteral("ztest"), QStringLiteral("Default,nosuchdb,"), z->host(), z->port());
    getMarcDate f;
    ASSERT_EQ(f.TreeView1()->topLevelItemCount(), 1);
    ASSERT_EQ(node(f, 0)->childCount(), 3);
    EXPECT_EQ(f.endpoints().size(), 3);
    EXPECT_EQ(f.Frame1()->title(), QStringLiteral("本次查询命中的记录数:"));

    // The empty database name after the last "," is no database.
    f.nodeClicked(node(f, 0, 2));
    search(f, 1, QStringLiteral("3"), QStringLiteral("5"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请先选择数据库再进行查询！"));

    f.nodeClicked(node(f, 0, 0));
    EXPECT_EQ(f.windowTitle(),
              QStringLiteral("远程数据库检索----------------------------当前数据库: ztest------【Default】"));
    fakeUi().reset();
    search(f, 1, QStringLiteral("3"), QStringLiteral("5"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.Frame1()->title(), QStringLiteral("本次查询命中的记录数：3条；显示前5条"));
    EXPECT_EQ(recordRows(f.Grid1()), 3);
    EXPECT_EQ(f.Grid1()->rowCount(), 3);

    search(f, 1, QStringLiteral("3"), QString());
    EXPECT_EQ(f.Frame1()->title(), QStringLiteral("本次查询命中的记录数：3条"));
    EXPECT_EQ(recordRows(f.Grid1()), 3);

    search(f, 1, QStringLiteral("3"), QStringLiteral("0"));
    EXPECT_EQ(f.Frame1()->title(), QStringLiteral("本次查询命中的记录数：3条；显示前0条"));
    EXPECT_EQ(recordRows(f.Grid1()), 0);

    search(f, 1, QStringLiteral("3"), QStringLiteral("x"));
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("记录数应该为数值！请修改后再进行查询！"));

    // A term goes out in upper case.
    search(f, 1, QStringLiteral("abc"), QString());
    EXPECT_EQ(f.Text1()->text(), QStringLiteral("ABC"));

    f.nodeClicked(node(f, 0, 1));
    search(f, 1, QStringLiteral("3"), QStringLiteral("5"));
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("连接失败！详细信息如下: \r\n109 ")))
        << fakeUi().lastText().toStdString();
    EXPECT_EQ(f.Frame1()->title(), QStringLiteral("本次查询命中的记录数："));
    EXPECT_EQ(recordRows(f.Grid1()), 0);

    // An ISBN that fails the check is searched only when the user says so.
    fakeUi().reset();
    f.nodeClicked(node(f, 0, 0));
    fakeUi().answers = {MsgResult::No};
    search(f, 0, QStringLiteral("7-5053-1234-5"), QString());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("ISBN号校验位错误！应该为0\r\n是否使用错误的ISBN检索？"));
    EXPECT_EQ(fakeUi().messages.size(), 1u);
    search(f, 0, QStringLiteral("9787530000022"), QString());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("ISBN号校验位错误！应该为1\r\n是否使用错误的ISBN检索？"));
    // An ISBN-13 with its check digit right goes out without a question
    // (the test server finds as many records as the term's number, at most
    // the largest count it gives).
    fakeUi().reset();
    search(f, 0, QStringLiteral("9787530000021"), QStringLiteral("0"));
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_TRUE(f.Frame1()->title().endsWith(QStringLiteral("条；显示前0条"))) << f.Frame1()->title().toStdString();

    // A server node empties the selection.
    f.nodeClicked(node(f, 0));
    EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral("------【无】")));
    search(f, 1, QStringLiteral("3"), QString());
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("请先选择数据库再进行查询！"));
}

TEST_F(SearchFormTest, ServiceChainRemembersTheEndpointThatAnswered)
{
    auto z = TestZServer::start(TestZServer::Kind::YazZtest);
    ASSERT_TRUE(z);
    DroppingListener listener;
    const std::pair<const char *, QString> settings[] = {
        {"ServiceHost", QStringLiteral("svc.example.org")},
        {"ServiceEndpoints1Host", QStringLiteral("127.0.0.1")},
        {"ServiceEndpoints1Port", QString::number(listener.port())},
        {"ServiceEndpoints1Database", QStringLiteral("Default")},
        {"ServiceEndpoints2Host", QStringLiteral("127.0.0.1")},
        {"ServiceEndpoints2Port", QString::number(z->port())},
        {"ServiceEndpoints2Database", QStringLiteral("Default")},
    };
    for (const auto &[key, value] : settings)
        ASSERT_TRUE(saveSetting(remotesettings::application(), QStringLiteral("Setting"), QLatin1String(key), value));
    resetServiceChains();
    // The entry's own database and port play no part.
    addServer(QStringLiteral("service"), QStringLiteral("other"), QStringLiteral("svc.example.org"), 1);

    getMarcDate f;
    f.nodeClicked(node(f, 0, 0));
    search(f, 1, QStringLiteral("3"), QString());
    EXPECT_EQ(recordRows(f.Grid1()), 3);
    ASSERT_TRUE(serviceSearchChain().rememberedEndpoint());
    EXPECT_EQ(serviceSearchChain().rememberedEndpoint()->port, QString::number(z->port()));
    const int dropped = listener.accepted();
    EXPECT_GE(dropped, 1);

    // The memory outlives the form.
    getMarcDate again;
    again.nodeClicked(node(again, 0, 0));
    search(again, 1, QStringLiteral("2"), QString());
    EXPECT_EQ(recordRows(again.Grid1()), 2);
    EXPECT_EQ(listener.accepted(), dropped);
}

TEST_F(SearchFormTest, SavedRecordsAreListedAndExportedAsGbkIso2709)
{
    QTemporaryDir dir;
    QFile records(dir.filePath(QStringLiteral("records.iso")));
    ASSERT_TRUE(records.open(QIODevice::WriteOnly));
    for (const marc::Record &r : {record(QStringLiteral("KV中国古代文学史"), QStringLiteral("7-101-00001-3")),
                                  record(QStringLiteral("KV O'BRIEN'S WAY"), QStringLiteral("7-02-000002-X")),
                                  record(QStringLiteral("KV Ünicode 題名 한글"), QStringLiteral("7-100-00003-6"), true)})
        records.write(marc::writeRecord(r));
    records.close();
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, records.fileName());
    ASSERT_TRUE(z);
    addServer(QStringLiteral("cn"), TestZServer::fixtureDatabase(), z->host(), z->port());

    getMarcDate f;
    f.nodeClicked(node(f, 0, 0));
    search(f, 1, QStringLiteral("kv"), QString());
    ASSERT_EQ(recordRows(f.Grid1()), 3);
    EXPECT_EQ(f.Grid1()->item(0, 0)->text(), QStringLiteral("KV中国古代文学史"));
    EXPECT_EQ(f.Grid1()->item(0, 1)->text(), QStringLiteral("7-101-00001-3"));
    EXPECT_EQ(f.Grid1()->item(0, 2)->text(), QStringLiteral("张三"));
    EXPECT_EQ(f.Grid1()->item(0, 3)->text(), QStringLiteral("中华书局"));
    for (int i = 0; i < 2; ++i) {
        f.saveClicked();
        EXPECT_EQ(fakeUi().lastText(), QStringLiteral("成功保存了  3  条记录！"));
    }
    EXPECT_EQ(countRows(QStringLiteral("book")), 6);
    {
        Connection conn;
        ASSERT_TRUE(openLocalStoreFile(conn));
        // The apostrophe stays, and a UTF-8 record is stored as the text it holds.
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM book WHERE bookname = ?"),
                              {QStringLiteral("KV O'BRIEN'S WAY")}).toInt(), 2);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM book WHERE bookname = ?"),
                              {QStringLiteral("KV Ünicode 題名 한글")}).toInt(), 2);
    }

    // The list: all rows after Yes to the question of an empty condition.
    outToFile list;
    fakeUi().answers = {MsgResult::Yes};
    list.loadData({});
    EXPECT_EQ(list.Frame1()->title(), QStringLiteral("查询到的临时库中的记录信息：6条"));
    ASSERT_EQ(list.Grid1()->rowCount(), 6);

    // The export of records 1 and 4 (the Chinese record, saved twice) to a new file.
    const QString out = dir.filePath(QStringLiteral("out.iso"));
    fakeUi().dialogHandlers[QStringLiteral("frmSaveTwo")] = [&out](QDialog *d) {
        auto *save = static_cast<frmSaveTwo *>(d);
        EXPECT_TRUE(save->cmdLL(0)->isVisibleTo(save));
        save->Text1(0)->setText(out);
        save->Text1(1)->setText(QStringLiteral("1-1,4-4"));
        save->accept();
        return save->result();
    };
    fakeUi().answers = {MsgResult::No};
    list.ExportToFile();
    EXPECT_EQ(fakeUi().messages.back().text,
              QStringLiteral("2条机读数据成功保存到文件\r\n") + out + QStringLiteral("\r\n是否查看该文件？"));
    QProcess yaz;
    yaz.start(QStringLiteral("yaz-marcdump"), {QStringLiteral("-f"), QStringLiteral("GBK"), QStringLiteral("-t"),
                                               QStringLiteral("UTF-8"), out});
    ASSERT_TRUE(yaz.waitForFinished(20000));
    // yaz-marcdump reads each record and passes over the CR LF that follows
    // it (and says so in its exit code).
    const QString dump = QString::fromUtf8(yaz.readAllStandardOutput());
    EXPECT_EQ(dump.count(QStringLiteral("$a KV中国古代文学史")), 2) << dump.toStdString();

    // The file exists: Yes appends, No replaces.
    fakeUi().answers = {MsgResult::Yes, MsgResult::No};
    list.ExportToFile();
    EXPECT_EQ(fakeUi().messages.back().text.left(2), QStringLiteral("2条"));
    QFile check(out);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll().count("\x1d\r\n"), 4);
    check.close();
    fakeUi().answers = {MsgResult::No, MsgResult::No};
    list.ExportToFile();
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll().count("\x1d\r\n"), 2);
    check.close();

    // A range text that is no number opens no file.
    const QString none = dir.filePath(QStringLiteral("none.iso"));
    fakeUi().dialogHandlers[QStringLiteral("frmSaveTwo")] = [&none](QDialog *d) {
        auto *save = static_cast<frmSaveTwo *>(d);
        save->Text1(0)->setText(none);
        save->Text1(1)->setText(QStringLiteral("abc"));
        save->accept();
        return save->result();
    };
    list.ExportToFile();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("输入错误！应该输入数字！"));
    EXPECT_FALSE(QFile::exists(none));
}

TEST_F(SearchFormTest, QueryFormNarrowsTheList)
{
    {
        Connection conn;
        ASSERT_TRUE(openLocalStoreFile(conn));
        BookStore store(conn);
        ASSERT_TRUE(store.insert({QStringLiteral("abc"), QString(), QStringLiteral("7-5"), QString(), QStringLiteral("m")}));
        ASSERT_TRUE(store.insert({QStringLiteral("xyz"), QString(), QStringLiteral("7-6"), QString(), QStringLiteral("m")}));
    }
    outToFile list;
    fakeUi().dialogHandlers[QStringLiteral("madeQuery")] = [](QDialog *d) {
        auto *q = static_cast<madeQuery *>(d);
        q->Text1(0)->setText(QStringLiteral("ab"));
        q->Text1(1)->setText(QStringLiteral("7-6"));
        q->Combo1(0)->setCurrentIndex(1);
        q->findChild<QPushButton *>(QStringLiteral("cmdClick_0"))->click();
        return q->result();
    };
    list.showQuery();
    EXPECT_EQ(list.Frame1()->title(), QStringLiteral("查询到的临时库中的记录信息：2条"));
    // 退出 leaves the list as it was.
    fakeUi().dialogHandlers[QStringLiteral("madeQuery")] = [](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("cmdClick_1"))->click();
        return d->result();
    };
    list.showQuery();
    EXPECT_EQ(list.Grid1()->rowCount(), 2);
    // An empty condition answered No leaves an empty list.
    fakeUi().answers = {MsgResult::No};
    list.loadData({});
    EXPECT_EQ(list.Frame1()->title(), QStringLiteral("查询到的临时库中的记录信息："));
    EXPECT_EQ(recordRows(list.Grid1()), 0);
    fakeUi().reset();
    list.ExportToFile();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("没有记录需要导出！"));
}

// A quote or a backslash in the term is searched for as it stands.
TEST_F(SearchFormTest, QuoteAndBackslashSearchForThemselves)
{
    auto z = TestZServer::start(TestZServer::Kind::Fixtures);
    ASSERT_TRUE(z);
    addServer(QStringLiteral("cn"), TestZServer::fixtureDatabase(), z->host(), z->port());
    getMarcDate f;
    f.nodeClicked(node(f, 0, 0));
    for (const QString &term : {QStringLiteral("他说\"你好\""), QStringLiteral("C:\\路径\\研究")}) {
        search(f, 1, term, QString());
        EXPECT_EQ(f.Frame1()->title(), QStringLiteral("本次查询命中的记录数：1条")) << term.toStdString();
        ASSERT_EQ(recordRows(f.Grid1()), 1);
        EXPECT_EQ(f.Grid1()->item(0, 0)->text(), term);
    }
}

// The search goes out in upper case and in GBK: "café" is searched as
// "CAFÉ", whose "É" GBK lacks and would send as "?", finding this server's
// record titled "CAF?". The search is refused and names the letter.
TEST_F(SearchFormTest, TermsGbkCannotCarryAreRefusedBeforeTheyAreSent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("question.iso"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(marc::writeRecord(record(QStringLiteral("CAF?"), QStringLiteral("7-101-00001-3"))));
    }
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, path);
    ASSERT_TRUE(z);
    addServer(QStringLiteral("cn"), TestZServer::fixtureDatabase(), z->host(), z->port());
    getMarcDate f;
    f.nodeClicked(node(f, 0, 0));
    search(f, 1, QStringLiteral("café"), QString());
    EXPECT_EQ(fakeUi().texts(),
              QStringList{QStringLiteral("检索词中的“É”不能用GBK编码发送给远程服务器，没有进行检索。")});
    EXPECT_EQ(recordRows(f.Grid1()), 0);
    fakeUi().reset();
    search(f, 1, QStringLiteral("caf"), QString());
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(recordRows(f.Grid1()), 1);
}

namespace {

// A record file of the given sizes in bytes, each record titled "KV" + its
// size and with its own ISBN; the ISBNs in order.
QStringList writeSizedRecords(const QString &path, const QList<qsizetype> &sizes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QStringList isbns;
    for (qsizetype size : sizes) {
        isbns << QStringLiteral("7-101-%1-3").arg(size, 5, 10, QLatin1Char('0'));
        const QByteArray bytes =
            recordOfSize(record(QStringLiteral("KV%1").arg(size), isbns.last()), size);
        EXPECT_EQ(bytes.size(), size);
        file.write(bytes);
    }
    return isbns;
}

} // namespace

// The leader line of a record of 1,000-1,099 bytes starts "010", one of
// 20,000-20,099 bytes "200": neither is a field, so each row keeps its ISBN
// and title and is saved.
TEST_F(SearchFormTest, RecordLengthsThatReadAsTagsKeepTheirFields)
{
    QTemporaryDir dir;
    const QList<qsizetype> sizes{1000, 1033, 1099, 20000, 20045, 20099, 900};
    const QStringList isbns = writeSizedRecords(dir.filePath(QStringLiteral("sized.iso")), sizes);
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, dir.filePath(QStringLiteral("sized.iso")));
    ASSERT_TRUE(z);
    addServer(QStringLiteral("cn"), TestZServer::fixtureDatabase(), z->host(), z->port());

    getMarcDate f;
    f.nodeClicked(node(f, 0, 0));
    search(f, 1, QStringLiteral("kv"), QString());
    ASSERT_EQ(recordRows(f.Grid1()), sizes.size()) << fakeUi().lastText().toStdString();
    for (int r = 0; r < sizes.size(); ++r) {
        EXPECT_EQ(f.Grid1()->item(r, 0)->text(), QStringLiteral("KV%1").arg(sizes[r])) << sizes[r];
        EXPECT_EQ(f.Grid1()->item(r, 1)->text(), isbns[r]) << sizes[r];
        EXPECT_EQ(f.Grid1()->item(r, 3)->text(), QStringLiteral("中华书局")) << sizes[r];
    }
    f.saveClicked();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("成功保存了  7  条记录！"));
    EXPECT_EQ(countRows(QStringLiteral("book")), 7);
}

// A server that goes away in mid-present: the hit count and the rows
// fetched before stay, and the failure is told once.
TEST_F(SearchFormTest, DroppedConnectionKeepsTheRowsFetched)
{
    QTemporaryDir dir;
    const QStringList isbns =
        writeSizedRecords(dir.filePath(QStringLiteral("four.iso")), {700, 800, 900, 1000});
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, dir.filePath(QStringLiteral("four.iso")), 2);
    ASSERT_TRUE(z);
    addServer(QStringLiteral("cn"), TestZServer::fixtureDatabase(), z->host(), z->port());

    getMarcDate f;
    f.nodeClicked(node(f, 0, 0));
    fakeUi().reset();
    search(f, 1, QStringLiteral("kv"), QString());
    EXPECT_EQ(f.Frame1()->title(), QStringLiteral("本次查询命中的记录数：4条"));
    ASSERT_EQ(recordRows(f.Grid1()), 2);
    EXPECT_EQ(f.Grid1()->item(0, 1)->text(), isbns[0]);
    EXPECT_EQ(f.Grid1()->item(1, 1)->text(), isbns[1]);
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().startsWith(QStringLiteral("发生意外错误！详细信息如下：\r\n")))
        << fakeUi().lastText().toStdString();

    // What was fetched can be saved.
    f.saveClicked();
    EXPECT_EQ(fakeUi().lastText(), QStringLiteral("成功保存了  2  条记录！"));
}

// A MARC 21 record in MARC-8 shows its letters in the record the row keeps
// (and views and saves); a CNMARC record keeps its GBK text.
TEST_F(SearchFormTest, Marc8RecordsKeepTheirLetters)
{
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, TestZServer::fixturePath(QStringLiteral("marc8.iso")));
    ASSERT_TRUE(z);
    addServer(QStringLiteral("m8"), TestZServer::fixtureDatabase(), z->host(), z->port());
    getMarcDate f;
    f.nodeClicked(node(f, 0, 0));
    search(f, 2, QStringLiteral("kv"), QString());
    ASSERT_EQ(f.Grid1()->rowCount(), 2) << fakeUi().lastText().toStdString();
    const QString marc = f.Grid1()->item(0, 4)->text();
    EXPECT_TRUE(marc.contains(QStringLiteral("245 10 $a KV Bohême et Zoölogy : $b études ©1890.")))
        << marc.toStdString();
    EXPECT_TRUE(f.Grid1()->item(1, 4)->text().contains(QStringLiteral("KV 中国 Ελληνικη Straße")));
}

namespace {

// What yaz-marcdump reads of a record file: every field line but 001, the
// leaders left out, in UTF-8.
QStringList marcdumpFields(const QByteArray &file, const char *charset)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("r.iso")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    QProcess p;
    p.start(QStringLiteral("yaz-marcdump"), {QStringLiteral("-f"), QString::fromLatin1(charset), QStringLiteral("-t"),
                                             QStringLiteral("UTF-8"), f.fileName()});
    EXPECT_TRUE(p.waitForFinished(20000)) << "yaz-marcdump (package yaz) is not installed";
    QStringList lines;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.size() >= 4 && line[3] == u' ' && !line.startsWith(QStringLiteral("001 ")))
            lines << line.normalized(QString::NormalizationForm_C);
    return lines;
}

// Saves every row of the search form, then exports all of the store's
// records to path.
void saveAndExportAll(getMarcDate &f, const QString &path)
{
    {
        Connection conn;
        ASSERT_TRUE(openLocalStoreFile(conn));
        ASSERT_TRUE(BookStore(conn).clear());
    }
    f.saveClicked();
    outToFile list;
    fakeUi().answers = {MsgResult::Yes};
    list.loadData({});
    fakeUi().dialogHandlers[QStringLiteral("frmSaveTwo")] = [&path](QDialog *d) {
        auto *save = static_cast<frmSaveTwo *>(d);
        save->Text1(0)->setText(path);
        save->accept();
        return save->result();
    };
    fakeUi().answers = {MsgResult::No};
    list.ExportToFile();
}

} // namespace

// Every way a record declares its character set, fetched from a server as
// it was sent: the grid and the store hold the title read in the set the
// record declares (CNMARC by 100 $a, MARC 21 by its leader), and the export
// writes each record in that set, declared as it came (in UTF-8, declared
// in 100 $a, when GBK lacks a letter of it), with the fields yaz-marcdump
// reads of the original.
TEST_F(SearchFormTest, EachCharsetDeclarationReachesGridStoreAndExportWhole)
{
    const QList<CharsetCase> &cases = charsetCases();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("charsets.iso"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(charsetCaseFile());
    }
    auto z = TestZServer::start(TestZServer::Kind::Fixtures, path);
    ASSERT_TRUE(z);
    addServer(QStringLiteral("cn"), TestZServer::fixtureDatabase(), z->host(), z->port());
    getMarcDate f;
    f.nodeClicked(node(f, 0, 0));
    search(f, 2, QStringLiteral("CSET"), QString()); // any field: every record
    ASSERT_EQ(recordRows(f.Grid1()), cases.size()) << fakeUi().lastText().toStdString();
    f.saveClicked();
    Connection conn;
    ASSERT_TRUE(openLocalStoreFile(conn));
    for (int i = 0; i < cases.size(); ++i) {
        const CharsetCase &c = cases[i];
        SCOPED_TRACE(c.name);
        const bool cnmarc = c.format == marc::Format::Cnmarc;
        EXPECT_EQ(f.Grid1()->item(i, 0)->text(), c.title);
        EXPECT_EQ(f.Grid1()->item(i, 1)->text(), c.isbn);
        EXPECT_EQ(f.Grid1()->item(i, 2)->text(), cnmarc ? QStringLiteral("张三") : QString());
        EXPECT_EQ(f.Grid1()->item(i, 3)->text(), cnmarc ? QStringLiteral("清华大学出版社") : QStringLiteral("Tsinghua"));
        EXPECT_TRUE(f.Grid1()->item(i, 4)->text().contains(QStringLiteral("$a ") + c.title));
        QSqlQuery q;
        ASSERT_TRUE(conn.exec(QStringLiteral("SELECT bookname, author, marc FROM book WHERE ISBN = ?"), {c.isbn}, &q));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.title);
        EXPECT_EQ(q.value(1).toString(), cnmarc ? QStringLiteral("张三") : QString());
        EXPECT_TRUE(q.value(2).toString().contains(QStringLiteral("$a ") + c.title));
    }

    const QString out = dir.filePath(QStringLiteral("out.iso"));
    saveAndExportAll(f, out);
    QFile exported(out);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray file = exported.readAll();
    qsizetype at = 0;
    for (const CharsetCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray written = marc::nextRecord(file, &at).toByteArray();
        const auto record = marc::readRecord(written);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->encoding(), c.written);
        // GBK as GB18030, its superset, reads it: a four-byte letter too.
        const auto charset = [](marc::Encoding e) {
            return e == marc::Encoding::Utf8 ? "UTF-8" : e == marc::Encoding::Gbk ? "GB18030" : "MARC-8";
        };
        QString original = marcdumpFields(c.bytes, charset(c.encoding)).join(u'\n');
        if (c.written != c.encoding) // a record with a letter GBK lacks declares UTF-8 in 100 $a
            original.replace(QStringLiteral("0120    ea"), QStringLiteral("50      ea"));
        EXPECT_EQ(marcdumpFields(written, charset(c.written)).join(u'\n').toStdString(), original.toStdString());
    }
}

// A record leaves RemoteDesk with every field it came with: CNMARC records
// of 20,000 bytes with three 300 notes and repeated 606 and 701, in GBK and
// in UTF-8 (100 $a "50", letters GBK lacks), and
// Zebra's MARC 21 examples with their 003, 005, 008, repeated 650, 700 and
// 710, LCCNs with their blanks and prices with their "$", each compared
// field by field with what yaz-marcdump reads of the original (001 is the
// export's own). The examples' last record is danMARC, whose 001 to 008
// hold subfields, which neither format gives a control field: the export
// refuses it, says so, and counts it in its end message.
TEST_F(SearchFormTest, ExportedRecordsKeepEveryFieldAsItCame)
{
    RecordingReporter reporter;
    const auto repeatedFields = [](const QString &title, bool utf8) {
        marc::Record cn = record(title, QStringLiteral("7-101-00009-8"), utf8);
        cn.fields.insert(1, marc::Field{"005", "20240301101500.0", "  ", {}});
        for (const char *note : {"第一个附注", "第二个附注", "第三个附注"})
            cn.addField("300", {{'a', cn.bytes(QString::fromUtf8(note) + QString(1500, QChar(0x6587)))}});
        for (const char *subject : {"文学史", "古代文学", "中国"})
            cn.addField("606", {{'a', cn.bytes(QString::fromUtf8(subject))}, {'x', cn.bytes(QStringLiteral("研究"))}},
                        "0 ");
        cn.addField("701", {{'a', cn.bytes(QStringLiteral("袁行霈"))}, {'4', cn.bytes(QStringLiteral("主编"))}}, " 0");
        cn.addField("701", {{'a', cn.bytes(QStringLiteral("罗宗强"))}, {'4', cn.bytes(QStringLiteral("编"))}}, " 0");
        return recordOfSize(cn, 20000);
    };
    const QByteArray cnmarc = repeatedFields(QStringLiteral("KV重复的字段"), false);
    const QByteArray utf8 = repeatedFields(QStringLiteral("KV重复的字段 Straße ς İ"), true);
    ASSERT_EQ(cnmarc.size(), 20000);
    ASSERT_EQ(utf8.size(), 20000);
    const QByteArray examples = TestZServer::zebraSampleRecords();
    QByteArray marc21; // the examples but the danMARC record
    qsizetype at = 0;
    for (QByteArrayView r = marc::nextRecord(examples, &at); !r.isEmpty(); r = marc::nextRecord(examples, &at)) {
        // The danMARC record's leader does not read as MARC 21's either.
        const auto parsed = marc::readRecord(r);
        if (parsed && !parsed->field("004"))
            marc21 += r.toByteArray();
    }
    ASSERT_EQ(marc21.count('\x1d'), 23);

    const struct {
        const char *what;
        QByteArray served;
        QByteArray exported; // the records the export writes, as the server holds them
        int field;           // the search form's field: 1 title (200 $a), 2 any text
        QString term;
        const char *charset;
        int refused;
    } cases[] = {
        {"CNMARC", cnmarc, cnmarc, 1, QStringLiteral("KV"), "GBK", 0},
        {"CNMARC in UTF-8", utf8, utf8, 1, QStringLiteral("KV"), "UTF-8", 0},
        {"MARC 21", examples, marc21, 2, QStringLiteral("22"), "MARC-8", 1}, // every leader holds "22"
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString original = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".iso"));
        QFile file(original);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.served);
        file.close();
        auto z = TestZServer::start(TestZServer::Kind::Fixtures, original);
        ASSERT_TRUE(z);
        addServer(QString::fromLatin1(c.what), TestZServer::fixtureDatabase(), z->host(), z->port());
        getMarcDate f;
        f.nodeClicked(node(f, f.TreeView1()->topLevelItemCount() - 1, 0));
        const int records = int(c.exported.count('\x1d'));
        search(f, c.field, c.term, QString());
        ASSERT_EQ(recordRows(f.Grid1()), records + c.refused) << fakeUi().lastText().toStdString();

        const QString out = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral("-out.iso"));
        reporter.told.clear();
        saveAndExportAll(f, out);
        ASSERT_EQ(fakeUi().messages.back().text.section(u'\n', 0, 0),
                  QStringLiteral("%1条机读数据成功保存到文件\r").arg(records))
            << fakeUi().texts().join(u'|').toStdString();
        EXPECT_EQ(fakeUi().messages.back().text.section(u'\n', 2, 2),
                  c.refused ? QStringLiteral("%1条记录不能转换为ISO 2709记录，没有保存。\r").arg(c.refused)
                            : QStringLiteral("是否查看该文件？"));
        ASSERT_EQ(reporter.told.size(), c.refused);
        if (c.refused)
            EXPECT_TRUE(reporter.told[0].contains(QStringLiteral("控制字段001带有子字段"))) << reporter.told[0].toStdString();
        QFile exported(out);
        ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
        const QStringList expected = marcdumpFields(c.exported, c.charset);
        const QStringList written = marcdumpFields(exported.readAll(), c.charset);
        EXPECT_GT(expected.size(), records * 8);
        EXPECT_EQ(written.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
}

// Each kind of answer a server gives, as the grid shows it and the save
// stores it: a CNMARC record by CNMARC's tags, a MARC 21 record (yaz-ztest
// answers a request for UNIMARC with USMARC) by MARC 21's, never the LCCN
// as its ISBN; and Zebra's diagnostic 238 in place of each record, shown on
// its row and once in a message, neither viewed nor saved, and the save
// says why.
TEST_F(SearchFormTest, RowsReadEachAnswerByItsFormat)
{
    auto fixtures = TestZServer::start(TestZServer::Kind::Fixtures);
    auto ztest = TestZServer::start(TestZServer::Kind::YazZtest);
    auto zebra = TestZServer::start(TestZServer::Kind::Zebra);
    ASSERT_TRUE(fixtures && ztest && zebra);
    addServer(QStringLiteral("cn"), TestZServer::fixtureDatabase(), fixtures->host(), fixtures->port());
    addServer(QStringLiteral("ztest"), QStringLiteral("Default"), ztest->host(), ztest->port());
    addServer(QStringLiteral("zebra"), QStringLiteral("Default"), zebra->host(), zebra->port());
    const QString diagnostic = QStringLiteral("服务器未给出记录：238 Record not available in requested syntax");
    const struct {
        const char *what;
        int server;
        QString term;
        QString caption;
        QStringList firstRow; // title, ISBN, statement of responsibility, publisher
        bool record;          // the row holds a record
        QStringList told;     // after the search
        QString saved;
        int stored;
    } cases[] = {
        {"CNMARC", 0, QStringLiteral("中国古代文学史"), QStringLiteral("本次查询命中的记录数：1条"),
         {QStringLiteral("中国古代文学史"), QStringLiteral("7-101-00001-3"), QStringLiteral("袁行霈主编"),
          QStringLiteral("中华书局")},
         true, {}, QStringLiteral("成功保存了  1  条记录！"), 1},
        {"MARC 21", 1, QStringLiteral("1"), QStringLiteral("本次查询命中的记录数：1条"),
         {QStringLiteral("How to program a computer"), QString(), QStringLiteral("Jack Collins"), QString()}, true, {},
         QStringLiteral("成功保存了  1  条记录！"), 1},
        {"diagnostic 238", 2, QStringLiteral("computer"), QStringLiteral("本次查询命中的记录数：9条"),
         {diagnostic, QString(), QString(), QString()}, false,
         {QStringLiteral("服务器没有给出其中9条记录：\r\n238 Record not available in requested syntax（9条）\r\n"
                         "该服务器不能以所要求的UNIMARC格式给出这些记录。")},
         QStringLiteral("成功保存了  0  条记录！\r\n9条没有保存：服务器没有给出这些记录。"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            Connection conn;
            ASSERT_TRUE(openLocalStoreFile(conn));
            ASSERT_TRUE(BookStore(conn).clear());
        }
        getMarcDate f;
        f.nodeClicked(node(f, c.server, 0));
        fakeUi().reset();
        search(f, 1, c.term, QString());
        EXPECT_EQ(fakeUi().texts(), c.told);
        EXPECT_EQ(f.Frame1()->title(), c.caption);
        const QStringList row = recordGridRow(f.Grid1(), 0);
        EXPECT_EQ(row.mid(0, 4), c.firstRow);
        EXPECT_EQ(row[4].isEmpty(), !c.record);
        EXPECT_EQ(f.Grid1()->item(0, 0)->foreground().color() == Qt::red, !c.record);
        for (int r = 0; r < f.Grid1()->rowCount(); ++r)
            EXPECT_EQ(recordGridRow(f.Grid1(), r)[0].isEmpty(), false) << r;

        fakeUi().reset();
        f.Grid1()->setCurrentCell(0, 0);
        f.showCurrentRecord(false);
        EXPECT_EQ(fakeUi().dialogsShown.size(), c.record ? 1u : 0u);
        fakeUi().reset();
        f.saveClicked();
        EXPECT_EQ(fakeUi().lastText(), c.saved);
        EXPECT_EQ(countRows(QStringLiteral("book")), c.stored);
        if (c.stored) {
            Connection conn;
            ASSERT_TRUE(openLocalStoreFile(conn));
            EXPECT_EQ(conn.scalar(QStringLiteral("SELECT ISBN FROM book")).toString(), c.firstRow[1]);
            EXPECT_EQ(conn.scalar(QStringLiteral("SELECT author FROM book")).toString(), c.firstRow[2]);
        }
    }
}
