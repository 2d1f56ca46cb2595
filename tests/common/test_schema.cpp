#include "common/database.h"
#include "common/passwords.h"
#include "common/schema.h"
#include "common/schemadef.h"
#include "common/settings.h"
#include "common/titleindex.h"
#include "common/users.h"
#include "support/dbtest.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlError>
#include <QMutex>
#include <QThread>
#include <atomic>

using namespace korvel;
using korvel::test::DbTest;

namespace {

// Every table and the columns that the programs' statements name. Written out
// here on its own, so that a column missing from the declaration shows.
const QList<QPair<QString, QString>> kInventory = {
    {"LibUse", "userid username password borrow catalogue cgk qkk system web"},
    {"global", "type code memo"},
    {"wxlx", "wxlxid docclass"},
    {"cck", "measure"},
    {"czk", "czkid bookplace"},
    {"dzlx", "dzlxid readerclass"},
    {"dzdw", "dzdwid readunit"},
    {"flh", "flhid classcode classname"},
    {"zzh", "zzhid zzxs zzhm"},
    {"cbk", "cbkid c_sbn c_cbd c_cbs"},
    {"zzhAll", "hz zz fw py LB"},
    {"ztflfk", "flcode ztword"},
    {"ztfdl", "leibie mingcheng"},
    {"type", "type name"},
    {"server", "serverid servername serverdate serverip serversort serveruser serverlogin"},
    {"zsk", "zskid cataman bookname classcode zch author authorcode isbn pubplace pubdate ztc books endnote "
            "catatime edition publisher pages appendix booksauthor docclass lagclass measure fzqfh bookcount"},
    {"sck", "sckid zskid barcode rollcode price bookplace borrowstatus bookstatus operator opertime"},
    {"zchaotable", "id ZTFLhao maxzchao"},
    {"taoluTable", "zskid bookname author edition isbn pubplace publisher pubdate pages classcode books "
                   "booksauthor measure docclass ztc appendix lagclass price marc"},
    {"dzk", "readercode name sex readerclass readunit paperdate term readstatus photo memo bookcount daycount "
            "fine defile lost recount reday ifcanre orderday ordercount Acount Bcount wuzheng orderbook "
            "yordercshu yAcount yBcount"},
    {"dzkx", "readercode zhenghaolx zhenghao dizhi birthday email"},
    {"jycs", "jycsid readerclass daycount bookcount fine defile lost recount reday ifcanre wuzheng orderday "
             "ordercount Acount Bcount"},
    {"jhsk", "jhskid readercode barcode orderdate yhdate operater res"},
    {"jhslsk", "jhslsk readercode barcode orderdate yhdate backdate operater"},
    {"yyk", "readercode zskid ordertime orderstatus barcode oldtime"},
    {"fkk", "readercode name barcode bookname yfmoney sfmoney cause oprater opratedate memo"},
    {"diushik", "readercode name readunit barcode bookname yfjine createdate"},
    {"BookOut", "BookOutID bookname author barcode price cause outdate operater memo"},
    {"cgk", "cgkid bookfrom bookname author zdcode isbn publisher pubplace pubdate edition pages measure "
            "classcode docclass lagclass price cgff yddate bookcount cgname status batch yscount ysprice ysdate "
            "ysname ysjine fpcode sjcode"},
    {"cgkStatus", "fieldsstatus fieldsname"},
    {"cggys", "publisher pubplace address zipcode tel fax email web pubclass"},
    {"FDict", "DbName FieldName CnName"},
    {"qk", "qkid zdcode issn name publisher price count jine memo type lagclass dates yddate ydname status"},
    {"qkfk", "fkid qkid fks fkcounts ysdate ysname bookplace memo"},
    {"qkcontent", "wzid fkid wztype subject author memo"},
    {"qkgq", "gqid qkid zddate zdname months gqcount memo bookplace"},
    {"printCG", "runid rowno bookname publisher pubdate price zdcode bookcount jine"},
    {"printMX", "runid rowno ysdate bookname author publisher bookfrom price count"},
    {"printLeiBie", "runid rowno type batch bookfrom typecount count jine"},
    {"printTotalJE", "runid rowno name ydtype ydcount ydjine ystype yscount ysjine"},
    {"printYStotal", "runid rowno batch bookfrom typecount counts jine"},
    {"printYSmx", "runid rowno batch bookname author publisher price counts"},
    {"printqkYDrep", "runid rowno name years type price counts jine"},
    {"printqkFKrep", "runid rowno name qishu count bookplace ysdate"},
    {"printqkWZrep", "runid rowno name qishu subject author memo"},
    {"printgqZDrep", "runid rowno name months count memo"},
    {"printFLDZ", "fl1 dz1 fl2 dz2 fl3 dz3"},
    {"gndtai", ""}, {"gzxxiang", ""}, {"tsdjk", ""}, {"yjxwen", ""},
};

const QList<QPair<QString, QString>> kViews = {
    {"JhskV", "readercode name readunit readerclass barcode bookname author price orderdate yhdate operater "
              "fine defile lost"},
    {"JhslskV", "bookname author barcode orderdate yhdate backdate operater name readunit readercode readerclass"},
    {"JhskCqV", "readercode name readunit readerclass bookname author barcode orderdate yhdate cqday"},
    {"JHSKCQV", "readercode name readunit bookname author barcode orderdate yhdate cqday"},
    {"FkkV", "readercode name readunit readerclass barcode bookname author cause sfmoney opratedate oprater"},
    {"BookV", "barcode bookname author price"},
    {"JHK", "readercode barcode orderdate"},
};

QStringList columnsOf(Connection &c, const QString &relation, QString *error)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(relation), {}, &q)) {
        *error = c.errorText();
        return {};
    }
    QStringList cols;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        cols << r.fieldName(i).toLower();
    return cols;
}

