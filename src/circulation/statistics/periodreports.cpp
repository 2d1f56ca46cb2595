#include "circulation/statistics/periodreports.h"
#include "circulation/statistics/sessionsettings.h"

#include "common/database.h"
#include "common/dialect.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace korvel::circulation {

namespace {

const QString kTotal = QStringLiteral("合计");

bool inRange(int year) { return year >= 1901 && year <= 2048; }

// The month (annual report) or the day (monthly report) of a date column,
// as a whole number, on both databases.
QString bucket(const Dialect &d, const ReportPeriod &p, const QString &column)
{
    return QStringLiteral("CAST(SUBSTR(%1, %2, 2) AS INTEGER)").arg(d.dateText(column)).arg(p.isYear() ? 6 : 9);
}

// "column >= ? AND column < ?" over the period.
QString within(const QString &column) { return QStringLiteral("%1 >= ? AND %1 < ?").arg(column); }

// The figures of `grouped` (a statement whose first column d is a day and
// whose further columns `sums` are counts of that day) summed by month or
// day. The statements group by the stored day first, so that the month or
// day is worked out once a day instead of once a row.
QString byBucket(const Dialect &d, const ReportPeriod &p, const QString &grouped, const QStringList &sums)
{
    QStringList columns{bucket(d, p, QStringLiteral("g.d"))};
    for (const QString &s : sums)
        columns << QStringLiteral("SUM(g.%1)").arg(s);
    return QStringLiteral("SELECT %1 FROM (%2) g GROUP BY 1").arg(columns.join(QStringLiteral(", ")), grouped);
}

QVariantList range(const Dialect &d, const ReportPeriod &p) { return {d.dateParam(p.first()), d.dateParam(p.end())}; }

// PostgreSQL plans a prepared statement once for any values after its
// first few runs; not knowing the period's bounds, that plan expects a
// handful of rows and takes many times as long over a year of loans. While
// a report routine runs, its statements are planned for their bounds on
// every run.
SessionSettings plannedForTheirValues(Connection &conn)
{
    return SessionSettings(conn, {{QStringLiteral("plan_cache_mode"), QStringLiteral("force_custom_plan")}});
}

int bucketCount(const ReportPeriod &p) { return p.isYear() ? 12 : p.monthDays(); }

QString bucketLabel(const ReportPeriod &p, int b)
{
    return p.isYear() ? QStringLiteral("%1月").arg(b) : QString::number(b);
}

} // namespace

QString ReportPeriod::key() const
{
    return isYear() ? QString::number(year) : QStringLiteral("%1-%2").arg(year).arg(month);
}

std::optional<ReportPeriod> parseReportYear(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 32767)
        return std::nullopt;
    const int year = int(std::lround(value));
    if (!inRange(year))
        return std::nullopt;
    return ReportPeriod{year, 0};
}

std::optional<ReportPeriod> parseReportMonth(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})\\s*$"));
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    if (!inRange(year) || month < 1 || month > 12)
        return std::nullopt;
    return ReportPeriod{year, month};
}

QStringList basicClasses()
{
    return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
            QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I"), QStringLiteral("J"),
            QStringLiteral("K"), QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("P"), QStringLiteral("Q"),
            QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("U"), QStringLiteral("V"),
            QStringLiteral("X"), QStringLiteral("Z")};
}

bool PeriodReports::fail()
{
    m_error = m_conn.errorText();
    return false;
}

