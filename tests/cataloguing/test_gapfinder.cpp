#include "cataloguing/workstation/booknumbers.h"
#include "cataloguing/workstation/titleentry.h"
#include "common/database.h"
#include "support/dbtest.h"

using namespace korvel;
using korvel::test::DbTest;

TEST(BookNumberGaps, LowestFreePositionOfAClass)
{
    const QVariant null;
    struct Case {
        QList<QVariant> numbers;
        std::optional<int> gap;
    };
    const Case cases[] = {
        {{1, 2, 4}, 3},
        {{2, 3}, 1},
        {{1, 2, 3}, std::nullopt},
        {{1, 1, 3}, std::nullopt}, // the duplicate takes position 2
        {{4, 1, 2}, 3},            // order of reading does not matter
        {{}, 1},
        {{null, 3}, 2},            // a title without a number takes position 1
        {{null, 2}, std::nullopt},
        {{0, 1}, std::nullopt},
    };
    for (const Case &c : cases) {
        QStringList shown;
        for (const QVariant &v : c.numbers)
            shown << (v.isNull() ? QStringLiteral("null") : v.toString());
        EXPECT_EQ(BookNumbers::firstGap(c.numbers), c.gap) << shown.join(',').toStdString();
    }
}

class BookNumbersTest : public DbTest {
protected:
    void title(int id, const QString &cls, const QVariant &zch)
    {
        exec(QStringLiteral("INSERT INTO zsk (zskid, classcode, zch) VALUES (?, ?, ?)"), {id, cls, zch});
    }
};

TEST_P(BookNumbersTest, FindsGapsAndNextNumbersPerClass)
{
    title(1, QStringLiteral("I247"), 1);
    title(2, QStringLiteral("I247"), 2);
    title(3, QStringLiteral("I247"), 4);
    title(4, QStringLiteral("TP3"), 1);
    title(5, QStringLiteral("TP3"), 2);
    title(6, QStringLiteral("K2"), QVariant(QMetaType(QMetaType::Int)));
    title(7, QStringLiteral("K2"), 3);
    Connection c = connect();
    BookNumbers n(c);
    int gap = 0;
    EXPECT_EQ(n.findGap(QStringLiteral("I247"), &gap), BookNumbers::Gap::Found);
    EXPECT_EQ(gap, 3);
    EXPECT_EQ(n.findGap(QStringLiteral("TP3"), &gap), BookNumbers::Gap::None);
    EXPECT_EQ(n.findGap(QStringLiteral("K2"), &gap), BookNumbers::Gap::Found); // Null sorts first on both
    EXPECT_EQ(gap, 2);
    EXPECT_EQ(n.findGap(QStringLiteral("O'1"), &gap), BookNumbers::Gap::Found);
    EXPECT_EQ(gap, 1);

    EXPECT_EQ(n.next(QStringLiteral("I247")), 5);  // no counter: highest + 1
    EXPECT_EQ(n.next(QStringLiteral("K2")), 4);    // a Null number does not count
    EXPECT_EQ(n.next(QStringLiteral("Z9")), 1);
    exec(QStringLiteral("INSERT INTO zchaotable (ZTFLhao, maxzchao) VALUES ('I247', 9)"));
    bool ok = false;
    EXPECT_EQ(n.next(QStringLiteral("I247"), &ok), 10);
    EXPECT_TRUE(ok);
}

// The database's answer is the one firstGap gives over the same numbers:
// shared numbers (also at the gap), titles without a number, zero and
// negative numbers, a class without titles.
TEST_P(BookNumbersTest, GapFinderAgreesWithTheCountOverTheClassNumbers)
{
    const QVariant null(QMetaType(QMetaType::Int));
    const QList<QList<QVariant>> classes = {
        {1, 2, 4},       {2, 3},          {1, 2, 3},       {1, 1, 3},          {1, 3, 3, 3},
        {1, 2, 2, 5, 5}, {3, 3, 3},       {null, 3},       {null, 2},          {null},
        {null, null, 4}, {null, 1, 5},    {0, 1},          {-2, 7},            {},
        {5, 4, 1, 2, 9}, {1, 2, 3, 4, 6}, {1000, 1001},    {1, 1, 2, 3, 4, 7}, {null, null},
    };
    int id = 0;
    for (int k = 0; k < classes.size(); ++k)
        for (const QVariant &zch : classes[k])
            title(++id, QStringLiteral("G%1").arg(k), zch);
    title(++id, QStringLiteral("G10x"), 1);  // a longer code beginning alike is another class
    Connection c = connect();
    BookNumbers n(c);
    for (int k = 0; k < classes.size(); ++k) {
        QStringList shown;
        for (const QVariant &v : classes[k])
            shown << (v.isNull() ? QStringLiteral("null") : v.toString());
        const std::optional<int> expected = BookNumbers::firstGap(classes[k]);
        int gap = -1;
        const BookNumbers::Gap found = n.findGap(QStringLiteral("G%1").arg(k), &gap);
        ASSERT_NE(found, BookNumbers::Gap::Failed) << n.errorText().toStdString();
        EXPECT_EQ(found == BookNumbers::Gap::Found ? std::optional<int>(gap) : std::nullopt, expected)
            << shown.join(',').toStdString();
    }
}

TEST_P(BookNumbersTest, NoProposalPassesTheLargestNumberTheFieldTakes)
{
    const int top = BookNumbers::kHighest;
    struct Case { const char *what; QList<int> numbers; std::optional<int> counter; int next; };
    const Case cases[] = {
        {"a stray top number", {1, 2, 4, top}, top, 3},
        {"a stray top number, no counter", {1, 2, 4, top}, std::nullopt, 3},
        {"a counter at the top, no title there", {1, 2}, top, 3},
        {"a counter past the top", {1, 2}, 2000000000, 3},
        {"the top itself", {1, top - 1}, top - 1, top},
    };
    int id = 0;
    int klass = 0;
    Connection c = connect();
    BookNumbers n(c);
    for (const Case &k : cases) {
        const QString cls = QStringLiteral("K%1").arg(++klass);
        for (int number : k.numbers)
            title(++id, cls, number);
        if (k.counter)
            exec(QStringLiteral("INSERT INTO zchaotable (ZTFLhao, maxzchao) VALUES (?, ?)"), {cls, *k.counter});
        bool ok = false;
        const int next = n.next(cls, &ok);
        EXPECT_TRUE(ok) << k.what;
        EXPECT_EQ(next, k.next) << k.what;
        EXPECT_EQ(numbertext::wholeNumber(QString::number(next)), next) << k.what;
    }
}

KORVEL_DB_TESTS(BookNumbersTest);
