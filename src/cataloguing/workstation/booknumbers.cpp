#include "cataloguing/workstation/booknumbers.h"

#include "common/database.h"

#include <QSet>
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

BookNumbers::Gap BookNumbers::findGap(const QString &classCode, int *number)
{
    m_error.clear();
    QSqlQuery q;
    if (!m_conn.exec(classNumbersStatement(), {classCode}, &q)) {
        m_error = m_conn.errorText();
        return Gap::Failed;
    }
    // Each value is counted as it is read: a busy class has tens of
    // thousands of titles.
    ClassNumbers numbers;
    while (q.next())
        numbers.add(q.value(0));
    const std::optional<int> gap = numbers.firstGap();
    if (!gap)
        return Gap::None;
    *number = *gap;
    return Gap::Found;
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
