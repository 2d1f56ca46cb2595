#include "cataloguing/workstation/titlefinder.h"
#include "cataloguing/workstation/ui/bmfindfrm.h"
#include "cataloguing/workstation/ui/bmmangerfrm.h"
#include "support/dbtest.h"
#include "common/titleindex.h"
#include "support/fakeui.h"

#include <QSqlQuery>

#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include "common/ui/lazyrowsmodel.h"
#include <memory>

using namespace korvel;
using korvel::test::DbTest;
using korvel::test::fakeUi;

// Reads on from after, limit titles a batch, to the list's end (a batch
// short of limit); the ids listed, in the order read.
static QStringList readOn(TitleFinder &finder, TitleFinder::By by, const QString &text, qint64 after, int limit,
                          QList<FoundTitle> *found, TitleFinder::Rest *rest)
{
    for (int batch = 0; batch < 100; ++batch) {
        const qsizetype before = found->size();
        EXPECT_TRUE(finder.findAfter(by, text, after, limit, found, rest)) << finder.errorText().toStdString();
        if (found->size() - before < limit)
            break;
        after = found->last().id.toLongLong();
    }
    QStringList listed;
    for (const FoundTitle &t : *found)
        listed << t.id;
    return listed;
}

class TitleFinderTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const char *rows[][5] = {
            {"1", "Dubliners", "James Joyce", "", "7-5327-1234-5"},
            {"2", "The Country Girls", "Edna O'Brien", "Penguin 现代", "7-302-02368-9"},
            {"3", "红楼梦", "曹雪芹", "中国古典", "7-02-000220-X"},
            {"4", "C:\\Windows\\手册 100%", "佚名", "", ""},
            {"5", "使用手册", "佚名", "", ""},
        };
        for (const auto &r : rows)
            exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author, books, isbn) VALUES (?, ?, ?, ?, ?)"),
                 {QString::fromUtf8(r[0]).toInt(), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                  QString::fromUtf8(r[3]), QString::fromUtf8(r[4])});
    }
    QStringList ids(TitleFinder::By by, const QString &text)
    {
        Connection c = connect();
        TitleFinder f(c);
        QList<FoundTitle> found;
        EXPECT_TRUE(f.find(by, text, &found)) << f.errorText().toStdString();
        QStringList out;
        for (const FoundTitle &t : found)
            out << t.id;
        return out;
    }
};

TEST_P(TitleFinderTest, FindsByIsbnTitleSeriesAndAuthor)
{
    using By = TitleFinder::By;
    EXPECT_EQ(ids(By::Author, QStringLiteral("O'Brien")), QStringList{"2"});
    EXPECT_EQ(ids(By::Author, QStringLiteral("o'brien")), QStringList{"2"});
    EXPECT_EQ(ids(By::Title, QStringLiteral("the")), QStringList{"2"});
    EXPECT_EQ(ids(By::Title, QStringLiteral("楼")), QStringList{"3"});
    EXPECT_EQ(ids(By::Series, QStringLiteral(" 现代")), QStringList{"2"}); // searched as typed
    EXPECT_EQ(ids(By::Isbn, QStringLiteral("7-02-000220-x")), QStringList{"3"});
    EXPECT_EQ(ids(By::Isbn, QStringLiteral("7-02-000220")), QStringList{});
    EXPECT_EQ(ids(By::Title, QStringLiteral("')--")), QStringList{});
    // A typed backslash is searched for as itself on both backends.
    EXPECT_EQ(ids(By::Title, QStringLiteral("\\Windows\\")), QStringList{"4"});
    EXPECT_EQ(ids(By::Title, QStringLiteral("\\手")), QStringList{"4"});
}