QStringList words(const QString &s) { return s.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

// The schema's tests make it themselves, from an empty database.
class SchemaTest : public DbTest {
protected:
    SchemaTest() { m_emptyDatabase = true; }
};

TEST_P(SchemaTest, FreshDatabaseHasEveryTableViewAndColumnTheProgramsName)
{
    Connection c = connect();
    EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
    for (const auto &[table, cols] : kInventory + kViews) {
        QString error;
        const QStringList have = columnsOf(c, table, &error);
        ASSERT_TRUE(error.isEmpty()) << table.toStdString() << ": " << error.toStdString();
        for (const QString &col : words(cols))
            EXPECT_TRUE(have.contains(col.toLower())) << table.toStdString() << "." << col.toStdString();
    }
    // Data initialisation's list: every table exists and can be emptied.
    for (const QString &t : dataInitTables())
        EXPECT_TRUE(c.exec(c.dialect().truncate(t))) << t.toStdString() << ": " << c.errorText().toStdString();
    EXPECT_TRUE(c.exec(QStringLiteral("DELETE FROM libuse WHERE username <> 'system'")));
}

TEST_P(SchemaTest, NewDatabaseHoldsTheDeliveredRows)
{
    Connection c = connect();
    const auto system = readLoginUser(c, QStringLiteral("system"), Right::Administration);
    ASSERT_TRUE(system.has_value());
    EXPECT_TRUE(passwordMatches(*system, QString()));  // no setting: empty password
    EXPECT_FALSE(passwordMatches(*system, QStringLiteral("system")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT borrow + catalogue + cgk + qkk + system + web FROM LibUse "
                                      "WHERE username = 'system'")).toInt(), 6);
    for (const char *counter : {"zskid", "cgkid", "cgkbatch", "qkid", "fkid", "wzid", "zdid"})
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT code FROM global WHERE type = ?"),
                           {QString::fromLatin1(counter)}).toString(), QStringLiteral("1")) << counter;
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT fieldsname FROM cgkStatus WHERE fieldsstatus = 0")).toString(),
              QStringLiteral("预定中"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT fieldsname FROM cgkStatus WHERE fieldsstatus = 1")).toString(),
              QStringLiteral("已验收"));
    // The 22 main classes and the 16 second-level classes of T.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ztfdl")).toInt(), 38);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT mingcheng FROM ztfdl WHERE leibie = 'TP'")).toString(),
              QStringLiteral("自动化技术、计算机技术"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT name FROM type WHERE type = 'I'")).toString(), QStringLiteral("文学"));
    for (const char *set : {"cgk", "cgkys", "cggys", "qk", "qkfk", "qkcontent", "qkgq"})
        EXPECT_GT(c.scalar(QStringLiteral("SELECT COUNT(*) FROM FDict WHERE DbName = ?"),
                           {QString::fromLatin1(set)}).toInt(), 0) << set;
    // Every field of the dictionary can be named in a condition on its table.
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT DbName, FieldName FROM FDict"), {}, &q));
    while (q.next()) {
        QString table = q.value(0).toString();
        if (table == QLatin1String("cgkys"))
            table = QStringLiteral("cgk");
        EXPECT_TRUE(c.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NULL").arg(q.value(1).toString(), table)))
            << q.value(1).toString().toStdString() << ": " << c.errorText().toStdString();
    }
}

TEST_P(SchemaTest, SystemPasswordComesFromTheSetting)
{
    ASSERT_TRUE(saveSetting(QLatin1String(kSystemPasswordApp), QLatin1String(kSystemPasswordSection),
                            QLatin1String(kSystemPasswordKey), QStringLiteral("s3cret")));
    Connection c = connect();
    const auto system = readLoginUser(c, QStringLiteral("system"), Right::Cataloguing);
    ASSERT_TRUE(system.has_value());
    EXPECT_TRUE(system->allowed);
    EXPECT_TRUE(passwordMatches(*system, QStringLiteral("s3cret")));
    EXPECT_FALSE(passwordMatches(*system, QString()));
    saveSetting(QLatin1String(kSystemPasswordApp), QLatin1String(kSystemPasswordSection),
                QLatin1String(kSystemPasswordKey), QString());
}

TEST_P(SchemaTest, KeysAndChecksHoldOnBothBackends)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode, bookplace) VALUES (1, 'B0001', '一楼')")));
    QSqlQuery q = c.query();
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO sck (zskid, barcode) VALUES (2, ?)")));
    q.bindValue(0, QStringLiteral("B0001"));
    EXPECT_FALSE(q.exec());
    EXPECT_TRUE(isUniqueViolation(q.lastError())) << q.lastError().text().toStdString();
    // Barcodes are stored trimmed, so that "B0001 " cannot stand beside "B0001".
    for (const char *bad : {"B0001 ", " B0002", ""}) {
        q.bindValue(0, QString::fromLatin1(bad));
        EXPECT_FALSE(q.exec()) << '"' << bad << '"';
        EXPECT_FALSE(isUniqueViolation(q.lastError())) << bad;
    }
    // A new copy is on the shelf and lendable; its insertion time is local.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT bookstatus FROM sck")).toString(), QStringLiteral("库本"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT borrowstatus FROM sck")).toInt(), 1);
    EXPECT_LT(qAbs(toDateTime(c.scalar(QStringLiteral("SELECT opertime FROM sck"))).secsTo(QDateTime::currentDateTime())), 120);

    // Widths and flags are enforced alike, also on SQLite.
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, '')"),
                        {QString(kMaxUserNameLength + 1, QLatin1Char('x'))}));
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES (?, '')"),
                       {QString(kMaxUserNameLength, QChar(0x5F20))}));
    EXPECT_FALSE(c.exec(QStringLiteral("UPDATE LibUse SET borrow = 2")));
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO LibUse (username, password) VALUES ('system', '')")));
    // Defaults the programs rely on.
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode) VALUES ('R1', 'B0001')")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT res FROM jhsk")).toInt(), 0);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO yyk (readercode, zskid, ordertime) VALUES ('R1', 1, '2024-01-02')")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT barcode FROM yyk")).toString(), QString());
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT oldtime FROM yyk")).isNull());
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO yyk (readercode, zskid) VALUES ('R1', 1)")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO qk (qkid, name) VALUES (1, 'x')")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT status FROM qk")).toInt(), 1);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname) VALUES (1, 'x')")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT status FROM cgk")).toInt(), 0);
    // The lost-book registration inserts its seven values without naming columns.
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO diushik VALUES ('R1','张三','一系','B0001','书',12.5,'2024-01-02')")))
        << c.errorText().toStdString();
    // Counters and lists of global are written positionally too.
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO global VALUES ('holiday', '2024-01-01 2024-01-03', '元旦')")));
}

