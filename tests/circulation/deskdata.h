#pragma once
// A small circulation database for the loan desk's tests: three readers,
// four titles with a copy each, and loans as of 2024-03-05.
#include "common/database.h"

#include <QDate>
#include <gtest/gtest.h>

namespace korvel::test {

// "Today" of the desk's tests: the server's clock stands at this moment.
inline QDateTime deskNow() { return QDateTime(QDate(2024, 3, 5), QTime(14, 20)); }

// R1 张三 holds B1, B2 and the written-off B3 (B1 overdue since 2024-03-04);
// R2 李张 holds B4 (due 2024-03-05); R3 王五 holds nothing. B1 came back once
// before (history rows of 2024-03-05 and 2024-02-01).
inline void seedDesk(Connection &c)
{
    const Dialect &d = c.dialect();
    auto run = [&c](const QString &sql, const QVariantList &values = {}) {
        ASSERT_TRUE(c.exec(sql, values)) << sql.toStdString() << ": " << c.errorText().toStdString();
    };
    run(QStringLiteral("INSERT INTO dzk (readercode, name, sex, readerclass, readunit, bookcount, orderbook, "
                       "readstatus, term) VALUES ('R1', '张三', '男', '教师', '一系', 5, 3, '有效', ?), "
                       "('R2', '李张', '女', '学生', '二系', 3, 1, '有效', ?), "
                       "('R3', '王五', '男', '学生', '一系', 3, 0, '挂失', ?)"),
        {d.dateParam(QDate(2025, 1, 1)), d.dateParam(QDate(2025, 1, 1)), d.dateParam(QDate(2025, 1, 1))});
    run(QStringLiteral("INSERT INTO zsk (zskid, bookname, author, publisher, classcode, catatime, pages, lagclass) "
                       "VALUES (1, '红楼梦', '曹雪芹', NULL, 'I242', ?, 320, '中文'), "
                       "(2, 'Qt编程', '布兰切特', '电子工业出版社', 'TP31', ?, 500, '中文'), "
                       "(3, '水浒传', '施耐庵', '人民文学出版社', 'I242', ?, 400, '中文'), "
                       "(4, '西游记', '吴承恩', '人民文学出版社', 'I242', ?, 410, '中文')"),
        {d.dateParam(QDate(2023, 5, 6)), d.dateParam(QDate(2023, 5, 6)), d.dateParam(QDate(2023, 5, 6)),
         d.dateParam(QDate(2023, 5, 6))});
    run(QStringLiteral("INSERT INTO sck (zskid, barcode, price, bookstatus, borrowstatus) VALUES "
                       "(1, 'B1', 25.5, '借出', 0), (2, 'B2', 30, '借出', 0), (3, 'B3', 12, '注销', 0), "
                       "(4, 'B4', 18.8, '借出', 0)"));
    const QString loan = QStringLiteral(
        "INSERT INTO jhsk (readercode, barcode, orderdate, yhdate, operater) VALUES (?, ?, ?, ?, 'op')");
    run(loan, {QStringLiteral("R1"), QStringLiteral("B1"), d.dateParam(QDate(2024, 2, 3)), d.dateParam(QDate(2024, 3, 4))});
    run(loan, {QStringLiteral("R1"), QStringLiteral("B2"), d.dateParam(QDate(2024, 3, 1)), d.dateParam(QDate(2024, 4, 1))});
    run(loan, {QStringLiteral("R1"), QStringLiteral("B3"), d.dateParam(QDate(2024, 3, 1)), d.dateParam(QDate(2024, 4, 1))});
    run(loan, {QStringLiteral("R2"), QStringLiteral("B4"), d.dateParam(QDate(2024, 2, 5)), d.dateParam(QDate(2024, 3, 5))});
    const QString back = QStringLiteral("INSERT INTO jhslsk (readercode, barcode, orderdate, yhdate, backdate, operater) "
                                        "VALUES ('R1', ?, ?, ?, ?, ?)");
    run(back, {QStringLiteral("B4"), d.dateParam(QDate(2024, 1, 2)), d.dateParam(QDate(2024, 2, 1)),
               d.dateParam(QDate(2024, 2, 1)), QStringLiteral("older")});
    run(back, {QStringLiteral("B2"), d.dateParam(QDate(2024, 2, 1)), d.dateParam(QDate(2024, 3, 1)),
               d.dateParam(QDate(2024, 3, 5)), QStringLiteral("today")});
    run(back, {QStringLiteral("B3"), d.dateParam(QDate(2024, 2, 1)), d.dateParam(QDate(2024, 3, 1)),
               d.dateParam(QDate(2024, 3, 5)), QStringLiteral("gone")});
}

} // namespace korvel::test
