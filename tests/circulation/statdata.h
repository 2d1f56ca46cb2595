#pragma once
// Titles, copies, readers, loans, fines and write-offs for the statistics
// tests, each with the dates (and times of day) the case needs.
#include "common/database.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace korvel::test::stat {

inline QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text),
                                 QString::fromLatin1(text).size() > 10 ? QStringLiteral("yyyy-MM-dd HH:mm")
                                                                       : QStringLiteral("yyyy-MM-dd"));
}

inline void run(Connection &c, const QString &sql, const QVariantList &values)
{
    ASSERT_TRUE(c.exec(sql, values)) << c.errorText().toStdString();
}

// A title with one copy per barcode.
inline void addTitle(Connection &c, int zskid, const QString &name, const QString &classcode,
                     const QStringList &barcodes, const QString &status = QStringLiteral("库本"))
{
    run(c, QStringLiteral("INSERT INTO zsk (zskid, bookname, author, classcode, zch) VALUES (?, ?, '某著者', ?, ?)"),
        {zskid, name, classcode, zskid});
    for (const QString &b : barcodes)
        run(c, QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus) VALUES (?, ?, 10, ?)"),
            {zskid, b, status});
}

inline void addReader(Connection &c, const QString &code, const QString &name, const QString &unit,
                      const QString &type = QStringLiteral("学生"))
{
    run(c, QStringLiteral("INSERT INTO dzk (readercode, name, readunit, readerclass) VALUES (?, ?, ?, ?)"),
        {code, name, unit, type});
}

// A current loan, or a returned one when back is given.
inline void addLoan(Connection &c, const QString &reader, const QString &barcode, const char *lent,
                    const char *due = nullptr, const char *back = nullptr)
{
    const Dialect &d = c.dialect();
    const QVariant dueValue = due ? d.dateTimeParam(at(due)) : d.dateTimeParam(at(lent).addDays(30));
    if (!back)
        run(c, QStringLiteral("INSERT INTO jhsk (readercode, barcode, orderdate, yhdate, operater) "
                              "VALUES (?, ?, ?, ?, 'op')"),
            {reader, barcode, d.dateTimeParam(at(lent)), dueValue});
    else
        run(c, QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate, operater) "
                              "VALUES (?, ?, ?, ?, ?, 'op')"),
            {reader, barcode, d.dateTimeParam(at(lent)), dueValue, d.dateTimeParam(at(back))});
}

inline void addWriteOff(Connection &c, const QString &barcode, const QString &cause, const char *day)
{
    run(c, QStringLiteral("INSERT INTO BookOut (bookname, author, barcode, price, cause, outdate, operater) "
                          "VALUES (?, '某著者', ?, 12.5, ?, ?, 'op')"),
        {barcode + QStringLiteral("之书"), barcode, cause, c.dialect().dateTimeParam(at(day))});
}

} // namespace korvel::test::stat