bool PeriodReports::loansByClass(const ReportPeriod &period, QList<QVariantList> *rows)
{
    const SessionSettings planned = plannedForTheirValues(m_conn);
    const Dialect &d = m_conn.dialect();
    const QStringList classes = basicClasses();
    const int buckets = bucketCount(period);
    // counts[b][c]: loans of bucket b (1-based; 0 is the total) in class
    // column c (0 … 21), column 22 the row's subtotal.
    std::vector<std::vector<qint64>> counts(buckets + 1, std::vector<qint64>(classes.size() + 1, 0));
    QSqlQuery q;
    // The loans are counted by day and class first, so that the month or
    // day is worked out once per day and class instead of once a loan.
    // PostgreSQL joins the loans to the copies and titles by hash. SQLite
    // looks every copy up in the index: it counts the loans by copy and day
    // first, so that the look-ups come in barcode order and stay within the
    // pages just read (in lending-day order they cost four times as much).
    const QString loans = d.isPostgres()
                              ? QStringLiteral("SELECT barcode, orderdate AS d, 1 AS n FROM JHK WHERE %1")
                              : QStringLiteral("SELECT barcode, orderdate AS d, COUNT(*) AS n FROM JHK WHERE %1 "
                                               "GROUP BY barcode, orderdate");
    const QString sql = QStringLiteral("SELECT %1, g.cls, SUM(g.n) FROM ("
                                       "SELECT c.d AS d, UPPER(%2) AS cls, SUM(c.n) AS n FROM (%3) c "
                                       "LEFT JOIN sck s ON s.barcode = c.barcode "
                                       "LEFT JOIN zsk z ON z.zskid = s.zskid GROUP BY 1, 2) g GROUP BY 1, 2")
                            .arg(bucket(d, period, QStringLiteral("g.d")), d.left(QStringLiteral("z.classcode"), 1),
                                 loans.arg(within(QStringLiteral("orderdate"))));
    if (!m_conn.exec(sql, range(d, period), &q))
        return fail();
    while (q.next()) {
        const int b = q.value(0).toInt();
        if (b < 1 || b > buckets)
            continue;
        const qint64 n = q.value(2).toLongLong();
        const int c = int(classes.indexOf(q.value(1).toString()));
        for (int row : {b, 0}) {
            if (c >= 0)
                counts[row][c] += n;
            counts[row][classes.size()] += n;
        }
    }
    rows->clear();
    for (int b = 1; b <= buckets + 1; ++b) {
        const int at = b <= buckets ? b : 0;
        QVariantList row{at ? bucketLabel(period, b) : kTotal};
        for (qint64 n : counts[at])
            row << n;
        rows->append(row);
    }
    return true;
}

bool PeriodReports::workload(const ReportPeriod &period, QList<QVariantList> *rows)
{
    const SessionSettings planned = plannedForTheirValues(m_conn);
    const Dialect &d = m_conn.dialect();
    const int buckets = bucketCount(period);
    enum { Lent, Returned, Overdue, Fines, Visits, WrittenOff, Columns };
    std::vector<std::array<qint64, Columns>> figures(buckets + 1, std::array<qint64, Columns>{});
    const QVariantList r = range(d, period);
    struct Statement {
        QString sql;
        QVariantList values;
        QList<int> columns;  // the figures its columns 1 … give
    };
    const QList<Statement> statements{
        {byBucket(d, period,
                  QStringLiteral("SELECT orderdate AS d, COUNT(*) AS n FROM JHK WHERE %1 GROUP BY orderdate")
                      .arg(within(QStringLiteral("orderdate"))),
                  {QStringLiteral("n")}),
         r, {Lent}},
        {byBucket(d, period,
                  QStringLiteral("SELECT backdate AS d, COUNT(*) AS n, "
                                 "SUM(CASE WHEN backdate > yhdate THEN 1 ELSE 0 END) AS late FROM jhslsk "
                                 "WHERE %1 GROUP BY backdate")
                      .arg(within(QStringLiteral("backdate"))),
                  {QStringLiteral("n"), QStringLiteral("late")}),
         r, {Returned, Overdue}},
        {byBucket(d, period,
                  QStringLiteral("SELECT opratedate AS d, SUM(%1) AS n FROM fkk WHERE %2 GROUP BY opratedate")
                      .arg(d.fen(QStringLiteral("sfmoney")), within(QStringLiteral("opratedate"))),
                  {QStringLiteral("n")}),
         r, {Fines}},
        // A reader counts once a day, with a loan or a return or both. The
        // three lists come in day and reader order from their indexes, so the
        // union merges them instead of sorting every pair.
        {byBucket(d, period,
                  QStringLiteral("SELECT d, COUNT(*) AS n FROM ("
                                 "SELECT orderdate AS d, readercode FROM jhsk WHERE %1 "
                                 "UNION SELECT orderdate, readercode FROM jhslsk WHERE %1 "
                                 "UNION SELECT backdate, readercode FROM jhslsk WHERE %2 ORDER BY 1, 2) u GROUP BY d")
                      .arg(within(QStringLiteral("orderdate")), within(QStringLiteral("backdate"))),
                  {QStringLiteral("n")}),
         r + r + r, {Visits}},
        {byBucket(d, period,
                  QStringLiteral("SELECT outdate AS d, COUNT(*) AS n FROM BookOut WHERE %1 GROUP BY outdate")
                      .arg(within(QStringLiteral("outdate"))),
                  {QStringLiteral("n")}),
         r, {WrittenOff}},
    };
    for (const Statement &s : statements) {
        QSqlQuery q;
        if (!m_conn.exec(s.sql, s.values, &q))
            return fail();
        while (q.next()) {
            const int b = q.value(0).toInt();
            if (b < 1 || b > buckets)
                continue;
            for (qsizetype i = 0; i < s.columns.size(); ++i) {
                const qint64 v = q.value(int(i) + 1).toLongLong();
                figures[b][s.columns[i]] += v;
                figures[0][s.columns[i]] += v;
            }
        }
    }
    rows->clear();
    for (int b = 1; b <= buckets + 1; ++b) {
        const int at = b <= buckets ? b : 0;
        const auto &f = figures[at];
        rows->append({at ? bucketLabel(period, b) : kTotal, f[Lent], f[Returned], f[Overdue],
                      Money::fromFen(f[Fines]).toString(true), f[Visits], f[WrittenOff]});
    }
    return true;
}

