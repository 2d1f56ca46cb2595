// A long list read as it is needed: the grid model over a forward cursor on
// a connection of its own.
#include "common/database.h"
#include "common/ui/lazyrowsmodel.h"
#include "support/dbtest.h"

#include <QSignalSpy>
#include <set>
#include <utility>
#include <QSqlQuery>

using namespace korvel;
using korvel::test::DbTest;

namespace {

LazyRowsModel::Row idAndName(const QSqlQuery &q)
{
    return {q.value(0).toInt(), q.value(1).toString()};
}

} // namespace

class LazyRowsTest : public DbTest {
protected:
    // Titles 1..n named T1..Tn.
    void titles(int n)
    {
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO zsk (zskid, bookname) SELECT i, 'T' || CAST(i AS VARCHAR(12)) FROM n")
                 .arg(n));
    }
    const QString kTitles = QStringLiteral("SELECT zskid, bookname FROM zsk WHERE zskid > ? ORDER BY zskid");
};

TEST_P(LazyRowsTest, ReadsABatchAtATimeUntilTheLastRow)
{
    titles(250);
    LazyRowsModel model;
    model.setHeaders({QStringLiteral("号"), QStringLiteral("书名")});
    model.setBatchSize(100);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ASSERT_TRUE(model.start(connect(), kTitles, {0}, idAndName)) << model.errorText().toStdString();
    const int idle = pool::idleCount();  // the cursor holds the connection it was given
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));

    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 200);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 100);
    EXPECT_EQ(inserted[0][2].toInt(), 199);
    EXPECT_EQ(model.data(model.index(150, 1)).toString(), QStringLiteral("T151"));

    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), 250);
    EXPECT_TRUE(model.atEnd());
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    EXPECT_EQ(model.row(249), (LazyRowsModel::Row{250, QStringLiteral("T250")}));
    // After the last row the connection goes back to the pool.
    EXPECT_EQ(pool::idleCount(), idle + 1);
    EXPECT_TRUE(model.errorText().isEmpty());
}

// A change made while part of the list is read shows on the rows read and
// on those still to come, and only where the change says.
TEST_P(LazyRowsTest, ChangesReachTheRowsStillToBeRead)
{
    titles(30);
    LazyRowsModel model;
    model.setHeaders({QStringLiteral("号"), QStringLiteral("书名")});
    model.setBatchSize(10);
    ASSERT_TRUE(model.start(connect(), kTitles, {0}, idAndName));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.changeRows([](LazyRowsModel::Row &r) {
        if (r[0].toInt() % 2 == 0)
            r[1] = QStringLiteral("改");
    });
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(model.fetchAll());
    ASSERT_EQ(model.loadedRows(), 30);
    for (int r = 0; r < 30; ++r)
        EXPECT_EQ(model.row(r)[1].toString(), r % 2 ? QStringLiteral("改") : QStringLiteral("T%1").arg(r + 1)) << r;

    // A new statement drops the rows and the changes.
    ASSERT_TRUE(model.start(connect(), kTitles, {25}, idAndName));
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.row(1)[1].toString(), QStringLiteral("T27"));
}

// A list left part-read is stopped (a short rest is read to its end, a
// long one cancelled on PostgreSQL): its connection comes back from the
// pool ready for the next statement, with no row of the old one left over.
TEST_P(LazyRowsTest, AListLeftPartReadFreesItsConnection)
{
    LazyRowsModel model;
    model.setHeaders({QStringLiteral("i")});
    const QString many = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                        "SELECT i, CAST(i AS VARCHAR(12)) FROM n");
    for (const int rows : {300, 300000}) {
        ASSERT_TRUE(model.start(connect(), many, {rows}, idAndName)) << model.errorText().toStdString();
        EXPECT_EQ(model.loadedRows(), model.batchSize());
        const int idle = pool::idleCount();
        model.clear();
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(pool::idleCount(), idle + 1) << rows;
        for (int round = 0; round < 3; ++round) {
            Connection c = connect();
            QSqlQuery q;
            ASSERT_TRUE(c.exec(QStringLiteral("SELECT COUNT(*) FROM zsk WHERE zskid > ?"), {round}, &q))
                << rows << ": " << c.errorText().toStdString();
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), 0);
            EXPECT_FALSE(q.next());
        }
    }
    // The same through a new start while the old list is open.
    ASSERT_TRUE(model.start(connect(), many, {300000}, idAndName));
    titles(3);
    ASSERT_TRUE(model.start(connect(), kTitles, {0}, idAndName)) << model.errorText().toStdString();
    ASSERT_TRUE(model.atEnd());
    EXPECT_EQ(model.loadedRows(), 3);
}

