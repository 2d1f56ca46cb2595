// The four saves of a title: what they write, what a refusal leaves, the
// book-number counter and the title-id counter under two savers.
#include "cataloguing/workstation/booknumbers.h"
#include "cataloguing/workstation/distinguishingmark.h"
#include "cataloguing/workstation/titlecatalogue.h"
#include "cataloguing/workstation/orderload.h"
#include "cataloguing/workstation/titlesave.h"
#include "common/globals.h"

#include "support/dbtest.h"
#include "support/scratchdisk.h"
#include "support/twodesks.h"

#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <atomic>
#include <vector>

using namespace korvel;
using namespace korvel::test;

namespace {

CopyRow copy(const QString &barcode, const QString &status = QStringLiteral("库本"))
{
    CopyRow c;
    c.barcode = barcode;
    c.price = QStringLiteral("12.50");
    c.location = QStringLiteral("书库");
    c.lendable = QStringLiteral("是");
    c.status = status;
    return c;
}

TitleEntry newTitle(const QString &klass, const QString &bookNumber, const QStringList &barcodes)
{
    TitleEntry e;
    e.mode = QStringLiteral("N");
    e.fields[TitleEntry::ControlNumber] = QStringLiteral("New");
    e.fields[TitleEntry::Cataloguer] = QStringLiteral("cat1");
    e.fields[TitleEntry::Title] = QStringLiteral("C++程序设计");
    e.fields[TitleEntry::ClassCode] = klass;
    e.fields[TitleEntry::BookNumber] = bookNumber;
    e.fields[TitleEntry::CatalogueDate] = QStringLiteral("2024-03-05");
    e.fields[TitleEntry::Edition] = QStringLiteral("1");
    e.fields[TitleEntry::CopyCount] = QString::number(barcodes.size());
    for (const QString &b : barcodes)
        e.copies << copy(b);
    return e;
}

class TitleSaveTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gOperatorName = QStringLiteral("cat1");
    }
    TitleSave saver() const { return TitleSave(m_setting, QStringLiteral("cat1")); }

    // A stored title with one copy per barcode, written directly.
    void storeTitle(int id, const QString &klass, int zch, const QStringList &barcodes,
                    const QString &name = QStringLiteral("旧书"), const QString &isbn = QString())
    {
        exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, classcode, zch, isbn, bookcount) VALUES (?,?,?,?,?,?)"),
             {id, name, klass, zch, isbn.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(isbn),
              int(barcodes.size())});
        for (const QString &b : barcodes)
            exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus, borrowstatus) VALUES (?,?,10,?,1)"),
                 {id, b, QStringLiteral("库本")});
    }
    void setCounter(const QString &klass, int value)
    {
        exec(QStringLiteral("INSERT INTO zchaotable (ZTFLhao, maxzchao) VALUES (?, ?)"), {klass, value});
    }
    int counter(const QString &klass)
    {
        return scalar(QStringLiteral("SELECT maxzchao FROM zchaotable WHERE ZTFLhao = ?"), {klass}).toInt();
    }
};

TEST_P(TitleSaveTest, NewTitleWritesTitleCopiesAndCounters)
{
    const TitleSave::Result r = saver().save(newTitle(QStringLiteral("TP312"), QStringLiteral("1"), {"A01", "A02"}));
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(r.titleId, 1);
    EXPECT_EQ(r.bookNumber, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookcount FROM zsk WHERE zskid = 1")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'zskid'")).toString(), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE zskid = 1 AND operator = 'cat1'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zchaotable")).toInt(), 1);
    EXPECT_EQ(counter(QStringLiteral("TP312")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT price FROM sck WHERE barcode = 'A02'")).toDouble(), 12.5);
}

TEST_P(TitleSaveTest, RefusedBarcodeLeavesNothing)
{
    storeTitle(7, QStringLiteral("I247"), 1, {"B03"});
    exec(QStringLiteral("UPDATE global SET code = '8' WHERE type = 'zskid'"));
    const TitleSave::Result r =
        saver().save(newTitle(QStringLiteral("TP312"), QStringLiteral("1"), {"B01", "B02", "B03", "B04", "B05"}));
    EXPECT_EQ(r.outcome, TitleSave::Result::Outcome::DuplicateBarcode);
    EXPECT_EQ(r.message, QStringLiteral("条形码'B03'重复，取消该操作。"));
    EXPECT_EQ(r.row, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zsk")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zchaotable")).toInt(), 0);
}

