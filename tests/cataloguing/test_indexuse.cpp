// The searches that run while a cataloguer types must find their rows through
// an index, however large the catalogue grows: the plans of the real
// statements, read from each database.
#include "cataloguing/copycat/precataloguesearch.h"
#include "cataloguing/workstation/booknumbers.h"
#include "cataloguing/workstation/fundstatistics.h"
#include "cataloguing/workstation/titlefinder.h"
#include "common/database.h"
#include "support/dbtest.h"

#include <QSqlQuery>

using namespace korvel;
using korvel::test::DbTest;

class IndexUseTest : public DbTest {
protected:
    // The plan of a statement, one line per step. The placeholders become
    // literals (PostgreSQL cannot prepare an EXPLAIN); the plan is the same.
    QStringList plan(Connection &c, QString sql)
    {
        sql.replace(QLatin1Char('?'), QStringLiteral("'1'"));
        const QString explain = c.dialect().isPostgres() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ");
        QSqlQuery q;
        EXPECT_TRUE(c.exec(explain + sql, {}, &q)) << c.errorText().toStdString();
        QStringList lines;
        // SQLite: id, parent, notused, detail; PostgreSQL: one text column.
        const int column = c.dialect().isPostgres() ? 0 : 3;
        while (q.next())
            lines << q.value(column).toString();
        return lines;
    }
    // A statement with its values written in as literals.
    static QString withValues(const SqlWhere &s)
    {
        QString sql = s.text;
        for (const QVariant &v : s.values)
            sql.replace(sql.indexOf(QLatin1Char('?')), 1,
                        QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''));
        return sql;
    }
};

TEST_P(IndexUseTest, IsbnAndBookNumberStatementsUseAnIndex)
{
    Connection c = connect();
    const Dialect &d = c.dialect();
    // covering: answered from the index alone, no title row read (SQLite).
    const struct {
        const char *what;
        QString sql;
        bool covering;
    } statements[] = {
        {"title finder by ISBN", withValues(TitleFinder::statementAfter(d, TitleFinder::By::Isbn, QString(), TitleFinder::kBeforeFirst, TitleFinder::kBatch)), false},
        {"pre-cataloguing by ISBN", withValues(PreCatalogueSearch::catalogueStatement(d, PreCatalogueSearch::By::Isbn, QString(), std::nullopt, PreCatalogueSearch::kBatch)), false},
        {"pre-cataloguing by ISBN in the copy store",
         withValues(PreCatalogueSearch::storeStatement(d, PreCatalogueSearch::By::Isbn, QString(), 7, PreCatalogueSearch::kBatch)), false},
        {"highest book number of a class", BookNumbers::highestStatement(), true},
        {"book number in use", BookNumbers::inUseStatement(), true},
        {"book numbers of a class", BookNumbers::classNumbersStatement(), true},
        {"gap finder", BookNumbers::gapStatement(d), true},
    };
    // An empty table makes a full scan look cheap to PostgreSQL; with scans
    // priced out it still scans when no index fits the statement.
    ASSERT_TRUE(c.begin());
    if (d.isPostgres())
        ASSERT_TRUE(c.exec(QStringLiteral("SET LOCAL enable_seqscan = off"))) << c.errorText().toStdString();
    for (const auto &s : statements) {
        const QStringList lines = plan(c, s.sql);
        const QString shown = lines.join(QLatin1Char('\n'));
        const auto where = s.what + std::string(":\n") + shown.toStdString();
        if (d.isPostgres()) {
            EXPECT_TRUE(shown.contains(QLatin1String("Index"))) << where;
            EXPECT_FALSE(shown.contains(QLatin1String("Seq Scan"))) << where;
        } else {
            EXPECT_TRUE((!s.covering && shown.contains(QLatin1String("USING INDEX")))
                        || shown.contains(QLatin1String("USING COVERING INDEX")))
                << where;
            EXPECT_FALSE(shown.contains(QLatin1String("SCAN zsk"))) << where;
            EXPECT_FALSE(shown.contains(QLatin1String("SCAN taolutable"), Qt::CaseInsensitive)) << where;
        }

    }
    c.rollback();
}

// A SQLite database whose indexes were analysed before the fund statistics'
// index came: after the upgrade the book-number reads of a class still go
// through (classcode, zch), in its order, without a sort.
TEST_P(IndexUseTest, AnalysedDatabaseKeepsTheBookNumberIndexAfterTheUpgrade)
{
    if (backend() == Backend::PostgreSQL)
        GTEST_SKIP() << "PostgreSQL gathers its figures itself";
    {
        Connection c = connect();
        ASSERT_TRUE(c.begin());
        for (int i = 1; i <= 600; ++i)
            ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (bookname, classcode, zch) VALUES (?, ?, ?)"),
                               {QStringLiteral("书名%1").arg(i), i % 2 ? QStringLiteral("I247.5") : QStringLiteral("TP312"), i}))
                << c.errorText().toStdString();
        ASSERT_TRUE(c.commit());
        ASSERT_TRUE(c.exec(QStringLiteral("DROP INDEX ix_zsk_classcode_zskid_isbn_bookname_zch_fzqfh_catatime")));
        ASSERT_TRUE(c.exec(QStringLiteral("ANALYZE")));
        ASSERT_TRUE(c.exec(QStringLiteral("UPDATE korvel_schema SET version = 46")));
    }
    pool::clear();
    Connection c = connect();
    const Dialect &d = c.dialect();
    for (const QString &sql : {BookNumbers::highestStatement(), BookNumbers::gapStatement(d)}) {
        const QString shown = plan(c, sql).join(QLatin1Char('\n'));
        EXPECT_TRUE(shown.contains(QLatin1String("ix_zsk_classcode_zch"))) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1String("TEMP B-TREE"))) << shown.toStdString();
    }
}