TEST_P(TitleFinderTest, ShowMovesTheTitleFormAndCloses)
{
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname) VALUES (9, '最新')"));
    BMmangerfrm form;
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    ASSERT_EQ(form.nowZSKID, 9);

    BMfindfrm finder(&form);
    finder.Text1()->setText(QString());
    finder.FindTitles(); // empty text: nothing
    EXPECT_TRUE(fakeUi().messages.empty());
    finder.Option1(3)->setChecked(true);
    finder.Text1()->setText(QStringLiteral("Nobody"));
    finder.FindTitles();
    ASSERT_EQ(finder.rows()->rowCount(), 1); // one empty row
    finder.showTitle();
    EXPECT_EQ(finder.result(), int(QDialog::Rejected)); // stays open
    EXPECT_EQ(form.nowZSKID, 9);

    finder.Text1()->setText(QStringLiteral("O'Brien"));
    finder.FindTitles();
    ASSERT_EQ(finder.rows()->rowCount(), 1);
    EXPECT_EQ(finder.rows()->index(0, 1).data().toString(), QStringLiteral("The Country Girls"));
    finder.showTitle();
    EXPECT_EQ(form.nowZSKID, 2);
    EXPECT_EQ(form.txtZSK(2)->text(), QStringLiteral("The Country Girls"));
    EXPECT_EQ(finder.result(), int(QDialog::Accepted));

    // A wrong ISBN is searched only after Yes.
    BMfindfrm isbn(&form);
    isbn.Text1()->setText(QStringLiteral("7-302-02368-8"));
    isbn.FindTitles();
    ASSERT_EQ(fakeUi().messages.size(), 1u);
    EXPECT_TRUE(fakeUi().lastText().endsWith(QStringLiteral("\r\n是否使用该错误的ISBN号？(y/n)")));
    EXPECT_EQ(isbn.rows()->index(0, 0).data(), QVariant());
    fakeUi().answers = {MsgResult::Yes};
    isbn.Text1()->setText(QStringLiteral("7-302-02368-9"));
    isbn.FindTitles();
    EXPECT_EQ(isbn.rows()->index(0, 0).data().toString(), QStringLiteral("2"));

    // An ISBN-13 with its check digit right is searched without a question.
    fakeUi().reset();
    exec(QStringLiteral("UPDATE zsk SET isbn = '9787530000021' WHERE zskid = 2"));
    isbn.Text1()->setText(QStringLiteral("9787530000021"));
    isbn.FindTitles();
    EXPECT_TRUE(fakeUi().messages.empty()) << fakeUi().lastText().toStdString();
    EXPECT_EQ(isbn.rows()->index(0, 0).data().toString(), QStringLiteral("2"));
}

// A long result shows its first batch at once and the next whenever the
// list is scrolled to its end; find() reads batch after batch. Every title
// comes once, in id order.
TEST_P(TitleFinderTest, LongResultsComeABatchAtATimeInIdOrder)
{
    const int n = TitleFinder::kBatch * 2 + 7;
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO zsk (zskid, bookname) SELECT i, '手册 ' || CAST(i AS VARCHAR(12)) FROM n")
             .arg(99 + n));
    QStringList all{QStringLiteral("4"), QStringLiteral("5")};  // "…手册 100%", "使用手册"
    for (int i = 100; i < 100 + n; ++i)
        all << QString::number(i);
    EXPECT_EQ(ids(TitleFinder::By::Title, QStringLiteral("手册")), all);
    EXPECT_EQ(ids(TitleFinder::By::Title, QStringLiteral("手")), all);

    BMmangerfrm form;
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    BMfindfrm finder(&form);
    finder.show();
    finder.Option1(1)->setChecked(true);
    finder.Text1()->setText(QStringLiteral("手册"));
    finder.FindTitles();
    QTableView *grid = finder.Grid1();
    ASSERT_EQ(grid->model()->rowCount(), TitleFinder::kBatch);
    for (int batch = 2; batch <= 4; ++batch) {
        grid->scrollToBottom();
        ASSERT_EQ(grid->model()->rowCount(), qMin(TitleFinder::kBatch * batch, int(all.size()))) << batch;
    }
    QStringList shown;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        shown << grid->model()->index(r, 0).data().toString();
    EXPECT_EQ(shown, all);
    // A new search starts again from its first batch.
    finder.FindTitles();
    EXPECT_EQ(grid->model()->rowCount(), TitleFinder::kBatch);
}

