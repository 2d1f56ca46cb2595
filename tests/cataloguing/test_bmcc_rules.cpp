// The local look-up before cataloguing and the fills it hands to the
// title-and-copies form, on both databases.
#include "cataloguing/copycat/copycatsettings.h"
#include "cataloguing/copycat/precataloguesearch.h"
#include "cataloguing/copycat/titleformfill.h"
#include "common/database.h"
#include "common/settings.h"
#include "support/dbtest.h"

using namespace korvel;
using korvel::test::DbTest;

namespace {

class BmccRules : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Title 7: two live copies (the first by barcode costs 25) and a lost
        // one that sorts before them.
        exec(QStringLiteral(
            "INSERT INTO zsk (zskid, cataman, bookname, classcode, zch, author, authorcode, isbn, pubplace,"
            " pubdate, ztc, books, endnote, catatime, edition, publisher, pages, appendix, booksauthor,"
            " docclass, lagclass, measure, fzqfh, bookcount)"
            " VALUES (7, '张三', '红楼梦', 'I242', 12, '曹雪芹', 'C123', '7-5062-1234-X', '北京', '2001.5',"
            " '小说', '名著丛书', '附注', '2023-05-06', '2版', '人民文学', 256, '光盘', '编委会',"
            " '图书', '中文', '20cm', '：2', 2)"));
        exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookplace, bookstatus) VALUES"
                            " (7, 'A0', 10, '书库', '丢失'), (7, 'A1', 25, '书库', '库本'),"
                            " (7, 'A2', 30, '书库', '借出')"));
        // Title 3: no live copy; an apostrophe in its title; Nulls.
        exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, isbn) VALUES (3, 'Tom''s 红楼', '7-5062-0000-1')"));
        exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus) VALUES (3, 'B1', 12, '注销')"));
        // The copy store: a lower id than the catalogue's titles.
        exec(QStringLiteral("INSERT INTO taolutable (zskid, bookname, author, isbn, classcode, measure, price)"
                            " VALUES (2, '红楼梦新证', '周汝昌', '7-5062-1234-X', 'I207', '26cm', 18.5)"));
    }
};

} // namespace

TEST_P(BmccRules, SearchFindsCatalogueBeforeCopyStore)
{
    Connection conn = connect();
    PreCatalogueSearch search(conn);
    struct Case {
        PreCatalogueSearch::By by;
        QString text;
        bool store;
        QStringList expected; // place:id
    };
    const QList<Case> cases{
        {PreCatalogueSearch::By::Isbn, QStringLiteral("7-5062-1234-X"), false, {QStringLiteral("总书库:7")}},
        {PreCatalogueSearch::By::Isbn, QStringLiteral("7-5062-1234-x"), true,
         {QStringLiteral("总书库:7"), QStringLiteral("套录库:2")}},
        {PreCatalogueSearch::By::Isbn, QStringLiteral("7-5062-1234"), true, {}},
        {PreCatalogueSearch::By::Title, QStringLiteral("红楼"), true,
         {QStringLiteral("总书库:3"), QStringLiteral("总书库:7"), QStringLiteral("套录库:2")}},
        {PreCatalogueSearch::By::Title, QStringLiteral("tom's"), false, {QStringLiteral("总书库:3")}},
        {PreCatalogueSearch::By::Title, QStringLiteral("红%新"), true, {QStringLiteral("套录库:2")}},
        {PreCatalogueSearch::By::Title, QStringLiteral("') OR 1=1 --"), true, {}},
    };
    for (const Case &c : cases) {
        QList<CatalogueHit> hits;
        ASSERT_TRUE(search.search(c.by, c.text, c.store, &hits)) << qPrintable(search.errorText());
        QStringList got;
        for (const CatalogueHit &h : hits)
            got << h.place + QLatin1Char(':') + QString::number(h.id);
        EXPECT_EQ(got, c.expected) << qPrintable(c.text);
    }
    QList<CatalogueHit> hits;
    ASSERT_TRUE(search.search(PreCatalogueSearch::By::Isbn, QStringLiteral("7-5062-1234-X"), true, &hits));
    EXPECT_EQ(hits[1].source, HitSource::CopyStore);
    EXPECT_EQ(hits[1].title, QStringLiteral("红楼梦新证"));
}