// A save on a full disk is refused with the librarian's words naming the
// library's folder; nothing of the title is kept, and with room again the
// same entry saves.
TEST_P(TitleSaveTest, ASaveOnAFullDiskSaysWhereSpaceIsNeededAndKeepsNothingOfIt)
{
    if (backend() != Backend::SQLite)
        GTEST_SKIP() << "the server's full disk (SQLSTATE 53100) is classed in test_database";
    if (!inOwnMountNamespace())
        return;
    ScratchDisk disk(16 << 20);
    ASSERT_TRUE(disk.isMounted()) << disk.error().toStdString();
    m_setting = embeddedLibraryCopy(m_setting, disk.path());
    Connection program = connect(); // the cataloguer's program has the library open when the disk fills up
    ASSERT_TRUE(disk.fill());
    const TitleEntry entry = newTitle(QStringLiteral("TP312"), QStringLiteral("1"), {"F01", "F02"});
    const TitleSave::Result r = saver().save(entry);
    EXPECT_EQ(r.outcome, TitleSave::Result::Outcome::Refused);
    EXPECT_TRUE(r.message.contains(QStringLiteral("磁盘空间已满：文件夹【%1】").arg(disk.path()))) << r.message.toStdString();
    disk.empty();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zsk")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zchaotable")).toInt(), 0);
    EXPECT_TRUE(saver().save(entry).saved());
}

TEST_P(TitleSaveTest, OtherRefusalGivesGenericMessageWithReason)
{
    exec(QStringLiteral("DROP TABLE zchaotable"));
    const TitleSave::Result r = saver().save(newTitle(QStringLiteral("TP312"), QStringLiteral("1"), {"C01"}));
    EXPECT_EQ(r.outcome, TitleSave::Result::Outcome::Refused);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("数据添加出错，取消该操作。详细信息如下：\r\n")))
        << r.message.toStdString();
    EXPECT_GT(r.message.size(), 30);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toInt(), 0);
}

TEST_P(TitleSaveTest, BookNumbersOfNewTitles)
{
    // Titles 1, 2 and 4 of TP3 with the counter at 4.
    storeTitle(1, QStringLiteral("TP3"), 1, {"D1"});
    storeTitle(2, QStringLiteral("TP3"), 2, {"D2"});
    storeTitle(3, QStringLiteral("TP3"), 4, {"D4"});
    setCounter(QStringLiteral("TP3"), 4);
    exec(QStringLiteral("UPDATE global SET code = '4' WHERE type = 'zskid'"));
    Connection conn = connect();
    BookNumbers numbers(conn);

    // The gap is filled and the counter keeps its maximum.
    TitleSave::Result r = saver().save(newTitle(QStringLiteral("TP3"), QStringLiteral("3"), {"D3"}));
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(r.bookNumber, 3);
    EXPECT_EQ(counter(QStringLiteral("TP3")), 4);
    const int proposal = numbers.next(QStringLiteral("TP3"));
    EXPECT_EQ(proposal, 5);
    r = saver().save(newTitle(QStringLiteral("TP3"), QString::number(proposal), {"D5"}));
    EXPECT_EQ(r.bookNumber, 5);
    EXPECT_EQ(counter(QStringLiteral("TP3")), 5);

    // A number another title has gives way to the highest + 1; leading zeros go.
    r = saver().save(newTitle(QStringLiteral("TP3"), QStringLiteral("002"), {"D6"}));
    EXPECT_EQ(r.bookNumber, 6);
    EXPECT_EQ(scalar(QStringLiteral("SELECT zch FROM zsk WHERE zskid = ?"), {r.titleId}).toInt(), 6);
    EXPECT_EQ(counter(QStringLiteral("TP3")), 6);

    // A class with titles but no counter row never gets a counter below them.
    storeTitle(20, QStringLiteral("H31"), 9, {"E9"});
    r = saver().save(newTitle(QStringLiteral("H31"), QStringLiteral("2"), {"E2"}));
    EXPECT_EQ(r.bookNumber, 2);
    EXPECT_EQ(counter(QStringLiteral("H31")), 9);
}