// Read a few titles at a time, each batch after the last id read, the
// finder lists exactly what a plain scan of the same condition finds, in id
// order: fragments of every length, wildcards and letters with a case, over
// titles that hold them at scattered ids.
TEST_P(TitleFinderTest, BatchesListWhatAPlainScanFinds)
{
    const char16_t *texts[] = {u"稿本论集", u"论语稿", u"ＳＱＬ稿", u"Émile 论", u"红%楼_梦", u"论稿论", u"abc论文", u"无ẞ"};
    QStringList rows;
    for (int i = 0; i < 90; ++i)
        rows << QStringLiteral("(%1, '%2', '%3', '%4')")
                    .arg(100 + i * 7)
                    .arg(QString::fromUtf16(texts[i % 8]), QString::fromUtf16(texts[(i / 3) % 8]),
                         QString::fromUtf16(texts[(i / 5) % 8]));
    exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author, books) VALUES ") + rows.join(u','));
    using By = TitleFinder::By;
    const struct { By by; const char *col; } fields[] = {{By::Title, "bookname"}, {By::Author, "author"}, {By::Series, "books"}};
    const char16_t *patterns[] = {u"论", u"稿", u"论稿", u"稿本论", u"论%稿", u"稿%论", u"稿_论", u"_论", u"ｓｑｌ", u"émile", u"abc", u"%", u"楼_梦", u"无此", u"ß"};
    Connection c = connect();
    for (const auto &f : fields)
        for (const char16_t *p : patterns) {
            const QString typed = QString::fromUtf16(p);
            const auto where = std::string(f.col) + " " + typed.toStdString();
            // The plain scan: no index, and on PostgreSQL the planner kept
            // off the indexes.
            const SqlWhere plain = titleindex::contains(c.dialect(), {QString::fromLatin1(f.col)}, typed, false);
            ASSERT_TRUE(c.begin());
            if (c.dialect().isPostgres())
                ASSERT_TRUE(c.exec(QStringLiteral("SET LOCAL enable_bitmapscan = off")));
            QSqlQuery q;
            ASSERT_TRUE(c.exec(QStringLiteral("SELECT zskid FROM zsk WHERE %1 ORDER BY zskid").arg(plain.text), plain.values, &q))
                << c.errorText().toStdString();
            QStringList scanned;
            while (q.next())
                scanned << q.value(0).toString();
            c.rollback();
            // Each batch on its own, and with the rest kept from batch to
            // batch as the finder's window keeps it.
            for (bool keepRest : {false, true}) {
                TitleFinder finder(c);
                TitleFinder::Rest rest;
                QList<FoundTitle> found;
                EXPECT_EQ(readOn(finder, f.by, typed, TitleFinder::kBeforeFirst, 4, &found, keepRest ? &rest : nullptr),
                          scanned) << where << (keepRest ? " (rest kept)" : "");
            }
        }
}

// A list read on after its first batch while another desk deletes one
// title it holds and renames another, both beyond what was read so far,
// before the list reads on: the list leaves both out and still fills each
// batch, to its end; titles close together and far apart (on PostgreSQL
// the rest is one statement of its own, on SQLite a walk of the index).
TEST_P(TitleFinderTest, ListReadOnLeavesOutTitlesDeletedOrChangedMeanwhile)
{
    for (const int gap : {1, 20}) {
        exec(QStringLiteral("DELETE FROM zsk WHERE zskid >= 100"));
        const int n = TitleFinder::kAhead + 500;
        exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO zsk (zskid, bookname) SELECT 100 + i * %2, '稿 ' || CAST(i AS VARCHAR(12)) FROM n")
                 .arg(n - 1)
                 .arg(gap));
        const auto id = [gap](int i) { return qint64(100 + i * gap); };
        Connection c = connect();
        TitleFinder finder(c);
        TitleFinder::Rest rest;
        QList<FoundTitle> found;
        ASSERT_TRUE(finder.findAfter(TitleFinder::By::Title, QStringLiteral("稿"), TitleFinder::kBeforeFirst,
                                     TitleFinder::kBatch, &found, &rest)) << finder.errorText().toStdString();
        ASSERT_EQ(found.size(), TitleFinder::kBatch);
        const int gone = TitleFinder::kAhead + 300, renamed = TitleFinder::kAhead + 301;
        exec(QStringLiteral("DELETE FROM zsk WHERE zskid = ?"), {id(gone)});
        exec(QStringLiteral("UPDATE zsk SET bookname = 'renamed' WHERE zskid = ?"), {id(renamed)});
        const QStringList listed = readOn(finder, TitleFinder::By::Title, QStringLiteral("稿"), found.last().id.toLongLong(),
                                          TitleFinder::kBatch, &found, &rest);
        QStringList expected;
        for (int i = 0; i < n; ++i)
            if (i != gone && i != renamed)
                expected << QString::number(id(i));
        EXPECT_EQ(listed, expected) << "gap " << gap;
    }
}

KORVEL_DB_TESTS(TitleFinderTest);
