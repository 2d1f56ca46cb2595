#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace korvel {

class Connection;
class Dialect;

// Book numbers (种次号, zsk.zch): the running number of a title within its
// classification number, the next one to give out, and the lowest one free.
class BookNumbers {
public:
    explicit BookNumbers(Connection &conn) : m_conn(conn) {}

    // The lowest free position among the book numbers of one class: the
    // numbers are put in ascending order (a title without a number first)
    // and counted from 1; the first number greater than its position gives
    // that position. Nothing when no number leaves a gap (a duplicate takes
    // a position of its own). An empty list gives 1.
    static std::optional<int> firstGap(const QList<QVariant> &bookNumbers);

    // What the gap finder found for a class.
    enum class Gap { Found, None, Failed };
    // The gap finder for the titles of `classCode` (as passed), with the
    // answer of firstGap over their book numbers: Found with *number set (1
    // for a class without titles), None when there is no gap, or Failed
    // with errorText(). PostgreSQL finds it in the database (gapStatement),
    // reading the class's numbers only up to the first gap.
    Gap findGap(const QString &classCode, int *number);

    // The largest book number the book-number field takes (nine digits).
    static constexpr int kHighest = 999999999;

    // The next book number of a class (GetZch): the class counter in
    // zchaotable + 1, else the highest book number of its titles + 1, else 1
    // (also for an empty class). A number that would pass kHighest is never
    // proposed: a class whose counter or titles have reached it gets the
    // lowest free number instead. On a failed read it returns 1 with *ok
    // false and errorText().
    int next(const QString &classCode, bool *ok = nullptr);

    // The number after `number` in a class: number + 1 while that is at
    // most kHighest, else the lowest number that no title of the class has.
    // 0 with errorText() when the class cannot be read.
    int after(const QString &classCode, qint64 number);

    QString errorText() const { return m_error; }

    // The statements on the book numbers of a class, one placeholder each
    // (classcode; classcode, number, title id), answered from the index on
    // zsk(classcode, zch):
    // the highest book number of a class (NULL for a class without numbers),
    static QString highestStatement();
    // how many other titles of a class have a number,
    static QString inUseStatement();
    // and every book number of a class.
    static QString classNumbersStatement();
    // The gap finder's statement: on PostgreSQL one row (the number of
    // titles without a number, the lowest number, and the rank of the first
    // number greater than its position, NULL when none is) with the class
    // code bound to all three placeholders; on SQLite classNumbersStatement.
    static QString gapStatement(const Dialect &dialect);

private:
    Connection &m_conn;
    QString m_error;
};

} // namespace korvel