bool PeriodReports::workloadCounts(const ReportPeriod &period, const QList<QVariantList> &rows, Counts *c)
{
    const SessionSettings planned = plannedForTheirValues(m_conn);
    const Dialect &d = m_conn.dialect();
    const QVariantList r = range(d, period);
    const QString lent = within(QStringLiteral("orderdate"));
    const QString back = within(QStringLiteral("backdate"));
    // R, A and B in one pass over the period's readers: each reader's
    // current loans, returned loans lent and loans returned in the period.
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT SUM(CASE WHEN r.cur = 1 OR r.back = 1 THEN 1 ELSE 0 END), "
                                    "SUM(CASE WHEN r.cur = 1 OR r.lent = 1 THEN 1 ELSE 0 END), SUM(r.back) FROM ("
                                    "SELECT readercode, MAX(a) AS cur, MAX(b) AS lent, MAX(c) AS back FROM ("
                                    "SELECT readercode, 1 AS a, 0 AS b, 0 AS c FROM jhsk WHERE %1 "
                                    "UNION ALL SELECT readercode, 0, 1, 0 FROM jhslsk WHERE %1 AND readercode IS NOT NULL "
                                    "UNION ALL SELECT readercode, 0, 0, 1 FROM jhslsk WHERE %2 AND readercode IS NOT NULL"
                                    ") u GROUP BY readercode) r")
                         .arg(lent, back),
                     r + r + r, &q))
        return fail();
    c->R = c->A = c->B = 0;
    if (q.next()) {
        c->R = q.value(0).toLongLong();
        c->A = q.value(1).toLongLong();
        c->B = q.value(2).toLongLong();
    }
    struct Count {
        qint64 *into;
        QString sql;
    };
    const QList<Count> counts{
        {&c->H, QStringLiteral("SELECT COUNT(*) FROM sck WHERE bookstatus <> '丢失' AND bookstatus <> '注销'")},
        // readercode is the key of dzk.
        {&c->V, QStringLiteral("SELECT COUNT(*) FROM dzk WHERE readstatus = '有效'")},
    };
    for (const Count &k : counts) {
        if (!m_conn.exec(k.sql, {}, &q))
            return fail();
        *k.into = q.next() ? q.value(0).toLongLong() : 0;
    }
    c->L = c->T = 0;
    for (const QVariantList &row : rows)
        if (!row.isEmpty() && row.first().toString() == kTotal) {
            c->L = row.value(1).toLongLong();
            c->T = row.value(2).toLongLong();
            break;
        }
    return true;
}

bool PeriodReports::loansByReaderType(const ReportPeriod &month, QList<QVariantList> *rows)
{
    const SessionSettings planned = plannedForTheirValues(m_conn);
    const Dialect &d = m_conn.dialect();
    const int days = month.monthDays();
    std::map<QString, std::array<qint64, 32>> byType;  // [0] the month, [1 … 31] the days
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT readerclass FROM dzlx"), {}, &q))
        return fail();
    while (q.next())
        byType.emplace(q.value(0).toString(), std::array<qint64, 32>{});
    const QString sql = QStringLiteral("SELECT COALESCE(k.readerclass, ''), %1, COUNT(*) FROM JHK j "
                                       "JOIN dzk k ON k.readercode = j.readercode WHERE %2 GROUP BY 1, 2")
                            .arg(bucket(d, month, QStringLiteral("j.orderdate")), within(QStringLiteral("j.orderdate")));
    if (!m_conn.exec(sql, range(d, month), &q))
        return fail();
    while (q.next()) {
        const int day = q.value(1).toInt();
        if (day < 1 || day > days)
            continue;
        auto &counts = byType[q.value(0).toString()];
        counts[day] += q.value(2).toLongLong();
        counts[0] += q.value(2).toLongLong();
    }
    // Ordered by type as text, the same on both databases.
    rows->clear();
    for (const auto &[type, counts] : byType) {
        QVariantList row{type};
        for (qint64 n : counts)
            row << n;
        rows->append(row);
    }
    return true;
}