// Hits come a batch at a time, the catalogue's before the copy store's,
// each by id: batches that end inside either part and across the two give
// every hit once, in that order.
TEST_P(BmccRules, BatchesKeepTheOrderAcrossCatalogueAndCopyStore)
{
    const int k = PreCatalogueSearch::kBatch;
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO zsk (zskid, bookname) SELECT i, 'Atlas ' || CAST(i AS VARCHAR(12)) FROM n")
             .arg(99 + k + 3));
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO taolutable (zskid, bookname) SELECT i, 'atlas ' || CAST(i AS VARCHAR(12)) FROM n")
             .arg(9 + k));
    QStringList expected;
    for (int i = 100; i < 100 + k + 3; ++i)
        expected << QStringLiteral("总书库:%1").arg(i);
    for (int i = 10; i < 10 + k; ++i)
        expected << QStringLiteral("套录库:%1").arg(i);
    Connection conn = connect();
    PreCatalogueSearch search(conn);
    for (const char *text : {"atlas", "a"}) {
        QList<CatalogueHit> hits;
        ASSERT_TRUE(search.search(PreCatalogueSearch::By::Title, QLatin1String(text), true, &hits))
            << qPrintable(search.errorText());
        QStringList got;
        for (const CatalogueHit &h : hits)
            if (h.title.startsWith(QLatin1String("Atlas"), Qt::CaseInsensitive))
                got << h.place + QLatin1Char(':') + QString::number(h.id);
        EXPECT_EQ(got, expected) << text;
    }
    // One batch ending just before the copy store, the next starting in it.
    QList<CatalogueHit> first, next;
    ASSERT_TRUE(search.searchAfter(PreCatalogueSearch::By::Title, QStringLiteral("atlas"), true, nullptr, k + 3, &first));
    ASSERT_EQ(first.size(), k + 3);
    ASSERT_TRUE(search.searchAfter(PreCatalogueSearch::By::Title, QStringLiteral("atlas"), true, &first.last(), 2, &next));
    ASSERT_EQ(next.size(), 2);
    EXPECT_EQ(next[0].source, HitSource::CopyStore);
    EXPECT_EQ(next[0].id, 10);
}

TEST_P(BmccRules, TitleDetailListsEveryColumn)
{
    Connection conn = connect();
    PreCatalogueSearch search(conn);
    const QStringList lines = search.titleDetailText(7).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], QStringLiteral("书    名:红楼梦"));
    EXPECT_EQ(lines[5], QStringLiteral("入库日期:2023-05-06"));
    EXPECT_EQ(lines[12], QStringLiteral("页    数:256"));
    EXPECT_EQ(lines[14], QStringLiteral("语    种:中文"));
    // Null values leave caption and colon.
    const QStringList sparse = search.titleDetailText(3).split(QStringLiteral("\r\n"));
    ASSERT_EQ(sparse.size(), 15);
    EXPECT_EQ(sparse[1], QStringLiteral("作    者:"));
    EXPECT_EQ(search.titleDetailText(99), QString());
}

