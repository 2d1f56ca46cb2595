#include "circulation/readers/readertypes.h"
#include "support/dbtest.h"

#include <QSqlQuery>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::DbTest;

namespace {

// Another desk adding a row of the same name to `table`, committed right
// after this desk's own insert: before this desk's next statement, or when
// it sends none, right after its call.
struct OtherDesk {
    QString setting, table, id, column, name;
    bool armed = false;
    bool insertSeen = false;
    qint64 otherId = 0;
};
OtherDesk gOther;

void otherDeskInserts()
{
    OtherDesk &o = gOther;
    o.armed = false;
    Connection c;
    QSqlQuery q;
    if (c.open(o.setting)
        && c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?) RETURNING %3").arg(o.table, o.column, o.id), {o.name},
                  &q)
        && q.next())
        o.otherId = q.value(0).toLongLong();
}

void insertRightAfter(const QString &sql, const QVariantList &)
{
    OtherDesk &o = gOther;
    if (!o.armed)
        return;
    if (o.insertSeen)
        otherDeskInserts();
    else
        o.insertSeen = sql.startsWith(QStringLiteral("INSERT INTO ") + o.table);
}

} // namespace

class ReaderTypesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("INSERT INTO dzlx (readerclass) VALUES ('学生'), ('职工')"));
        exec(QStringLiteral("INSERT INTO jycs (readerclass, daycount) VALUES ('学生', 30)"));
        exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass) VALUES ('R1', '张三', '学生')"));
    }
    NameRow typeRow(const QString &name)
    {
        return {scalar(QStringLiteral("SELECT dzlxid FROM dzlx WHERE readerclass = ?"), {name}).toLongLong(), name};
    }
    int rules(const QString &name)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM jycs WHERE readerclass = ?"), {name}).toInt();
    }
};

TEST_P(ReaderTypesTest, AddingATypeAddsItsRulesRowWithTheNameAlone)
{
    Connection c = connect();
    ReaderTypeStore store(c);
    const NameChange r = store.addType(QStringLiteral("教师"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.id, typeRow(QStringLiteral("教师")).id);
    EXPECT_EQ(rules(QStringLiteral("教师")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT daycount + bookcount + ifcanre + wuzheng FROM jycs "
                                    "WHERE readerclass = '教师'")).toInt(),
              0);
    // A name with an apostrophe is stored as typed.
    ASSERT_TRUE(store.addType(QStringLiteral("O'Neil ")).ok());
    EXPECT_EQ(rules(QStringLiteral("O'Neil ")), 1);

    EXPECT_EQ(store.addType(QStringLiteral("学生")).kind, NameChange::Duplicate);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzlx")).toInt(), 4);
    const QList<NameRow> list = store.list(NameKind::Type);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.at(2).name, QStringLiteral("教师"));
}