// A column holds what the box that fills it takes, and no more, on both
// backends; a column that no box limits is TEXT.
TEST_P(SchemaTest, ColumnsHoldWhatTheirBoxesTake)
{
    Connection c = connect();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid) VALUES (1)")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode) VALUES (1, 'B1')")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO cgk (cgkid) VALUES (1)")));
    struct Case { const char *table; const char *column; int width; };
    const Case cases[] = {
        {"sck", "barcode", 50}, {"sck", "rollcode", 50}, {"zsk", "isbn", 17}, {"zsk", "pubdate", 11},
        {"zsk", "bookname", 50}, {"cgk", "pubdate", 0}, {"zsk", "fzqfh", 0}, {"sck", "bookstatus", 0},
    };
    for (const Case &k : cases) {
        const QString table = QString::fromLatin1(k.table);
        const QString column = QString::fromLatin1(k.column);
        EXPECT_EQ(columnWidth(table, column), k.width) << k.table << '.' << k.column;
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column);
        // Counted in characters, not bytes.
        const int fits = k.width > 0 ? k.width : 300;
        EXPECT_TRUE(c.exec(sql, {QString(fits, QChar(0x4E2D))})) << k.table << '.' << k.column << ": "
                                                                 << c.errorText().toStdString();
        if (k.width > 0)
            EXPECT_FALSE(c.exec(sql, {QString(k.width + 1, QChar(0x4E2D))})) << k.table << '.' << k.column;
    }
}

TEST_P(SchemaTest, ViewsJoinLoansWithReadersTitlesAndCopies)
{
    Connection c = connect();
    const Dialect &d = c.dialect();
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO dzk (readercode, name, readerclass, readunit, fine, defile, lost) "
                                      "VALUES ('R1', '张三', '教师', '一系', 0.1, 2, 3)")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author) VALUES (7, '红楼梦', '曹雪芹')")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price) VALUES (7, 'B1', 25.5), (7, 'B2', 30)")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate, operater) VALUES "
                                      "('R1', 'B1', ?, ?, 'op'), ('R1', 'B2', ?, ?, 'op')"),
                       {d.dateParam(today.addDays(-40)), d.dateParam(today.addDays(-10)),
                        d.dateParam(today), d.dateParam(today.addDays(30))}));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate, operater) "
                                      "VALUES ('R1', 'B2', '2024-01-01', '2024-02-01', '2024-01-20', 'op2')")));
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO fkk (readercode, name, barcode, bookname, yfmoney, sfmoney, cause, "
                                      "oprater, opratedate) VALUES ('R1', '张三', 'B1', '红楼梦', 1, 0.8, '超期', 'op', "
                                      "'2024-01-20')")));

    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT ReaderCode, Name, BookName, Price, fine, lost, author FROM JhskV "
                                      "WHERE BarCode = 'B1'"), {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("张三"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("红楼梦"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 25.5);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0.1);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("曹雪芹"));
    EXPECT_FALSE(q.next());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM jhskv")).toInt(), 2);

    // Only the loan past its due date is overdue, by whole days.
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT barcode, cqday, name FROM JHSKCQV"), {}, &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("B1"));
    EXPECT_EQ(q.value(1).toInt(), 10);
    EXPECT_FALSE(q.next());
    // Due today is not overdue.
    ASSERT_TRUE(c.exec(QStringLiteral("UPDATE jhsk SET yhdate = ? WHERE barcode = 'B1'"), {d.dateParam(today)}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JhskCqV")).toInt(), 0);

    EXPECT_EQ(c.scalar(QStringLiteral("SELECT operater FROM JhslskV WHERE readercode = 'R1'")).toString(),
              QStringLiteral("op2"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT bookname FROM JhslskV WHERE barcode = 'B2'")).toString(),
              QStringLiteral("红楼梦"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT readunit FROM FkkV WHERE barcode = 'B1'")).toString(),
              QStringLiteral("一系"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT author FROM FKKV WHERE cause = '超期'")).toString(),
              QStringLiteral("曹雪芹"));
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("SELECT price FROM BookV WHERE barcode = 'B2'")).toDouble(), 30.0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM JHK WHERE barcode = 'B2'")).toInt(), 2);
}

TEST_P(SchemaTest, PrintRunsOfTwoWorkstationsStayApartAndReadBackInOrder)
{
    Connection a = connect();
    Connection b = connect();
    const QString runA = newPrintRunId();
    const QString runB = newPrintRunId();
    EXPECT_NE(runA, runB);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(a.exec(QStringLiteral("INSERT INTO printgqZDrep (runid, name) VALUES (?, ?)"),
                           {runA, QStringLiteral("a%1").arg(2 - i)}));
        ASSERT_TRUE(b.exec(QStringLiteral("INSERT INTO printgqZDrep (runid, name) VALUES (?, ?)"),
                           {runB, QStringLiteral("b%1").arg(i)}));
    }
    ASSERT_TRUE(a.exec(QStringLiteral("INSERT INTO printgqZDrep (runid, name) VALUES (?, '合  计')"), {runA}));
    QSqlQuery q;
    ASSERT_TRUE(a.exec(QStringLiteral("SELECT name FROM printgqZDrep WHERE runid = ? ORDER BY rowno"), {runA}, &q));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    EXPECT_EQ(names, (QStringList{"a2", "a1", "a0", "合  计"}));
    ASSERT_TRUE(b.exec(QStringLiteral("DELETE FROM printgqZDrep WHERE runid = ?"), {runB}));
    EXPECT_EQ(a.scalar(QStringLiteral("SELECT COUNT(*) FROM printgqZDrep")).toInt(), 4);
}

// A database made by an older build: a table and a column missing and no
// recorded version. Opening it brings it forward and keeps its rows.
TEST_P(SchemaTest, OlderDatabaseIsBroughtForwardWithoutLoss)
{
    {
        Connection c = connect();
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (1, '围城')")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO printYSmx (batch) VALUES ('第 1 批')")));
        ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE printFLDZ")));
        ASSERT_TRUE(c.exec(QStringLiteral("DROP VIEW JhskCqV")));
        ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ix_printysmx_runid")));
        ASSERT_TRUE(c.exec(QStringLiteral("ALTER TABLE printYSmx DROP COLUMN runid"))) << c.errorText().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE korvel_schema")));
    }
    pool::clear(); // forget that this database had its schema
    Connection c = connect();
    ASSERT_TRUE(c.isOpen());
    EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT bookname FROM zsk WHERE zskid = 1")).toString(), QStringLiteral("围城"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT runid FROM printYSmx WHERE batch = '第 1 批'")).toString(), QString());
    EXPECT_TRUE(c.exec(QStringLiteral("SELECT fl1 FROM printFLDZ")));
    EXPECT_TRUE(c.exec(QStringLiteral("SELECT cqday FROM JhskCqV")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse WHERE username = 'system'")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM cgkStatus")).toInt(), 3);
}