bool PeriodReports::loansPerReader(const ReportPeriod &year, const QString &unit, const QString &type,
                                   QList<QVariantList> *rows)
{
    const SessionSettings planned = plannedForTheirValues(m_conn);
    const Dialect &d = m_conn.dialect();
    const QString all = QStringLiteral("全部");
    // The loans are counted per reader first, month by month as the loans
    // lent before the first of the next month (so one comparison a month
    // and a row); only the readers found are then looked up in dzk.
    QStringList before;
    QVariantList values;
    for (int m = 1; m < 12; ++m) {
        before << QStringLiteral("g.m%1").arg(m);
        values << d.dateParam(year.first().addMonths(m));
    }
    QStringList sums;
    for (int m = 1; m < 12; ++m)
        sums << QStringLiteral("SUM(CASE WHEN orderdate < ? THEN 1 ELSE 0 END) AS m%1").arg(m);
    QString sql = QStringLiteral("SELECT k.readunit, k.name, k.readercode, k.readerclass, %1, g.n FROM ("
                                 "SELECT readercode, %2, COUNT(*) AS n FROM JHK WHERE %3 GROUP BY readercode) g "
                                 "JOIN dzk k ON k.readercode = g.readercode")
                      .arg(before.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")),
                           within(QStringLiteral("orderdate")));
    values << range(d, year);
    QStringList filters;
    if (unit.trimmed() != all) {
        filters << QStringLiteral("k.readunit = ?");
        values << unit;
    }
    if (type.trimmed() != all) {
        filters << QStringLiteral("k.readerclass = ?");
        values << type;
    }
    if (!filters.isEmpty())
        sql += QStringLiteral(" WHERE ") + filters.join(QStringLiteral(" AND "));
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q))
        return fail();
    // Each row as it is shown: 读者单位, 读者姓名, 借书证号, 读者类型, the
    // year, the twelve months; ordered by unit, then card, afterwards.
    constexpr int kFields = 4;
    constexpr int kCounts = 12;  // before February … before December, the year
    std::vector<QVariantList> read;
    struct Key {
        QString unit, card;
        qsizetype at;
        int rank = 0;
    };
    std::vector<Key> keys;
    while (q.next()) {
        QVariantList row;
        row.reserve(kFields + 1 + kCounts);
        for (int i = 0; i < kFields; ++i)
            row << q.value(i).toString();
        std::array<qint64, kCounts> upTo{};
        for (int m = 0; m < kCounts; ++m)
            upTo[m] = q.value(kFields + m).toLongLong();
        row << upTo[kCounts - 1];
        for (int m = 0; m < kCounts; ++m)
            row << upTo[m] - (m ? upTo[m - 1] : 0);
        keys.push_back({row[0].toString(), row[2].toString(), qsizetype(read.size())});
        read.push_back(std::move(row));
    }
    // The few units are ranked once, so that the sort compares numbers
    // before it compares cards.
    std::map<QString, int> units;
    for (const Key &k : keys)
        units.emplace(k.unit, 0);
    int rank = 0;
    for (auto &[name, r] : units)
        r = rank++;
    for (Key &k : keys)
        k.rank = units[k.unit];
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.card < b.card;
    });
    rows->clear();
    rows->reserve(qsizetype(keys.size()));
    for (const Key &k : keys)
        rows->append(std::move(read[size_t(k.at)]));
    return true;
}

QString groupedTwoDecimals(double value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', 2);
}

WorkloadFigures workloadFigures(const PeriodReports::Counts &c, bool monthly)
{
    const double months = monthly ? 12.0 : 1.0;
    auto rate = [](qint64 a, qint64 b, double factor) {
        if (a < 1 || b < 1)
            return QStringLiteral("0.00%");
        return groupedTwoDecimals(double(a) * factor / double(b) * 100.0) + u'%';
    };
    auto perReader = [](qint64 a, qint64 b) {
        return a < 1 || b < 1 ? QStringLiteral("0.00") : groupedTwoDecimals(double(a) / double(b));
    };
    WorkloadFigures f;
    f.readers = QString::number(c.R);
    f.loansPerReader = perReader(c.L, c.A);
    f.returnsPerReader = perReader(c.T, c.B);
    f.useRate = rate(c.L, c.H, months);
    f.attendance = rate(c.R, c.V, months);
    f.readingRate = rate(c.A, c.V, 1.0);
    return f;
}

} // namespace korvel::circulation