TEST_P(ReaderTypesTest, AFailedRulesInsertAddsNoType)
{
    // The rules row cannot be written: the type must not stay without it.
    if (backend() == Backend::PostgreSQL)
        exec(QStringLiteral("ALTER TABLE jycs ADD CONSTRAINT forbid CHECK (readerclass <> '教师')"));
    else
        exec(QStringLiteral("CREATE TRIGGER forbid BEFORE INSERT ON jycs WHEN NEW.readerclass = '教师' "
                            "BEGIN SELECT RAISE(ABORT, 'forbidden'); END"));
    Connection c = connect();
    ReaderTypeStore store(c);
    const NameChange r = store.addType(QStringLiteral("教师"));
    EXPECT_EQ(r.kind, NameChange::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzlx WHERE readerclass = '教师'")).toInt(), 0);
}

TEST_P(ReaderTypesTest, RenameCarriesTheNameIntoTheRulesAndRefusesATakenName)
{
    Connection c = connect();
    ReaderTypeStore store(c);
    EXPECT_EQ(store.renameType(typeRow(QStringLiteral("学生")), QStringLiteral("职工")).kind, NameChange::Duplicate);
    EXPECT_EQ(rules(QStringLiteral("学生")), 1);
    EXPECT_EQ(store.renameType(typeRow(QStringLiteral("学生")), QStringLiteral("学生")).kind, NameChange::Unchanged);

    ASSERT_TRUE(store.renameType(typeRow(QStringLiteral("学生")), QStringLiteral("本科生")).ok());
    EXPECT_EQ(rules(QStringLiteral("本科生")), 1);
    EXPECT_EQ(rules(QStringLiteral("学生")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT daycount FROM jycs WHERE readerclass = '本科生'")).toInt(), 30);
    // Readers keep the name they hold.
    EXPECT_EQ(scalar(QStringLiteral("SELECT readerclass FROM dzk")).toString(), QStringLiteral("学生"));
    // A row renamed or deleted elsewhere meanwhile.
    EXPECT_EQ(store.renameType({99, QStringLiteral("无")}, QStringLiteral("新")).kind, NameChange::Missing);
}

TEST_P(ReaderTypesTest, DeletingATypeTakesItsRulesInOneTransaction)
{
    Connection c = connect();
    ReaderTypeStore store(c);
    EXPECT_EQ(store.rulesRows(QStringLiteral("学生")), 1);
    EXPECT_EQ(store.rulesRows(QStringLiteral("职工")), 0);

    // The type row cannot go: its rules stay too.
    // (A trigger, not a rule that does nothing instead: a statement prepared
    // while such a rule stands keeps doing nothing after it is dropped.)
    if (backend() == Backend::PostgreSQL) {
        exec(QStringLiteral("CREATE FUNCTION keep_dzlx() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'kept'; END $$"));
        exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON dzlx FOR EACH ROW EXECUTE FUNCTION keep_dzlx()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON dzlx BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    }
    const NameChange refused = store.deleteType(typeRow(QStringLiteral("学生")));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(rules(QStringLiteral("学生")), 1);
    exec(backend() == Backend::PostgreSQL ? QStringLiteral("DROP TRIGGER keep ON dzlx") : QStringLiteral("DROP TRIGGER keep"));

    ASSERT_TRUE(store.deleteType(typeRow(QStringLiteral("学生"))).ok());
    EXPECT_EQ(rules(QStringLiteral("学生")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzlx WHERE readerclass = '学生'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzk")).toInt(), 1);
}

TEST_P(ReaderTypesTest, UnitsRefuseTakenNamesOnAddAndRename)
{
    Connection c = connect();
    ReaderTypeStore store(c);
    const NameChange a = store.addUnit(QStringLiteral("一班"));
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(store.addUnit(QStringLiteral("二班")).ok());
    EXPECT_EQ(store.addUnit(QStringLiteral("一班")).kind, NameChange::Duplicate);
    const NameRow one{a.id, QStringLiteral("一班")};
    EXPECT_EQ(store.renameUnit(one, QStringLiteral("二班")).kind, NameChange::Duplicate);
    // The same text is written again; a new one renames.
    EXPECT_TRUE(store.renameUnit(one, QStringLiteral("一班")).ok());
    ASSERT_TRUE(store.renameUnit(one, QStringLiteral("三班")).ok());
    const QList<NameRow> units = store.list(NameKind::Unit);
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units.at(0).name, QStringLiteral("三班"));
    ASSERT_TRUE(store.deleteUnit(units.at(0)).ok());
    EXPECT_EQ(store.deleteUnit(units.at(0)).kind, NameChange::Missing);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM dzdw")).toInt(), 1);
}

// Two desks adding one name at once: each add gives the id of the row it
// inserted itself.
TEST_P(ReaderTypesTest, AnAddGivesItsOwnRowsIdWhileAnotherDeskAddsTheSameName)
{
    if (backend() == Backend::SQLite)
        GTEST_SKIP() << "an SQLite transaction holds the write lock: no other desk inserts in between";
    const struct {
        NameKind kind;
        const char *table, *id, *column;
    } cases[] = {{NameKind::Type, "dzlx", "dzlxid", "readerclass"}, {NameKind::Unit, "dzdw", "dzdwid", "readunit"}};
    for (const auto &k : cases) {
        const QString name = QStringLiteral("教师");
        gOther = {setting(), QString::fromLatin1(k.table), QString::fromLatin1(k.id), QString::fromLatin1(k.column),
                  name};
        gOther.armed = true;
        Connection c = connect();
        ReaderTypeStore store(c);
        setStatementObserver(&insertRightAfter);
        const NameChange added = k.kind == NameKind::Type ? store.addType(name) : store.addUnit(name);
        setStatementObserver(nullptr);
        if (gOther.armed && gOther.insertSeen)
            otherDeskInserts();
        ASSERT_TRUE(added.ok()) << added.error.toStdString();
        ASSERT_NE(gOther.otherId, 0) << k.table;
        EXPECT_NE(added.id, gOther.otherId) << k.table;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?").arg(gOther.table, gOther.id, gOther.column),
                         {added.id, name})
                      .toInt(),
                  1)
            << k.table;
    }
}

KORVEL_DB_TESTS(ReaderTypesTest);