// A database of schema version 2 has neither the expression indexes on the
// ISBNs nor the index on class and book number, but one on the class alone.
TEST_P(SchemaTest, VersionTwoGetsTheIndexesOfTheSearches)
{
    auto indexes = [](Connection &c) {
        const QString sql = c.dialect().isPostgres()
            ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"
                             " AND tablename IN ('zsk', 'taolutable') AND indexname LIKE 'ix_%' ORDER BY 1")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"
                             " AND tbl_name IN ('zsk', 'taoluTable') AND name LIKE 'ix_%' ORDER BY 1");
        QSqlQuery q;
        EXPECT_TRUE(c.exec(sql, {}, &q)) << c.errorText().toStdString();
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    QStringList expected{"ix_taolutable_bookname", "ix_taolutable_isbn", "ix_taolutable_upper_isbn",
                         "ix_zsk_bookname", "ix_zsk_classcode_zch",
                         "ix_zsk_classcode_zskid_isbn_bookname_zch_fzqfh_catatime", "ix_zsk_isbn",
                         "ix_zsk_upper_isbn"};
    // PostgreSQL's catalogue search indexes (SQLite's fragment index is a
    // table); the orders of the lists (PostgreSQL's with the id after the key).
    if (backend() == Backend::PostgreSQL) {
        expected << "ix_zsk_bookname_zskid";
        for (const char *col : {"author", "bookname", "classcode", "isbn", "publisher", "pubplace"})
            expected << QStringLiteral("ix_zsk_trgm_") + QLatin1String(col)
                     << QStringLiteral("ix_zsk_pieces_") + QLatin1String(col)
                     << QStringLiteral("ix_zsk_pairs_") + QLatin1String(col);
        for (const char *col : {"author", "publisher", "catatime", "isbn", "callnumber"})
            expected << QStringLiteral("ix_zsk_%1_zskid").arg(QLatin1String(col));
    } else {
        for (const char *col : {"author", "publisher", "catatime", "callnumber"})
            expected << QStringLiteral("ix_zsk_") + QLatin1String(col);
    }
    expected.sort();
    {
        Connection c = connect();
        for (const char *name : {"ix_taolutable_upper_isbn", "ix_zsk_upper_isbn", "ix_zsk_classcode_zch"})
            ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ") + QLatin1String(name))) << c.errorText().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("CREATE INDEX ix_zsk_classcode ON zsk (classcode)")));
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 2")));
    }
    pool::clear();
    Connection c = connect();
    EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
    EXPECT_EQ(indexes(c), expected);
}

// A database of schema version 1, whose copy and title columns were
// narrower (or wider) than their boxes: the upgrade gives the columns their
// widths, keeps every row, the barcode's uniqueness, the copy ids still to
// come and a stored value longer than its new width.
TEST_P(SchemaTest, VersionOneColumnsTakeTheirBoxWidths)
{
    using namespace schema;
    {
        Connection c = connect();
        for (const View &v : suiteSchema().views)
            ASSERT_TRUE(c.exec(QStringLiteral("DROP VIEW %1").arg(QString::fromLatin1(v.name))));
        for (const char *name : {"sck", "zsk", "global", "type", "printCG"}) {
            Table old;
            for (const Table &t : suiteSchema().tables)
                if (qstrcmp(t.name, name) == 0)
                    old = t;
            for (Column &col : old.columns) {
                const QByteArray n(col.name);
                if (n == "barcode" || n == "rollcode" || n == "pubdate" || n == "isbn" || n == "fzqfh"
                    || (qstrcmp(name, "global") == 0 && n == "type") || (qstrcmp(name, "type") == 0))
                    col = {col.name, Type::VarChar, 20, nullptr, col.flags};
                else if (n == "runid")
                    col = {col.name, Type::VarChar, 64, "''", col.flags};
                else if (n == "bookstatus")
                    col = {col.name, Type::VarChar, 10, "'库本'", col.flags};
            }
            ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(name))));
            ASSERT_TRUE(c.exec(createTableSql(old, c.dialect()))) << c.errorText().toStdString();
        }
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, pubdate, isbn) "
                                          "VALUES (1, '围城', '1947年5月上海初版第1次', '7-02-002332-3')")));
        for (const char *b : {"A1", "A2", "A3"})
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode, rollcode) VALUES (1, ?, '上')"),
                               {QString::fromLatin1(b)}));
        ASSERT_TRUE(c.exec(QStringLiteral("DELETE FROM sck WHERE barcode = 'A3'")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO global (type, code, memo) VALUES ('zskid', '8', '总书库ID号')")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO type (type, name) VALUES ('I', '文学')")));
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO printCG (runid, bookname) VALUES ('r1', '甲'), ('r1', '乙')")));
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 1")));
    }
    pool::clear();
    Connection c = connect();
    ASSERT_TRUE(c.isOpen()) << c.errorText().toStdString();
    EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE rollcode = '上'")).toInt(), 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT pubdate FROM zsk WHERE zskid = 1")).toString(),
              QStringLiteral("1947年5月上海初版第1次"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT bookstatus FROM sck WHERE barcode = 'A1'")).toString(),
              QStringLiteral("库本"));
    // The deleted copy's id is not handed out again.
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode, rollcode) VALUES (1, ?, ?)"),
                       {QStringLiteral("B00000000000000000001"), QString(50, QLatin1Char('v'))}))
        << c.errorText().toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT sckid FROM sck WHERE barcode = 'B00000000000000000001'")).toInt(), 4);
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode) VALUES (1, 'A1')")));
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode) VALUES (1, ?)"), {QString(51, QLatin1Char('b'))}));
    EXPECT_FALSE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode) VALUES (1, ' A9')")));
    EXPECT_TRUE(c.exec(QStringLiteral("UPDATE zsk SET isbn = '978-7-302-02368-5', fzqfh = ? WHERE zskid = 1"),
                       {QStringLiteral(":") + QString(40, QChar(0x5377))}))
        << c.errorText().toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM BookV WHERE author IS NULL")).toInt(), 3);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT code FROM global WHERE type = 'zskid'")).toString(), QStringLiteral("8"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT name FROM type WHERE type = 'I'")).toString(), QStringLiteral("文学"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT bookname FROM printCG WHERE runid = 'r1' ORDER BY rowno DESC")).toString(),
              QStringLiteral("乙"));
}