TEST_P(BmccRules, CopiesAndVolumeTakeTheTitleWithItsFirstLiveCopy)
{
    Connection conn = connect();
    TitleFormFiller filler(conn);
    TitleFormFill c;
    ASSERT_EQ(filler.forCopies(7, &c), TitleFormFiller::Result::Filled) << qPrintable(filler.errorText());
    EXPECT_EQ(c.doStatus, QStringLiteral("C"));
    EXPECT_EQ(c.nowZskid, 7);
    EXPECT_EQ(c.fields[0], QStringLiteral("7"));
    EXPECT_EQ(c.fields[1], QStringLiteral("张三"));
    EXPECT_EQ(c.fields[4], QStringLiteral("12"));
    EXPECT_EQ(c.fields[6], QStringLiteral("C123"));
    EXPECT_EQ(c.fields[12], QStringLiteral("附注"));
    EXPECT_EQ(c.fields[13], QStringLiteral("2023-05-06"));
    EXPECT_EQ(c.fields[16], QStringLiteral("256"));
    EXPECT_EQ(c.fields[19], QStringLiteral("25"));
    EXPECT_EQ(c.fields[20], QStringLiteral("1"));
    EXPECT_EQ(c.combos[0], QStringLiteral("图书"));
    EXPECT_EQ(c.combos[1], QStringLiteral("中文"));
    EXPECT_EQ(c.combos[2], QStringLiteral("20cm"));
    ASSERT_TRUE(c.mark);
    EXPECT_EQ(c.mark->toString(), QStringLiteral("：2"));

    TitleFormFill w;
    ASSERT_EQ(filler.forVolume(7, QStringLiteral("李四"), &w), TitleFormFiller::Result::Filled);
    EXPECT_EQ(w.doStatus, QStringLiteral("W"));
    EXPECT_EQ(w.nowZskid, 0);
    EXPECT_EQ(w.fields[0], QStringLiteral("New"));
    EXPECT_EQ(w.fields[1], QStringLiteral("李四"));
    EXPECT_EQ(w.fields[4], QStringLiteral("12"));
    EXPECT_EQ(w.fields[13], QStringLiteral("2023-05-06"));

    // Every copy lost or written off: the title still serves, without a price.
    TitleFormFill bare;
    ASSERT_EQ(filler.forCopies(3, &bare), TitleFormFiller::Result::Filled);
    EXPECT_EQ(bare.fields[2], QStringLiteral("Tom's 红楼"));
    EXPECT_EQ(bare.fields[19], QString());
    EXPECT_EQ(bare.nowZskid, 3);

    EXPECT_EQ(filler.forCopies(99, &bare), TitleFormFiller::Result::NotFound);
    EXPECT_EQ(filler.forVolume(99, QString(), &bare), TitleFormFiller::Result::NotFound);
}

