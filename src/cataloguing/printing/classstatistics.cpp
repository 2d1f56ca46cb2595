#include "cataloguing/printing/classstatistics.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QHash>
#include <QSqlQuery>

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

    // Each title's row, by the first letter of its class number. The
    // database then only sums the copies per title, in the order of the
    // index on zskid; joining and grouping by class there costs several
    // times as much.
    QHash<qint64, int> rowOf;
    QSqlQuery q;
    if (!conn.execStreamed(QStringLiteral("SELECT zskid, classcode FROM zsk"), {}, &q))
        return failed(q);
    while (q.next()) {
        const int at = letters.indexOf(q.value(1).toString().left(1).toUpper());
        const int row = at < 0 || q.value(1).toString().isEmpty() ? int(letters.size()) : at;
        rowOf.insert(q.value(0).toLongLong(), row);
        ++rows[row].titles;
    }
    if (q.lastError().isValid())
        return failed(q);

    // Amounts are summed per title and then made whole fen: exact on
    // PostgreSQL's numeric, and far within half a fen for the few copies of
    // a title on SQLite. Copies in stock are those neither written off nor
    // lost.
    const Dialect &d = conn.dialect();
    const auto fenSum = [&d](const QString &expr) { return d.fen(QStringLiteral("SUM(%1)").arg(expr)); };
    const QString writtenOff = QStringLiteral("bookstatus = '注销'"), lost = QStringLiteral("bookstatus = '丢失'");
    const auto when = [](const QString &cond, const QString &value) {
        return QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(cond, value);
    };
    const QString sql = QStringLiteral("SELECT zskid, COUNT(*), %1, SUM(%2), %3, SUM(%4), %5 FROM sck GROUP BY zskid")
                            .arg(fenSum(QStringLiteral("price")), when(writtenOff, QStringLiteral("1")),
                                 fenSum(when(writtenOff, QStringLiteral("price"))), when(lost, QStringLiteral("1")),
                                 fenSum(when(lost, QStringLiteral("price"))));
    q = QSqlQuery();
    if (!conn.execStreamed(sql, {}, &q))
        return failed(q);
    // Per row: copies, value, written off, their value, lost, their value.
    qint64 sums[23][6] = {};
    while (q.next()) {
        const auto it = rowOf.constFind(q.value(0).toLongLong());
        if (it == rowOf.cend())
            continue;   // copies of a title that is not there
        for (int i = 0; i < 6; ++i)
            sums[*it][i] += q.value(i + 1).toLongLong();
    }
    if (q.lastError().isValid())
        return failed(q);

    ClassHoldingsRow total{QStringLiteral("合计")};
    for (int r = 0; r < rows.size(); ++r) {
        ClassHoldingsRow &row = rows[r];
        row.copies = sums[r][0];
        row.value = Money::fromFen(sums[r][1]);
        row.writtenOff = sums[r][2];
        row.writtenOffValue = Money::fromFen(sums[r][3]);
        row.inStock = sums[r][0] - sums[r][2] - sums[r][4];
        row.inStockValue = Money::fromFen(sums[r][1] - sums[r][3] - sums[r][5]);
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
    if (!conn.exec(QStringLiteral("SELECT COUNT(sckid) FROM sck WHERE bookstatus <> '丢失' AND bookstatus <> '注销'"),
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
    const QString sql = QStringLiteral("SELECT mingcheng FROM ztfdl WHERE %1 = ?")
                            .arg(conn.dialect().left(QStringLiteral("leibie"), 1));
    if (!conn.exec(sql, {letter.left(1)}, &q)) {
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