// A database of schema version 41, whose publication dates took 10
// characters: the upgrade widens the column to the order form's 11, keeps
// the titles and, on SQLite, the fragment index's triggers.
TEST_P(SchemaTest, VersionFortyOneTakesAnOrdersPublicationDate)
{
    using namespace schema;
    {
        Connection c = connect();
        for (const View &v : suiteSchema().views)
            ASSERT_TRUE(c.exec(QStringLiteral("DROP VIEW %1").arg(QString::fromLatin1(v.name))));
        Table old;
        for (const Table &t : suiteSchema().tables)
            if (qstrcmp(t.name, "zsk") == 0)
                old = t;
        for (Column &col : old.columns)
            if (qstrcmp(col.name, "pubdate") == 0)
                col.width = 10;
        ASSERT_TRUE(c.exec(QStringLiteral("DROP TABLE zsk")));
        ASSERT_TRUE(c.exec(createTableSql(old, c.dialect()))) << c.errorText().toStdString();
        QString error;
        ASSERT_TRUE(titleindex::create(c, &error)) << error.toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, pubdate) VALUES (1, '围城', '1947年5月')")));
        EXPECT_FALSE(c.exec(QStringLiteral("UPDATE zsk SET pubdate = '2024年05月第1版'")));
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 41")));
    }
    pool::clear();
    Connection c = connect();
    ASSERT_TRUE(c.isOpen()) << c.errorText().toStdString();
    EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
    EXPECT_TRUE(c.exec(QStringLiteral("UPDATE zsk SET pubdate = '2024年05月第1版' WHERE zskid = 1")))
        << c.errorText().toStdString();
    EXPECT_FALSE(c.exec(QStringLiteral("UPDATE zsk SET pubdate = '2024年05月第10版' WHERE zskid = 1")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT bookname FROM zsk WHERE zskid = 1")).toString(), QStringLiteral("围城"));
    EXPECT_TRUE(c.exec(QStringLiteral("SELECT cqday FROM JhskCqV")));
    if (backend() == Backend::SQLite) {
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (2, '边城的故事')")));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM zsk_fts WHERE zsk_fts MATCH '城的故'")).toInt(), 1);
    }
}

// The upgrades of the letter-case folding: run in a PostgreSQL database
// whose ctype is "C" as well.
class SchemaFoldTest : public SchemaTest {
protected:
    // The titles (ids) whose bookname holds typed, through the catalogue's
    // indexes wherever they can answer.
    static QList<qint64> foundThroughIndex(Connection &c, const QString &typed)
    {
        const SqlWhere w = titleindex::contains(c.dialect(), {QStringLiteral("bookname")}, typed);
        EXPECT_TRUE(c.begin());
        if (c.dialect().isPostgres())
            EXPECT_TRUE(c.exec(QStringLiteral("SET LOCAL enable_seqscan = off")));
        QSqlQuery q;
        EXPECT_TRUE(c.exec(QStringLiteral("SELECT zskid FROM zsk WHERE ") + w.text + QStringLiteral(" ORDER BY zskid"),
                           w.values, &q)) << c.errorText().toStdString();
        QList<qint64> got;
        while (q.next())
            got << q.value(0).toLongLong();
        c.rollback();
        return got;
    }
    // A text searched for and the titles holding it.
    struct FoldCase {
        const char16_t *typed;
        QList<qint64> titles;
    };
    static QString shown(const char16_t *typed, const QList<qint64> &ids)
    {
        QStringList out;
        for (const qint64 id : ids)
            out << QString::number(id);
        return QString::fromUtf16(typed) + QLatin1Char(':') + out.join(QLatin1Char(','));
    }
    // What the search through the index finds of each case ("typed:ids").
    template <size_t N>
    static QStringList foundOf(Connection &c, const FoldCase (&cases)[N])
    {
        QStringList out;
        for (const FoldCase &k : cases)
            out << shown(k.typed, foundThroughIndex(c, QString::fromUtf16(k.typed)));
        return out;
    }
    template <size_t N>
    static QStringList expectedOf(const FoldCase (&cases)[N])
    {
        QStringList out;
        for (const FoldCase &k : cases)
            out << shown(k.typed, k.titles);
        return out;
    }
    // korvel_pieces() as versions 43 to 51 made it, over the folding given
    // (an expression of t): of the characters as the database counts them.
    static QString oldPieces(const QString &fold)
    {
        return QStringLiteral(
                   "CREATE OR REPLACE FUNCTION korvel_pieces(t text) RETURNS text[] LANGUAGE sql IMMUTABLE PARALLEL SAFE "
                   "AS $$SELECT regexp_split_to_array(lower(t), '') "
                   "|| string_to_array(regexp_replace(lower(t), '(..)', E'\\\\1\\x01', 'g'), E'\\x01') "
                   "|| string_to_array(regexp_replace(substr(lower(t), 2), '(..)', E'\\\\1\\x01', 'g'), E'\\x01')$$")
            .replace(QStringLiteral("lower(t)"), fold);
    }
    // The trigram schema's name, quoted.
    static QString trigramSchema(Connection &c)
    {
        QString trgm = c.scalar(QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n "
                                               "ON n.oid = e.extnamespace WHERE e.extname = 'pg_trgm'")).toString();
        EXPECT_FALSE(trgm.isEmpty());
        return QLatin1Char('"') + trgm.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    }
};

