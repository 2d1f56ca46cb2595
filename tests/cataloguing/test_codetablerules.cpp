// The rules behind the cataloguing code tables and the publisher list:
// duplicate tests, ids from the insert, deletes by id in one transaction,
// change detection and the partial update of a publisher.
#include "cataloguing/codetables/codetablepages.h"
#include "cataloguing/codetables/publishers.h"
#include "common/isbn.h"
#include "support/blockdelete.h"
#include "support/dbtest.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

using namespace korvel;
using korvel::test::DbTest;

class CodeTableRulesTest : public DbTest {
protected:
    // Makes every delete of table's row whose column holds value fail.
    void blockDelete(const QString &table, const QString &column, const QString &value)
    {
        Connection c = connect();
        const QString error = korvel::test::blockDelete(c, table, column, value);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    int count(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

TEST_P(CodeTableRulesTest, EachPageAddsOnceAndListsItsColumnsInOrder)
{
    struct Case {
        int page;
        QStringList first, second; // fields in dialog order
        QString cells[2];          // list cells of `first` ("#" for the new id)
        QStringList sameFirstField; // another row sharing the first field only (two-field pages)
    };
    const Case cases[] = {
        {0, {" 图书 "}, {"期刊"}, {"#", "图书"}, {}},
        {1, {"TP3", "计算技术"}, {"I2", "中国文学"}, {"TP3", "计算技术"}, {"TP3", "计算机"}},
        {2, {"O'Neil", "W12"}, {"李", "L20"}, {"W12", "O'Neil"}, {"O'Neil", "W13"}},
        {3, {"三楼书库"}, {"二楼'书库"}, {"#", "三楼书库"}, {}},
    };
    Connection c = connect();
    CodeTablePages pages(c);
    for (const Case &k : cases) {
        const CodePage &p = CodeTablePages::page(k.page);
        SCOPED_TRACE(p.doType.toStdString());
        EXPECT_EQ(CodeTablePages::indexOf(p.doType.toLower()), k.page);
        CodeRow row;
        ASSERT_EQ(pages.add(k.page, k.first, &row), CodeTablePages::Outcome::Added) << pages.errorText().toStdString();
        // The id is the new row's, read back by its values.
        const QString byValue = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(p.idColumn, p.table, p.fieldColumns[0]);
        EXPECT_EQ(row.id, scalar(byValue, {k.first[0].trimmed()}).toInt());
        for (int col = 0; col < 2; ++col)
            EXPECT_EQ(row.cells[col], k.cells[col] == QLatin1String("#") ? QString::number(row.id) : k.cells[col]);

        CodeRow again;
        EXPECT_EQ(pages.add(k.page, k.first, &again), CodeTablePages::Outcome::Duplicate);
        ASSERT_EQ(pages.add(k.page, k.second, &again), CodeTablePages::Outcome::Added);
        if (!k.sameFirstField.isEmpty())
            EXPECT_EQ(pages.add(k.page, k.sameFirstField, &again), CodeTablePages::Outcome::Added);
        int empty = -1;
        QStringList blanks(p.fieldCount(), QStringLiteral(" "));
        EXPECT_EQ(pages.add(k.page, blanks, &again, &empty), CodeTablePages::Outcome::EmptyField);
        EXPECT_EQ(empty, 0);
        if (p.fieldCount() == 2) {
            EXPECT_EQ(pages.add(k.page, {QStringLiteral("X"), QString()}, &again, &empty),
                      CodeTablePages::Outcome::EmptyField);
            EXPECT_EQ(empty, 1);
        }

        QList<CodeRow> rows;
        ASSERT_TRUE(pages.list(k.page, &rows));
        ASSERT_EQ(rows.size(), k.sameFirstField.isEmpty() ? 2 : 3);
        // Ordered by the page's order column: the id, the class number, the author number.
        QStringList order;
        for (const CodeRow &r : rows)
            order << r.cells[0];
        QStringList sorted = order;
        if (p.order == p.idColumn)
            std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        else
            sorted.sort();
        EXPECT_EQ(order, sorted);
        EXPECT_EQ(count(p.table), rows.size());
    }
}

// The id handed back is the insert's own, also when a higher id stands already.
TEST_P(CodeTableRulesTest, NewIdsComeFromTheInsert)
{
    exec(QStringLiteral("INSERT INTO wxlx (wxlxid, docclass) VALUES (500, '古籍')"));
    exec(QStringLiteral("INSERT INTO cbk (cbkid, c_sbn, c_cbd, c_cbs) VALUES (900, '7-02', '北京', '人民文学')"));
    Connection c = connect();
    CodeTablePages pages(c);
    CodeRow row;
    ASSERT_EQ(pages.add(0, {QStringLiteral("图书")}, &row), CodeTablePages::Outcome::Added);
    EXPECT_EQ(row.id, scalar(QStringLiteral("SELECT wxlxid FROM wxlx WHERE docclass = '图书'")).toInt());
    EXPECT_EQ(row.cells[0], QString::number(row.id));
    Publishers publishers(c);
    const int id = publishers.add({QStringLiteral("7-5062"), QStringLiteral("北京"), QStringLiteral("某出版社")});
    EXPECT_GT(id, 0);
    EXPECT_EQ(id, scalar(QStringLiteral("SELECT cbkid FROM cbk WHERE c_sbn = '7-5062'")).toInt());
}

// A delete takes exactly the rows of the ids, never the others that share
// their class number or surname, and all of them or none.
TEST_P(CodeTableRulesTest, DeletesTakeTheirIdsAllOrNone)
{
    Connection c = connect();
    CodeTablePages pages(c);
    CodeRow tp3, tp3b, wang1, wang2;
    ASSERT_EQ(pages.add(1, {QStringLiteral("TP3"), QStringLiteral("计算技术")}, &tp3), CodeTablePages::Outcome::Added);
    ASSERT_EQ(pages.add(1, {QStringLiteral("TP3"), QStringLiteral("计算机")}, &tp3b), CodeTablePages::Outcome::Added);
    ASSERT_EQ(pages.add(2, {QStringLiteral("王"), QStringLiteral("W12")}, &wang1), CodeTablePages::Outcome::Added);
    ASSERT_EQ(pages.add(2, {QStringLiteral("王"), QStringLiteral("W13")}, &wang2), CodeTablePages::Outcome::Added);
    ASSERT_TRUE(pages.remove(1, {tp3.id}));
    ASSERT_TRUE(pages.remove(2, {wang2.id}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT classname FROM flh")).toString(), QStringLiteral("计算机"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT zzhm FROM zzh")).toString(), QStringLiteral("W12"));

    // A failing row in the middle: nothing is deleted.
    CodeRow a, b, kept;
    ASSERT_EQ(pages.add(1, {QStringLiteral("A1"), QStringLiteral("甲")}, &a), CodeTablePages::Outcome::Added);
    ASSERT_EQ(pages.add(1, {QStringLiteral("KEEP"), QStringLiteral("乙")}, &kept), CodeTablePages::Outcome::Added);
    ASSERT_EQ(pages.add(1, {QStringLiteral("B1"), QStringLiteral("丙")}, &b), CodeTablePages::Outcome::Added);
    blockDelete(QStringLiteral("flh"), QStringLiteral("classcode"), QStringLiteral("KEEP"));
    EXPECT_FALSE(pages.remove(1, {b.id, kept.id, a.id}));
    EXPECT_FALSE(pages.errorText().isEmpty());
    EXPECT_EQ(count(QStringLiteral("flh")), 4);
    ASSERT_TRUE(pages.remove(1, {b.id, a.id}));
    EXPECT_EQ(count(QStringLiteral("flh")), 2);

    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-01', '北京', 'KEEP'), ('7-02', '北京', '乙')"));
    blockDelete(QStringLiteral("cbk"), QStringLiteral("c_cbs"), QStringLiteral("KEEP"));
    Publishers publishers(c);
    const QList<int> ids{scalar(QStringLiteral("SELECT cbkid FROM cbk WHERE c_sbn = '7-02'")).toInt(),
                         scalar(QStringLiteral("SELECT cbkid FROM cbk WHERE c_sbn = '7-01'")).toInt()};
    EXPECT_FALSE(publishers.remove(ids));
    EXPECT_EQ(count(QStringLiteral("cbk")), 2);
    EXPECT_TRUE(publishers.remove({ids[0]}));
    EXPECT_EQ(count(QStringLiteral("cbk")), 1);
}

TEST_P(CodeTableRulesTest, PublisherCheckFindsEmptyFieldsDuplicatesAndChanges)
{
    Connection c = connect();
    Publishers publishers(c);
    const PublisherFields world{QStringLiteral("7-5062"), QStringLiteral("北京"), QStringLiteral("世界图书")};
    ASSERT_GT(publishers.add(world), 0);

    struct Case {
        PublisherFields fields;
        bool editing;
        Publishers::Check expected;
        int emptyField;
    };
    const Case cases[] = {
        {{"", "", ""}, false, Publishers::Check::EmptyField, 0},
        {{"7-5062", "", "某出版社"}, false, Publishers::Check::EmptyField, 1},
        {{"7-5062", "北京", ""}, true, Publishers::Check::EmptyField, 2},
        {world, false, Publishers::Check::Duplicate, -1},
        {{"7-5062", "北京", "世界图书出版公司"}, false, Publishers::Check::Ok, -1}, // same number, other name
        {world, true, Publishers::Check::Ok, -1},   // an edit without changes is not its own duplicate
        {{"7-5062", "上海", "世界图书"}, true, Publishers::Check::Ok, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.fields[0].toStdString() + "/" + k.fields[1].toStdString() + "/" + k.fields[2].toStdString());
        int empty = -1;
        EXPECT_EQ(publishers.check(k.fields, k.editing ? &world : nullptr, &empty), k.expected);
        EXPECT_EQ(empty, k.emptyField);
        EXPECT_EQ(Publishers::firstEmptyField(k.fields), k.emptyField);
    }
    // An edit into another existing row is a duplicate.
    const PublisherFields other{QStringLiteral("7-02"), QStringLiteral("北京"), QStringLiteral("人民文学")};
    EXPECT_EQ(publishers.check(world, &other, nullptr), Publishers::Check::Duplicate);

    EXPECT_EQ(Publishers::changedFields(world, world), QList<int>());
    EXPECT_EQ(Publishers::changedFields(world, {world[0], QStringLiteral("上海"), QStringLiteral("新名")}),
              (QList<int>{1, 2}));
}

// Only the changed columns are written: another desk's change to the
// others stays. An update that finds no row is a failure.
TEST_P(CodeTableRulesTest, PublisherUpdateSetsOnlyTheChangedColumns)
{
    Connection c = connect();
    Publishers publishers(c);
    const PublisherFields loaded{QStringLiteral("7-5062"), QStringLiteral("北京"), QStringLiteral("世界图书")};
    const int id = publishers.add(loaded);
    ASSERT_GT(id, 0);
    exec(QStringLiteral("UPDATE cbk SET c_cbd = '上海' WHERE cbkid = ?"), {id});

    ASSERT_TRUE(publishers.update(id, loaded, {loaded[0], loaded[1], QStringLiteral("世界图书出版公司")}))
        << publishers.errorText().toStdString();
    const std::optional<PublisherFields> now = publishers.read(id);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(*now, (PublisherFields{QStringLiteral("7-5062"), QStringLiteral("上海"), QStringLiteral("世界图书出版公司")}));

    EXPECT_TRUE(publishers.update(id + 100, loaded, loaded));   // nothing changed: nothing runs
    EXPECT_FALSE(publishers.update(id + 100, loaded, {QStringLiteral("7-5"), loaded[1], loaded[2]}));
    EXPECT_EQ(publishers.errorText(), QStringLiteral("此出版社资料已经不存在，取消该操作。"));
    EXPECT_FALSE(publishers.read(id + 100).has_value());
    EXPECT_TRUE(publishers.errorText().isEmpty());
}

TEST_P(CodeTableRulesTest, PublisherListTakesTheConditionAndOrder)
{
    exec(QStringLiteral("INSERT INTO cbk (c_sbn, c_cbd, c_cbs) VALUES ('7-02', '北京', '人民文学'),"
                        " ('7-5062', '北京', '世界图书'), ('7-80', '上海', 'O''Reilly')"));
    Connection c = connect();
    Publishers publishers(c);
    QueryBuilder b(c.dialect());
    b.setFields(QueryBuilder::parseFields(Publishers::queryFields(), Publishers::queryCaptions(),
                                          Publishers::queryTypes()));
    ASSERT_TRUE(b.addCondition(2, QStringLiteral("等于"), QStringLiteral("北京")));
    ASSERT_TRUE(b.addOrder(QStringLiteral("出版编号"), false));
    QList<PublisherRow> rows;
    ASSERT_TRUE(publishers.list(b.where(), b.orderBy(), &rows)) << publishers.errorText().toStdString();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].fields[0], QStringLiteral("7-5062"));
    EXPECT_EQ(rows[1].fields[0], QStringLiteral("7-02"));

    b.clear();
    ASSERT_TRUE(b.addCondition(3, QStringLiteral("包含"), QStringLiteral("o'r")));
    ASSERT_TRUE(publishers.list(b.where(), b.orderBy(), &rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].fields[2], QStringLiteral("O'Reilly"));

    ASSERT_TRUE(publishers.list(SqlWhere(), QString(), &rows));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_LT(rows[0].id, rows[1].id);   // without a sort list: in id order
}

// A prefix added to the list is what the ISBN hyphenation uses next.
TEST_P(CodeTableRulesTest, NewPrefixHyphenatesAtOnce)
{
    EXPECT_EQ(hyphenateISBN(QStringLiteral("7506212345")), QStringLiteral("7506212345"));
    Connection c = connect();
    Publishers publishers(c);
    ASSERT_GT(publishers.add({QStringLiteral("7-5062"), QStringLiteral("北京"), QStringLiteral("某出版社")}), 0);
    EXPECT_EQ(hyphenateISBN(QStringLiteral("7506212345")), QStringLiteral("7-5062-1234-X"));
}

KORVEL_DB_TESTS(CodeTableRulesTest);