TEST_P(BmccRules, CopiedTitleLeavesCallNumberPartsEmpty)
{
    Connection conn = connect();
    TitleFormFiller filler(conn);
    const QDate day(2024, 2, 29);
    TitleFormFill z;
    ASSERT_EQ(filler.fromLocal(0, 7, QStringLiteral("李四"), day, &z), TitleFormFiller::Result::Filled);
    EXPECT_EQ(z.doStatus, QStringLiteral("N"));
    EXPECT_FALSE(z.nowZskid);
    EXPECT_FALSE(z.mark);
    EXPECT_TRUE(z.clearMarkText);
    const QMap<int, QString> expected{
        {0, QStringLiteral("New")}, {1, QStringLiteral("李四")}, {2, QStringLiteral("红楼梦")},
        {3, QStringLiteral("I242")}, {4, QString()}, {5, QStringLiteral("曹雪芹")}, {6, QString()},
        {7, QStringLiteral("7-5062-1234-X")}, {12, QString()}, {13, QStringLiteral("2024-02-29")},
        {16, QStringLiteral("256")}, {18, QStringLiteral("编委会")}, {19, QStringLiteral("25")},
        {20, QStringLiteral("1")}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(z.fields.value(it.key(), QStringLiteral("<unset>")), it.value()) << it.key();
    EXPECT_EQ(z.combos[1], QString());
    EXPECT_FALSE(z.combos.contains(3));

    TitleFormFill s;
    ASSERT_EQ(filler.fromLocal(1, 2, QStringLiteral("李四"), day, &s), TitleFormFiller::Result::Filled);
    EXPECT_EQ(s.fields[2], QStringLiteral("红楼梦新证"));
    EXPECT_EQ(s.fields[5], QStringLiteral("周汝昌"));
    EXPECT_EQ(s.fields[19], QStringLiteral("18.5"));
    EXPECT_EQ(s.combos[0], QString()); // no document type in the store row
    EXPECT_EQ(s.combos[2], QStringLiteral("26cm"));

    TitleFormFill none;
    ASSERT_EQ(filler.fromLocal(0, 3, QString(), day, &none), TitleFormFiller::Result::Filled);
    EXPECT_EQ(none.fields[19], QString());
    EXPECT_EQ(filler.fromLocal(1, 99, QString(), day, &none), TitleFormFiller::Result::NotFound);
}

KORVEL_DB_TESTS(BmccRules);

TEST(BmccFill, BlankPutsTheSearchTextWhereItWasSearched)
{
    const QDate day(2024, 1, 2);
    const TitleFormFill byIsbn = TitleFormFiller::blank(false, QStringLiteral("7-5062-1234-X"),
                                                        QStringLiteral("op"), day);
    EXPECT_EQ(byIsbn.fields[7], QStringLiteral("7-5062-1234-X"));
    EXPECT_EQ(byIsbn.fields[2], QString());
    EXPECT_EQ(byIsbn.fields[0], QStringLiteral("New"));
    EXPECT_EQ(byIsbn.fields[13], QStringLiteral("2024-01-02"));
    EXPECT_EQ(byIsbn.fields[20], QStringLiteral("1"));
    EXPECT_EQ(byIsbn.combos.size(), 4);
    const TitleFormFill byTitle = TitleFormFiller::blank(true, QStringLiteral("红楼"), QStringLiteral("op"), day);
    EXPECT_EQ(byTitle.fields[2], QStringLiteral("红楼"));
    EXPECT_EQ(byTitle.fields[7], QString());
    EXPECT_EQ(byTitle.doStatus, QStringLiteral("N"));
}

TEST(BmccFill, PriceShowsItsShortestForm)
{
    const QList<std::pair<QVariant, QString>> cases{
        {QVariant(25), QStringLiteral("25")},         {QVariant(QStringLiteral("25.00")), QStringLiteral("25")},
        {QVariant(12.5), QStringLiteral("12.5")},     {QVariant(QStringLiteral("0.05")), QStringLiteral("0.05")},
        {QVariant(0), QStringLiteral("0")},           {QVariant(QMetaType(QMetaType::Double)), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TitleFormFiller::priceText(c.first), c.second) << qPrintable(c.first.toString());
}

TEST(BmccSettings, DefaultServerKeepsItsPasswordProtected)
{
    for (const char *key : {"ServerName", "ServerDate", "ServerIp", "ServerSort", "ServerUser", "ServerLogin"})
        saveSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"), QString::fromLatin1(key), QString());
    RemoteServer s{QStringLiteral("国图"), QStringLiteral("UCS01"), QStringLiteral("z.example.org"),
                   QStringLiteral("210"), QStringLiteral("public"), QStringLiteral("s3cret")};
    ASSERT_TRUE(copycatsettings::saveDefaultServer(s));
    const QString stored = getSetting(QStringLiteral("vuzoravo"), QStringLiteral("Setting"),
                                      QStringLiteral("ServerLogin"));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("s3cret")));
    const RemoteServer back = copycatsettings::defaultServer();
    EXPECT_EQ(back.name, s.name);
    EXPECT_EQ(back.database, s.database);
    EXPECT_EQ(back.host, s.host);
    EXPECT_EQ(back.port, s.port);
    EXPECT_EQ(back.user, s.user);
    EXPECT_EQ(back.password, QStringLiteral("s3cret"));
    EXPECT_TRUE(back.isChosen());
}