// A database of schema version 48: PostgreSQL's searches folded letter case
// with lower() and ILIKE, and the catalogue's fragment indexes hold that
// folding. The upgrade folds as SQLite does and makes the indexes again,
// so that the searches through them find "Ο ΚΟΣΜΟΣ" for "ς" and "κοσμος"
// and only "İSTANBUL" for "İ".
TEST_P(SchemaFoldTest, VersionFortyEightFoldsLettersAsTheOtherDatabase)
{
    {
        Connection c = connect();
        ASSERT_TRUE(c.exec(QString::fromUtf16(u"INSERT INTO zsk (zskid, bookname) VALUES (1, 'Ο ΚΟΣΜΟΣ'), "
                                              u"(2, 'İSTANBUL'), (3, 'istanbul')")));
        if (backend() == Backend::PostgreSQL) {
            const QString trgm = trigramSchema(c);
            for (const QString &col : titleindex::columns()) {
                ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ix_zsk_trgm_%1").arg(col)));
                ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ix_zsk_pieces_%1").arg(col)));
            }
            ASSERT_TRUE(c.exec(QStringLiteral("DROP FUNCTION korvel_fold(text)"))) << c.errorText().toStdString();
            ASSERT_TRUE(c.exec(QStringLiteral(
                "CREATE OR REPLACE FUNCTION korvel_pieces(t text) RETURNS text[] LANGUAGE sql IMMUTABLE "
                "AS $$SELECT regexp_split_to_array(lower(t), '') "
                "|| string_to_array(regexp_replace(lower(t), '(..)', E'\\\\1\\x01', 'g'), E'\\x01') "
                "|| string_to_array(regexp_replace(substr(lower(t), 2), '(..)', E'\\\\1\\x01', 'g'), E'\\x01')$$")))
                << c.errorText().toStdString();
            for (const QString &col : titleindex::columns()) {
                ASSERT_TRUE(c.exec(QStringLiteral("CREATE INDEX ix_zsk_trgm_%1 ON zsk USING gin (%1 %2.gin_trgm_ops)")
                                       .arg(col, trgm))) << c.errorText().toStdString();
                ASSERT_TRUE(c.exec(QStringLiteral("CREATE INDEX ix_zsk_pieces_%1 ON zsk USING gin (korvel_pieces(%1))")
                                       .arg(col)));
            }
        }
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 48")));
    }
    pool::clear();
    Connection c = connect();
    EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
    const struct { const char16_t *typed; QList<qint64> titles; } cases[] = {
        {u"ς", {1}}, {u"ος", {1}}, {u"κοσμος", {1}}, {u"İ", {2}}, {u"İs", {2}}, {u"İstanbul", {2}}, {u"istanbul", {3}},
    };
    for (const auto &k : cases)
        EXPECT_EQ(foundThroughIndex(c, QString::fromUtf16(k.typed)), k.titles) << QString::fromUtf16(k.typed).toStdString();
    if (backend() == Backend::PostgreSQL) {
        const QString made = c.scalar(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = "
                                                     "current_schema() AND indexname = 'ix_zsk_trgm_bookname'"))
                                 .toString();
        EXPECT_TRUE(made.contains(QLatin1String("korvel_fold((bookname)::text)"))) << made.toStdString();
    }
}

// A database of schema version 49: korvel_fold() and the fragment indexes
// over it folded with lower() under the database's ctype, which in a ctype
// "C" database folds ASCII letters only ("ΚΟΣΜΟΣ" found "Ο ΚΟΣΜΟΣ" and not
// "ο κοσμος"). The upgrade folds under ICU and makes the indexes again, so
// that fragments of every length find both through them, and leaves the
// planner the figures of the new indexes' values. An upgrade cut
// off (its session ended while it waits for the catalogue's table) leaves
// the database at version 49 and searching as before, and the next open
// brings it forward.
TEST_P(SchemaFoldTest, VersionFortyNineFoldsWhateverTheDatabasesCtype)
{
    const FoldCase cases[] = {
        {u"Σ", {1, 2}},      {u"ς", {1, 2}}, {u"ΜΟΣ", {1, 2}}, {u"ΚΟΣΜΟΣ", {1, 2}}, {u"κοσμος", {1, 2}},
        {u"É", {3, 4}},      {u"éC", {3, 4}}, {u"ÉCOLE", {3, 4}}, {u"ｓｑｌ", {5, 6}}, {u"Ｑ", {5, 6}},
        {u"ı", {7}},         {u"İ", {8}},
    };
    const bool pg = backend() == Backend::PostgreSQL;
    const auto results = [&](Connection &c) { return foundOf(c, cases); };
    // The indexes' names and definitions, and the folding's body.
    const auto madeAs = [](Connection &c) {
        QSqlQuery q;
        EXPECT_TRUE(c.exec(QStringLiteral("SELECT indexname || ' ' || indexdef FROM pg_indexes WHERE schemaname = "
                                          "current_schema() AND indexname LIKE 'ix!_zsk!_%' ESCAPE '!' "
                                          "AND indexdef LIKE '%korvel!_%' ESCAPE '!' UNION ALL "
                                          "SELECT prosrc FROM pg_proc WHERE oid IN ("
                                          "to_regprocedure('korvel_fold(text)'), to_regprocedure('korvel_pieces(text)'), "
                                          "to_regprocedure('korvel_pairs(text)')) "
                                          "ORDER BY 1"), {}, &q)) << c.errorText().toStdString();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    QStringList before, version49;
    {
        Connection c = connect();
        ASSERT_TRUE(c.exec(QString::fromUtf16(u"INSERT INTO zsk (zskid, bookname) VALUES (1, 'Ο ΚΟΣΜΟΣ'), "
                                              u"(2, 'ο κοσμος'), (3, 'ÉCOLE'), (4, 'école'), (5, 'ＳＱＬ'), "
                                              u"(6, 'ｓｑｌ'), (7, 'ılık'), (8, 'İSTANBUL')")));
        if (pg) {
            // Version 49's folding, as it made the functions and indexes.
            const QString fold = QString::fromUtf16(
                u"translate(lower(translate(t, '\u0130I', '\uFDD0i')), "
                u"'\u00B5\u017F\u0345\u03C2\u03D0\u03D1\u03D5\u03D6\u03F0\u03F1\u03F5\u1C80\u1C81\u1C82\u1C83"
                u"\u1C84\u1C85\u1C86\u1C87\u1C88\u1E9B\u1FBE\uFDD0', "
                u"'\u03BCs\u03B9\u03C3\u03B2\u03B8\u03C6\u03C0\u03BA\u03C1\u03B5\u0432\u0434\u043E\u0441"
                u"\u0442\u0442\u044A\u0463\uA64B\u1E61\u03B9\u0130')");
            const QString trgm = trigramSchema(c);
            for (const QString &col : titleindex::columns()) {
                ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ix_zsk_trgm_%1").arg(col)));
                ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ix_zsk_pieces_%1").arg(col)));
                ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ix_zsk_pairs_%1").arg(col)));
            }
            ASSERT_TRUE(c.exec(QStringLiteral("DROP FUNCTION korvel_pairs(text)")));
            ASSERT_TRUE(c.exec(QStringLiteral("CREATE OR REPLACE FUNCTION korvel_fold(t text) RETURNS text LANGUAGE sql "
                                              "IMMUTABLE PARALLEL SAFE AS $$SELECT %1$$").arg(fold)))
                << c.errorText().toStdString();
            ASSERT_TRUE(c.exec(oldPieces(fold)))
                << c.errorText().toStdString();
            for (const QString &col : titleindex::columns()) {
                ASSERT_TRUE(c.exec(QStringLiteral("CREATE INDEX ix_zsk_trgm_%1 ON zsk USING gin (korvel_fold(%1) "
                                                  "%2.gin_trgm_ops)").arg(col, trgm))) << c.errorText().toStdString();
                ASSERT_TRUE(c.exec(QStringLiteral("CREATE INDEX ix_zsk_pieces_%1 ON zsk USING gin (korvel_pieces(%1))")
                                       .arg(col)));
            }
            version49 = madeAs(c);
            ASSERT_EQ(version49.size(), 14);
        }
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 49")));
        before = results(c);
    }
    if (pg && ctypeC()) // the fault the upgrade mends
        EXPECT_TRUE(before.contains(QString::fromUtf16(u"ΚΟΣΜΟΣ:1"))) << before.join(QLatin1Char(' ')).toStdString();
    pool::clear();
    if (pg) {
        // The upgrade's session ended while it waits for the catalogue.
        Connection holder;
        ASSERT_TRUE(holder.open(m_setting, false)) << holder.errorText().toStdString();
        ASSERT_TRUE(holder.begin());
        ASSERT_TRUE(holder.exec(QStringLiteral("LOCK TABLE zsk IN ACCESS SHARE MODE")));
        std::atomic<bool> opened{true};
        QThread *upgrade = QThread::create([&] {
            Connection u;
            opened = u.open(m_setting);
        });
        upgrade->start();
        // Watched from outside the holder's transaction, which sees the
        // sessions as they were when it first looked.
        Connection watcher;
        ASSERT_TRUE(watcher.open(m_setting, false)) << watcher.errorText().toStdString();
        QVariant waiting;
        for (int i = 0; i < 500 && !(waiting = watcher.scalar(QStringLiteral(
                 "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = 'Lock' "
                 "AND query LIKE 'DROP INDEX%'"))).isValid(); ++i)
            QThread::msleep(20);
        ASSERT_TRUE(waiting.isValid()) << "the upgrade never reached the indexes";
        EXPECT_TRUE(watcher.scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {waiting}).toBool());
        upgrade->wait();
        delete upgrade;
        EXPECT_FALSE(opened);
        holder.rollback();
        holder.close();
        watcher.close();
        pool::clear();
        Connection c;
        ASSERT_TRUE(c.open(m_setting, false)) << c.errorText().toStdString();
        EXPECT_EQ(schema::storedSchemaVersion(c), 49);
        EXPECT_EQ(madeAs(c), version49);
        EXPECT_EQ(results(c), before);
    }
    pool::clear();
    Connection c = connect();
    EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
    for (const auto &k : cases)
        EXPECT_EQ(foundThroughIndex(c, QString::fromUtf16(k.typed)), k.titles) << QString::fromUtf16(k.typed).toStdString();
    if (pg) {
        const QStringList made = madeAs(c);
        ASSERT_EQ(made.size(), 21);
        for (const QString &m : made)
            if (!m.startsWith(QLatin1String("ix_")))
                EXPECT_TRUE(m.contains(QLatin1String("und-x-icu"))) << m.toStdString();
        // The planner has figures of the new indexes' values at once.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM pg_stats WHERE schemaname = current_schema() "
                                          "AND (tablename LIKE 'ix!_zsk!_trgm!_%' ESCAPE '!' "
                                          "OR tablename LIKE 'ix!_zsk!_pieces!_%' ESCAPE '!' "
                                          "OR tablename LIKE 'ix!_zsk!_pairs!_%' ESCAPE '!')")).toInt(),
                  18);
    }
}

