#include "cataloguing/printing/classstatistics.h"
#include "common/copystates.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QSqlQuery>

#include <utility>
#include <vector>

namespace korvel {

namespace {

// n / d rounded half away from zero, for n ≥ 0 and d > 0.
qint64 roundedQuotient(qint64 n, qint64 d) { return (2 * n + d) / (2 * d); }

bool fail(Connection &conn, QString *error)
{
    if (error)
        *error = conn.errorText();
    return false;
}

} // namespace

QString mainClassLetters() { return QStringLiteral("ABCDEFGHIJKNOPQRSTUVXZ"); }

namespace {

// The row of a class number: its first letter's, or 其它 (after the 22).
int rowOfClass(const QString &letters, const QString &classcode)
{
    const QString first = classcode.left(1).toUpper();
    const qsizetype at = first.size() == 1 ? letters.indexOf(first.at(0)) : -1;
    return at < 0 ? int(letters.size()) : int(at);
}

// The sums over a set of copies (columns of sck under the prefix given):
// count and value, and of those the written-off and the lost ones, values
// made whole fen.
QString copySums(const Dialect &d, const QString &prefix)
{
    const auto fenSum = [&d](const QString &expr) { return d.fen(QStringLiteral("SUM(%1)").arg(expr)); };
    const auto when = [&prefix](const QString &status, const QString &value) {
        return QStringLiteral("CASE WHEN %1bookstatus = '%2' THEN %3 ELSE 0 END").arg(prefix, status, value);
    };
    const QString price = prefix + QStringLiteral("price"), one = QStringLiteral("1");
    return QStringLiteral("COUNT(*), %1, SUM(%2), %3, SUM(%4), %5")
        .arg(fenSum(price), when(copystate::kWrittenOff, one), fenSum(when(copystate::kWrittenOff, price)),
             when(copystate::kLost, one), fenSum(when(copystate::kLost, price)));
}

// The copies of each title, in title order. Amounts are summed per title
// and then made whole fen, far within half a fen for the few copies of a
// title on SQLite.
QString copiesPerTitle(const Dialect &d)
{
    return QStringLiteral("SELECT zskid, %1 FROM sck GROUP BY zskid ORDER BY zskid").arg(copySums(d, QString()));
}

} // namespace

std::optional<QList<ClassHoldingsRow>> zskFenLeiTJ(Connection &conn, QString *error)
{
    const QString letters = mainClassLetters();
    QList<ClassHoldingsRow> rows;
    for (QChar c : letters)
        rows.append({QString(c)});
    rows.append({QStringLiteral("其它")});
    const auto failed = [&](const QSqlQuery &q) {
        if (error)
            *error = q.lastError().isValid() ? q.lastError().text() : conn.errorText();
        return std::nullopt;
    };
    // Per row: titles, copies, value, written off, their value, lost, their value.
    qint64 sums[23][7] = {};
    QSqlQuery q;
    if (conn.dialect().isPostgres()) {
        // The server joins the copies to their titles and groups them by
        // class in parallel; sums of numeric are exact, so each class's
        // value is made whole fen once. The titles are counted apart: a
        // per-title grouping under the join is done again by every worker.
        const QString titles = QStringLiteral("SELECT UPPER(SUBSTR(classcode, 1, 1)), COUNT(*) FROM zsk GROUP BY 1");
        const QString copies = QStringLiteral("SELECT UPPER(SUBSTR(z.classcode, 1, 1)), %1 FROM sck s "
                                              "JOIN zsk z ON z.zskid = s.zskid GROUP BY 1")
                                   .arg(copySums(conn.dialect(), QStringLiteral("s.")));
        if (!conn.exec(titles, {}, &q))
            return failed(q);
        while (q.next())
            sums[rowOfClass(letters, q.value(0).toString())][0] += q.value(1).toLongLong();
        if (q.lastError().isValid())
            return failed(q);
        if (!conn.exec(copies, {}, &q))
            return failed(q);
        while (q.next()) {
            const int row = rowOfClass(letters, q.value(0).toString());
            for (int i = 1; i < 7; ++i)
                sums[row][i] += q.value(i).toLongLong();
        }
    } else {
        // SQLite joins the per-title sums row by row and sorts them by
        // class; taking each title's class first and adding up here costs
        // a third of that. Both lists come in title order (the table's own
        // and the copies' title index), so they are merged in one pass.
        std::vector<std::pair<qint64, int>> rowOf;
        if (!conn.execStreamed(QStringLiteral("SELECT zskid, classcode FROM zsk ORDER BY zskid"), {}, &q))
            return failed(q);
        while (q.next()) {
            const int row = rowOfClass(letters, q.value(1).toString());
            rowOf.emplace_back(q.value(0).toLongLong(), row);
            ++sums[row][0];
        }
        if (q.lastError().isValid())
            return failed(q);
        q = QSqlQuery();
        if (!conn.execStreamed(copiesPerTitle(conn.dialect()), {}, &q))
            return failed(q);
        auto title = rowOf.cbegin();
        while (q.next()) {
            const qint64 id = q.value(0).toLongLong();
            while (title != rowOf.cend() && title->first < id)
                ++title;
            if (title == rowOf.cend() || title->first != id)
                continue;   // copies of a title that is not there
            for (int i = 1; i < 7; ++i)
                sums[title->second][i] += q.value(i).toLongLong();
        }
    }
    if (q.lastError().isValid())
        return failed(q);

    for (int r = 0; r < rows.size(); ++r) {
        const qint64 *n = sums[r];
        ClassHoldingsRow &row = rows[r];
        row.titles = n[0];
        row.copies = n[1];
        row.value = Money::fromFen(n[2]);
        row.writtenOff = n[3];
        row.writtenOffValue = Money::fromFen(n[4]);
        row.inStock = n[1] - n[3] - n[5];
        row.inStockValue = Money::fromFen(n[2] - n[4] - n[6]);
    }
    ClassHoldingsRow total{QStringLiteral("合计")};
    for (const ClassHoldingsRow &row : rows) {
        total.titles += row.titles;
        total.copies += row.copies;
        total.value = Money::fromFen(total.value.fen() + row.value.fen());
        total.writtenOff += row.writtenOff;
        total.writtenOffValue = Money::fromFen(total.writtenOffValue.fen() + row.writtenOffValue.fen());
        total.inStock += row.inStock;
        total.inStockValue = Money::fromFen(total.inStockValue.fen() + row.inStockValue.fen());
    }
    rows.append(total);
    return rows;
}

QString HoldingsFigures::rateText() const
{
    if (readers <= 0)
        return QStringLiteral("—");
    return Money::fromFen(roundedQuotient(inStock * 10000, readers)).toString(true) + QLatin1Char('%');
}

std::optional<HoldingsFigures> holdingsFigures(Connection &conn, QString *error)
{
    HoldingsFigures f;
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT COUNT(sckid) FROM sck WHERE ")
                       + copystate::heldCondition(QStringLiteral("bookstatus")),
                   {}, &q)) {
        fail(conn, error);
        return std::nullopt;
    }
    if (q.next())
        f.inStock = q.value(0).toLongLong();
    if (!conn.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT readercode FROM dzk "
                                  "WHERE readstatus = '有效') TempTable"),
                   {}, &q)) {
        fail(conn, error);
        return std::nullopt;
    }
    if (q.next())
        f.readers = q.value(0).toLongLong();
    return f;
}

std::optional<QString> mainClassName(Connection &conn, const QString &letter, QString *error)
{
    QSqlQuery q;
    // The one-letter class first: the table holds second-level classes too.
    const Dialect &d = conn.dialect();
    const QString sql = d.limit(QStringLiteral("SELECT mingcheng FROM ztfdl WHERE UPPER(%1) = ? "
                                               "ORDER BY LENGTH(leibie), leibie")
                                    .arg(d.left(QStringLiteral("leibie"), 1)),
                                1);
    if (!conn.exec(sql, {letter.left(1).toUpper()}, &q)) {
        fail(conn, error);
        return std::nullopt;
    }
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

QString classShareText(qint64 copies, qint64 total)
{
    if (copies <= 0 || total == 0)
        return QStringLiteral("0.00%");
    return Money::fromFen(roundedQuotient(copies * 10000, total)).toString(false) + QLatin1Char('%');
}

} // namespace korvel