// The title finder and the pre-cataloguing search find titles and authors
// through the catalogue's fragment index whatever the length of the text.
TEST_P(IndexUseTest, TitleAndAuthorTextsOfEveryLengthUseTheFragmentIndex)
{
    Connection c = connect();
    const Dialect &d = c.dialect();
    using F = TitleFinder::By;
    using P = PreCatalogueSearch::By;
    const struct {
        const char *what;
        SqlWhere statement;
    } statements[] = {
        {"finder, one character", TitleFinder::statementAfter(d, F::Title, QStringLiteral("红"), TitleFinder::kBeforeFirst, TitleFinder::kBatch)},
        {"finder, two characters of an author", TitleFinder::statementAfter(d, F::Author, QStringLiteral("曹雪"), TitleFinder::kBeforeFirst, TitleFinder::kBatch)},
        {"finder, five characters", TitleFinder::statementAfter(d, F::Title, QStringLiteral("红楼梦魇a"), TitleFinder::kBeforeFirst, TitleFinder::kBatch)},
        {"pre-cataloguing, two characters", PreCatalogueSearch::catalogueStatement(d, P::Title, QStringLiteral("红楼"), std::nullopt, PreCatalogueSearch::kBatch)},
        {"pre-cataloguing, five characters",
         PreCatalogueSearch::catalogueStatement(d, P::Title, QStringLiteral("红楼梦魇a"), std::nullopt, PreCatalogueSearch::kBatch)},
    };
    ASSERT_TRUE(c.begin());
    // The lists read their first rows in id order: on PostgreSQL walking the
    // primary key is a plan for a fragment that many titles hold, so it is
    // priced out with the scans here to show the index that answers the
    // condition.
    // The fund statistics' index holds every column these lists show: on a
    // table of a few rows, with the scans priced out, reading all of it is
    // the cheapest plan left, as reading the whole table is at any size.
    if (d.isPostgres())
        ASSERT_TRUE(c.exec(QStringLiteral("SET LOCAL enable_seqscan = off")) && c.exec(QStringLiteral("SET LOCAL enable_indexscan = off"))
                    && c.exec(QStringLiteral("DROP INDEX ix_zsk_classcode_zskid_isbn_bookname_zch_fzqfh_catatime")))
            << c.errorText().toStdString();
    for (const auto &s : statements) {
        // The real values (plan() would make every pattern an equality).
        const QStringList lines = plan(c, withValues(s.statement));
        const QString shown = lines.join(QLatin1Char('\n'));
        const auto where = s.what + std::string(":\n") + shown.toStdString();
        if (d.isPostgres()) {
            EXPECT_TRUE(shown.contains(QLatin1String("ix_zsk_pieces_")) || shown.contains(QLatin1String("ix_zsk_trgm_")))
                << where;
            EXPECT_FALSE(shown.contains(QLatin1String("Seq Scan on zsk"))) << where;
        } else {
            EXPECT_TRUE(shown.contains(QLatin1String("zsk_pieces VIRTUAL TABLE"))
                        || shown.contains(QLatin1String("zsk_fts VIRTUAL TABLE")))
                << where;
            EXPECT_FALSE(lines.contains(QLatin1String("SCAN zsk"))) << where;
        }
    }
    c.rollback();
}

// The fund statistics count a title's copies from an index alone, and read
// the titles of a class through an index; the whole catalogue in the order
// of title and price is read as it is stored, without a sort (SQLite), so
// a catalogue of any size needs no memory for sorting.
TEST_P(IndexUseTest, FundStatisticsCountCopiesFromAnIndex)
{
    Connection c = connect();
    const Dialect &d = c.dialect();
    ASSERT_TRUE(c.begin());
    if (d.isPostgres())
        ASSERT_TRUE(c.exec(QStringLiteral("SET LOCAL enable_seqscan = off"))) << c.errorText().toStdString();
    const QString ofClass =
        plan(c, FundStatistics::statement(d, QStringLiteral("zsk.classcode = ?"), QStringLiteral("zsk.zskid")))
            .join(QLatin1Char('\n'));
    const QString whole = plan(c, FundStatistics::statement(d, QString(), QStringLiteral("zsk.zskid"))).join(QLatin1Char('\n'));
    c.rollback();
    if (d.isPostgres()) {
        EXPECT_TRUE(ofClass.contains(QLatin1String("Index Only Scan using ix_sck_zskid_price_bookstatus"))) << ofClass.toStdString();
        EXPECT_FALSE(ofClass.contains(QLatin1String("Seq Scan"))) << ofClass.toStdString();
    } else {
        EXPECT_TRUE(ofClass.contains(QLatin1String("USING COVERING INDEX ix_sck_zskid_price_bookstatus"))) << ofClass.toStdString();
        // A class's titles with every field shown from one index, in title
        // order: nothing read from the table, nothing sorted.
        EXPECT_TRUE(ofClass.contains(QLatin1String("USING COVERING INDEX ix_zsk_classcode_zskid_isbn_bookname_zch_fzqfh_catatime")))
            << ofClass.toStdString();
        EXPECT_FALSE(ofClass.contains(QLatin1String("TEMP B-TREE"))) << ofClass.toStdString();
        EXPECT_TRUE(whole.contains(QLatin1String("USING COVERING INDEX ix_sck_zskid_price_bookstatus"))) << whole.toStdString();
        EXPECT_FALSE(whole.contains(QLatin1String("TEMP B-TREE"))) << whole.toStdString();
    }
}

KORVEL_DB_TESTS(IndexUseTest);