// A library in a database whose encoding is SQL_ASCII (a server made with
// initdb --locale=C and nothing else: its text is bytes, which ICU cannot
// read) is made and brought forward as any other; its searches fold ASCII
// letters, as the database's lower() does, and find Chinese fragments,
// which its pieces hold as characters (before version 52 as bytes).
TEST_P(SchemaFoldTest, ALibraryInADatabaseWithoutAnEncodingStillOpens)
{
    if (backend() != Backend::PostgreSQL || ctypeC())
        GTEST_SKIP() << "a PostgreSQL database of its own";
    const QString name = QStringLiteral("kt_ascii_%1").arg(QCoreApplication::applicationPid());
    {
        Connection admin;
        ASSERT_TRUE(admin.open(m_setting, false)) << admin.errorText().toStdString();
        ASSERT_TRUE(admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)));
        ASSERT_TRUE(admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'SQL_ASCII' "
                                              "LC_COLLATE 'C' LC_CTYPE 'C'").arg(name)))
            << admin.errorText().toStdString();
    }
    struct Drop {
        QString setting, name;
        ~Drop()
        {
            pool::clear();
            Connection admin;
            if (admin.open(setting, false))
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        }
    } drop{m_setting, name};
    ConnectionSpec ascii = spec();
    ascii.database = name;
    // Letters folded, and Chinese text (UTF-8 to the programs, bytes to
    // the database) of one, two and three characters, one after another,
    // and characters whose second byte could lead one.
    const FoldCase cases[] = {
        {u"data", {1, 2}}, {u"AL", {3}},        {u"红", {4}},     {u"红楼", {4}}, {u"红楼梦", {4}},
        {u"第%卷", {4}},  {u"卷%第", {5}},     {u"卷_第", {}},  {u"±", {6}},   {u"°", {6}},
        {u"±°", {6}},    {u"°%±", {}},
    };
    const auto found = [&cases](Connection &c) { return foundOf(c, cases); };
    const QStringList all = expectedOf(cases);
    {
        Connection c;
        ASSERT_TRUE(c.open(ascii.toString())) << c.errorText().toStdString();
        EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (1, 'Data Structures'), "
                                          "(2, 'DATABASE'), (3, 'Algorithms'), (4, '红楼梦 第一卷'), (5, '卷第'), "
                                          "(6, '±°')")));
        EXPECT_EQ(found(c), all);
        // Version 51's pieces: of bytes, not characters.
        const QString fold = c.scalar(QStringLiteral("SELECT substr(prosrc, 8) FROM pg_proc WHERE proname = 'korvel_fold'"))
                                 .toString();
        ASSERT_FALSE(fold.isEmpty());
        ASSERT_TRUE(c.exec(oldPieces(fold)))
            << c.errorText().toStdString();
        ASSERT_TRUE(c.exec(QStringLiteral("DROP FUNCTION korvel_pairs(text) CASCADE")));
        ASSERT_TRUE(c.exec(QStringLiteral("REINDEX TABLE zsk")));
        // The fault the upgrade mends: no piece is a Chinese character.
        EXPECT_FALSE(c.scalar(QString::fromUtf16(u"SELECT korvel_pieces(bookname) && ARRAY['红'] FROM zsk "
                                                 u"WHERE zskid = 4")).toBool());
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 51")));
    }
    pool::clear();
    Connection c;
    ASSERT_TRUE(c.open(ascii.toString())) << c.errorText().toStdString();
    EXPECT_EQ(schema::storedSchemaVersion(c), currentSchemaVersion());
    EXPECT_EQ(found(c), all);
}

