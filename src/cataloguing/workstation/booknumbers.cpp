#include "cataloguing/workstation/booknumbers.h"

#include "common/database.h"

#include <QSet>
#include <algorithm>

namespace korvel {

std::optional<int> BookNumbers::firstGap(const QList<QVariant> &bookNumbers)
{
    QList<std::optional<qlonglong>> numbers;
    numbers.reserve(bookNumbers.size());
    for (const QVariant &v : bookNumbers) {
        bool ok = false;
        const qlonglong n = v.isNull() ? 0 : v.toLongLong(&ok);
        numbers << (ok ? std::optional<qlonglong>(n) : std::nullopt);
    }
    // A missing number sorts before every number, as in the database's order.
    std::stable_sort(numbers.begin(), numbers.end(), [](const auto &a, const auto &b) {
        if (!a)
            return bool(b);
        return b && *a < *b;
    });
    if (numbers.isEmpty())
        return 1;
    int position = 1;
    for (const auto &n : numbers) {
        if (n && *n > position)
            return position;
        ++position;
    }
    return std::nullopt;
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
    QList<QVariant> numbers;
    while (q.next())
        numbers << q.value(0);
    const std::optional<int> gap = firstGap(numbers);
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