TEST_P(TitleSaveTest, ATopBookNumberNeverBlocksItsClass)
{
    storeTitle(1, QStringLiteral("TP3"), 1, {"U1"});
    storeTitle(2, QStringLiteral("TP3"), 2, {"U2"});
    setCounter(QStringLiteral("TP3"), 2);
    exec(QStringLiteral("UPDATE global SET code = '3' WHERE type = 'zskid'"));
    // The largest number the field takes, confirmed by the cataloguer.
    TitleSave::Result r = saver().save(newTitle(QStringLiteral("TP3"), QStringLiteral("999999999"), {"U9"}));
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(counter(QStringLiteral("TP3")), BookNumbers::kHighest);

    Connection conn = connect();
    BookNumbers numbers(conn);
    EXPECT_EQ(numbers.next(QStringLiteral("TP3")), 3);
    // A number in use gives way to a free one, not to the highest + 1.
    r = saver().save(newTitle(QStringLiteral("TP3"), QStringLiteral("2"), {"U3"}));
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(r.bookNumber, 3);
    EXPECT_EQ(counter(QStringLiteral("TP3")), BookNumbers::kHighest);
    const int proposal = numbers.next(QStringLiteral("TP3"));
    EXPECT_EQ(proposal, 4);
    TitleEntry next = newTitle(QStringLiteral("TP3"), QString::number(proposal), {"U4"});
    EXPECT_FALSE(FieldChecks::validateTitle(&next));
    r = saver().save(next);
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(r.bookNumber, 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(zch) FROM zsk")).toInt(), BookNumbers::kHighest);
}

TEST_P(TitleSaveTest, StrictNumbersAreRefusedBeforeAnyStatement)
{
    TitleEntry e = newTitle(QStringLiteral("TP3"), QStringLiteral("5'; DROP TABLE zsk;--"), {"F1"});
    TitleSave::Result r = saver().save(e);
    EXPECT_EQ(r.message, QStringLiteral("无效种次号，取消该操作。"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'zskid'")).toString(), QStringLiteral("1"));

    struct Case { const char *field; int index; const char *text; const char *message; };
    const Case cases[] = {
        {"pages", TitleEntry::Pages, "12a3", "页数应该为数字，请修改后重新操作！"},
        {"count", TitleEntry::CopyCount, "0", "图书'册数'输入不能为零，取消该操作。"},
        {"book number", TitleEntry::BookNumber, "1.5", "无效种次号，取消该操作。"},
    };
    for (const Case &c : cases) {
        TitleEntry bad = newTitle(QStringLiteral("TP3"), QStringLiteral("1"), {"F1"});
        bad.fields[c.index] = QString::fromUtf8(c.text);
        const std::optional<EntryProblem> p = FieldChecks::validateTitle(&bad);
        ASSERT_TRUE(p) << c.field;
        EXPECT_EQ(p->message, QString::fromUtf8(c.message)) << c.field;
    }
    TitleEntry price = newTitle(QStringLiteral("TP3"), QStringLiteral("1"), {"F1", "F2"});
    price.copies[1].price = QStringLiteral("12,5");
    const std::optional<EntryProblem> p = FieldChecks::validateTitle(&price);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->row, 1);
    EXPECT_EQ(p->column, 3);
}

TEST_P(TitleSaveTest, AcceptedOrderOfStoredTitleAddsCopies)
{
    storeTitle(5, QStringLiteral("TP312"), 3, {"G1"}, QStringLiteral("数据库原理"), QStringLiteral("7-302-02368-9"));
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, isbn, price, bookcount, status) VALUES (9, ?, ?, 20, 2, 1)"),
         {QStringLiteral("数据库原理"), QStringLiteral("7-302-02368-9")});
    Connection conn = connect();
    OrderLoad load;
    OrderLoad::Loaded order;
    ASSERT_TRUE(load.read(conn, 9, &order)) << load.errorText().toStdString();
    ASSERT_TRUE(order.found);
    ASSERT_EQ(order.titleId, 5);

    TitleEntry e = newTitle(QStringLiteral("TP312"), QStringLiteral("3"), {"G2", "G3"});
    e.mode = QStringLiteral("GC");
    e.titleId = 5;
    e.orderId = 9;
    e.fields[TitleEntry::Title] = QStringLiteral("数据库原理");
    const TitleSave::Result r = saver().save(e);
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM cgk WHERE cgkid = 9")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookcount FROM zsk WHERE zskid = 5")).toInt(), 3);
    EXPECT_EQ(r.copies.size(), 3);

    // The same order again (now catalogued) is refused whole.
    e.copies = {copy(QStringLiteral("G4"))};
    const TitleSave::Result again = saver().save(e);
    EXPECT_EQ(again.message, QStringLiteral("数据添加出错，取消该操作。"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE barcode = 'G4'")).toInt(), 0);
}

// The accepted order catalogued at another desk while this one saves it:
// refused whole, as the save a moment later is. Apart, the other desk's save
// ends before this one begins; together (PostgreSQL), it holds the order
// while this one locks its title.
TEST_P(TitleSaveTest, AnOrderCataloguedAtAnotherDeskMeanwhileIsRefusedWhole)
{
    using korvel::test::OtherDeskAt;
    storeTitle(5, QStringLiteral("TP312"), 3, {"G1"}, QStringLiteral("数据库原理"), QStringLiteral("7-302-02368-9"));
    for (const auto &[timing, at] :
         korvel::test::racesOn(backend(), QStringLiteral("BEGIN"), QStringLiteral("SELECT zskid FROM zsk"))) {
        SCOPED_TRACE(at.toStdString());
        exec(QStringLiteral("DELETE FROM cgk"));
        exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, isbn, price, bookcount, status) VALUES (9, ?, ?, 20, 2, 1)"),
             {QStringLiteral("数据库原理"), QStringLiteral("7-302-02368-9")});
        TitleEntry e = newTitle(QStringLiteral("TP312"), QStringLiteral("3"), {"G2", "G3"});
        e.mode = QStringLiteral("GC");
        e.titleId = 5;
        e.orderId = 9;
        TitleSave::Result r;
        {
            OtherDeskAt other(m_setting, at, [](Connection &c) {
                Transaction t(c);
                ASSERT_TRUE(c.exec(QStringLiteral("UPDATE cgk SET status = 2 WHERE cgkid = 9 AND status = 1")));
                ASSERT_TRUE(t.commit());
            }, timing);
            r = saver().save(e);
            EXPECT_TRUE(other.ran());
        }
        EXPECT_EQ(r.message, QStringLiteral("数据添加出错，取消该操作。"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT bookcount FROM zsk WHERE zskid = 5")).toInt(), 1);
    }
}

TEST_P(TitleSaveTest, OrderMatching)
{
    storeTitle(1, QStringLiteral("A1"), 1, {"H1"}, QStringLiteral("书'甲"), QStringLiteral("7-111-1"));
    storeTitle(2, QStringLiteral("A1"), 2, {"H2"}, QStringLiteral("书乙"), QStringLiteral("7-222-2"));
    exec(QStringLiteral("UPDATE sck SET bookstatus = '注销' WHERE barcode = 'H2'"));
    struct Case { const char *name; const char *isbn; int title; };
    const Case cases[] = {
        {"书'甲", "7-111-1", 1},  // apostrophe in the title
        {"书'甲", nullptr, 1},    // no ISBN: the title decides
        {"书'甲", "7-999-9", 0},  // other ISBN
        {"书乙", "7-222-2", 0},   // only written-off copies
    };
    int id = 100;
    for (const Case &c : cases) {
        exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, isbn, status) VALUES (?, ?, ?, 1)"),
             {++id, QString::fromUtf8(c.name),
              c.isbn ? QVariant(QString::fromLatin1(c.isbn)) : QVariant(QMetaType(QMetaType::QString))});
        Connection conn = connect();
        OrderLoad load;
        OrderLoad::Loaded order;
        ASSERT_TRUE(load.read(conn, id, &order));
        EXPECT_EQ(order.titleId, c.title) << c.name << " " << (c.isbn ? c.isbn : "-");
    }
}