KORVEL_DB_CTYPE_TESTS(SchemaFoldTest);

// The upgrade path by version, on a small definition of its own: version 1
// has one table; version 2 adds a column, a table, a view and a step that
// fills the new column from the old data.
TEST_P(SchemaTest, UpgradeByVersionKeepsDataAndRunsOnlyNewerSteps)
{
    using namespace schema;
    Definition v1;
    v1.version = 1;
    v1.tables = {{"t_item", {{"id", Type::Identity}, {"name", Type::VarChar, 20}}}};
    int v1Runs = 0;
    v1.steps = {{1, [&v1Runs](Connection &c, QString *e) {
                     ++v1Runs;
                     if (!c.exec(QStringLiteral("INSERT INTO t_item (name) VALUES ('seed')"))) { *e = c.errorText(); return false; }
                     return true;
                 }}};
    Definition v2 = v1;
    v2.version = 2;
    v2.tables[0].columns.push_back({"upper_name", Type::Text});
    v2.tables[0].columns.push_back({"qty", Type::Int, 0, "5", NotNull});
    v2.tables.push_back({"t_extra", {{"id", Type::Identity}, {"note", Type::Text}}});
    v2.views = {{"t_view", {"name", "qty"}, [](const Dialect &) {
                     return QStringLiteral("SELECT name, qty FROM t_item");
                 }}};
    v2.steps.push_back({2, [](Connection &c, QString *e) {
        if (!c.exec(QStringLiteral("UPDATE t_item SET upper_name = upper(name)"))) { *e = c.errorText(); return false; }
        return true;
    }});

    Connection c;
    ASSERT_TRUE(c.open(m_setting, false)) << c.errorText().toStdString();
    QString error;
    ASSERT_TRUE(applySchema(c, v1, &error)) << error.toStdString();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO t_item (name) VALUES ('abc')")));
    EXPECT_EQ(storedSchemaVersion(c), 1);
    ASSERT_TRUE(applySchema(c, v1, &error)) << error.toStdString(); // current: nothing runs again
    EXPECT_EQ(v1Runs, 1);

    ASSERT_TRUE(applySchema(c, v2, &error)) << error.toStdString();
    EXPECT_EQ(v1Runs, 1);
    EXPECT_EQ(storedSchemaVersion(c), 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t_item")).toInt(), 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT upper_name FROM t_item WHERE name = 'abc'")).toString(), QStringLiteral("ABC"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT qty FROM t_view WHERE name = 'abc'")).toInt(), 5);
    EXPECT_TRUE(c.exec(QStringLiteral("INSERT INTO t_extra (note) VALUES ('x')")));

    // A database of a newer build is left alone.
    EXPECT_FALSE(applySchema(c, v1, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(storedSchemaVersion(c), 2);

    // A failing step leaves nothing half-done.
    Definition v3 = v2;
    v3.version = 3;
    v3.tables.push_back({"t_never", {{"id", Type::Identity}}});
    v3.steps.push_back({3, [](Connection &, QString *e) { *e = QStringLiteral("boom"); return false; }});
    EXPECT_FALSE(applySchema(c, v3, &error));
    EXPECT_TRUE(error.contains(QLatin1String("boom"))) << error.toStdString();
    EXPECT_EQ(storedSchemaVersion(c), 2);
    EXPECT_TRUE(schema::existingColumns(c, QStringLiteral("t_never")).isEmpty());
}

TEST_P(SchemaTest, TwoProcessesOpeningAFreshDatabaseAtOnceDoNotCollide)
{
    std::atomic<int> failures{0};
    QMutex mutex;
    QStringList errors;
    auto opener = [&] {
        Connection c;
        if (!c.open(m_setting)) {
            ++failures;
            QMutexLocker lock(&mutex);
            errors << c.errorText();
        }
    };
    QThread *t1 = QThread::create(opener);
    QThread *t2 = QThread::create(opener);
    QThread *t3 = QThread::create(opener);
    t1->start(); t2->start(); t3->start();
    t1->wait(); t2->wait(); t3->wait();
    delete t1; delete t2; delete t3;
    EXPECT_EQ(failures.load(), 0) << errors.join(QLatin1Char('\n')).toStdString();
    Connection c = connect();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM LibUse")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM global WHERE type = 'zskid'")).toInt(), 1);
}

KORVEL_DB_TESTS(SchemaTest);

// Which databases a restore takes for a library: the marker's version is one
// this build knows, and every table of that version is there (a table that
// came later may be missing from an older library, which the desks bring
// forward).
TEST(LibrarySchema, AVersionsTablesMakeALibrary)
{
    const int current = currentSchemaVersion();
    QStringList all;
    for (const schema::Table &t : schema::suiteSchema().tables)
        all << QString::fromLatin1(t.name).toUpper();
    const auto without = [&](const char *table) {
        QStringList l = all;
        l.removeAll(QString::fromLatin1(table).toUpper());
        return l;
    };
    const struct {
        const char *what;
        int version;
        QStringList tables;
        const char *named; // nullptr: a library
    } cases[] = {
        {"the current schema", current, all, nullptr},
        {"without the kept loan counts", current, without("dznjtj"), "dznjtj"},
        {"version 47, before the kept loan counts", 47, without("dznjtj"), nullptr},
        {"version 47 without the loans", 47, without("jhsk"), "jhsk"},
        {"no version", 0, all, ""},
        {"a newer version", current + 1, all, ""},
    };
    for (const auto &k : cases) {
        const QString fault = librarySchemaFault(k.version, k.tables);
        if (!k.named)
            EXPECT_TRUE(fault.isEmpty()) << k.what << ": " << fault.toStdString();
        else
            EXPECT_TRUE(!fault.isEmpty() && fault.contains(QLatin1String(k.named))) << k.what << ": " << fault.toStdString();
    }
}
