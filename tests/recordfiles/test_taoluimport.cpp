// Storing records in the copy-cataloguing store, on both databases.
#include "recordfixture.h"
#include "recordfiles/recordlist.h"
#include "recordfiles/taoluimport.h"
#include "common/marc/marcfilereader.h"
#include "common/marc/iso2709.h"
#include "support/charsetcases.h"
#include "support/dbtest.h"
#include "support/zservers.h"

#include <QBuffer>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace korvel;
using namespace korvel::recordfiles;
using korvel::test::cnmarc;
using korvel::test::field;
using korvel::test::sub;

namespace {

class TaoluImportTest : public korvel::test::DbTest {};

QString sixty()
{
    QString s;
    for (int i = 0; i < 60; ++i)
        s += QChar(0x4E00 + i);
    return s;
}

} // namespace

TEST(TaoluRow, MapsFieldsToColumns)
{
    const QByteArray rec = cnmarc(
        QStringLiteral("标题"),
        {field("010", {sub('a', QStringLiteral("978-7-111-12345-6")), sub('d', QStringLiteral("CNY25.80"))}),
         field("101", {sub('a', QString()), sub('a', QStringLiteral("chi"))}),
         field("200", {sub('a', QStringLiteral("不取")), sub('f', QStringLiteral("O'Brien"))}),
         field("210", {sub('a', QStringLiteral("北京")), sub('c', QStringLiteral("出版社")), sub('d', QStringLiteral("2001"))}),
         field("215", {sub('a', QStringLiteral("xii, 350页")), sub('d', QStringLiteral("26cm")), sub('e', QStringLiteral("光盘"))}),
         field("606", {sub('a', QString()), sub('a', QStringLiteral("计算机"))}),
         field("690", {sub('a', QStringLiteral("TP393"))})},
        'a');
    const auto row = taoluRowOf(rec);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->isbn, QStringLiteral("978-7-111-12345-6")); // whole, not cut at 13
    EXPECT_EQ(row->price, Money::fromFen(2580));
    EXPECT_EQ(row->lagclass, QString()); // only each 101's first $a counts
    EXPECT_EQ(row->ztc, QString());
    EXPECT_EQ(row->author, QStringLiteral("O'Brien"));
    EXPECT_EQ(row->bookname, QStringLiteral("不取")); // the first non-empty 200 $a in directory order
    EXPECT_EQ(row->pubplace, QStringLiteral("北京"));
    EXPECT_EQ(row->publisher, QStringLiteral("出版社"));
    EXPECT_EQ(row->pubdate, QStringLiteral("2001"));
    EXPECT_EQ(row->pages, 350);
    EXPECT_EQ(row->measure, QStringLiteral("26cm"));
    EXPECT_EQ(row->appendix, QStringLiteral("光盘"));
    EXPECT_EQ(row->classcode, QStringLiteral("TP393"));
    EXPECT_EQ(row->docclass, QStringLiteral("文字资料印刷品"));
    EXPECT_EQ(row->marc, marc::fromGbk(rec));
    EXPECT_EQ(marc::toGbk(row->marc), rec);

    struct Case {
        QString pages215, price010;
        int pages;
        qint64 fen;
    } cases[] = {
        {QStringLiteral("40000页"), QStringLiteral("12"), 0, 1200},
        {QStringLiteral("页"), QStringLiteral("无"), 0, 0},
        {QStringLiteral("12页"), QStringLiteral("25.8元"), 12, 2580},
        {QStringLiteral("1页"), QStringLiteral("9.999"), 1, 999},
        {QStringLiteral("1页"), QStringLiteral("99999999999999999999"), 1, 0},
    };
    for (const Case &k : cases) {
        const auto r = taoluRowOf(cnmarc(QStringLiteral("t"), {field("215", {sub('a', k.pages215)}),
                                                               field("010", {sub('d', k.price010)})}, 'h'));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->pages, k.pages) << k.pages215.toStdString();
        EXPECT_EQ(r->price.fen(), k.fen) << k.price010.toStdString();
        EXPECT_EQ(r->docclass, QString());
    }
    EXPECT_EQ(taoluRowOf(cnmarc(sixty()))->bookname, sixty().left(50));
}

TEST_P(TaoluImportTest, StoresOneRowPerRecordWithBoundValues)
{
    Connection conn = connect();
    TaoluStore store(conn);
    EXPECT_EQ(store.importRecord(QByteArray()), TaoluStore::Outcome::Empty);
    QByteArray bad = cnmarc(QStringLiteral("x"));
    bad.insert(24, 'x'); // 25-character directory
    EXPECT_EQ(store.importRecord(bad), TaoluStore::Outcome::BadDirectory);

    const QByteArray rec = cnmarc(sixty(), {field("010", {sub('a', QStringLiteral("7-111-12345-X")),
                                                          sub('d', QStringLiteral("CNY25.80"))}),
                                            field("200", {sub('f', QStringLiteral("O'Brien"))})});
    EXPECT_EQ(store.importRecord(rec), TaoluStore::Outcome::Stored);
    EXPECT_EQ(store.importRecord(rec), TaoluStore::Outcome::Stored);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taoluTable")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT zskid) FROM taoluTable")).toInt(), 2);
    QSqlQuery q;
    ASSERT_TRUE(conn.exec(QStringLiteral("SELECT bookname, author, isbn, price, docclass, marc, pages FROM taoluTable"),
                          {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), sixty().left(50));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("7-111-12345-X"));
    EXPECT_EQ(Money::fromDecimalVariant(q.value(3)), Money::fromFen(2580));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("文字资料印刷品"));
    EXPECT_EQ(marc::toGbk(q.value(5).toString()), rec);
    EXPECT_EQ(q.value(6).toInt(), 0);
}

