#include "common/database.h"
#include "common/schema.h"
#include "common/schemadef.h"
#include "support/dbtest.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace korvel;
using korvel::test::DbTest;

class LoanRecordsTest : public DbTest {};

// Defaults the desk relies on, increasing numbers, one view row per loan,
// and names in either case.
TEST_P(LoanRecordsTest, TablesKeepTheirDefaultsAndTheViewOneRowPerLoan)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO dzk (readercode, name, readunit, readerclass) "
                                      "VALUES ('R1', '张三', '一系', '教师')")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (1, '红楼梦')")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price) VALUES (1, 'B1', 9.5), (1, 'B2', 9.5)")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO JHSK (ReaderCode, BarCode, orderdate, yhdate, operater) "
                                      "VALUES ('R1', 'B1', '2024-03-01', '2024-04-01', 'op')")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES ('R1', 'B2')")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT res FROM jhsk WHERE barcode = 'B1'")).toInt(), 0);
    EXPECT_LT(c.scalar(QStringLiteral("SELECT jhskid FROM jhsk WHERE barcode = 'B1'")).toInt(),
              c.scalar(QStringLiteral("SELECT jhskid FROM jhsk WHERE barcode = 'B2'")).toInt());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO JHSLSK (readercode, barcode, backdate, operater) "
                                          "VALUES ('R1', 'B1', '2024-03-05', 'back')")));
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT jhslsk FROM jhslsk ORDER BY jhslsk"), {}, &q));
    ASSERT_TRUE(q.next());
    const int first = q.value(0).toInt();
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value(0).toInt(), first);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO yyk (readercode, zskid, ordertime) VALUES ('R1', 1, '2024-03-05')")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT barcode FROM YYK")).toString(), QString());
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT oldtime FROM yyk")).isNull());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT orderstatus FROM yyk")).toInt(), 0);

    for (const char *view : {"JhskV", "jhskv", "JHSKV"}) {
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BarCode = 'B1'").arg(QLatin1String(view))).toInt(), 1)
            << view;
    }
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT readercode, NAME, ReadUnit, READERCLASS, bookname, price, orderdate, "
                                      "YHDATE, Operater FROM jhskV WHERE barcode = 'B1'"), {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("张三"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("红楼梦"));
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("op"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JhskV")).toInt(), 2);
    ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM jhsk WHERE barcode = 'B1'")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JhskV WHERE BarCode = 'B1'")).toInt(), 0);
}

// A copy has at most one current loan.
TEST_P(LoanRecordsTest, SecondLoanOfACopyIsAUniqueViolation)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES ('R1', 'B1')")));
    QSqlQuery q = c.query();
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES ('R2', ?)")));
    q.bindValue(0, QStringLiteral("B1"));
    EXPECT_FALSE(q.exec());
    EXPECT_TRUE(isUniqueViolation(q.lastError())) << q.lastError().text().toStdString();
    q.bindValue(0, QStringLiteral("B2"));
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

// A database from before the unique loan per copy: the upgrade keeps its
// loans and makes the index unique; one holding two loans of a copy is
// left as it is and the open names the barcode.
TEST_P(LoanRecordsTest, OlderDatabaseGetsTheUniqueIndexWithItsLoansKept)
{
    auto downgrade = [this](bool twice) {
        Connection c = connect();
        ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ix_jhsk_barcode")));
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE INDEX ix_jhsk_barcode ON jhsk (barcode)")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, yhdate) VALUES "
                                          "('R1', 'B1', '2024-04-01'), ('R2', 'B2', '2024-04-02')")));
        if (twice)
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES ('R3', 'B2')")));
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 1")));
    };
    downgrade(false);
    pool::clear();
    {
        Connection c = connect();
        ASSERT_TRUE(c.isOpen()) << c.errorText().toStdString();
        EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM jhsk")).toInt(), 2);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT readercode FROM jhsk WHERE barcode = 'B2'")).toString(),
                  QStringLiteral("R2"));
        EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES ('R3', 'B1')")));
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM jhsk")));
    }
    downgrade(true);
    pool::clear();
    Connection c;
    EXPECT_FALSE(c.open(setting()));
    EXPECT_TRUE(c.errorText().contains(QStringLiteral("B2"))) << c.errorText().toStdString();
}

KORVEL_DB_TESTS(LoanRecordsTest);
