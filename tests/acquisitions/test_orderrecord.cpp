#include "acquisitions/orderrecord.h"
#include "admin/datainit.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/money.h"
#include "support/dbtest.h"
#include "support/twodesks.h"

#include <QSqlQuery>

using namespace korvel;
using namespace korvel::acquisitions;
using korvel::test::DbTest;

namespace {

// An order with only the boxes the save requires filled in.
OrderValues requiredOnly(const QString &title = QStringLiteral("计算机文化"))
{
    OrderValues v(orderColumns().size());
    v[0] = QStringLiteral("甲书店");
    v[1] = title;
    v[kPriceBox] = QVariant::fromValue(Money::fromFen(1250));
    v[15] = QStringLiteral("订购");
    v[kOrderDateBox] = QDate(2003, 1, 5);
    v[kCopiesBox] = qint64(3);
    return v;
}

} // namespace

class OrderRecordTest : public DbTest {
protected:
    qint64 insert(const OrderValues &v, QString *error = nullptr)
    {
        Connection c = connect();
        QString e;
        const qint64 id = insertOrder(c, v, QStringLiteral("li"), &e);
        if (error)
            *error = e;
        return id;
    }
    QString counter() { return scalar(QStringLiteral("SELECT code FROM global WHERE type = 'cgkid'")).toString(); }
};

TEST_P(OrderRecordTest, StatusNamesAreThoseOfTheOrderStates)
{
    Connection c = connect();
    QString error;
    const auto names = readOrderStatusNames(c, &error);
    ASSERT_TRUE(names) << error.toStdString();
    EXPECT_EQ(names->value(Ordered), QStringLiteral("预定中"));
    EXPECT_EQ(names->value(Received), QStringLiteral("已验收"));
    EXPECT_EQ(names->value(Catalogued), QStringLiteral("已编目"));
}

TEST_P(OrderRecordTest, AfterDataInitialisationTheFirstOrderIsOne)
{
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, status) VALUES (7, 'old', 1)"));
    exec(QStringLiteral("UPDATE global SET code = '8' WHERE type = 'cgkid'"));
    {
        Connection c = connect();
        DataInitialiser init(c);
        ASSERT_EQ(init.run(), 0) << init.errorText().toStdString();
    }
    EXPECT_EQ(insert(requiredOnly()), 1);
    EXPECT_EQ(counter(), QStringLiteral("2"));
}

TEST_P(OrderRecordTest, RequiredBoxesOnlyLeaveTheRestNull)
{
    const qint64 id = insert(requiredOnly());
    ASSERT_EQ(id, 1);
    Connection c = connect();
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT bookfrom, bookname, %1, cgff, yddate, bookcount, cgname, status, author, "
                                      "isbn, pages, classcode, batch, yscount, ysprice, ysdate, ysname, ysjine "
                                      "FROM cgk WHERE cgkid = ?")
                           .arg(c.dialect().fen(QStringLiteral("price"))),
                       {id}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("甲书店"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("计算机文化"));
    EXPECT_EQ(q.value(2).toLongLong(), 1250);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("订购"));
    EXPECT_EQ(toDate(q.value(4)), QDate(2003, 1, 5));
    EXPECT_EQ(q.value(5).toLongLong(), 3);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("li"));
    EXPECT_EQ(q.value(7).toInt(), Ordered);
    for (int i = 8; i < 18; ++i)
        EXPECT_TRUE(q.value(i).isNull()) << i;
    // The order date sorts as a date on both backends.
    exec(QStringLiteral("INSERT INTO cgk (cgkid, yddate, status) VALUES (50, ?, 0)"),
         {c.dialect().dateParam(QDate(2003, 10, 1))});
    EXPECT_EQ(scalar(QStringLiteral("SELECT cgkid FROM cgk ORDER BY yddate LIMIT 1")).toLongLong(), 1);
}

// A failed insert gives its id back and stores nothing.
TEST_P(OrderRecordTest, AFailedInsertSpendsNoId)
{
    QString error;
    EXPECT_EQ(insert(requiredOnly(QString(60, QLatin1Char('x'))), &error), 0); // wider than bookname
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(counter(), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM cgk")).toInt(), 0);
    EXPECT_EQ(insert(requiredOnly()), 1);
}

TEST_P(OrderRecordTest, TwoDesksSavingAtOnceGetDistinctIds)
{
    constexpr int kOrders = 200;
    int total = 0;
    const QSet<qint64> ids = korvel::test::drawOnTwoDesks(
        m_setting, kOrders,
        [](Connection &c, int desk) {
            QString error;
            return insertOrder(c, requiredOnly(), QStringLiteral("desk%1").arg(desk), &error);
        },
        &total);
    EXPECT_EQ(total, 2 * kOrders);
    EXPECT_FALSE(ids.contains(0));
    EXPECT_EQ(ids.size(), 2 * kOrders);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT cgkid) FROM cgk")).toInt(), 2 * kOrders);
}

TEST_P(OrderRecordTest, AmountsAreWholeFenAndSumExactly)
{
    struct Case { const char *typed; qint64 fen; };
    const Case typed[] = {{"12.50", 1250}, {"12.5", 1250}, {"0.10", 10}, {"12.345", -1}, {"1,000", -1},
                          {"12a", -1}, {"", -1}};
    for (const Case &t : typed) {
        const auto m = Money::parse(QString::fromLatin1(t.typed));
        if (t.fen < 0)
            EXPECT_FALSE(m) << t.typed;
        else
            EXPECT_EQ(m ? m->fen() : -1, t.fen) << t.typed;
    }
    for (int i = 0; i < 10; ++i) {
        OrderValues v = requiredOnly();
        v[kPriceBox] = QVariant::fromValue(*Money::parse(QStringLiteral("0.10")));
        v[kCopiesBox] = qint64(1);
        ASSERT_GT(insert(v), 0);
    }
    Connection c = connect();
    const QString fen = c.dialect().fen(QStringLiteral("price"));
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT SUM(%1), SUM(%1 * bookcount) FROM cgk").arg(fen), {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Money::fromFenVariant(q.value(0))->toString(), QStringLiteral("1.00"));
    EXPECT_EQ(Money::fromFenVariant(q.value(1))->fen(), 100);
}

KORVEL_DB_TESTS(OrderRecordTest);