TEST_P(TaoluImportTest, RunCountsStoredRecordsAndListsFailures)
{
    RecordList list;
    list.row(0) = {QStringLiteral("1"), QStringLiteral("甲"), cnmarc(QStringLiteral("甲"))};
    QByteArray bad = cnmarc(QStringLiteral("乙"));
    bad.insert(24, 'x');
    list.row(1) = {QStringLiteral("2"), QStringLiteral("乙"), bad};
    list.row(2) = {QStringLiteral("3"), QStringLiteral("丙"), cnmarc(QStringLiteral("丙"))};
    Connection conn = connect();
    ImportRun run(list, 3, conn);
    QStringList counts, percents;
    while (!run.finished()) {
        run.step();
        counts << QString::number(run.stored());
        percents << run.percent();
    }
    EXPECT_EQ(counts, QStringList({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(percents, QStringList({QStringLiteral("33.33%"), QStringLiteral("66.67%"), QStringLiteral("100.00%")}));
    ASSERT_EQ(run.failures().size(), 1);
    EXPECT_EQ(run.failures()[0].number, QStringLiteral("2"));
    EXPECT_TRUE(run.failureReport().contains(QStringLiteral("乙")));
    EXPECT_TRUE(run.failureReport().contains(QStringLiteral("地址目次区")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taoluTable")).toInt(), 2);
}

KORVEL_DB_TESTS(TaoluImportTest);

TEST_P(TaoluImportTest, AFailedInsertKeepsTheEarlierRecordsOfItsBatch)
{
    // The database refuses the title "拒收".
    if (backend() == Backend::SQLite) {
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON taoluTable WHEN NEW.bookname = '拒收' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        exec(QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.bookname = '拒收' THEN "
                            "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON taoluTable FOR EACH ROW EXECUTE FUNCTION refuse()"));
    }
    RecordList list;
    const int n = ImportRun::kBatch + 10;
    list.ensureRows(n);
    for (int i = 0; i < n; ++i) {
        const QString title = i == 5 || i == ImportRun::kBatch + 3 ? QStringLiteral("拒收") : QStringLiteral("书%1").arg(i);
        list.row(i) = {QString::number(i + 1), title, cnmarc(title)};
    }
    Connection conn = connect();
    {
        ImportRun run(list, n, conn);
        while (!run.finished())
            run.step();
        EXPECT_EQ(run.stored(), n - 2);
        ASSERT_EQ(run.failures().size(), 2);
        EXPECT_EQ(run.failures()[0].number, QStringLiteral("6"));
        EXPECT_TRUE(run.failures()[0].reason.contains(QStringLiteral("refused")));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taoluTable")).toInt(), n - 2);

    // A stop after a few records keeps them.
    exec(QStringLiteral("DELETE FROM taoluTable"));
    {
        ImportRun run(list, n, conn);
        for (int i = 0; i < 3; ++i)
            run.step();
        run.finish();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taoluTable")).toInt(), 3);
    }
}

namespace {

// A GBK record file that yaz-marcdump writes from MARCXML.
QByteArray yazFileFromMarcXml(const QString &xml)
{
    const QString yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    EXPECT_FALSE(yaz.isEmpty()) << "yaz-marcdump (package yaz) is not installed";
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(xml.toUtf8());
    file.close();
    QProcess p;
    p.start(yaz, {QStringLiteral("-i"), QStringLiteral("marcxml"), QStringLiteral("-o"), QStringLiteral("marc"),
                  QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("GBK"),
                  file.fileName()});
    EXPECT_TRUE(p.waitForFinished(30000));
    return p.readAllStandardOutput();
}

QString marcXmlRecord(const QString &isbn, const QString &title, const QString &author)
{
    return QStringLiteral(
               "<record xmlns=\"http://www.loc.gov/MARC21/slim\"><leader>00000nam0 2200000   450 </leader>"
               "<datafield tag=\"010\" ind1=\" \" ind2=\" \"><subfield code=\"a\">%1</subfield>"
               "<subfield code=\"d\">CNY38.50</subfield></datafield>"
               "<datafield tag=\"200\" ind1=\"1\" ind2=\" \"><subfield code=\"a\">%2</subfield>"
               "<subfield code=\"f\">%3</subfield></datafield></record>")
        .arg(isbn, title, author);
}

} // namespace

TEST_P(TaoluImportTest, ImportsAFileThatYazWroteAndFindsItsRecords)
{
    const QByteArray file = yazFileFromMarcXml(
        QStringLiteral("<collection xmlns=\"http://www.loc.gov/MARC21/slim\">") +
        marcXmlRecord(QStringLiteral("978-7-302-02368-5"), QStringLiteral("数据结构"), QStringLiteral("O&apos;Brien")) +
        marcXmlRecord(QStringLiteral("7-111-07528-X"), QStringLiteral("计算机网络教程"), QStringLiteral("谢希仁")) +
        QStringLiteral("</collection>"));
    QByteArray copy = file;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    marc::MarcFileReader reader(&buffer);
    Connection conn = connect();
    TaoluStore store(conn);
    int n = 0;
    for (QByteArrayView r; reader.next(&r) == marc::MarcFileReader::Cut::Record; ++n)
        EXPECT_EQ(store.importRecord(r), TaoluStore::Outcome::Stored);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookname FROM taoluTable WHERE UPPER(isbn) = UPPER(?)"),
                     {QStringLiteral("978-7-302-02368-5")})
                  .toString(),
              QStringLiteral("数据结构"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT author FROM taoluTable WHERE bookname LIKE ?"), {QStringLiteral("%数据%")})
                  .toString(),
              QStringLiteral("O'Brien"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT isbn FROM taoluTable WHERE bookname = ?"), {QStringLiteral("计算机网络教程")})
                  .toString(),
              QStringLiteral("7-111-07528-X"));
}

// Every way a record declares its character set, read from a record file and
// stored: the list's title and the store's columns hold the title read in
// the set declared, and the stored record gives back its bytes. The list
// reads a MARC 21 record's title by MARC 21's tags (245 $a); the store,
// whose columns are CNMARC's, refuses it and says so.
TEST_P(TaoluImportTest, EachCharsetDeclarationIsListedAndStoredInItsSet)
{
    const QList<korvel::test::CharsetCase> &cases = korvel::test::charsetCases();
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(korvel::test::charsetCaseFile());
    file.close();
    RecordList list;
    const ReadOutcome read = readRecordFile(file.fileName(), list, 0, 0, {}, {});
    ASSERT_EQ(read.lastListed, cases.size());
    Connection conn = connect();
    ImportRun run(list, int(cases.size()), conn);
    while (!run.finished())
        run.step();
    QStringList refused;
    for (int i = 0; i < cases.size(); ++i)
        if (cases[i].format == marc::Format::Marc21)
            refused << QStringLiteral("第%1条记录【%2】导入失败：这是MARC 21格式的记录，套录库只收CNMARC记录，没有导入\r\n")
                           .arg(i + 1)
                           .arg(cases[i].title);
    EXPECT_EQ(run.failureReport(), refused.join(QString()));
    ASSERT_EQ(run.stored(), cases.size() - refused.size());
    QSqlQuery q;
    ASSERT_TRUE(conn.exec(QStringLiteral("SELECT bookname, author, publisher, marc FROM taoluTable ORDER BY zskid"),
                          {}, &q));
    for (int i = 0; i < cases.size(); ++i) {
        const korvel::test::CharsetCase &c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.row(i).title, c.title);
        if (c.format == marc::Format::Marc21)
            continue;
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.title);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("张三"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("清华大学出版社"));
        EXPECT_EQ(marc::recordBytesOfText(q.value(3).toString()), c.bytes);
    }
    EXPECT_FALSE(q.next());
}

// Zebra's MARC 21 examples as a record file: each listed under its title,
// none stored with its LCCN (010) as the ISBN or its abbreviated title (210)
// as the place of publication.
TEST_P(TaoluImportTest, Marc21FileIsListedByItsTitlesAndNotStored)
{
    // The examples' file ends in two stray record terminators, left out.
    const QByteArray examples = korvel::test::TestZServer::zebraSampleRecords();
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    qsizetype at = 0;
    for (QByteArrayView r = marc::nextRecord(examples, &at); !r.isEmpty(); r = marc::nextRecord(examples, &at))
        if (marc::readRecord(r))
            file.write(r.toByteArray());
    file.close();
    RecordList list;
    const ReadOutcome read = readRecordFile(file.fileName(), list, 0, 0, {}, {});
    ASSERT_EQ(read.lastListed, 24);
    EXPECT_EQ(list.row(3).title, QStringLiteral("The Computer Bible /"));
    for (int i = 0; i < read.lastListed; ++i)
        EXPECT_FALSE(list.row(i).title.isEmpty()) << i;
    Connection conn = connect();
    ImportRun run(list, read.lastListed, conn);
    while (!run.finished())
        run.step();
    EXPECT_EQ(run.stored(), 0);
    ASSERT_EQ(run.failures().size(), 24);
    EXPECT_EQ(run.failures()[3].title, QStringLiteral("The Computer Bible /"));
    EXPECT_TRUE(run.failures()[3].reason.contains(QStringLiteral("MARC 21")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taoluTable")).toInt(), 0);
}
