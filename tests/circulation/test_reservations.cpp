#include "circulation/reservations/readerpicker.h"
#include "circulation/reservations/reservations.h"
#include "circulation/reservations/titlelookup.h"
#include "common/ui/report/reportprinter.h"
#include "support/dbtest.h"
#include "support/documents.h"
#include "reservationdata.h"

#include <QSqlQuery>

using namespace korvel;
using namespace korvel::circulation;
using korvel::test::DbTest;

namespace {

const QDate kToday(2024, 3, 5);

QStringList column(const QList<QStringList> &rows, int c)
{
    QStringList out;
    for (const QStringList &r : rows)
        out << r.at(c);
    return out;
}

} // namespace

class ReservationsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Connection c = connect();
        korvel::test::seedReservations(c);
    }
    // A reservation row as (readercode, zskid, orderstatus, barcode, oldtime).
    void addReservation(const QString &reader, int title, const QDate &placed, int status, const QString &barcode,
                        const QDate &end)
    {
        const Dialect d(backend());
        exec(QStringLiteral("INSERT INTO yyk (readercode, zskid, ordertime, orderstatus, barcode, oldtime) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {reader, title, d.dateParam(placed), status, barcode.isNull() ? QStringLiteral("") : barcode,
              d.dateParam(end)});
    }
    void addReturn(const QString &barcode, const QDate &back)
    {
        const Dialect d(backend());
        exec(QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate, operater) "
                            "VALUES ('R5', ?, ?, ?, ?, 'op')"),
             {barcode, d.dateParam(back.addDays(-20)), d.dateParam(back.addDays(10)), d.dateParam(back)});
    }
    qint64 count(const QString &reader)
    {
        return scalar(QStringLiteral("SELECT yordercshu FROM dzk WHERE readercode = ?"), {reader}).toLongLong();
    }
};

TEST_P(ReservationsTest, PickersFindReadersByPartOfTheName)
{
    Connection c = connect();
    QList<QStringList> rows;
    ReaderPicker noCard(c, PickerMode::NoCard);
    ASSERT_TRUE(noCard.loadReaderList(QString(), &rows)) << noCard.errorText().toStdString();
    EXPECT_EQ(column(rows, 1), (QStringList{"R3", "R4", "R5", "R6"}));
    ASSERT_TRUE(noCard.loadReaderList(QStringLiteral("李"), &rows));
    EXPECT_EQ(column(rows, 1), (QStringList{"R5", "R6"}));
    EXPECT_EQ(column(rows, 0), (QStringList{"李四", "李四"}));

    ReaderPicker all(c, PickerMode::General);
    struct Case {
        const char *typed;
        QStringList found;
    } cases[] = {
        {"o'b", {"R2"}},                 // an apostrophe, and no regard to case
        {"张三", {"R1", "R4"}},
        {"张_", {"R1", "R4"}},           // "_" is any one character
        {"三_", {"R4"}},
        {"%", {"R1", "R2", "R3", "R4", "R5", "R6"}},
        {"Z", {}},
    };
    for (const Case &k : cases) {
        ASSERT_TRUE(all.loadReaderList(QString::fromUtf8(k.typed), &rows)) << k.typed;
        EXPECT_EQ(column(rows, 1), k.found) << k.typed;
    }
    EXPECT_EQ(ReaderPicker::emptyNotice(PickerMode::NoCard, QString()), QStringLiteral("，没有无证借书权限"));
    EXPECT_EQ(ReaderPicker::emptyNotice(PickerMode::General, QStringLiteral("赵")),
              QStringLiteral("赵，没有登记读者证！"));
}