TEST_P(TitleSaveTest, EditAboveClassMaximumAsksAndRaisesCounter)
{
    storeTitle(1, QStringLiteral("TP3"), 57, {"J1"});
    storeTitle(2, QStringLiteral("TP3"), 30, {"J2"});
    setCounter(QStringLiteral("TP3"), 57);
    TitleEntry e = newTitle(QStringLiteral("TP3"), QStringLiteral("60"), {"J2"});
    e.mode = QStringLiteral("E");
    e.titleId = 2;
    e.oldRows = 1;
    e.copies[0].copyId = scalar(QStringLiteral("SELECT sckid FROM sck WHERE barcode = 'J2'")).toString();
    e.copies[0].price = QStringLiteral("10.00");

    QStringList asked;
    TitleSave::Result r = saver().save(e, [&](const QString &q) { asked << q; return false; });
    EXPECT_EQ(r.outcome, TitleSave::Result::Outcome::Cancelled);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("该种次号大于系统自动生成的最大种次号！")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT zch FROM zsk WHERE zskid = 2")).toInt(), 30);

    r = saver().save(e, [&](const QString &) { return true; });
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT zch FROM zsk WHERE zskid = 2")).toInt(), 60);
    EXPECT_EQ(counter(QStringLiteral("TP3")), 60);
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookcount FROM zsk WHERE zskid = 2")).toInt(), 1);

    // A counter ahead of the titles is not lowered.
    exec(QStringLiteral("UPDATE zchaotable SET maxzchao = 70"));
    e.fields[TitleEntry::BookNumber] = QStringLiteral("65");
    r = saver().save(e, [&](const QString &) { return true; });
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(counter(QStringLiteral("TP3")), 70);
}

