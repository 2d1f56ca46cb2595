#include "circulation/statistics/periodreports.h"
#include "common/sessionsettings.h"

#include "common/copystates.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/textids.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// every run, and not compiled to machine code: for these statements the
// compiling costs more (0.1–0.3 s) than it saves. Their groups of a
// year's readers are hashed and sorted in memory (64 MB a step) instead of
// on disk.
SessionSettings reportSettings(Connection &conn)
{
    return SessionSettings(conn, {{QStringLiteral("plan_cache_mode"), QStringLiteral("force_custom_plan")},
                                  {QStringLiteral("jit"), QStringLiteral("off")},
                                  {QStringLiteral("work_mem"), QStringLiteral("'64MB'")}});
}

int bucketCount(const ReportPeriod &p) { return p.isYear() ? 12 : p.monthDays(); }

// The column of a basic class for a class number (its first letter, of
// either case), -1 for a class number of no listed class.
int classColumn(std::string_view classcode)
{
    static const std::string letters = "ABCDEFGHIJKNOPQRSTUVXZ";
    if (classcode.empty())
        return -1;
    char c = classcode.front();
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    const size_t at = letters.find(c);
    return at == std::string::npos ? -1 : int(at);
}

// The days of a period by their number from its first day (0 …), each
// with its month or day, for rows read one at a time.
class PeriodDays {
public:
    explicit PeriodDays(const ReportPeriod &p) : m_first(p.first().toJulianDay())
    {
        for (QDate day = p.first(); day < p.end(); day = day.addDays(1))
            m_bucket.push_back(p.isYear() ? day.month() : day.day());
    }
    int count() const { return int(m_bucket.size()); }
    // The day's number, -1 for a day outside the period (or none).
    int at(const QDate &day) const
    {
        const qint64 n = day.isValid() ? day.toJulianDay() - m_first : -1;
        return n >= 0 && n < qint64(m_bucket.size()) ? int(n) : -1;
    }
    int bucket(int at) const { return m_bucket[size_t(at)]; }

private:
    qint64 m_first;
    std::vector<int> m_bucket;
};

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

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
    const SessionSettings settings = reportSettings(m_conn);
    const Dialect &d = m_conn.dialect();
    const int classes = int(basicClasses().size());
    const int buckets = bucketCount(period);
    // counts[b][c]: loans of bucket b (1-based; 0 is the total) in class
    // column c (0 … 21), column 22 the row's subtotal.
    std::vector<std::vector<qint64>> counts(buckets + 1, std::vector<qint64>(classes + 1, 0));
    auto add = [&](int b, int c, qint64 n) {
        if (b < 1 || b > buckets)
            return;
        for (int row : {b, 0}) {
            if (c >= 0)
                counts[row][c] += n;
            counts[row][classes] += n;
        }
    };
    if (d.isPostgres()) {
        // Counted by month or day and class at once; the loans join the
        // copies and titles by hash, in parallel: the planner's default cost
        // of handing rows between processes keeps a year's loans on one,
        // which then takes about twice as long.
        const SessionSettings parallel(m_conn, {{QStringLiteral("parallel_setup_cost"), QStringLiteral("100")},
                                                {QStringLiteral("parallel_tuple_cost"), QStringLiteral("0.01")}});
        const QString sql = QStringLiteral("SELECT CAST(date_part('%1', c.orderdate) AS INTEGER), UPPER(%2), COUNT(*) "
                                           "FROM (SELECT barcode, orderdate FROM JHK WHERE %3) c "
                                           "LEFT JOIN sck s ON s.barcode = c.barcode "
                                           "LEFT JOIN zsk z ON z.zskid = s.zskid GROUP BY 1, 2")
                                .arg(period.isYear() ? QStringLiteral("month") : QStringLiteral("day"),
                                     d.left(QStringLiteral("z.classcode"), 1), within(QStringLiteral("orderdate")));
        QSqlQuery q;
        if (!m_conn.exec(sql, range(d, period), &q))
            return fail();
        while (q.next())
            add(q.value(0).toInt(), classColumn(q.value(1).toString().toStdString()), q.value(2).toLongLong());
    } else if (!loansByClassRead(period, add)) {
        return fail();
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

// SQLite looks rows up one at a time; a year's loans would cost a look-up
// in sck and one in zsk each. The period's loans, the copies and the
// titles are read once each instead and matched here: each barcode lent
// gets a number, each lent copy its title's class column.
bool PeriodReports::loansByClassRead(const ReportPeriod &period, const std::function<void(int, int, qint64)> &add)
{
    const Dialect &d = m_conn.dialect();
    const PeriodDays days(period);
    TextIds lentCopy;  // the barcodes lent
    std::vector<std::pair<int, int>> loans;  // (the barcode's number or -1, bucket)
    TextIdRuns<int> lent(lentCopy, TextIdRuns<int>::Add,
                         [&](int copy, const int &bucket) { loans.emplace_back(copy, bucket); });
    if (!m_conn.scan(QStringLiteral("SELECT barcode, orderdate FROM JHK WHERE %1").arg(within(QStringLiteral("orderdate"))),
                     range(d, period), [&](const ScanRow &r) {
                         const int at = days.at(r.date(1));
                         if (at < 0)
                             return;
                         if (r.isNull(0))
                             loans.emplace_back(-1, days.bucket(at));
                         else
                             lent.push(r.text(0), days.bucket(at));
                     }))
        return false;
    lent.flush();
    // The title of each copy lent, then the titles' classes in title order.
    std::vector<qint64> titleOf(size_t(lentCopy.size()), -1);
    TextIdRuns<qint64> copies(lentCopy, TextIdRuns<qint64>::Find, [&](int copy, const qint64 &title) {
        if (copy >= 0)
            titleOf[size_t(copy)] = title;
    });
    if (!m_conn.scan(QStringLiteral("SELECT barcode, zskid FROM sck WHERE zskid IS NOT NULL"), {},
                     [&](const ScanRow &r) { copies.push(r.text(0), r.integer(1)); }))
        return false;
    copies.flush();
    std::vector<int> byTitle;
    for (int copy = 0; copy < lentCopy.size(); ++copy)
        if (titleOf[size_t(copy)] >= 0)
            byTitle.push_back(copy);
    std::sort(byTitle.begin(), byTitle.end(),
              [&](int a, int b) { return titleOf[size_t(a)] < titleOf[size_t(b)]; });
    std::vector<int> copyClass(size_t(lentCopy.size()), -1);
    size_t next = 0;
    if (!m_conn.scan(QStringLiteral("SELECT zskid, classcode FROM zsk ORDER BY zskid"), {}, [&](const ScanRow &r) {
            const qint64 title = r.integer(0);
            while (next < byTitle.size() && titleOf[size_t(byTitle[next])] < title)
                ++next;
            if (next < byTitle.size() && titleOf[size_t(byTitle[next])] == title) {
                const int c = classColumn(r.text(1));
                for (; next < byTitle.size() && titleOf[size_t(byTitle[next])] == title; ++next)
                    copyClass[size_t(byTitle[next])] = c;
            }
        }))
        return false;
    // Counted per bucket and class column (the last for no listed class)
    // before they are added up.
    const size_t columns = basicClasses().size() + 1;
    std::vector<qint64> n(size_t(bucketCount(period) + 1) * columns, 0);
    for (const auto &[copy, b] : loans) {
        const int c = copy < 0 ? -1 : copyClass[size_t(copy)];
        ++n[size_t(b) * columns + (c < 0 ? columns - 1 : size_t(c))];
    }
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i])
            add(int(i / columns), i % columns == columns - 1 ? -1 : int(i % columns), n[i]);
    return true;
}