TEST_P(ReservationsTest, PickerDetailsFillTheSeventeenBoxes)
{
    Connection c = connect();
    ReaderPicker picker(c, PickerMode::NoCard);
    PickerDetails d;
    ASSERT_EQ(picker.readerDetails(QStringLiteral("R3"), &d), ReaderPicker::Lookup::Found);
    EXPECT_EQ(d.boxes, (QStringList{"王五", "男", "1990-01-02", "R3", "学生", "有效", "2023-09-01", "2025-09-01", "3",
                                    "1", "0", "身份证", "110101", "一系", "北京", "w@x.cn", "无证"}));
    // No dzkx row: those five boxes stay empty; a NULL memo is an empty box.
    ASSERT_EQ(picker.readerDetails(QStringLiteral("R5"), &d), ReaderPicker::Lookup::Found);
    EXPECT_EQ(d.boxes.at(2) + d.boxes.at(11) + d.boxes.at(12) + d.boxes.at(14) + d.boxes.at(15) + d.boxes.at(16),
              QString());
    EXPECT_EQ(d.boxes.at(0), QStringLiteral("李四"));
    EXPECT_EQ(picker.readerDetails(QStringLiteral("R9"), &d), ReaderPicker::Lookup::NotFound);
}

TEST_P(ReservationsTest, TitleSearchMatchesTitleOrTheStartOfTheCallNumber)
{
    Connection c = connect();
    TitleLookup lookup(c);
    QList<QStringList> rows;
    ASSERT_TRUE(lookup.searchTitles(QStringLiteral("TP31"), TitleLayout::Full, &rows)) << lookup.errorText().toStdString();
    // Title 2 matches both ways and is listed once.
    EXPECT_EQ(column(rows, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(column(rows, 1), (QStringList{"TP312/15", "TP312/16", "TP311/3"}));
    EXPECT_EQ(rows.at(0).size(), 12);
    EXPECT_EQ(rows.at(0).at(4), QStringLiteral("布兰切特"));

    // The short layout carries the mark; a missing mark counts as "".
    ASSERT_TRUE(lookup.searchTitles(QStringLiteral("tp312"), TitleLayout::Short, &rows));
    EXPECT_EQ(column(rows, 1), (QStringList{"TP312/15-2", "TP312/16"}));
    struct Case {
        const char *typed;
        TitleLayout layout;
        QStringList ids;
    } cases[] = {
        {"TP312/16", TitleLayout::Short, {"2"}},        // found by a call number without mark
        {"TP312/15-", TitleLayout::Short, {"1"}},
        {"TP312/15-", TitleLayout::Full, {}},
        {"312", TitleLayout::Full, {}},                // the middle of a call number
        {"qt", TitleLayout::Full, {"1"}},
        {"TP31_/1", TitleLayout::Full, {"1", "2"}},     // "_" is any one character
        {"红%梦", TitleLayout::Full, {"4"}},
        {"", TitleLayout::Full, {"1", "2", "3", "4"}},
    };
    for (const Case &k : cases) {
        ASSERT_TRUE(lookup.searchTitles(QString::fromUtf8(k.typed), k.layout, &rows)) << k.typed;
        EXPECT_EQ(column(rows, 0), k.ids) << k.typed;
    }

    // The copies without the lost and written-off ones.
    ASSERT_TRUE(lookup.loadCopies(1, &rows));
    EXPECT_EQ(rows, (QList<QStringList>{{"1", "B11", "一库", "借出"}, {"1", "B12", "一库", "借出"}}));
    ASSERT_TRUE(lookup.loadCopies(3, &rows));
    EXPECT_TRUE(rows.isEmpty());

    // The condition of the query-condition dialog, bound.
    ASSERT_TRUE(lookup.loadData({QStringLiteral("publisher = ?"), {QStringLiteral("清华大学出版社")}},
                                QStringLiteral("zch Desc"), &rows));
    EXPECT_EQ(column(rows, 0), (QStringList{"2", "3"}));
    ASSERT_TRUE(lookup.loadData({}, {}, &rows));
    EXPECT_EQ(rows.size(), 4);
}

TEST_P(ReservationsTest, PlacingChecksInOrderAndWritesOneWaitingRow)
{
    Connection c = connect();
    Reservations r(c);
    const QStringList lent{QStringLiteral("借出"), QStringLiteral("借出")};
    struct Case {
        const char *reader;
        qint64 title;
        QStringList states;
        PlaceOutcome outcome;
    } cases[] = {
        {"R9", 1, lent, PlaceOutcome::NoReader},
        {"R2", 1, lent, PlaceOutcome::NoRight},
        {"R1", 2, {QStringLiteral("库本")}, PlaceOutcome::CopyOnShelf},
        {"R1", 4, {QStringLiteral("典藏")}, PlaceOutcome::Placed},
        {"R1", 1, lent, PlaceOutcome::Placed},
    };
    for (const Case &k : cases)
        EXPECT_EQ(r.checkReservation(QString::fromUtf8(k.reader), k.title, k.states), k.outcome) << k.reader << k.title;

    ASSERT_EQ(r.placeReservation(QStringLiteral("R1"), 1, kToday), PlaceOutcome::Placed) << r.errorText().toStdString();
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT readercode, zskid, ordertime, orderstatus, barcode, oldtime FROM yyk"), {},
                       &q));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("R1"));
    EXPECT_EQ(q.value(1).toLongLong(), 1);
    EXPECT_EQ(toDate(q.value(2)), kToday);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toString(), QString());
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_FALSE(q.next());
    EXPECT_EQ(count(QStringLiteral("R1")), 2);

    // The same title again, then the full quota; a held reservation also counts.
    EXPECT_EQ(r.checkReservation(QStringLiteral("R1"), 1, lent), PlaceOutcome::QuotaReached);
    exec(QStringLiteral("UPDATE dzk SET ordercount = 5 WHERE readercode = 'R1'"));
    EXPECT_EQ(r.checkReservation(QStringLiteral("R1"), 1, lent), PlaceOutcome::Duplicate);
    exec(QStringLiteral("UPDATE yyk SET orderstatus = 1, barcode = 'B11' WHERE readercode = 'R1'"));
    EXPECT_EQ(r.checkReservation(QStringLiteral("R1"), 1, lent), PlaceOutcome::Duplicate);

    EXPECT_EQ(Reservations::refusalText(PlaceOutcome::NoRight),
              QStringLiteral("该读者没有预约图书的权限！\r\n如果确定要预约，您可以重新设置该读者的流通参数！"));
    EXPECT_EQ(Reservations::refusalText(PlaceOutcome::NoReader),
              QStringLiteral("出现意外错误！\r\n没有找到该读者的信息！"));
}