TEST_P(TitleSaveTest, BookNumberQuestionsWhileTypingAndOnTheEditSave)
{
    storeTitle(1, QStringLiteral("TP3"), 57, {});
    storeTitle(2, QStringLiteral("TP3"), 30, {});
    storeTitle(3, QStringLiteral("TP3"), 12, {});
    storeTitle(4, QStringLiteral("I2"), 12, {});
    setCounter(QStringLiteral("TP3"), 70); // the questions go by the titles, not the counter
    using Q = BookNumberCheck::Question;
    struct Case { const char *what; int slack; int title; const char *klass; int number; Q question; };
    const Case cases[] = {
        // Leaving the book-number field (slack 1).
        {"the next after the highest", 1, 2, "TP3", 58, Q::None},
        {"the highest, another title's", 1, 2, "TP3", 57, Q::None},
        {"above the next", 1, 2, "TP3", 59, Q::AboveHighest},
        {"the title's own number", 1, 2, "TP3", 30, Q::None},
        {"another title's number", 1, 2, "TP3", 12, Q::InUse},
        {"a free number below", 1, 2, "TP3", 13, Q::None},
        {"a title not stored", 1, 0, "TP3", 12, Q::None},
        {"a title deleted meanwhile", 1, 99, "TP3", 12, Q::None},
        // The edit save (slack 0).
        {"above the highest", 0, 2, "TP3", 58, Q::AboveHighest},
        {"above the highest, below the counter", 0, 2, "TP3", 60, Q::AboveHighest},
        {"the highest, another title's", 0, 2, "TP3", 57, Q::None},
        {"the highest, the title's own", 0, 1, "TP3", 57, Q::None},
        {"the title's own number", 0, 2, "TP3", 30, Q::None},
        {"another title's number", 0, 2, "TP3", 12, Q::InUse},
        {"class changed, number kept", 0, 4, "TP3", 12, Q::None},
        {"a class without titles", 0, 2, "Z9", 5, Q::None},
    };
    Connection conn = connect();
    for (const Case &c : cases) {
        BookNumberCheck check;
        const std::optional<Q> q = check.evaluate(conn, QString::fromLatin1(c.klass), c.number, c.title, c.slack);
        ASSERT_TRUE(q) << c.what << ": " << check.errorText().toStdString();
        EXPECT_EQ(*q, c.question) << c.what << " (slack " << c.slack << ")";
    }

    // The edit save asks them: No writes nothing; Yes shares the number and
    // leaves the counter.
    TitleEntry e = newTitle(QStringLiteral("TP3"), QStringLiteral("12"), {});
    e.mode = QStringLiteral("E");
    e.titleId = 2;
    e.fields[TitleEntry::CopyCount] = QStringLiteral("1");
    QStringList asked;
    TitleSave::Result r = saver().save(e, [&](const QString &q) { asked << q; return false; });
    EXPECT_EQ(r.outcome, TitleSave::Result::Outcome::Cancelled);
    EXPECT_EQ(r.field, TitleEntry::BookNumber);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("此种次号在系统中已经存在！")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT zch FROM zsk WHERE zskid = 2")).toInt(), 30);
    r = saver().save(e, [&](const QString &q) { asked << q; return true; });
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT zch FROM zsk WHERE zskid = 2")).toInt(), 12);
    EXPECT_EQ(counter(QStringLiteral("TP3")), 70);
    e.fields[TitleEntry::BookNumber] = QStringLiteral("57");
    asked.clear();
    r = saver().save(e, [&](const QString &q) { asked << q; return false; });
    EXPECT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_TRUE(asked.isEmpty());
}