// A list read under session settings of its own (PostgreSQL's planner)
// sees them in every row; its session comes back to the pool as it was,
// whether the list was read to its end or left part-read.
TEST_P(LazyRowsTest, SettingsHoldForTheListAndEndWithIt)
{
    if (!connect().dialect().isPostgres())
        GTEST_SKIP() << "session settings are PostgreSQL's";
    LazyRowsModel model;
    model.setHeaders({QStringLiteral("i"), QStringLiteral("setting")});
    const QString listed = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                          "SELECT i, current_setting('work_mem') || ' ' || CAST(pg_backend_pid() AS TEXT) "
                                          "FROM n");
    for (const int rows : {3, 300000}) {
        ASSERT_TRUE(model.start(connect(), listed, {rows}, idAndName, {{QStringLiteral("work_mem"), QStringLiteral("'1234kB'")}}))
            << model.errorText().toStdString();
        const QStringList seen = model.row(0).value(1).toString().split(u' ');
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen[0], QStringLiteral("1234kB")) << rows;
        model.clear();
        Connection c = connect();
        ASSERT_EQ(c.scalar(QStringLiteral("SELECT CAST(pg_backend_pid() AS TEXT)")).toString(), seen[1])
            << "the list's session is the next one handed out";
        EXPECT_NE(c.scalar(QStringLiteral("SELECT current_setting('work_mem')")).toString(), QStringLiteral("1234kB"))
            << rows;
    }
}

TEST_P(LazyRowsTest, FailureAndEmptyResult)
{
    LazyRowsModel model;
    model.setHeaders({QStringLiteral("号"), QStringLiteral("书名")});
    model.setBlankRowWhenEmpty(true);
    model.setAlignment(Qt::AlignCenter);
    EXPECT_EQ(model.rowCount(), 1);  // the blank row
    EXPECT_FALSE(model.start(connect(), QStringLiteral("SELECT zskid, nosuchcolumn FROM zsk"), {}, idAndName));
    EXPECT_FALSE(model.errorText().isEmpty());
    EXPECT_TRUE(model.atEnd());
    EXPECT_EQ(model.loadedRows(), 0);

    ASSERT_TRUE(model.start(connect(), kTitles, {0}, idAndName));
    EXPECT_TRUE(model.atEnd());
    EXPECT_EQ(model.loadedRows(), 0);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("书名"));

    // Rows replace the blank row.
    titles(2);
    ASSERT_TRUE(model.start(connect(), kTitles, {0}, idAndName));
    EXPECT_EQ(model.rowCount(), 2);
}

