#include "common/money.h"
#include "common/report/reportlayout.h"
#include "support/dbtest.h"

#include <QSqlQuery>

using namespace korvel;
using korvel::test::DbTest;

TEST(MoneyTest, TypedAmountsAreParsedStrictly)
{
    struct Case { QString text; std::optional<qint64> fen; };
    const Case cases[] = {
        {QStringLiteral("0"), 0},
        {QStringLiteral("12"), 1200},
        {QStringLiteral("12.5"), 1250},
        {QStringLiteral("0.05"), 5},
        {QStringLiteral("-0.10"), -10},
        {QStringLiteral("007.10"), 710},
        {QStringLiteral("9999999999.99"), Money::kMaxColumnFen},
        {QStringLiteral("10000000000"), std::nullopt},   // beyond a money column
        {QString(), std::nullopt},
        {QStringLiteral(" "), std::nullopt},
        {QStringLiteral(" 12"), std::nullopt},
        {QStringLiteral("12 "), std::nullopt},
        {QStringLiteral("+12"), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
        {QStringLiteral("1,000"), std::nullopt},
        {QStringLiteral("1e3"), std::nullopt},
        {QStringLiteral("0.001"), std::nullopt},
        {QStringLiteral("1."), std::nullopt},
        {QStringLiteral(".5"), std::nullopt},
        {QStringLiteral("1.2.3"), std::nullopt},
        {QStringLiteral("１２"), std::nullopt},   // full-width digits
        {QStringLiteral("12元"), std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<Money> m = Money::parse(c.text);
        ASSERT_EQ(m.has_value(), c.fen.has_value()) << c.text.toStdString();
        if (m)
            EXPECT_EQ(m->fen(), *c.fen) << c.text.toStdString();
    }
}

TEST(MoneyTest, AmountsShowWithTwoDecimals)
{
    struct Case { qint64 fen; const char *plain; const char *grouped; };
    const Case cases[] = {
        {0, "0.00", "0.00"},
        {5, "0.05", "0.05"},
        {-10, "-0.10", "-0.10"},
        {123456780, "1234567.80", "1,234,567.80"},
        {-100000, "-1000.00", "-1,000.00"},
        {std::numeric_limits<qint64>::min(), "-92233720368547758.08", "-92,233,720,368,547,758.08"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Money::fromFen(c.fen).toString(), QLatin1String(c.plain));
        EXPECT_EQ(Money::fromFen(c.fen).toString(true), QLatin1String(c.grouped));
    }
    // Reading back what a column or a report holds.
    EXPECT_EQ(Money::fromDecimalVariant(QVariant(0.1))->fen(), 10);
    EXPECT_EQ(Money::fromDecimalVariant(QVariant(0.29))->fen(), 29);
    EXPECT_EQ(Money::fromDecimalVariant(QVariant(QStringLiteral("12.50")))->fen(), 1250);
    EXPECT_EQ(Money::fromDecimalVariant(QVariant(7))->fen(), 700);
    EXPECT_FALSE(Money::fromDecimalVariant(QVariant()).has_value());
    EXPECT_FALSE(Money::fromDecimalVariant(QVariant(QStringLiteral("abc"))).has_value());
    EXPECT_FALSE(Money::fromFenVariant(QVariant(QMetaType(QMetaType::LongLong))).has_value());
    EXPECT_EQ(Money::fromFenVariant(QVariant(QStringLiteral("100")))->fen(), 100);
    EXPECT_EQ(formatReportValue(QVariant::fromValue(Money::fromFen(123456780)), QStringLiteral("#,##0.00")),
              QStringLiteral("1,234,567.80"));
}

class MoneySqlTest : public DbTest {};

// Ten rows of 0.10 sum to exactly 1.00 on both backends when the sum is
// taken in whole fen; amounts stored as REAL or TEXT on SQLite too.
TEST_P(MoneySqlTest, SumsInWholeFenAreExact)
{
    Connection c = connect();
    const Dialect &d = c.dialect();
    ASSERT_TRUE(c.exec(QStringLiteral("CREATE TABLE m (price NUMERIC(12,2), n INTEGER)")));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO m (price, n) VALUES (?, 3)"),
                           {Money::parse(QStringLiteral("0.10"))->param()}));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO m (price, n) VALUES (NULL, 1)")));
    const QVariant sum = c.scalar(QStringLiteral("SELECT SUM(%1) FROM m").arg(d.fen(QStringLiteral("price"))));
    EXPECT_EQ(Money::fromFenVariant(sum)->toString(), QStringLiteral("1.00"));
    const QVariant product =
        c.scalar(QStringLiteral("SELECT SUM(%1 * n) FROM m").arg(d.fen(QStringLiteral("price"))));
    EXPECT_EQ(Money::fromFenVariant(product)->fen(), 300);

    // The helper reads every way a value may be held: exact decimals, binary
    // floating point, text (SQLite), whole numbers, the largest a column holds.
    struct Case { const char *expr; qint64 fen; };
    std::vector<Case> cases = {
        {"CAST(0.29 AS NUMERIC(12,2))", 29},
        {"0.1 + 0.2", 30},
        {"7", 700},
        {"-0.10", -10},
        {"CAST(9999999999.99 AS NUMERIC(12,2))", Money::kMaxColumnFen},
    };
    if (!d.isPostgres())
        cases.push_back({"CAST('19.99' AS TEXT)", 1999});
    for (const Case &k : cases) {
        const QVariant v = c.scalar(QStringLiteral("SELECT ") + d.fen(QString::fromLatin1(k.expr)));
        ASSERT_TRUE(Money::fromFenVariant(v).has_value()) << k.expr << ": " << c.errorText().toStdString();
        EXPECT_EQ(Money::fromFenVariant(v)->fen(), k.fen) << k.expr;
    }
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT ") + d.fen(QStringLiteral("NULL"))).isNull());
}

KORVEL_DB_TESTS(MoneySqlTest);
