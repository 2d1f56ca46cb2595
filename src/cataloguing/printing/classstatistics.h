#pragma once
#include "common/money.h"

#include <QList>
#include <QString>
#include <optional>

namespace korvel {

class Connection;

// Holdings by main class of the Chinese Library Classification (图书馆馆藏
// 分类统计). One row per class A … Z (the 22 main classes), then "其它" for
// every other class code, then the totals row "合计".
struct ClassHoldingsRow {
    QString label;          // "A" … "Z", "其它", "合计"
    qint64 titles = 0;      // titles of the class
    qint64 copies = 0;      // all their copies
    Money value;
    qint64 writtenOff = 0;  // copies 注销
    Money writtenOffValue;
    qint64 inStock = 0;     // copies neither 注销 nor 丢失
    Money inStockValue;
};

// The 22 class letters in the order of the rows.
QString mainClassLetters();

// The statistics, rows in the order above. nullopt with *error holding the
// database's text when a statement fails.
std::optional<QList<ClassHoldingsRow>> zskFenLeiTJ(Connection &conn, QString *error = nullptr);

// The three summary figures of one run.
struct HoldingsFigures {
    qint64 inStock = 0;   // copies neither lost nor written off
    qint64 readers = 0;   // distinct readers whose card is 有效
    // "123,450.00%" (copies ÷ readers × 100); "—" when there are no readers.
    QString rateText() const;
};
std::optional<HoldingsFigures> holdingsFigures(Connection &conn, QString *error = nullptr);

// The name of a main class (ztfdl.mingcheng of the row whose leibie is the
// letter, in either case; failing that, of the first whose leibie begins
// with it), trimmed; "" when there is none. nullopt with *error when the
// read fails.
std::optional<QString> mainClassName(Connection &conn, const QString &letter, QString *error = nullptr);

// copies ÷ total × 100 as "12.50%"; "0.00%" for copies ≤ 0 or total 0.
QString classShareText(qint64 copies, qint64 total);

} // namespace korvel
