#pragma once
// A small catalogue and reader table for the reservation tests, as of
// 2024-03-05.
#include "common/database.h"

#include <QDate>
#include <gtest/gtest.h>

namespace korvel::test {

inline QDateTime reservationNow() { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); }

// Readers: R1 张三 (2 reservations allowed, 1 held), R2 O'Brien (none
// allowed), R3 王五 and R5/R6 two 李四 (may borrow without a card), R4
// stored as " 张三 ". Titles: 1 Qt编程 TP312/15 mark "-2" (copies B11 and
// B12 lent, B13 lost), 2 TP31指南 TP312/16 without mark (B21 on the
// shelf), 3 C语言 TP311/3 (B31 written off), 4 红楼梦 I242/1 (B41 for
// reference only).
inline void seedReservations(Connection &c)
{
    auto run = [&c](const QString &sql, const QVariantList &values = {}) {
        ASSERT_TRUE(c.exec(sql, values)) << sql.toStdString() << ": " << c.errorText().toStdString();
    };
    const Dialect &d = c.dialect();
    run(QStringLiteral("INSERT INTO dzk (readercode, name, sex, readerclass, readunit, readstatus, paperdate, term, "
                       "bookcount, orderbook, ordercount, yordercshu, wuzheng, orderday, memo) VALUES "
                       "('R1', '张三', '男', '教师', '一系', '有效', ?, ?, 5, 0, 2, 1, 0, 7, NULL), "
                       "('R2', 'O''Brien', '女', '学生', '二系', '有效', ?, ?, 3, 0, 0, 0, 0, 7, NULL), "
                       "('R3', '王五', '男', '学生', '一系', '有效', ?, ?, 3, 1, 1, 0, 1, 7, '无证'), "
                       "('R4', ' 张三 ', '男', '学生', '一系', '有效', ?, ?, 3, 0, 1, 0, 1, 7, NULL), "
                       "('R5', '李四', '男', '学生', '二系', '有效', ?, ?, 3, 0, 1, 0, 1, 7, NULL), "
                       "('R6', '李四', '女', '学生', '三系', '有效', ?, ?, 3, 0, 1, 0, 1, 7, NULL)"),
        {d.dateParam(QDate(2023, 9, 1)), d.dateParam(QDate(2025, 9, 1)), d.dateParam(QDate(2023, 9, 1)),
         d.dateParam(QDate(2025, 9, 1)), d.dateParam(QDate(2023, 9, 1)), d.dateParam(QDate(2025, 9, 1)),
         d.dateParam(QDate(2023, 9, 1)), d.dateParam(QDate(2025, 9, 1)), d.dateParam(QDate(2023, 9, 1)),
         d.dateParam(QDate(2025, 9, 1)), d.dateParam(QDate(2023, 9, 1)), d.dateParam(QDate(2025, 9, 1))});
    run(QStringLiteral("INSERT INTO dzkx (readercode, zhenghaolx, zhenghao, dizhi, birthday, email) VALUES "
                       "('R3', '身份证', '110101', '北京', ?, 'w@x.cn')"),
        {d.dateParam(QDate(1990, 1, 2))});
    run(QStringLiteral("INSERT INTO zsk (zskid, bookname, author, isbn, classcode, zch, fzqfh, publisher, pubplace, "
                       "pubdate, catatime) VALUES "
                       "(1, 'Qt编程', '布兰切特', '7-111', 'TP312', 15, '-2', '电子工业出版社', '北京', '2008', ?), "
                       "(2, 'TP31指南', '王', '7-222', 'TP312', 16, NULL, '清华大学出版社', '北京', '2010', ?), "
                       "(3, 'C语言', '谭浩强', '7-333', 'TP311', 3, NULL, '清华大学出版社', '北京', '2005', ?), "
                       "(4, '红楼梦', '曹雪芹', '7-444', 'I242', 1, NULL, '人民文学出版社', '北京', '1982', ?)"),
        {d.dateParam(QDate(2023, 5, 6)), d.dateParam(QDate(2023, 5, 6)), d.dateParam(QDate(2023, 5, 6)),
         d.dateParam(QDate(2023, 5, 6))});
    run(QStringLiteral("INSERT INTO sck (zskid, barcode, bookplace, bookstatus, borrowstatus) VALUES "
                       "(1, 'B11', '一库', '借出', 0), (1, 'B12', '一库', '借出', 0), (1, 'B13', '一库', '丢失', 0), "
                       "(2, 'B21', '二库', '库本', 1), (3, 'B31', '二库', '注销', 0), (4, 'B41', '三库', '典藏', 0)"));
}

} // namespace korvel::test
