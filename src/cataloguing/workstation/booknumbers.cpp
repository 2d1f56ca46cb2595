#include "cataloguing/workstation/booknumbers.h"

#include "common/database.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

namespace korvel {

namespace {

// The book numbers of a class as the gap finder counts them: how many
// titles have no number, and the numbers there are.
struct ClassNumbers {
    qsizetype missing = 0;
    std::vector<qlonglong> numbers;

    void add(const QVariant &v)
    {
        bool ok = false;
        const qlonglong n = v.isNull() ? 0 : v.toLongLong(&ok);
        if (ok)
            numbers.push_back(n);
        else
            ++missing;
    }

    // A missing number sorts before every number, as in the database's
    // order: the numbers take the positions after the missing ones.
    std::optional<int> firstGap()
    {
        if (missing == 0 && numbers.empty())
            return 1;
        std::sort(numbers.begin(), numbers.end());
        qlonglong position = missing + 1;
        for (const qlonglong n : numbers) {
            if (n > position)
                return int(position);
            ++position;
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<int> BookNumbers::firstGap(const QList<QVariant> &bookNumbers)
{
    ClassNumbers numbers;
    numbers.numbers.reserve(bookNumbers.size());
    for (const QVariant &v : bookNumbers)
        numbers.add(v);
    return numbers.firstGap();
}

QString BookNumbers::highestStatement() { return QStringLiteral("SELECT MAX(zch) FROM zsk WHERE classcode = ?"); }

QString BookNumbers::inUseStatement()
{
    return QStringLiteral("SELECT COUNT(*) FROM zsk WHERE classcode = ? AND zch = ? AND zskid <> ?");
}

QString BookNumbers::classNumbersStatement() { return QStringLiteral("SELECT zch FROM zsk WHERE classcode = ?"); }

QString BookNumbers::gapStatement(const Dialect &dialect)
{
    if (!dialect.isPostgres()) {
        // The class's numbers in ascending order, read only as far as the
        // first gap. A title without a number comes first; a value that is
        // no number (SQLite keeps text as it was stored) sorts after every
        // number, so their count comes with every row: they take the first
        // positions.
        return QStringLiteral("SELECT (SELECT COUNT(*) FROM zsk WHERE classcode = ? AND zch >= ''), zch "
                              "FROM zsk WHERE classcode = ? ORDER BY zch");
    }
    // The count of titles without a number (k), the lowest number, and the
    // rank of the first number that is greater than its position: with the
    // numbers in ascending order the i-th one has position k + i, and the
    // first of a run of equal numbers (its RANK) is the first to pass it.
    // The index hands the numbers over in order, so the server stops at the
    // first gap instead of reading the whole class.
    return QStringLiteral(
        "SELECT m.k, (SELECT MIN(zch) FROM zsk WHERE classcode = ?), "
        "(SELECT s.r FROM (SELECT zch, RANK() OVER (ORDER BY zch) AS r FROM zsk "
        "WHERE classcode = ? AND zch IS NOT NULL) s WHERE s.zch > s.r + m.k ORDER BY s.zch LIMIT 1) "
        "FROM (SELECT COUNT(*) AS k FROM zsk WHERE classcode = ? AND zch IS NULL) m");
}

BookNumbers::Gap BookNumbers::findGap(const QString &classCode, int *number)
{
    m_error.clear();
    const Dialect &dialect = m_conn.dialect();
    QSqlQuery q;
    if (!dialect.isPostgres()) {
        // The rows come from the index on (classcode, zch) one at a time, so
        // the walk reads the class only up to its first gap.
        if (!m_conn.exec(gapStatement(dialect), {classCode, classCode}, &q)) {
            m_error = m_conn.errorText();
            return Gap::Failed;
        }
        qlonglong position = 0;
        bool any = false;
        while (q.next()) {
            if (!any)
                position = q.value(0).toLongLong() + 1;
            any = true;
            const QVariant v = q.value(1);
            if (v.isNull()) {
                ++position;
                continue;
            }
            bool whole = false;
            const qlonglong n = v.toLongLong(&whole);
            if (!whole)
                break; // the values that are no numbers, counted already
            if (n > position) {
                *number = int(position);
                return Gap::Found;
            }
            ++position;
        }
        if (q.lastError().isValid()) {
            m_error = q.lastError().text();
            return Gap::Failed;
        }
        if (any)
            return Gap::None;
        *number = 1;
        return Gap::Found;
    }
    if (!m_conn.exec(gapStatement(dialect), {classCode, classCode, classCode}, &q)) {
        m_error = m_conn.errorText();
        return Gap::Failed;
    }
    if (!q.next()) {  // one row always, unless reading it failed
        m_error = q.lastError().text();
        return Gap::Failed;
    }
    const qlonglong missing = q.value(0).toLongLong();
    if (!q.value(2).isNull()) {
        *number = int(missing + q.value(2).toLongLong());
        return Gap::Found;
    }
    // A class without titles starts at 1; titles without a number alone
    // leave no gap (as firstGap counts them).
    if (missing == 0 && q.value(1).isNull()) {
        *number = 1;
        return Gap::Found;
    }
    return Gap::None;
}

int BookNumbers::after(const QString &classCode, qint64 number)
{
    m_error.clear();
    if (number < kHighest)
        return int(qMax<qint64>(number + 1, 1));
    // The counter or a title has reached the top: the lowest free number.
    QSqlQuery q;
    if (!m_conn.exec(classNumbersStatement(), {classCode}, &q)) {
        m_error = m_conn.errorText();
        return 0;
    }
    QSet<qint64> used;
    while (q.next())
        used.insert(q.value(0).toLongLong());
    int lowest = 1;
    while (used.contains(lowest))
        ++lowest;
    return lowest;
}

int BookNumbers::next(const QString &classCode, bool *ok)
{
    m_error.clear();
    if (ok)
        *ok = true;
    if (classCode.isEmpty())
        return 1;
    auto failed = [&] {
        if (m_error.isEmpty())
            m_error = m_conn.errorText();
        if (ok)
            *ok = false;
        return 1;
    };
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT maxzchao FROM zchaotable WHERE ZTFLhao = ?"), {classCode}, &q))
        return failed();
    std::optional<qint64> last;
    if (q.next()) {
        last = q.value(0).toLongLong();
    } else {
        // MAX leaves titles without a number out on both databases.
        if (!m_conn.exec(highestStatement(), {classCode}, &q))
            return failed();
        if (q.next() && !q.value(0).isNull())
            last = q.value(0).toLongLong();
    }
    if (!last)
        return 1;
    const int number = after(classCode, *last);
    return number > 0 ? number : failed();
}

} // namespace korvel
