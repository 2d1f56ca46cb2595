#include "circulation/readers/readerstore.h"
#include "readerfixture.h"

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::ReaderFixture;

class ReaderStoreTest : public ReaderFixture {
protected:
    ReaderEntry entry(const QString &code)
    {
        ReaderEntry e;
        e.readercode = code;
        e.name = QStringLiteral("O'Neil");
        e.sex = QStringLiteral("男");
        e.readerclass = QStringLiteral("学生");
        e.readunit = QStringLiteral("一班");
        e.readstatus = QStringLiteral("有效");
        e.photo = QStringLiteral("/tmp/o'neil.jpg");
        e.memo = QStringLiteral("line 1\nit's");
        e.paperdate = QDate(2026, 3, 5);
        e.term = QDate(2027, 3, 5);
        e.rules.bookcount = 5;
        e.rules.daycount = 30;
        e.rules.fine = Money::fromFen(10);
        e.rules.defile = Money::fromFen(200);
        e.rules.lost = Money::fromFen(350);
        e.rules.recount = 1;
        e.rules.reday = 15;
        e.rules.orderday = 7;
        e.rules.ordercount = 2;
        e.rules.acount = 3;
        e.rules.bcount = 4;
        e.rules.ifcanre = true;
        e.rules.wuzheng = true;
        e.zhenghaolx = QStringLiteral("学生证");
        e.zhenghao = QStringLiteral("S-1");
        e.dizhi = QStringLiteral("路'1号");
        e.email = QStringLiteral("a@b.c");
        return e;
    }
};

TEST_P(ReaderStoreTest, AddWritesTheReaderAndItsExtensionAndLoadsThemBack)
{
    Connection c = connect();
    ReaderStore store(c);
    ASSERT_TRUE(store.add(entry(QStringLiteral("R'1"))).ok()) << store.errorText().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT orderbook + yordercshu + yAcount + yBcount FROM dzk")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ifcanre * 10 + wuzheng FROM dzk")).toInt(), 11);
    EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM dzk").arg(c.dialect().fen(QStringLiteral("fine")))).toInt(), 10);
    EXPECT_EQ(toDate(scalar(QStringLiteral("SELECT term FROM dzk"))), QDate(2027, 3, 5));

    const std::optional<ReaderView> v = store.load(QStringLiteral("R'1"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->name, QStringLiteral("O'Neil"));
    EXPECT_EQ(v->photo, QStringLiteral("/tmp/o'neil.jpg"));
    EXPECT_EQ(v->memo, QStringLiteral("line 1\nit's"));
    EXPECT_EQ(v->paperdate, QDate(2026, 3, 5));
    EXPECT_EQ(v->rules.fine, QStringLiteral("0.1"));
    EXPECT_EQ(v->rules.defile, QStringLiteral("2"));
    EXPECT_EQ(v->rules.lost, QStringLiteral("3.5"));
    EXPECT_EQ(v->rules.bcount, QStringLiteral("4"));
    EXPECT_TRUE(v->rules.ifcanre);
    EXPECT_TRUE(v->rules.wuzheng);
    EXPECT_EQ(v->orderbook, QStringLiteral("0"));
    EXPECT_TRUE(v->hasExtension);
    EXPECT_EQ(v->dizhi, QStringLiteral("路'1号"));
    EXPECT_EQ(v->zhenghaolx, QStringLiteral("学生证"));

    // The number is taken: refused, whether found first or by the key.
    EXPECT_EQ(store.add(entry(QStringLiteral("R'1"))).kind, ReaderSaveResult::Duplicate);
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("R'1")), 1);
    EXPECT_FALSE(store.load(QStringLiteral("R'2")).has_value());
    EXPECT_TRUE(store.exists(QStringLiteral("R'1")));
    EXPECT_FALSE(store.exists(QStringLiteral(" R'1")));
}

TEST_P(ReaderStoreTest, FailedAddLeavesNoRow)
{
    forbidReader(QStringLiteral("dzkx"), QStringLiteral("INSERT"), QStringLiteral("R9"));
    Connection c = connect();
    ReaderStore store(c);
    const ReaderSaveResult r = store.add(entry(QStringLiteral("R9")));
    EXPECT_EQ(r.kind, ReaderSaveResult::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(count(QStringLiteral("dzk"), QStringLiteral("R9")), 0);
}

TEST_P(ReaderStoreTest, EditKeepsTheDesksCountersAndMakesAMissingExtension)
{
    exec(QStringLiteral("INSERT INTO dzk (readercode, name, orderbook, yordercshu) VALUES ('R1', 'a', 2, 1)"));
    Connection c = connect();
    ReaderStore store(c);
    const std::optional<ReaderView> loaded = store.load(QStringLiteral("R1"));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(loaded->hasExtension);
    // A loan made on another desk while the dialog is open.
    exec(QStringLiteral("UPDATE dzk SET orderbook = orderbook + 1 WHERE readercode = 'R1'"));
    ASSERT_TRUE(store.update(entry(QStringLiteral("R1"))).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT orderbook * 10 + yordercshu FROM dzk")).toInt(), 31);
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM dzk")).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT zhenghao FROM dzkx WHERE readercode = 'R1'")).toString(),
              QStringLiteral("S-1"));
    ReaderEntry again = entry(QStringLiteral("R1"));
    again.email = QStringLiteral("x@y.z");
    ASSERT_TRUE(store.update(again).ok());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzkx")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT email FROM dzkx")).toString(), QStringLiteral("x@y.z"));

    // A reader deleted meanwhile is not reported as saved.
    exec(QStringLiteral("DELETE FROM dzk"));
    EXPECT_EQ(store.update(entry(QStringLiteral("R1"))).kind, ReaderSaveResult::Failed);
}