TEST_P(ReservationsTest, TwoDesksReservingAtOnceKeepTheKeyAndTheQuota)
{
    Connection a = connect();
    Connection b = connect();
    Reservations deskA(a);
    Reservations deskB(b);
    const QStringList lent{QStringLiteral("借出")};
    // One reader, one title: both desks pass the checks, then both write.
    ASSERT_EQ(deskA.checkReservation(QStringLiteral("R1"), 1, lent), PlaceOutcome::Placed);
    ASSERT_EQ(deskB.checkReservation(QStringLiteral("R1"), 1, lent), PlaceOutcome::Placed);
    EXPECT_EQ(deskA.placeReservation(QStringLiteral("R1"), 1, kToday), PlaceOutcome::Placed);
    EXPECT_EQ(deskB.placeReservation(QStringLiteral("R1"), 1, kToday), PlaceOutcome::Duplicate);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yyk")).toLongLong(), 1);
    EXPECT_EQ(count(QStringLiteral("R1")), 2);

    // Two titles with one reservation left (R3 may hold one).
    ASSERT_EQ(deskA.checkReservation(QStringLiteral("R3"), 1, lent), PlaceOutcome::Placed);
    ASSERT_EQ(deskB.checkReservation(QStringLiteral("R3"), 4, lent), PlaceOutcome::Placed);
    EXPECT_EQ(deskA.placeReservation(QStringLiteral("R3"), 1, kToday), PlaceOutcome::Placed);
    EXPECT_EQ(deskB.placeReservation(QStringLiteral("R3"), 4, kToday), PlaceOutcome::QuotaReached);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM yyk WHERE readercode = 'R3'")).toLongLong(), 1);
    EXPECT_EQ(count(QStringLiteral("R3")), 1);
}

