#pragma once
// Readers and loans for the overdue tests. The view of overdue loans reads
// the database's own clock, so the due dates are days before or after
// today.
#include "common/database.h"

#include <QDate>
#include <gtest/gtest.h>

namespace korvel::test {

struct OverdueReader {
    const char *code;
    const char *name;
    const char *unit;  // null: no unit
    const char *type;
};

// Adds readers; each may hold loans added with addOverdueLoan.
inline void addOverdueReaders(Connection &c, std::initializer_list<OverdueReader> readers)
{
    for (const OverdueReader &r : readers)
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO dzk (readercode, name, readunit, readerclass) VALUES (?, ?, ?, ?)"),
                           {QString::fromUtf8(r.code), QString::fromUtf8(r.name),
                            r.unit ? QVariant(QString::fromUtf8(r.unit)) : QVariant(QMetaType(QMetaType::QString)),
                            QString::fromUtf8(r.type)}))
            << c.errorText().toStdString();
}

// A loan of a new copy (title "<barcode>之书") due `dueInDays` days from
// today (negative: overdue), lent 30 days before it was due.
inline void addOverdueLoan(Connection &c, const QString &reader, const QString &barcode, int dueInDays,
                           const QString &title = QString())
{
    const Dialect &d = c.dialect();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO zsk (zskid, bookname, author) "
                                      "SELECT COALESCE(MAX(zskid), 0) + 1, CAST(? AS TEXT), '某著者' FROM zsk"),
                       {title.isNull() ? barcode + QStringLiteral("之书") : title}))
        << c.errorText().toStdString();
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus, borrowstatus) "
                                      "SELECT MAX(zskid), ?, 10, '借出', 0 FROM zsk"),
                       {barcode}))
        << c.errorText().toStdString();
    const QDate due = QDate::currentDate().addDays(dueInDays);
    ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate, operater) "
                                      "VALUES (?, ?, ?, ?, 'op')"),
                       {reader, barcode, d.dateParam(due.addDays(-30)), d.dateParam(due)}))
        << c.errorText().toStdString();
}

} // namespace korvel::test