// A paged list over titles read by key: a page where the view shows it,
// from the nearest page held or the nearer end; pages far from the view are
// dropped and read again by key, the same rows as a whole read.
TEST_P(LazyRowsTest, PagedListHoldsOnlyPagesNearTheViewAndRereadsThem)
{
    const int total = LazyRowsModel::pageSize() * 120 + 5;
    titles(total);
    Connection c = connect();
    struct Read { bool from, backwards; qint64 skip; };
    std::vector<Read> reads;
    LazyRowsModel::PagedList list;
    list.count = [&](qint64 *rows, QString *error) {
        const QVariant n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM zsk"));
        *error = c.errorText();
        *rows = n.toLongLong();
        return n.isValid();
    };
    list.readRows = [&](const LazyRowsModel::Row *from, bool backwards, qint64 skip, int n,
                        std::vector<LazyRowsModel::Row> *rows, QString *error) {
        reads.push_back({from != nullptr, backwards, skip});
        QVariantList values;
        QString sql = QStringLiteral("SELECT zskid, bookname FROM zsk");
        if (from) {
            sql += backwards ? QStringLiteral(" WHERE zskid < ?") : QStringLiteral(" WHERE zskid > ?");
            values << from->value(0);
        }
        sql += QStringLiteral(" ORDER BY zskid%1 LIMIT %2 OFFSET %3").arg(backwards ? QStringLiteral(" DESC") : QString()).arg(n).arg(skip);
        QSqlQuery q;
        if (!c.exec(sql, values, &q)) {
            *error = c.errorText();
            return false;
        }
        while (q.next())
            rows->push_back(idAndName(q));
        return true;
    };
    LazyRowsModel model;
    model.setHeaders({QStringLiteral("号"), QStringLiteral("书名")});
    ASSERT_TRUE(model.startPaged(list)) << model.errorText().toStdString();
    // The first page, then the count once the view scrolls past it.
    EXPECT_EQ(model.rowCount(), LazyRowsModel::pageSize());
    ASSERT_TRUE(model.canFetchMore(QModelIndex()));
    model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), total);
    EXPECT_TRUE(model.atEnd());

    // A jump to the last row reads its page backwards from the end, and
    // one to the middle from the nearer held page or end: one page each.
    const auto shown = [&model](int row) { return model.index(row, 1).data().toString(); };
    reads.clear();
    EXPECT_EQ(shown(total - 1), QStringLiteral("T%1").arg(total));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_TRUE(reads[0].backwards && !reads[0].from && reads[0].skip == 0);
    EXPECT_EQ(shown(total - 200), QStringLiteral("T%1").arg(total - 199));
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_TRUE(reads[1].backwards && reads[1].from);
    EXPECT_LE(reads[1].skip, LazyRowsModel::pageSize() * 3);

    // Every row, top to bottom and back up: the rows of a whole read, read
    // by key after the page before, never more pages held than near the view.
    reads.clear();
    int held = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < total; ++i) {
            const int row = pass == 0 ? i : total - 1 - i;
            ASSERT_EQ(model.index(row, 0).data().toInt(), row + 1) << row;
            ASSERT_EQ(shown(row), QStringLiteral("T%1").arg(row + 1)) << row;
            held = qMax(held, model.pagesHeld());
        }
    EXPECT_LE(held, 2 * LazyRowsModel::kNearPages + 1);
    for (const Read &r : reads)
        EXPECT_EQ(r.skip, 0);
    // Going back up, the pages dropped on the way down are read again.
    EXPECT_GT(reads.size(), size_t(2 * (120 - 2 * LazyRowsModel::kNearPages)));
}

KORVEL_DB_TESTS(LazyRowsTest);

// A keyed list: keys in batches growing four times up to the limit, rows
// read a page at a time when shown; a page that cannot be read shows what
// its keys give; a later start drops the keys still to come.
TEST(LazyRowsKeyed, KeysInGrowingBatchesRowsByPage)
{
    const int total = 100;
    std::vector<int> asked;
    int next = 1;
    bool pagesFail = false;
    LazyRowsModel::KeyedList list;
    list.readKeys = [&](int n, std::vector<qint64> *keys, std::vector<LazyRowsModel::Row> *, bool *atEnd, QString *) {
        asked.push_back(n);
        for (int i = 0; i < n && next <= total; ++i)
            keys->push_back(next++);
        *atEnd = next > total;
        return true;
    };
    list.readRows = [&](const qint64 *keys, int count, std::vector<LazyRowsModel::Row> *rows, QString *error) {
        if (pagesFail) {
            *error = QStringLiteral("gone");
            return false;
        }
        for (int i = 0; i < count; ++i)
            rows->push_back({keys[i], QStringLiteral("T%1").arg(keys[i])});
        return true;
    };
    list.unreadRow = [](qint64 key) { return LazyRowsModel::Row{key}; };
    LazyRowsModel model;
    model.setHeaders({QStringLiteral("id"), QStringLiteral("name")});
    QSignalSpy listed(&model, &LazyRowsModel::listed);
    ASSERT_TRUE(model.startKeyed(list, 2, 16));
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    ASSERT_TRUE(listed.wait(5000));
    EXPECT_EQ(asked, (std::vector<int>{2, 8, 16, 16, 16, 16, 16, 16}));
    EXPECT_EQ(listed.at(0).at(0).toLongLong(), total);
    EXPECT_EQ(model.keyAt(99), 100);
    EXPECT_EQ(model.pagesRead(), 0);
    EXPECT_EQ(model.index(70, 1).data().toString(), QStringLiteral("T71"));
    EXPECT_EQ(model.pagesRead(), 1);
    pagesFail = true;
    EXPECT_EQ(model.index(5, 0).data().toLongLong(), 6);
    EXPECT_EQ(model.index(5, 1).data(), QVariant());
    EXPECT_EQ(model.index(70, 1).data().toString(), QStringLiteral("T71"));  // kept

    // Started again, the first list's batches stop.
    next = 1;
    asked.clear();
    ASSERT_TRUE(model.startKeyed(list, 2, 16));
    ASSERT_TRUE(model.startKeyed(list, 50, 50));
    ASSERT_TRUE(listed.wait(5000));
    EXPECT_EQ(asked, (std::vector<int>{2, 50, 50}));
    EXPECT_EQ(model.keyCount(), 100 - 2);
}

