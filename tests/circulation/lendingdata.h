#pragma once
// Readers and copies for lending, returning, renewing and fines, as of
// 2024-03-05 (the date of deskdata.h).
#include "support/dbtest.h"

#include <QDate>

namespace korvel::test {

inline QDate lendDay() { return QDate(2024, 3, 5); }

class LendingFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        seed();
    }

    // Back to the rows of SetUp: the circulation tables emptied, the
    // readers, titles and copies as they were.
    void reseed()
    {
        for (const char *table : {"jhsk", "jhslsk", "dznjtj", "yyk", "fkk", "BookOut", "diushik", "dzkx", "dzk",
                                  "sck", "zsk"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        seed();
    }

    void seed()
    {
        // R1: quota 5, nothing on loan, 30 days, 2 renewals of 15 days,
        // holds of 7 days, 0.50 a day, damage 0.5, loss 1.5. R2..R4 alike.
        const QString reader = QStringLiteral(
            "INSERT INTO dzk (readercode, name, readerclass, readstatus, term, bookcount, orderbook, daycount, "
            "ifcanre, recount, reday, orderday, fine, defile, lost) "
            "VALUES (?, ?, '学生', '有效', ?, 5, 0, 30, 0, 2, 15, 7, 0.50, 0.5, 1.5)");
        for (const char *r : {"R1", "R2", "R3", "R4"})
            exec(reader, {QString::fromLatin1(r), QStringLiteral("读者") + QString::fromLatin1(r),
                          date(QDate(2025, 1, 1))});
        exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author) VALUES (1, '红楼梦', '曹雪芹'), "
                            "(2, '水浒传', '施耐庵')"));
        // B1, B2 copies of title 1; B3 reference only; B4 written off; B5
        // kept back; B6 title 2.
        exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus, borrowstatus) VALUES "
                            "(1, 'B1', 35.00, '库本', 1), (1, 'B2', 12.35, '库本', 1), (2, 'B3', 20, '典藏', 1), "
                            "(2, 'B4', 20, '注销', 0), (2, 'B5', 20, '库本', 0), (2, 'B6', 20, '库本', 1)"));
    }

    QVariant date(const QDate &d) { return Dialect(backend()).dateParam(d); }
    QDate dateOf(const QString &sql, const QVariantList &values = {}) { return toDate(scalar(sql, values)); }
    int number(const QString &sql, const QVariantList &values = {}) { return scalar(sql, values).toInt(); }

    // A current loan of barcode to reader, due on `due`.
    void lent(const QString &reader, const QString &barcode, const QDate &due, int res = 0)
    {
        exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate, operater, res) "
                            "VALUES (?, ?, ?, ?, 'op', ?)"),
             {reader, barcode, date(due.addDays(-30)), date(due), res});
        exec(QStringLiteral("UPDATE sck SET bookstatus = '借出', borrowstatus = 0 WHERE barcode = ?"), {barcode});
        exec(QStringLiteral("UPDATE dzk SET orderbook = orderbook + 1 WHERE readercode = ?"), {reader});
    }

    // A reservation of title by reader placed on `placed`; held copy and
    // end date when given.
    void reserved(const QString &reader, int title, const QDate &placed, const QString &held = QString(),
                  const QDate &end = QDate())
    {
        exec(QStringLiteral("INSERT INTO yyk (readercode, zskid, ordertime, orderstatus, barcode, oldtime) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {reader, title, date(placed), held.isEmpty() ? 0 : 1, held.isEmpty() ? QStringLiteral("") : held, date(end)});
        exec(QStringLiteral("UPDATE dzk SET yordercshu = yordercshu + 1 WHERE readercode = ?"), {reader});
    }

    int loans() { return number(QStringLiteral("SELECT COUNT(*) FROM jhsk")); }
    int history() { return number(QStringLiteral("SELECT COUNT(*) FROM jhslsk")); }
    int onLoan(const QString &reader)
    {
        return number(QStringLiteral("SELECT orderbook FROM dzk WHERE readercode = ?"), {reader});
    }
    QString copy(const QString &barcode)
    {
        return scalar(QStringLiteral("SELECT bookstatus FROM sck WHERE barcode = ?"), {barcode}).toString() + QLatin1Char('/')
               + scalar(QStringLiteral("SELECT borrowstatus FROM sck WHERE barcode = ?"), {barcode}).toString();
    }
};

} // namespace korvel::test