TEST_P(ReservationsTest, ListShowsWaitingAndHeldReservations)
{
    addReservation(QStringLiteral("R5"), 1, QDate(2024, 3, 1), 0, QString(), QDate());
    addReservation(QStringLiteral("R5"), 4, QDate(2024, 3, 2), 1, QStringLiteral("B41"), QDate(2024, 3, 9));
    addReservation(QStringLiteral("R6"), 3, QDate(2024, 3, 2), 0, QString(), QDate());
    Connection c = connect();
    Reservations r(c);
    QList<QStringList> rows;
    ASSERT_TRUE(r.listReservations(QStringLiteral("R5"), &rows)) << r.errorText().toStdString();
    EXPECT_EQ(rows, (QList<QStringList>{{"1", "TP312/15", "Qt编程", "7-111", "", "2024-03-01", "", "没到"},
                                        {"4", "I242/1", "红楼梦", "7-444", "B41", "2024-03-02", "2024-03-09", "到书"}}));
    ASSERT_TRUE(r.listReservations(QString(), &rows));
    EXPECT_EQ(rows.size(), 3);
    ASSERT_TRUE(r.listReservations(QStringLiteral("R1"), &rows));
    EXPECT_TRUE(rows.isEmpty());

    QString name;
    bool found = false;
    ASSERT_TRUE(r.readerName(QStringLiteral("R2"), &name, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(name, QStringLiteral("O'Brien"));
    name = QStringLiteral("kept");
    ASSERT_TRUE(r.readerName(QStringLiteral("R9"), &name, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(name, QStringLiteral("kept"));
}

TEST_P(ReservationsTest, TitleTipHasSixteenLines)
{
    Connection c = connect();
    Reservations r(c);
    QString tip;
    ASSERT_TRUE(r.titleTip(1, &tip));
    const QStringList lines = tip.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.at(0), QStringLiteral("正 题 名:Qt编程"));
    EXPECT_EQ(lines.at(3), QStringLiteral("主 题 词:"));
    EXPECT_EQ(lines.at(5), QStringLiteral("入库日期:2023-05-06"));
    EXPECT_EQ(lines.at(15), QStringLiteral("    ISBN:7-111"));
    ASSERT_TRUE(r.titleTip(99, &tip));
    EXPECT_EQ(tip, QString());
}

TEST_P(ReservationsTest, NoticesListHeldCopiesWithTheirLatestReturn)
{
    // Held until today, returned twice; held until yesterday; held until
    // today but returned after the hold's end; held without history; waiting.
    addReservation(QStringLiteral("R5"), 1, QDate(2024, 2, 20), 1, QStringLiteral("B11"), QDate(2024, 3, 5));
    addReturn(QStringLiteral("B11"), QDate(2024, 2, 1));
    addReturn(QStringLiteral("B11"), QDate(2024, 2, 27));
    addReservation(QStringLiteral("R6"), 4, QDate(2024, 2, 20), 1, QStringLiteral("B41"), QDate(2024, 3, 4));
    addReturn(QStringLiteral("B41"), QDate(2024, 2, 26));
    addReservation(QStringLiteral("R3"), 3, QDate(2024, 2, 20), 1, QStringLiteral("B31"), QDate(2024, 3, 6));
    addReturn(QStringLiteral("B31"), QDate(2024, 3, 7));
    addReservation(QStringLiteral("R1"), 2, QDate(2024, 2, 20), 1, QStringLiteral("B21"), QDate(2024, 3, 9));
    addReservation(QStringLiteral("R6"), 1, QDate(2024, 2, 21), 0, QString(), QDate());
    Connection c = connect();
    Reservations r(c);
    ReportData data;
    ASSERT_TRUE(r.holdNotices(kToday, &data)) << r.errorText().toStdString();
    ASSERT_EQ(data.rowCount(), 1);
    EXPECT_EQ(data.value(0, QStringLiteral("bookname")).toString(), QStringLiteral("Qt编程"));
    EXPECT_EQ(data.value(0, QStringLiteral("barcode")).toString(), QStringLiteral("B11"));
    EXPECT_EQ(data.value(0, QStringLiteral("name")).toString(), QStringLiteral("李四"));
    EXPECT_EQ(toDate(data.value(0, QStringLiteral("backdate"))), QDate(2024, 2, 27));
    EXPECT_EQ(toDate(data.value(0, QStringLiteral("oldtime"))), QDate(2024, 3, 5));
    ASSERT_TRUE(r.holdNotices(kToday.addDays(1), &data));
    EXPECT_EQ(data.rowCount(), 0);

    const QString pdf = m_dir.filePath(QStringLiteral("notices.pdf"));
    ASSERT_TRUE(r.holdNotices(kToday, &data));
    QString error;
    ASSERT_TRUE(writeReportPdf(Reservations::noticeReport(), data, pdf, &error)) << error.toStdString();
    const QString text = korvel::test::pdfLines(pdf).join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("以下预约图书已经还回，欢迎预约者前来借阅"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt编程 B11 李四 R5 2024-02-20 2024-02-27 2024-03-05")))
        << text.toStdString();
}

TEST_P(ReservationsTest, ClearingDeletesOnlyLapsedHolds)
{
    addReservation(QStringLiteral("R5"), 1, QDate(2024, 2, 20), 1, QStringLiteral("B11"), QDate(2024, 3, 4));
    addReservation(QStringLiteral("R5"), 2, QDate(2024, 2, 20), 1, QStringLiteral("B21"), QDate(2024, 3, 5));
    addReservation(QStringLiteral("R5"), 3, QDate(2024, 2, 20), 0, QString(), QDate());
    // Sent back to waiting by an override: keeps its old end.
    addReservation(QStringLiteral("R6"), 1, QDate(2024, 2, 10), 0, QString(), QDate(2024, 3, 1));
    addReservation(QStringLiteral("R6"), 4, QDate(2024, 2, 10), 1, QStringLiteral("B41"), QDate(2024, 3, 2));
    addReservation(QStringLiteral("R3"), 4, QDate(2024, 2, 10), 1, QStringLiteral("B41"), QDate(2024, 3, 3));
    exec(QStringLiteral("UPDATE dzk SET yordercshu = 3 WHERE readercode IN ('R5', 'R6')"));
    exec(QStringLiteral("UPDATE dzk SET yordercshu = 1 WHERE readercode = 'R3'"));
    Connection c = connect();
    Reservations r(c);
    int cleared = 0;
    ASSERT_TRUE(r.clearLapsedHolds(kToday, &cleared)) << r.errorText().toStdString();
    EXPECT_EQ(cleared, 3);
    QSqlQuery q;
    ASSERT_TRUE(c.exec(QStringLiteral("SELECT readercode, zskid FROM yyk ORDER BY readercode, zskid"), {}, &q));
    QStringList left;
    while (q.next())
        left << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    EXPECT_EQ(left, (QStringList{"R5/2", "R5/3", "R6/1"}));
    EXPECT_EQ(count(QStringLiteral("R5")), 2);
    EXPECT_EQ(count(QStringLiteral("R6")), 2);
    EXPECT_EQ(count(QStringLiteral("R3")), 0);
    EXPECT_EQ(count(QStringLiteral("R1")), 1);
}

TEST_P(ReservationsTest, GoodBookPrintTakesAnyNumberOfTitles)
{
    Connection c = connect();
    Reservations r(c);
    ReportData data;
    ASSERT_TRUE(r.goodBookRows({1, 3}, &data)) << r.errorText().toStdString();
    ASSERT_EQ(data.rowCount(), 2);
    QStringList marks{data.value(0, QStringLiteral("ssh")).toString(), data.value(1, QStringLiteral("ssh")).toString()};
    marks.sort();
    EXPECT_EQ(marks, (QStringList{"TP311/3", "TP312/15-2"}));

    // 2,000 titles, most of them gone from the catalogue.
    QList<qint64> ids;
    for (qint64 id = 2000; id >= 1; --id)
        ids << id;
    ASSERT_TRUE(r.goodBookRows(ids, &data)) << r.errorText().toStdString();
    EXPECT_EQ(data.rowCount(), 4);
    ASSERT_TRUE(r.goodBookRows({77}, &data));
    EXPECT_EQ(data.rowCount(), 0);
}

KORVEL_DB_TESTS(ReservationsTest);