// A keyed list read as the view asks, its rows handed with its keys (the
// title finder's): nothing more is read until the view reaches the last
// row, the rows handed are shown without reading them again, of a long
// list only the most recent pages are held, a page dropped read again by
// key when it is shown; a batch that fails ends the list there.
TEST(LazyRowsKeyed, OnDemandKeysCarryTheirRowsAndOnlyRecentPagesStay)
{
    const int batch = 200;
    const int total = (LazyRowsModel::kKeptPages + 10) * LazyRowsModel::pageSize() + 30;
    std::vector<int> asked;
    QStringList reads;
    int next = 1;
    bool fail = false;
    LazyRowsModel::KeyedList list;
    list.onDemand = true;
    list.readKeys = [&](int n, std::vector<qint64> *keys, std::vector<LazyRowsModel::Row> *rows, bool *atEnd, QString *error) {
        asked.push_back(n);
        if (std::exchange(fail, false)) {
            *error = QStringLiteral("gone");
            return false;
        }
        for (int i = 0; i < n && next <= total; ++i, ++next) {
            keys->push_back(next);
            rows->push_back({next, QStringLiteral("T%1").arg(next)});
        }
        *atEnd = next > total;
        return true;
    };
    list.readRows = [&](const qint64 *keys, int count, std::vector<LazyRowsModel::Row> *rows, QString *) {
        reads << QString::number(keys[0]);
        for (int i = 0; i < count; ++i)
            rows->push_back({keys[i], QStringLiteral("R%1").arg(keys[i])});
        return true;
    };
    LazyRowsModel model;
    model.setHeaders({QStringLiteral("id"), QStringLiteral("name")});
    QSignalSpy listed(&model, &LazyRowsModel::listed);
    QSignalSpy failed(&model, &LazyRowsModel::readFailed);
    ASSERT_TRUE(model.startKeyed(list, batch, batch));
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, std::vector<int>{batch});
    EXPECT_EQ(model.rowCount(), batch);
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));
    EXPECT_EQ(model.index(150, 1).data().toString(), QStringLiteral("T151"));
    int held = 0;
    while (model.canFetchMore(QModelIndex())) {
        model.fetchMore(QModelIndex());
        held = qMax(held, model.keyedPagesHeld());
    }
    EXPECT_EQ(std::set<int>(asked.begin(), asked.end()), std::set<int>{batch});
    EXPECT_EQ(failed.count(), 0);
    ASSERT_EQ(listed.count(), 1);
    EXPECT_EQ(listed.at(0).at(0).toLongLong(), total);
    EXPECT_LE(held, LazyRowsModel::kKeptPages + 1);
    EXPECT_EQ(model.index(total - 1, 1).data().toString(), QStringLiteral("T%1").arg(total));
    EXPECT_EQ(model.index(total - 100, 1).data().toString(), QStringLiteral("T%1").arg(total - 99));
    EXPECT_TRUE(reads.isEmpty()) << reads.join(u',').toStdString();
    // The first pages were dropped: read again by key.
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("R1"));
    EXPECT_EQ(reads, QStringList{QStringLiteral("1")});

    // Started again, a failed batch ends the list with the rows read so far.
    next = 1;
    ASSERT_TRUE(model.startKeyed(list, batch, batch));
    fail = true;
    model.fetchMore(QModelIndex());
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(model.rowCount(), batch);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    EXPECT_EQ(model.index(batch - 1, 1).data().toString(), QStringLiteral("T%1").arg(batch));
}