// Each command is a round trip to a database server: leaving the
// book-number field costs one, a new title with its copies four on
// PostgreSQL (the transaction's two and two statements), once the
// statements have been prepared on the session.
TEST_P(TitleSaveTest, RoundTripsOfTheBookNumberCheckAndOfANewTitle)
{
    storeTitle(1, QStringLiteral("TP3"), 1, {"R1"});
    storeTitle(2, QStringLiteral("TP3"), 2, {"R2"});
    setCounter(QStringLiteral("TP3"), 2);
    const TitleSave::Result first =
        saver().save(newTitle(QStringLiteral("TP3"), QStringLiteral("3"), {"R31", "R32", "R33"}));
    ASSERT_TRUE(first.saved()) << first.message.toStdString();
    qint64 before = pool::roundTrips();
    // Number 1 is taken by title 1: it gives way to the highest + 1.
    const TitleSave::Result r = saver().save(newTitle(QStringLiteral("TP3"), QStringLiteral("1"), {"R41", "R42", "R43"}));
    const qint64 saveTrips = pool::roundTrips() - before;
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(r.titleId, first.titleId + 1);
    EXPECT_EQ(r.bookNumber, 4);
    EXPECT_EQ(counter(QStringLiteral("TP3")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE zskid = ?"), {r.titleId}).toInt(), 3);
    if (backend() == Backend::PostgreSQL)
        EXPECT_LE(saveTrips, 4);

    Connection conn = connect();
    BookNumberCheck check;
    ASSERT_EQ(check.evaluate(conn, QStringLiteral("TP3"), 1, 2, 1), BookNumberCheck::Question::InUse);
    before = pool::roundTrips();
    EXPECT_EQ(check.evaluate(conn, QStringLiteral("TP3"), 2, 1, 1), BookNumberCheck::Question::InUse);
    EXPECT_EQ(pool::roundTrips() - before, 1);
}

TEST_P(TitleSaveTest, LendableCopiesAreStoredLendableOnEverySave)
{
    storeTitle(1, QStringLiteral("TP3"), 1, {"S1", "S2"});
    exec(QStringLiteral("UPDATE sck SET borrowstatus = 0, bookstatus = '典藏' WHERE barcode = 'S1'"));
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, status) VALUES (11, '新书', 1), (12, '旧书', 1)"));
    exec(QStringLiteral("UPDATE global SET code = '10' WHERE type = 'zskid'"));
    auto lendable = [this](const QString &barcode) {
        return scalar(QStringLiteral("SELECT borrowstatus FROM sck WHERE barcode = ?"), {barcode}).toInt();
    };
    struct Case { const char *mode; int title; int order; };
    const Case cases[] = {{"N", 0, 0}, {"GN", 0, 11}, {"C", 1, 0}, {"GC", 1, 12}, {"W", 0, 0}};
    for (const Case &c : cases) {
        const QString mode = QString::fromLatin1(c.mode);
        TitleEntry e = newTitle(QStringLiteral("TP3"), QStringLiteral("1"), {mode + "-Y", mode + "-N"});
        e.mode = mode;
        e.titleId = c.title;
        e.orderId = c.order;
        e.copies[1].lendable = QStringLiteral("否");
        e.copies[1].status = QStringLiteral("典藏");
        const TitleSave::Result r = saver().save(e);
        ASSERT_TRUE(r.saved()) << c.mode << ": " << r.message.toStdString();
        EXPECT_EQ(lendable(mode + "-Y"), 1) << c.mode;
        EXPECT_EQ(lendable(mode + "-N"), 0) << c.mode;
    }

    // The edit: stored copies turned either way, and a row added.
    TitleEntry e = newTitle(QStringLiteral("TP3"), QStringLiteral("1"), {"S1", "S2", "E-Y"});
    e.mode = QStringLiteral("E");
    e.titleId = 1;
    e.oldRows = 2;
    for (int i = 0; i < 2; ++i) {
        CopyRow &row = e.copies[i];
        row.copyId = scalar(QStringLiteral("SELECT sckid FROM sck WHERE barcode = ?"), {row.barcode}).toString();
        CopyRow loaded = row;
        loaded.lendable = i == 0 ? QStringLiteral("否") : QStringLiteral("是");
        loaded.status = i == 0 ? QStringLiteral("典藏") : QStringLiteral("库本");
        e.loadedCopies.insert(row.copyId, loaded);
    }
    e.copies[1].lendable = QStringLiteral("否");
    e.copies[1].status = QStringLiteral("典藏");
    const TitleSave::Result r = saver().save(e, [](const QString &) { return true; });
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(lendable(QStringLiteral("S1")), 1);
    EXPECT_EQ(lendable(QStringLiteral("S2")), 0);
    EXPECT_EQ(lendable(QStringLiteral("E-Y")), 1);
}

TEST_P(TitleSaveTest, EditStoresEmptyTextsAsEmptyNotNull)
{
    storeTitle(1, QStringLiteral("TP3"), 5, {"T1"});
    exec(QStringLiteral("UPDATE zsk SET fzqfh = ':2', author = '甲', isbn = '7-111-1' WHERE zskid = 1"));
    TitleEntry e = newTitle(QStringLiteral("TP3"), QStringLiteral("5"), {});
    e.mode = QStringLiteral("E");
    e.titleId = 1;
    e.fields[TitleEntry::CopyCount] = QStringLiteral("1");
    e.mark = DistinguishingMark::compose(QStringLiteral(":"), QString()); // Text2 emptied
    e.fields[TitleEntry::Isbn] = QStringLiteral("  ");
    const TitleSave::Result r = saver().save(e, [](const QString &) { return true; });
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zsk WHERE zskid = 1 AND fzqfh = '' AND author = ''"
                                    " AND isbn = '' AND docclass = ''")).toInt(),
              1);
}