// Every loan lent and every loan returned in the period with its reader,
// read once: the loans by month or day, the readers served a day (a reader
// counts once a day, with a loan or a return or both), and who borrowed,
// returned or did both in the whole period. Each reader gets a number and
// each day the list of the numbers met that day.
bool PeriodReports::readerDays(const ReportPeriod &period, ReaderDays *out)
{
    const Dialect &d = m_conn.dialect();
    const PeriodDays days(period);
    enum : unsigned char { Current = 1, Lent = 2, Returned = 4 };
    TextIds readers;
    std::vector<unsigned char> kinds;  // per reader
    // The readers of each day of the period, as often as they come. A loan
    // history row without a reader counts as one reader a day, as it always
    // has; it is nobody in the period's counts.
    constexpr quint32 kNobody = 0xFFFFFFFF;
    std::vector<std::vector<quint32>> byDay(size_t(days.count()));
    *out = ReaderDays{};
    out->lent.assign(size_t(bucketCount(period) + 1), 0);
    out->visits.assign(size_t(bucketCount(period) + 1), 0);
    const QString lentIn = within(QStringLiteral("orderdate"));
    const QVariantList r = range(d, period);
    struct Row {
        int day;
        unsigned char kind;
    };
    TextIdRuns<Row> named(readers, TextIdRuns<Row>::Add, [&](int reader, const Row &row) {
        if (size_t(reader) >= kinds.size())
            kinds.resize(size_t(reader) + 1, 0);
        kinds[size_t(reader)] |= row.kind;
        byDay[size_t(row.day)].push_back(quint32(reader));
    });
    if (!m_conn.scan(QStringLiteral("SELECT orderdate, readercode, 1 FROM jhsk WHERE %1 "
                                    "UNION ALL SELECT orderdate, readercode, 2 FROM jhslsk WHERE %1 "
                                    "UNION ALL SELECT backdate, readercode, 4 FROM jhslsk WHERE %2")
                         .arg(lentIn, within(QStringLiteral("backdate"))),
                     r + r + r, [&](const ScanRow &row) {
                         const int at = days.at(row.date(0));
                         if (at < 0)
                             return;
                         const auto kind = static_cast<unsigned char>(row.integer(2));
                         if (kind != Returned)
                             ++out->lent[size_t(days.bucket(at))];
                         if (row.isNull(1))
                             byDay[size_t(at)].push_back(kNobody);
                         else
                             named.push(row.text(1), Row{at, kind});
                     }))
        return false;
    named.flush();
    // A reader counts once a day: the day the reader was last counted.
    std::vector<int> counted(kinds.size(), -1);
    for (int at = 0; at < days.count(); ++at) {
        bool nobody = false;
        for (quint32 reader : byDay[size_t(at)]) {
            if (reader == kNobody ? std::exchange(nobody, true) : std::exchange(counted[reader], at) == at)
                continue;
            ++out->visits[size_t(days.bucket(at))];
        }
    }
    for (unsigned char k : kinds) {
        out->R += (k & (Current | Returned)) ? 1 : 0;
        out->A += (k & (Current | Lent)) ? 1 : 0;
        out->B += (k & Returned) ? 1 : 0;
    }
    return true;
}