TEST_P(ReaderStoreTest, NewCardNumberIsCarriedEverywhereOrNowhere)
{
    addReaderWithHistory(QStringLiteral("R001"));
    exec(QStringLiteral("INSERT INTO dzk (readercode, name) VALUES ('R777', 'b')"));
    Connection c = connect();
    ReaderStore store(c);
    const QStringList tables = readerTables();

    EXPECT_EQ(store.changeNumber(QStringLiteral("R001"), entry(QStringLiteral("R777"))).kind,
              ReaderSaveResult::Duplicate);
    for (const QString &t : tables)
        EXPECT_EQ(count(t, QStringLiteral("R001")), 1) << t.toStdString();

    forbidReader(QStringLiteral("jhslsk"), QStringLiteral("UPDATE"), QStringLiteral("R002"));
    const ReaderSaveResult failed = store.changeNumber(QStringLiteral("R001"), entry(QStringLiteral("R002")));
    EXPECT_EQ(failed.kind, ReaderSaveResult::Failed);
    for (const QString &t : tables) {
        EXPECT_EQ(count(t, QStringLiteral("R001")), 1) << t.toStdString();
        EXPECT_EQ(count(t, QStringLiteral("R002")), 0) << t.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT name FROM dzk WHERE readercode = 'R001'")).toString(),
              QStringLiteral("张三"));

    ASSERT_TRUE(store.changeNumber(QStringLiteral("R001"), entry(QStringLiteral("R003"))).ok());
    for (const QString &t : tables) {
        EXPECT_EQ(count(t, QStringLiteral("R001")), 0) << t.toStdString();
        EXPECT_EQ(count(t, QStringLiteral("R003")), 1) << t.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT orderbook FROM dzk WHERE readercode = 'R003'")).toInt(), 1);

    // The same number again, and a reader without an extension row.
    exec(QStringLiteral("DELETE FROM dzkx"));
    ASSERT_TRUE(store.changeNumber(QStringLiteral("R003"), entry(QStringLiteral("R003"))).ok());
    EXPECT_EQ(count(QStringLiteral("dzkx"), QStringLiteral("R003")), 1);
    ASSERT_TRUE(store.changeNumber(QStringLiteral("R777"), entry(QStringLiteral("R8"))).ok());
    EXPECT_EQ(count(QStringLiteral("dzkx"), QStringLiteral("R8")), 1);
}

TEST_P(ReaderStoreTest, TypeRulesAndLists)
{
    exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('教师'), ('学生'), ('教师')"));
    exec(QStringLiteral("INSERT INTO dzdw (readunit) VALUES ('一班'), ('二班')"));
    exec(QStringLiteral("INSERT INTO jycs (readerclass, daycount, bookcount, fine, defile, lost, ifcanre, wuzheng, "
                        "Acount, Bcount) VALUES ('学生', 30, 5, 0.1, 2, 3, 1, 0, NULL, 2)"));
    Connection c = connect();
    ReaderStore store(c);
    EXPECT_EQ(store.readerTypes(), (QStringList{QStringLiteral("教师"), QStringLiteral("学生")}));
    EXPECT_EQ(store.readerUnits(), (QStringList{QStringLiteral("一班"), QStringLiteral("二班")}));
    const std::optional<LoanRuleTexts> r = store.typeRules(QStringLiteral("学生"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->daycount, QStringLiteral("30"));
    EXPECT_EQ(r->bookcount, QStringLiteral("5"));
    EXPECT_EQ(r->fine, QStringLiteral("0.1"));
    EXPECT_TRUE(r->acount.isNull()); // no value: the box keeps its text
    EXPECT_EQ(r->bcount, QStringLiteral("2"));
    EXPECT_TRUE(r->ifcanre);
    EXPECT_FALSE(r->wuzheng);
    EXPECT_FALSE(store.typeRules(QStringLiteral("教师")).has_value());
    EXPECT_TRUE(store.errorText().isEmpty());
}

KORVEL_DB_TESTS(ReaderStoreTest);
