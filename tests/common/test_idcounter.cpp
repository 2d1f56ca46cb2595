#include "common/idcounter.h"
#include "support/dbtest.h"
#include "support/twodesks.h"


using namespace korvel;
using korvel::test::DbTest;

class IdCounterTest : public DbTest {
protected:
    IdCounter orders() const
    {
        return {QStringLiteral("cgkid"), QStringLiteral("采购ID号"), QStringLiteral("cgk"), QStringLiteral("cgkid")};
    }
    qint64 draw(const IdCounter &counter, QString *error = nullptr)
    {
        Connection c = connect();
        QString e;
        const qint64 id = nextGlobalId(c, counter, &e);
        if (error)
            *error = e;
        return id;
    }
    QString code(const QString &type)
    {
        return scalar(QStringLiteral("SELECT code FROM global WHERE type = ?"), {type}).toString();
    }
};

TEST_P(IdCounterTest, HandsOutTheStoredIdAndAdvancesIt)
{
    EXPECT_EQ(code(QStringLiteral("cgkid")), QStringLiteral("1"));
    EXPECT_EQ(draw(orders()), 1);
    EXPECT_EQ(code(QStringLiteral("cgkid")), QStringLiteral("2"));
    EXPECT_EQ(draw(orders()), 2);

    // Never at or below an id the table already holds.
    exec(QStringLiteral("INSERT INTO cgk (cgkid, status) VALUES (40, 0)"));
    EXPECT_EQ(draw(orders()), 41);
    EXPECT_EQ(code(QStringLiteral("cgkid")), QStringLiteral("42"));
}

TEST_P(IdCounterTest, CreatesAMissingRowAndRefusesAGarbledOne)
{
    exec(QStringLiteral("DELETE FROM global WHERE type = 'fkid'"));
    const IdCounter issues{QStringLiteral("fkid"), QStringLiteral("分刊ID号"), {}, {}};
    EXPECT_EQ(draw(issues), 1);
    EXPECT_EQ(draw(issues), 2);
    EXPECT_EQ(code(QStringLiteral("fkid")), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT memo FROM global WHERE type = 'fkid'")).toString(),
              QStringLiteral("分刊ID号"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'fkid'")).toInt(), 1);

    for (const QString &bad : {QStringLiteral("12a"), QStringLiteral(""), QStringLiteral("1.5"), QStringLiteral("+3")}) {
        exec(QStringLiteral("UPDATE global SET code = ? WHERE type = 'fkid'"), {bad});
        QString error;
        EXPECT_EQ(draw(issues, &error), 0) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(code(QStringLiteral("fkid")), bad);
    }
}

// A failed insert after the draw rolls the counter back with it.
TEST_P(IdCounterTest, AnIdDrawnInAFailedTransactionIsNotSpent)
{
    {
        Connection c = connect();
        Transaction tx(c);
        QString error;
        EXPECT_EQ(nextGlobalId(c, orders(), &error), 1);
    }
    EXPECT_EQ(draw(orders()), 1);
}

TEST_P(IdCounterTest, TwoDesksNeverDrawOneIdTwice)
{
    constexpr int kDraws = 200;
    int total = 0;
    const QSet<qint64> ids = korvel::test::drawOnTwoDesks(
        m_setting, kDraws,
        [this](Connection &c, int) {
            QString error;
            return nextGlobalId(c, orders(), &error);
        },
        &total);
    EXPECT_EQ(total, 2 * kDraws);
    EXPECT_FALSE(ids.contains(0));
    EXPECT_EQ(ids.size(), 2 * kDraws);
    EXPECT_EQ(code(QStringLiteral("cgkid")), QString::number(2 * kDraws + 1));
}

KORVEL_DB_TESTS(IdCounterTest);