bool PeriodReports::workload(const ReportPeriod &period, QList<QVariantList> *rows, Counts *counts)
{
    const SessionSettings settings = reportSettings(m_conn);
    const Dialect &d = m_conn.dialect();
    const int buckets = bucketCount(period);
    enum { Lent, Returned, Overdue, Fines, Visits, WrittenOff, Columns };
    std::vector<std::array<qint64, Columns>> figures(buckets + 1, std::array<qint64, Columns>{});
    ReaderDays readers;
    if (!readerDays(period, &readers))
        return fail();
    for (int b = 1; b <= buckets; ++b) {
        figures[b][Lent] = readers.lent[size_t(b)];
        figures[b][Visits] = readers.visits[size_t(b)];
        figures[0][Lent] += figures[b][Lent];
        figures[0][Visits] += figures[b][Visits];
    }
    const QVariantList r = range(d, period);
    struct Statement {
        QString sql;
        QList<int> columns;  // the figures its columns 1 … give
    };
    // A return is late when its day is after its due day: on SQLite a
    // stored return may carry a time of day, which a comparison of the
    // texts would count against a due day without one.
    const QList<Statement> statements{
        {byBucket(d, period,
                  QStringLiteral("SELECT backdate AS d, COUNT(*) AS n, "
                                 "SUM(CASE WHEN %1 > 0 THEN 1 ELSE 0 END) AS late FROM jhslsk "
                                 "WHERE %2 GROUP BY backdate")
                      .arg(d.dayDiff(QStringLiteral("yhdate"), QStringLiteral("backdate")),
                           within(QStringLiteral("backdate"))),
                  {QStringLiteral("n"), QStringLiteral("late")}),
         {Returned, Overdue}},
        {byBucket(d, period,
                  QStringLiteral("SELECT opratedate AS d, SUM(%1) AS n FROM fkk WHERE %2 GROUP BY opratedate")
                      .arg(d.fen(QStringLiteral("sfmoney")), within(QStringLiteral("opratedate"))),
                  {QStringLiteral("n")}),
         {Fines}},
        {byBucket(d, period,
                  QStringLiteral("SELECT outdate AS d, COUNT(*) AS n FROM BookOut WHERE %1 GROUP BY outdate")
                      .arg(within(QStringLiteral("outdate"))),
                  {QStringLiteral("n")}),
         {WrittenOff}},
    };
    for (const Statement &s : statements) {
        QSqlQuery q;
        if (!m_conn.exec(s.sql, r, &q))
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
    if (counts) {
        counts->R = readers.R;
        counts->A = readers.A;
        counts->B = readers.B;
        counts->L = figures[0][Lent];
        counts->T = figures[0][Returned];
        if (!holdingsAndReaders(counts))
            return fail();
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

bool PeriodReports::holdingsAndReaders(Counts *c)
{
    struct Count {
        qint64 *into;
        QString sql;
    };
    const QList<Count> counts{
        {&c->H, QStringLiteral("SELECT COUNT(*) FROM sck WHERE ") + copystate::heldCondition(QStringLiteral("bookstatus"))},
        // readercode is the key of dzk.
        {&c->V, QStringLiteral("SELECT COUNT(*) FROM dzk WHERE readstatus = '有效'")},
    };
    QSqlQuery q;
    for (const Count &k : counts) {
        if (!m_conn.exec(k.sql, {}, &q))
            return false;
        *k.into = q.next() ? q.value(0).toLongLong() : 0;
    }
    return true;
}

bool PeriodReports::workloadCounts(const ReportPeriod &period, const QList<QVariantList> &rows, Counts *c)
{
    const SessionSettings settings = reportSettings(m_conn);
    ReaderDays readers;
    if (!readerDays(period, &readers) || !holdingsAndReaders(c))
        return fail();
    c->R = readers.R;
    c->A = readers.A;
    c->B = readers.B;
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
    const SessionSettings settings = reportSettings(m_conn);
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

PeriodReports::Statement PeriodReports::loansPerReaderStatement(const ReportPeriod &year, const QString &unit,
                                                                  const QString &type) const
{
    return perReaderStatement(year, unit, type, true, PerReaderPage());
}

bool PeriodReports::loansPerReaderPage(const ReportPeriod &year, const QString &unit, const QString &type,
                                       const QStringList &from, bool backwards, qint64 skip, int n,
                                       std::vector<QVariantList> *rows)
{
    PerReaderPage page;
    page.from = from;
    page.backwards = backwards;
    page.skip = qMax<qint64>(0, skip);
    page.limit = qMax(1, n);
    const Statement s = perReaderStatement(year, unit, type, true, page);
    const SessionSettings settings(m_conn, s.settings);
    QSqlQuery q;
    if (!m_conn.exec(s.sql, s.values, &q))
        return fail();
    while (q.next())
        rows->push_back(loansPerReaderRow(q));
    return true;
}

bool PeriodReports::countLoansPerReader(const ReportPeriod &year, const QString &unit, const QString &type,
                                        qint64 *rows)
{
    PerReaderPage count;
    count.limit = 0;
    const Statement s = perReaderStatement(year, unit, type, false, count);
    const QVariant n = m_conn.scalar(s.sql, s.values);
    if (!n.isValid())
        return fail();
    *rows = n.toLongLong();
    return true;
}

PeriodReports::Statement PeriodReports::perReaderStatement(const ReportPeriod &year, const QString &unit,
                                                             const QString &type, bool firstRowsFirst,
                                                             const PerReaderPage &page) const
{
    const Dialect &d = m_conn.dialect();
    const QString all = QStringLiteral("全部");
    // The counts of each reader's year are kept by the database in dznjtj
    // (common/loancounts.h), one row per reader and year; the readers' own
    // columns come from dzk as they stand.
    Statement s;
    QStringList filters{QStringLiteral("t.xiaoji > 0")};
    QVariantList filterValues;
    if (unit.trimmed() != all) {
        filters << QStringLiteral("k.readunit = ?");
        filterValues << unit;
    }
    if (type.trimmed() != all) {
        filters << QStringLiteral("k.readerclass = ?");
        filterValues << type;
    }
    // The list's order, unit then card by code point, as the index
    // ix_dzk_unit_card holds the readers.
    const QString unitKey = d.isPostgres() ? QStringLiteral("COALESCE(k.readunit, '') COLLATE \"C\"")
                                           : QStringLiteral("COALESCE(k.readunit, '')");
    const QString cardKey = d.isPostgres() ? QStringLiteral("k.readercode COLLATE \"C\"") : QStringLiteral("k.readercode");
    const QString beyond = page.backwards ? QStringLiteral("<") : QStringLiteral(">");
    if (page.from.size() == 2 && d.isPostgres()) {
        // The index answers the pair's comparison itself.
        filters << QStringLiteral("(%1, %2) %3 (?, ?)").arg(unitKey, cardKey, beyond);
        filterValues << page.from[0] << page.from[1];
    }
    const bool counting = page.limit == 0;
    const QString columns = counting ? QStringLiteral("SELECT COUNT(*) ")
                                     : QStringLiteral("SELECT COALESCE(k.readunit, ''), COALESCE(k.name, ''), k.readercode, "
                                                      "COALESCE(k.readerclass, ''), t.xiaoji, t.m1, t.m2, t.m3, t.m4, "
                                                      "t.m5, t.m6, t.m7, t.m8, t.m9, t.m10, t.m11, t.m12 ");
    const QString direction = page.backwards ? QStringLiteral(" DESC") : QString();
    const QString order = counting ? QString()
                                   : QStringLiteral(" ORDER BY %1%3, %2%3").arg(unitKey, cardKey, direction)
                                         + (page.limit > 0 ? QStringLiteral(" LIMIT %1 OFFSET %2").arg(page.limit).arg(page.skip)
                                                           : QString());
    const QString where = QStringLiteral(" WHERE ") + filters.join(QStringLiteral(" AND "));
    s.values = QVariantList{year.year} + filterValues;
    if (!firstRowsFirst && (d.isPostgres() || counting)) {
        // Read whole, PostgreSQL joins the year's counts to the readers by
        // hash and sorts them: faster than a look-up per reader. A count
        // leaves the plan to either database.
        s.sql = columns + QStringLiteral("FROM dznjtj t JOIN dzk k ON k.readercode = t.readercode AND t.nian = ?")
                + where + order;
        return s;
    }
    // For a list that shows its first rows at once, the readers are read in
    // the list's order (unit, then card, by code point) from the index dzk
    // keeps in that order, and each reader's year is looked up as the reader
    // comes: no sort of all the rows before the first is shown. SQLite's
    // CROSS JOIN and PostgreSQL's lateral look-up (OFFSET 0 keeps it one)
    // hold the readers in the outer loop. SQLite reads whole the same way:
    // the index holds the readers' columns and the counts lie in key order,
    // so the walk takes half the time of a join and a sort.
    if (d.isPostgres()) {
        s.sql = columns + QStringLiteral("FROM dzk k CROSS JOIN LATERAL (SELECT * FROM dznjtj c WHERE c.nian = ? "
                                         "AND c.readercode = k.readercode OFFSET 0) t")
                + where + order;
        // The planner's estimate of a look-up per reader is far above what
        // it costs, so high that compiling the statement to machine code
        // would seem worth its time: it is not, and the first rows would
        // wait for it.
        s.settings = {{QStringLiteral("jit"), QStringLiteral("off")}};
        return s;
    }
    const QString from = QStringLiteral("FROM dzk k CROSS JOIN dznjtj t ON t.nian = ? AND t.readercode = k.readercode");
    if (page.from.size() == 2) {
        // SQLite's index answers no comparison of a pair that begins with
        // an expression: the rest of the reader's unit after its card, then
        // the units after it, each a walk of the index from there; the page
        // comes from the first rows of the two.
        // (Within the one unit the order is the card's alone: SQLite would
        // sort the unit's rows to order them by the unit as well.)
        const QString arm = QStringLiteral("SELECT * FROM (") + columns + from + where
                            + QStringLiteral(" AND %1 %2 ? ORDER BY %3 LIMIT %4)");
        const qint64 rows = page.skip + page.limit;
        s.sql = arm.arg(unitKey + QStringLiteral(" = ? AND ") + cardKey, beyond, cardKey + direction).arg(rows)
                + QStringLiteral(" UNION ALL ")
                + arm.arg(unitKey, beyond, unitKey + direction + QStringLiteral(", ") + cardKey + direction).arg(rows)
                + QStringLiteral(" ORDER BY 1%1, 3%1 LIMIT %2 OFFSET %3").arg(direction).arg(page.limit).arg(page.skip);
        s.values = s.values + QVariantList{page.from[0], page.from[1]} + s.values + QVariantList{page.from[0]};
        return s;
    }
    s.sql = columns + from + where + order;
    return s;
}

QVariantList PeriodReports::loansPerReaderRow(const QSqlQuery &q)
{
    QVariantList row;
    row.reserve(17);
    for (int c = 0; c < 4; ++c)
        row << q.value(c).toString();
    for (int c = 4; c < 17; ++c)
        row << q.value(c).toLongLong();
    return row;
}

bool PeriodReports::loansPerReader(const ReportPeriod &year, const QString &unit, const QString &type,
                                   QList<QVariantList> *rows)
{
    const SessionSettings settings = reportSettings(m_conn);
    const Statement s = perReaderStatement(year, unit, type, false, PerReaderPage());
    // Units and types are few: each name is made once and shared by its rows.
    std::map<std::string, QString, std::less<>> names;
    auto shared = [&names](std::string_view text) -> QString {
        auto at = names.find(text);
        if (at == names.end())
            at = names.emplace(std::string(text), utf8(text)).first;
        return at->second;
    };
    rows->clear();
    if (!m_conn.scan(s.sql, s.values, [&](const ScanRow &r) {
            QVariantList row;
            row.reserve(17);
            row << shared(r.text(0)) << utf8(r.text(1)) << utf8(r.text(2)) << shared(r.text(3));
            for (int c = 4; c < 17; ++c)
                row << r.integer(c);
            rows->append(std::move(row));
        }))
        return fail();
    return true;
}

QString groupedTwoDecimals(double value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value, 'f', 2);
}

WorkloadFigures workloadFigures(const PeriodReports::Counts &c)
{
    auto rate = [](qint64 a, qint64 b, double factor) {
        if (a < 1 || b < 1)
            return QStringLiteral("0.00%");
        return groupedTwoDecimals(double(a) * factor / double(b) * 100.0) + u'%';
    };
    WorkloadFigures f;
    f.readers = QString::number(c.R);
    f.loansPerReader = rate(c.L, c.A, 1.0);
    f.returnsPerReader = rate(c.T, c.B, 1.0);
    // Both windows scale the period's loans and visitors by twelve.
    f.useRate = rate(c.L, c.H, 12.0);
    f.attendance = rate(c.R, c.V, 12.0);
    f.readingRate = rate(c.A, c.V, 1.0);
    return f;
}

} // namespace korvel::circulation