TEST_P(TitleSaveTest, EditKeepsLoanStateChangedAtTheDesk)
{
    storeTitle(1, QStringLiteral("TP3"), 1, {"L1", "L2"});
    TitleEntry e = newTitle(QStringLiteral("TP3"), QStringLiteral("1"), {"L1", "L2"});
    e.mode = QStringLiteral("E");
    e.titleId = 1;
    e.oldRows = 2;
    for (CopyRow &c : e.copies) {
        c.copyId = scalar(QStringLiteral("SELECT sckid FROM sck WHERE barcode = ?"), {c.barcode}).toString();
        e.loadedCopies.insert(c.copyId, c);
        c.location = QStringLiteral("新库");
    }
    // After the form loaded them, the desk lent L1 and recorded L2 as lost.
    exec(QStringLiteral("UPDATE sck SET bookstatus = '借出', borrowstatus = 0 WHERE barcode = 'L1'"));
    exec(QStringLiteral("UPDATE sck SET bookstatus = '丢失', borrowstatus = 0 WHERE barcode = 'L2'"));
    const TitleSave::Result r = saver().save(e, [](const QString &) { return true; });
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookstatus FROM sck WHERE barcode = 'L1'")).toString(),
              QStringLiteral("借出"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT bookstatus FROM sck WHERE barcode = 'L2'")).toString(),
              QStringLiteral("丢失"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE bookplace = '新库'")).toInt(), 2);

    // Cataloguing itself never lends a copy.
    TitleEntry lend = e;
    lend.loadedCopies.clear();
    lend.copies[1].copyId.clear();
    lend.copies[1].status = QStringLiteral("借出");
    const std::optional<EntryProblem> p = FieldChecks::validateTitle(&lend);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->row, 1);
}

TEST_P(TitleSaveTest, FurtherVolumeKeepsCallNumberAndCounter)
{
    storeTitle(1, QStringLiteral("TP3"), 8, {"M1"});
    setCounter(QStringLiteral("TP3"), 8);
    exec(QStringLiteral("UPDATE global SET code = '2' WHERE type = 'zskid'"));
    TitleEntry e = newTitle(QStringLiteral("TP3"), QStringLiteral("8"), {"M2"});
    e.mode = QStringLiteral("W");
    e.titleId = 0; // the search's fill hands over no title id for a volume
    e.mark = QStringLiteral(":2");
    const TitleSave::Result r = saver().save(e);
    ASSERT_TRUE(r.saved()) << r.message.toStdString();
    EXPECT_EQ(r.titleId, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT zch FROM zsk WHERE zskid = 2")).toInt(), 8);
    EXPECT_EQ(scalar(QStringLiteral("SELECT fzqfh FROM zsk WHERE zskid = 2")).toString(), QStringLiteral(":2"));
    EXPECT_EQ(counter(QStringLiteral("TP3")), 8);
}

TEST_P(TitleSaveTest, CopiesNeedAStoredTitle)
{
    storeTitle(1, QStringLiteral("TP3"), 8, {"N1"});
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, status) VALUES (5, '旧书', 1)"));
    struct Case { const char *mode; int title; const char *reason; };
    const Case cases[] = {
        {"C", 0, "没有选定要增加复本的书目。"},
        {"GC", 0, "没有选定要增加复本的书目。"},
        {"C", 2, "控制号为2的书目已不在总书库中。"},
        {"GC", 2, "控制号为2的书目已不在总书库中。"},
    };
    for (const Case &c : cases) {
        TitleEntry e = newTitle(QStringLiteral("TP3"), QStringLiteral("8"), {"N2"});
        e.mode = QString::fromLatin1(c.mode);
        e.titleId = c.title;
        e.orderId = 5;
        const TitleSave::Result r = saver().save(e);
        EXPECT_EQ(r.outcome, TitleSave::Result::Outcome::Refused) << c.mode << " " << c.title;
        EXPECT_EQ(r.message, QStringLiteral("数据添加出错，取消该操作。详细信息如下：\r\n") + QString::fromUtf8(c.reason))
            << c.mode << " " << c.title;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT status FROM cgk WHERE cgkid = 5")).toInt(), 1);
}

TEST_P(TitleSaveTest, AnOrderBringsItsCopies)
{
    exec(QStringLiteral("INSERT INTO cgk (cgkid, bookname, price, bookcount, status) VALUES (1, '甲', 20, 3, 1),"
                        " (2, '乙', NULL, 1, 1), (3, '丙', 8.5, NULL, 1)"));
    struct Case { int order; int rows; const char *price; };
    const Case cases[] = {{1, 3, "20.00"}, {2, 1, "0.00"}, {3, 0, ""}};
    for (const Case &c : cases) {
        Connection conn = connect();
        OrderLoad load;
        OrderLoad::Loaded order;
        ASSERT_TRUE(load.read(conn, c.order, &order)) << load.errorText().toStdString();
        const QList<CopyRow> rows = OrderLoad::orderedCopies(order);
        ASSERT_EQ(rows.size(), c.rows) << c.order;
        for (const CopyRow &row : rows) {
            EXPECT_EQ(row.price, QString::fromLatin1(c.price)) << c.order;
            EXPECT_EQ(row.lendable, QStringLiteral("是"));
            EXPECT_EQ(row.status, QStringLiteral("库本"));
            EXPECT_TRUE(row.barcode.isEmpty() && row.copyId.isEmpty());
        }
    }
}

TEST_P(TitleSaveTest, TwoCataloguersAtOnceGetDifferentIdsAndNumbers)
{
    constexpr int kEach = 6;
    auto worker = [this](QString prefix) {
        for (int i = 0; i < kEach; ++i) {
            // Both saw the same proposal, 1, when they began.
            TitleSave s(m_setting, prefix);
            const TitleSave::Result r =
                s.save(newTitle(QStringLiteral("TP312"), QStringLiteral("1"), {prefix + QString::number(i)}));
            EXPECT_TRUE(r.saved()) << r.message.toStdString();
        }
    };
    QThread *a = QThread::create(worker, QStringLiteral("X"));
    QThread *b = QThread::create(worker, QStringLiteral("Y"));
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    Connection conn = connect();
    QSqlQuery q;
    ASSERT_TRUE(conn.exec(QStringLiteral("SELECT zskid, zch FROM zsk WHERE classcode = 'TP312'"), {}, &q));
    QSet<int> ids, numbers;
    while (q.next()) {
        ids << q.value(0).toInt();
        numbers << q.value(1).toInt();
    }
    EXPECT_EQ(ids.size(), 2 * kEach);
    EXPECT_EQ(numbers.size(), 2 * kEach);
    EXPECT_EQ(counter(QStringLiteral("TP312")), 2 * kEach);
    EXPECT_EQ(scalar(QStringLiteral("SELECT code FROM global WHERE type = 'zskid'")).toInt(), 2 * kEach + 1);
}

TEST_P(TitleSaveTest, DeletingATitleWhileCopiesAreAddedLeavesNoCopyWithoutTitle)
{
    // Four desks add copies to a title while a fifth deletes it, round
    // after round for a few seconds.
    const qint64 budgetMs = backend() == Backend::PostgreSQL ? 10000 : 2000;
    constexpr int kAdders = 4;
    constexpr int kMaxRounds = 400;
    constexpr int kMaxSavesPerDesk = 40;
    QElapsedTimer clock;
    clock.start();
    std::atomic<int> unexpected{0};
    int rounds = 0;
    while (clock.elapsed() < budgetMs && rounds < kMaxRounds) {
        const int id = 100 + rounds++;
        storeTitle(id, QStringLiteral("TP3"), id, {});
        std::vector<QThread *> threads;
        for (int desk = 0; desk < kAdders; ++desk) {
            threads.push_back(QThread::create([this, id, desk, &unexpected] {
                TitleSave s(m_setting, QStringLiteral("cat1"));
                for (int n = 0; n < kMaxSavesPerDesk; ++n) {
                    TitleEntry e = newTitle(QStringLiteral("TP3"), QString::number(id),
                                            {QStringLiteral("R%1-%2-%3").arg(id).arg(desk).arg(n)});
                    e.mode = QStringLiteral("C");
                    e.titleId = id;
                    const TitleSave::Result r = s.save(e);
                    if (r.saved())
                        continue;
                    if (!r.message.contains(QStringLiteral("已不在总书库中")))
                        ++unexpected;
                    return; // the title is gone
                }
            }));
        }
        threads.push_back(QThread::create([this, id, rounds, &unexpected] {
            QThread::usleep((rounds % 8) * 500);
            Connection conn;
            QStringList busy;
            if (!conn.open(m_setting) || TitleCatalogue(conn).deleteTitle(id, &busy) != TitleCatalogue::Deleted::Yes)
                ++unexpected;
        }));
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            t->wait();
            delete t;
        }
        ASSERT_EQ(unexpected.load(), 0) << "round " << rounds;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sck WHERE zskid NOT IN (SELECT zskid FROM zsk)")).toInt(), 0)
        << rounds << " rounds";
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zsk")).toInt(), 0);
}

} // namespace

KORVEL_DB_TESTS(TitleSaveTest);
