#include "zclient/bookstore.h"

#include "common/database.h"
#include "zclient/localstore.h"
#include "zclient_fixture.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::zclient;
using korvel::test::LocalStoreTest;

namespace {

const QString kAnd = QStringLiteral("And | 并且");
const QString kOr = QStringLiteral("Or  | 或者");

struct ConditionCase {
    QStringList fields;
    QStringList connectors;
    QString text;
};

} // namespace

TEST(ClientQueryCondition, BuildsTheConditionTextFromTheLeft)
{
    const ConditionCase cases[] = {
        {{"", "", "", ""}, {kAnd, kAnd, kAnd}, ""},
        {{"", "7-5", "", ""}, {kAnd, kAnd, kAnd}, " isbn ='7-5' "},
        {{"abc", "7-5", "", ""}, {kOr, kAnd, kAnd}, " ( bookname like '%abc%' ) Or  isbn = '7-5' "},
        {{"abc", "", "li", "pub"},
         {kOr, kAnd, kOr},
         " ( ( bookname like '%abc%' ) And author like '%li%' ) Or  publisher like '%pub%' "},
        {{"  O'Brien ", "", "", ""}, {kAnd, kAnd, kAnd}, " bookname like '%O''Brien%' "},
    };
    for (const ConditionCase &c : cases)
        EXPECT_EQ(madeQueryCondition(c.fields, c.connectors).text, c.text) << c.text.toStdString();
}

// The condition runs with bound values: an apostrophe, "%" and "_" in a
// term match themselves, and the grouping of the text holds.
TEST_F(LocalStoreTest, StoreSelectsByTheBoundCondition)
{
    Connection conn;
    ASSERT_TRUE(openLocalStoreFile(conn));
    BookStore store(conn);
    const BookRow rows[] = {
        {"O'Brien's way", "li", "7-5", "pub", "m1"},
        {"100% sure", "wang", "7-6", "other", "m2"},
        {"1000 sure", "li", "7-7", "pub two", "m3"},
        {"abc", "zhao", "7-5X", "press", "m4"},
    };
    for (const BookRow &r : rows)
        ASSERT_TRUE(store.insert(r)) << store.errorText().toStdString();
    const auto titles = [&](const QStringList &fields, const QStringList &connectors = {kAnd, kAnd, kAnd}) {
        QList<BookRow> found;
        EXPECT_TRUE(store.select(madeQueryCondition(fields, connectors), &found)) << store.errorText().toStdString();
        QStringList out;
        for (const BookRow &r : found)
            out << r.bookname;
        return out;
    };
    EXPECT_EQ(titles({"", "", "", ""}).size(), 4);
    EXPECT_EQ(titles({"'s ", "", "", ""}), QStringList{"O'Brien's way"});
    EXPECT_EQ(titles({"0%", "", "", ""}), QStringList{"100% sure"});
    EXPECT_EQ(titles({"", "7-5", "", ""}), QStringList{"O'Brien's way"});
    EXPECT_EQ(titles({"abc", "7-6", "", ""}, {kOr, kAnd, kAnd}), (QStringList{"100% sure", "abc"}));
    EXPECT_EQ(titles({"sure", "", "li", "two"}, {kAnd, kAnd, kOr}), (QStringList{"1000 sure"}));
    EXPECT_EQ(titles({"way", "", "li", "press"}, {kAnd, kAnd, kOr}), (QStringList{"O'Brien's way", "abc"}));

    // The five columns come back as stored, and the clear empties the table.
    QList<BookRow> all;
    ASSERT_TRUE(store.select({}, &all));
    EXPECT_EQ(all[0].author, QStringLiteral("li"));
    EXPECT_EQ(all[0].isbn, QStringLiteral("7-5"));
    EXPECT_EQ(all[0].publisher, QStringLiteral("pub"));
    EXPECT_EQ(all[0].marc, QStringLiteral("m1"));
    ASSERT_TRUE(store.clear());
    ASSERT_TRUE(store.select({}, &all));
    EXPECT_TRUE(all.isEmpty());
}
