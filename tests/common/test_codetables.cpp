#include "common/codetables.h"
#include "common/database.h"
#include "support/dbtest.h"

using namespace korvel;
using korvel::test::DbTest;

class CodeTablesTest : public DbTest {};

TEST_P(CodeTablesTest, EveryKindListsAddsRenamesAndRemovesByItsText)
{
    Connection c = connect();
    CodeTables t(c);
    ASSERT_EQ(allCodeKinds().size(), 9);
    for (CodeKind kind : allCodeKinds()) {
        const std::string name = codeKindName(kind).toStdString();
        EXPECT_EQ(codeKindFromName(codeKindName(kind)), kind) << name;
        EXPECT_TRUE(t.list(kind).isEmpty()) << name;
        EXPECT_TRUE(t.add(kind, QStringLiteral("  乙 ")));
        EXPECT_TRUE(t.add(kind, QStringLiteral("O'Neil")));
        EXPECT_TRUE(t.add(kind, QStringLiteral("甲")));
        EXPECT_EQ(t.list(kind), (QStringList{"乙", "O'Neil", "甲"})) << name;
        EXPECT_FALSE(t.add(kind, QStringLiteral("甲 "))) << name;
        EXPECT_EQ(t.errorText(), codeKindName(kind) + QStringLiteral("名称'甲'已经存在。"));
        EXPECT_FALSE(t.add(kind, QStringLiteral("   ")));
        EXPECT_EQ(t.errorText(), QStringLiteral("无效‘") + codeKindName(kind) + QStringLiteral("‘名称，取消该操作。"));
        EXPECT_TRUE(t.add(kind, QStringLiteral("o'neil"))) << name; // letter case counts
        EXPECT_TRUE(t.exists(kind, QStringLiteral("O'Neil")));
        EXPECT_FALSE(t.exists(kind, QStringLiteral("O'Neil ")));

        EXPECT_EQ(t.rename(kind, QStringLiteral("O'Neil"), QStringLiteral(" 丙 ")), 1) << name;
        EXPECT_EQ(t.rename(kind, QStringLiteral("丙"), QStringLiteral("甲")), -1) << name;
        EXPECT_EQ(t.rename(kind, QStringLiteral("丙"), QStringLiteral("丙")), 1) << name; // unchanged is accepted
        EXPECT_EQ(t.remove(kind, QStringLiteral("乙")), 1) << name;
        EXPECT_EQ(t.remove(kind, QStringLiteral("无")), 0) << name;
        // A renamed row may move in the order of the kinds without an id column.
        QStringList after = t.list(kind);
        after.sort();
        QStringList expected{"丙", "甲", "o'neil"};
        expected.sort();
        EXPECT_EQ(after, expected) << name;
    }
    EXPECT_FALSE(codeKindFromName(QStringLiteral("文献")).has_value());
}

TEST_P(CodeTablesTest, KindsInGlobalKeepApartFromEachOtherAndFromCounters)
{
    Connection c = connect();
    CodeTables t(c);
    ASSERT_TRUE(t.add(CodeKind::Language, QStringLiteral("中文")));
    ASSERT_TRUE(t.add(CodeKind::PurchaseMethod, QStringLiteral("中文")));
    EXPECT_EQ(t.remove(CodeKind::Language, QStringLiteral("中文")), 1);
    EXPECT_EQ(t.list(CodeKind::PurchaseMethod), QStringList{QStringLiteral("中文")});
    EXPECT_TRUE(t.list(CodeKind::Language).isEmpty());
    EXPECT_EQ(t.rename(CodeKind::SubscriptionType, QStringLiteral("1"), QStringLiteral("2")), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT code FROM global WHERE type = 'zskid'")).toString(), QStringLiteral("1"));
    // A value that a title carries stays there when the list loses it.
    ASSERT_TRUE(t.add(CodeKind::DocumentType, QStringLiteral("图书")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, docclass) VALUES (1, '图书')")));
    EXPECT_EQ(t.remove(CodeKind::DocumentType, QStringLiteral("图书")), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT docclass FROM zsk")).toString(), QStringLiteral("图书"));
}

KORVEL_DB_TESTS(CodeTablesTest);
