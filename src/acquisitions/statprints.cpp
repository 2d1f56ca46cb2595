#include "acquisitions/statprints.h"
#include "common/database.h"
#include "common/money.h"
#include "common/schema.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <map>

namespace korvel::acquisitions {

namespace {

const QString kSum = QStringLiteral("合计");
const QString kUndefined = QStringLiteral("未定义");
const QString kOther = QStringLiteral("其它");

using Key = std::optional<QString>;

// Group values in a fixed order on both databases: texts by code point,
// NULL last.
bool keyLess(const Key &a, const Key &b)
{
    if (!a || !b)
        return bool(a) && !b;
    return QString::compare(*a, *b) < 0;
}

bool keysLess(const QList<Key> &a, const QList<Key> &b)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        if (keyLess(a[i], b[i]))
            return true;
        if (keyLess(b[i], a[i]))
            return false;
    }
    return false;
}

Key keyOf(const QVariant &v)
{
    return v.isNull() ? Key() : Key(v.toString());
}

using Num = std::optional<qint64>;

Num numOf(const QVariant &v)
{
    return v.isNull() ? Num() : Num(v.toLongLong());
}

// SUM over values that may be NULL: NULL when every one is.
Num plus(Num a, Num b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return *a + *b;
}

QVariant countParam(Num n)
{
    return n ? QVariant(*n) : QVariant();
}

QVariant fenParam(Num n)
{
    return n ? Money::fromFen(*n).param() : QVariant();
}

// A percentage in hundredths, rounded half up; empty without a divisor.
Num percent(Num part, Num whole)
{
    if (!part || !whole || *whole == 0)
        return {};
    const qint64 scaled = *part * 10000;
    const qint64 w = *whole;
    const qint64 sign = (scaled < 0) != (w < 0) ? -1 : 1;
    const qint64 a = scaled < 0 ? -scaled : scaled, b = w < 0 ? -w : w;
    return sign * ((2 * a + b) / (2 * b));
}

// What one figure set gives a group: titles, copies and money (fen).
struct Figures {
    Num titles, copies, fen;
};

Figures &operator+=(Figures &a, const Figures &b)
{
    a.titles = plus(a.titles, b.titles);
    a.copies = plus(a.copies, b.copies);
    a.fen = plus(a.fen, b.fen);
    return a;
}

QString columnOf(FundStatistic which)
{
    switch (which) {
    case FundStatistic::ByOrderNumber: return QStringLiteral("zdcode");
    case FundStatistic::ByMethod: return QStringLiteral("cgff");
    case FundStatistic::ByLanguage: return QStringLiteral("lagclass");
    default: return QStringLiteral("bookfrom");
    }
}

// The class key of a line: the first letter of its class number, NULL for
// none or an empty one.
QString classKey(const Dialect &d)
{
    return QStringLiteral("CASE WHEN classcode IS NULL OR classcode = '' THEN NULL ELSE %1 END")
        .arg(d.left(QStringLiteral("classcode"), 1));
}

enum class Kind { Text, Whole, Count, Amount };
struct Field {
    const char *name;
    Kind kind;
};

QString tableOf(StatShape s)
{
    switch (s) {
    case StatShape::Voucher: return QStringLiteral("printYStotal");
    case StatShape::BatchDetail: return QStringLiteral("printYSmx");
    case StatShape::Classes: return QStringLiteral("printLeiBie");
    default: return QStringLiteral("printTotalJE");
    }
}

QList<Field> fieldsOf(StatShape s)
{
    switch (s) {
    case StatShape::Voucher:
        return {{"batch", Kind::Text}, {"bookfrom", Kind::Text}, {"typecount", Kind::Whole},
                {"counts", Kind::Whole}, {"jine", Kind::Amount}};
    case StatShape::BatchDetail:
        return {{"batch", Kind::Text},     {"bookname", Kind::Text}, {"author", Kind::Text},
                {"publisher", Kind::Text}, {"price", Kind::Amount},  {"counts", Kind::Whole}};
    case StatShape::Classes:
        return {{"type", Kind::Text},      {"batch", Kind::Text}, {"bookfrom", Kind::Text},
                {"typecount", Kind::Whole}, {"count", Kind::Whole}, {"jine", Kind::Amount}};
    case StatShape::Money:
        return {{"name", Kind::Text},    {"ydtype", Kind::Count},  {"ydcount", Kind::Count}, {"ydjine", Kind::Amount},
                {"ystype", Kind::Count}, {"yscount", Kind::Count}, {"ysjine", Kind::Amount}};
    case StatShape::Rates:
        return {{"name", Kind::Text},    {"ydtype", Kind::Count},  {"ydcount", Kind::Count}, {"ydjine", Kind::Amount},
                {"ystype", Kind::Count}, {"yscount", Kind::Count}, {"ysjine", Kind::Amount}};
    case StatShape::Payments:
        return {{"name", Kind::Text},     {"ydtype", Kind::Count},  {"ydcount", Kind::Count},
                {"ydjine", Kind::Amount}, {"ysjine", Kind::Amount}, {"ystype", Kind::Amount}};
    }
    return {};
}

} // namespace

std::optional<FundStatistic> fundStatisticOf(const QString &printType)
{
    static const QHash<QString, FundStatistic> codes{
        {QStringLiteral("tclasscode"), FundStatistic::ByClass},
        {QStringLiteral("tbookfrom"), FundStatistic::BySupplier},
        {QStringLiteral("tzdcode"), FundStatistic::ByOrderNumber},
        {QStringLiteral("tcgff"), FundStatistic::ByMethod},
        {QStringLiteral("tlagclass"), FundStatistic::ByLanguage},
        {QStringLiteral("tyscount"), FundStatistic::AcceptanceRate},
        {QStringLiteral("tjine"), FundStatistic::Payments}};
    const auto it = codes.constFind(printType);
    if (it == codes.constEnd())
        return std::nullopt;
    return *it;
}

SqlWhere receivedWhere(const SqlWhere &where)
{
    static const QString kWhere = QStringLiteral(" Where ");
    QString condition = where.text.trimmed().isEmpty() ? QString() : where.text;
    if (condition.startsWith(kWhere, Qt::CaseInsensitive))
        condition = condition.mid(kWhere.size());
    if (condition.trimmed().isEmpty())
        return {QStringLiteral(" Where status<>0"), {}};
    return {QStringLiteral(" Where (") + condition + QStringLiteral(") And status<>0"), where.values};
}

bool StatPrints::run(const QString &sql, const QVariantList &values, QSqlQuery *out)
{
    if (m_conn.exec(sql, values, out))
        return true;
    if (m_error.isEmpty())
        m_error = m_conn.errorText();
    return false;
}

bool StatPrints::insertRows(const QString &table, const QStringList &columns, const QString &runId,
                            const QList<QVariantList> &rows)
{
    // Rows per statement: few round trips to the server; SQLite binds long
    // statements slowly, so it takes shorter ones.
    const int kChunk = m_conn.dialect().isPostgres() ? 500 : 100;
    QStringList quoted{QStringLiteral("runid")};
    for (const QString &c : columns)
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
    const QString one = QLatin1Char('(') + QStringList(quoted.size(), QStringLiteral("?")).join(QLatin1Char(','))
        + QLatin1Char(')');
    for (int at = 0; at < rows.size(); at += kChunk) {
        const int n = std::min<int>(kChunk, int(rows.size()) - at);
        QVariantList values;
        values.reserve(n * quoted.size());
        for (int i = 0; i < n; ++i)
            values << runId << rows[at + i];
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(table, quoted.join(QLatin1Char(',')), QStringList(n, one).join(QLatin1Char(',')));
        if (!run(sql, values))
            return false;
    }
    return true;
}

std::optional<StatRun> StatPrints::write(StatShape shape, const QStringList &columns, const QList<QVariantList> &rows)
{
    StatRun out{shape, newPrintRunId()};
    Transaction t(m_conn);
    if (!t.started() || !insertRows(tableOf(shape), columns, out.runId, rows) || !t.commit()) {
        if (m_error.isEmpty())
            m_error = m_conn.errorText();
        return std::nullopt;
    }
    return out;
}

std::optional<StatRun> StatPrints::fillAcceptanceVoucher(const SqlWhere &where)
{
    m_error.clear();
    const Dialect &d = m_conn.dialect();
    QSqlQuery q;
    if (!run(QStringLiteral("SELECT batch, bookfrom, COUNT(bookname), SUM(ic), SUM(ip) FROM "
                            "(SELECT batch, bookfrom, bookname, SUM(yscount) AS ic, SUM(%1*yscount) AS ip FROM cgk%2"
                            " GROUP BY batch, bookfrom, bookname) tt GROUP BY batch, bookfrom")
                 .arg(d.fen(QStringLiteral("ysprice")), where.text),
             where.values, &q))
        return std::nullopt;
    QList<QPair<QList<Key>, QVariantList>> lines;
    while (q.next()) {
        const Key batch = keyOf(q.value(0)), supplier = keyOf(q.value(1));
        lines.append({{batch, supplier},
                      {QStringLiteral("第 %1 批采购验收传票").arg(batch.value_or(QString())), q.value(1),
                       q.value(2).toLongLong(), countParam(numOf(q.value(3))), fenParam(numOf(q.value(4)))}});
    }
    q.finish();
    std::stable_sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return keysLess(a.first, b.first); });
    QList<QVariantList> rows;
    for (const auto &l : lines)
        rows << l.second;
    return write(StatShape::Voucher, {"batch", "bookfrom", "typecount", "counts", "jine"}, rows);
}

std::optional<StatRun> StatPrints::fillBatchDetail(const SqlWhere &where)
{
    m_error.clear();
    const Dialect &d = m_conn.dialect();
    QSqlQuery q;
    if (!run(QStringLiteral("SELECT batch, bookname, author, publisher, %1, SUM(yscount) FROM cgk%2"
                            " GROUP BY batch, bookname, author, publisher, ysprice")
                 .arg(d.fen(QStringLiteral("ysprice")), where.text),
             where.values, &q))
        return std::nullopt;
    struct Line {
        QList<Key> keys;
        Num price;
        QVariantList row;
    };
    QList<Line> lines;
    while (q.next()) {
        const Key batch = keyOf(q.value(0));
        const Num price = numOf(q.value(4));
        lines.append({{batch, keyOf(q.value(1)), keyOf(q.value(2)), keyOf(q.value(3))},
                      price,
                      {QStringLiteral("第 %1 批书目采购明细表").arg(batch.value_or(QString())), q.value(1), q.value(2),
                       q.value(3), fenParam(price), countParam(numOf(q.value(5)))}});
    }
    q.finish();
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        if (keysLess(a.keys, b.keys))
            return true;
        if (keysLess(b.keys, a.keys))
            return false;
        return a.price.value_or(std::numeric_limits<qint64>::max()) < b.price.value_or(std::numeric_limits<qint64>::max());
    });
    QList<QVariantList> rows;
    for (const Line &l : lines)
        rows << l.row;
    return write(StatShape::BatchDetail, {"batch", "bookname", "author", "publisher", "price", "counts"}, rows);
}

namespace {

// The class names of `type`: the first row of each key.
std::optional<QHash<QString, QVariant>> classNames(Connection &conn, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT type, name FROM type"), {}, &q)) {
        *error = conn.errorText();
        return std::nullopt;
    }
    QHash<QString, QVariant> names;
    while (q.next())
        if (!names.contains(q.value(0).toString()))
            names.insert(q.value(0).toString(), q.value(1));
    return names;
}

} // namespace

std::optional<StatRun> StatPrints::fillClassStatistics(const SqlWhere &where)
{
    m_error.clear();
    const Dialect &d = m_conn.dialect();
    const SqlWhere received = receivedWhere(where);
    const QString key = classKey(d);
    QSqlQuery q;
    if (!run(QStringLiteral("SELECT k, batch, bookfrom, COUNT(bookname), SUM(ic), SUM(ip) FROM "
                            "(SELECT %1 AS k, batch, bookfrom, bookname, SUM(yscount) AS ic, SUM(%2*yscount) AS ip "
                            "FROM cgk%3 GROUP BY %1, batch, bookfrom, bookname) tt GROUP BY k, batch, bookfrom")
                 .arg(key, d.fen(QStringLiteral("ysprice")), received.text),
             received.values, &q))
        return std::nullopt;
    struct Line {
        QList<Key> keys;
        Figures f;
    };
    QList<Line> lines;
    while (q.next())
        lines.append({{keyOf(q.value(0)), keyOf(q.value(1)), keyOf(q.value(2))},
                      {numOf(q.value(3)), numOf(q.value(4)), numOf(q.value(5))}});
    q.finish();
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return keysLess(a.keys, b.keys); });
    const auto names = classNames(m_conn, &m_error);
    if (!names)
        return std::nullopt;

    QList<QVariantList> rows;
    for (int i = 0; i < lines.size();) {
        const Key cls = lines[i].keys[0];
        const QString k = cls.value_or(kOther);
        // A key without a row in `type` is its own name.
        const QString heading = k + QStringLiteral("：") + names->value(k, k).toString() + QStringLiteral("》");
        Figures sum;
        for (; i < lines.size() && lines[i].keys[0] == cls; ++i) {
            const Line &l = lines[i];
            sum += l.f;
            rows << QVariantList{heading, l.keys[1] ? QVariant(*l.keys[1]) : QVariant(),
                                 l.keys[2] ? QVariant(*l.keys[2]) : QVariant(), countParam(l.f.titles),
                                 countParam(l.f.copies), fenParam(l.f.fen)};
        }
        rows << QVariantList{heading, kSum, QVariant(), countParam(sum.titles), countParam(sum.copies),
                             fenParam(sum.fen)};
    }
    return write(StatShape::Classes, {"type", "batch", "bookfrom", "typecount", "count", "jine"}, rows);
}

std::optional<StatRun> StatPrints::fillFundStatistic(FundStatistic which, const SqlWhere &where)
{
    m_error.clear();
    return fillTotals(which, where);
}

std::optional<StatRun> StatPrints::fillTotals(FundStatistic which, const SqlWhere &where)
{
    const Dialect &d = m_conn.dialect();
    const QString group = which == FundStatistic::ByClass ? classKey(d) : columnOf(which);
    const SqlWhere received = receivedWhere(where);

    // One grouped statement per figure set: per group the distinct non-null
    // titles, the copies and the money of the lines of a clause.
    auto figures = [&](const QString &count, const QString &price,
                       const SqlWhere &clause) -> std::optional<std::map<Key, Figures, decltype(&keyLess)>> {
        QSqlQuery q;
        const QString money = price.isEmpty() ? QStringLiteral("CAST(NULL AS BIGINT)") : d.fen(price) + QLatin1Char('*') + count;
        if (!run(QStringLiteral("SELECT g, COUNT(bookname), SUM(ic), SUM(ip) FROM "
                                "(SELECT %1 AS g, bookname, SUM(%2) AS ic, SUM(%3) AS ip FROM cgk%4"
                                " GROUP BY %1, bookname) tt GROUP BY g")
                     .arg(group, count, money, clause.text),
                 clause.values, &q))
            return std::nullopt;
        std::map<Key, Figures, decltype(&keyLess)> out(&keyLess);
        while (q.next())
            out[keyOf(q.value(0))] = {numOf(q.value(1)), numOf(q.value(2)), numOf(q.value(3))};
        return out;
    };

    const bool payments = which == FundStatistic::Payments;
    const bool rates = which == FundStatistic::AcceptanceRate;
    std::optional<std::map<Key, Figures, decltype(&keyLess)>> ordered;
    if (!payments && !(ordered = figures(QStringLiteral("bookcount"), rates ? QString() : QStringLiteral("price"), where)))
        return std::nullopt;
    const auto got = figures(QStringLiteral("yscount"), rates ? QString() : QStringLiteral("ysprice"), received);
    if (!got)
        return std::nullopt;

    std::map<Key, Num, decltype(&keyLess)> paid(&keyLess);
    if (payments) {
        // Every line of a batch carries the batch's whole amount: a batch
        // counts once per supplier.
        QSqlQuery q;
        const QString fen = d.fen(QStringLiteral("ysjine"));
        if (!run(QStringLiteral("SELECT bookfrom, SUM(p) FROM (SELECT bookfrom, batch, %1 AS p FROM cgk%2"
                                " GROUP BY bookfrom, batch, %1) tt GROUP BY bookfrom")
                     .arg(fen, received.text),
                 received.values, &q))
            return std::nullopt;
        while (q.next())
            paid[keyOf(q.value(0))] = numOf(q.value(1));
    }

    std::optional<QHash<QString, QVariant>> names;
    if (which == FundStatistic::ByClass && !(names = classNames(m_conn, &m_error)))
        return std::nullopt;
    auto nameOf = [&](const Key &k) -> QVariant {
        if (which == FundStatistic::ByClass) {
            const QString key = k.value_or(kOther);
            const QVariant n = names->value(key, key);
            return n.isNull() ? QVariant(kUndefined) : n;
        }
        if (!k)
            return payments ? QVariant() : QVariant(kUndefined);
        return *k;
    };

    QList<QVariantList> rows;
    StatShape shape = StatShape::Money;
    QStringList columns;
    if (payments) {
        shape = StatShape::Payments;
        columns = {"name", "ydtype", "ydcount", "ydjine", "ysjine", "ystype"};
        Figures sum;
        Num paidSum;
        for (const auto &[k, f] : *got) {
            const Num p = paid.count(k) ? paid.at(k) : Num();
            sum += f;
            paidSum = plus(paidSum, p);
            rows << QVariantList{nameOf(k), countParam(f.titles), countParam(f.copies), fenParam(f.fen), fenParam(p),
                                 fenParam(percent(p, f.fen))};
        }
        rows << QVariantList{kSum, countParam(sum.titles), countParam(sum.copies), fenParam(sum.fen),
                             fenParam(paidSum), fenParam(percent(paidSum, sum.fen))};
    } else {
        shape = rates ? StatShape::Rates : StatShape::Money;
        columns = {"name", "ydtype", "ydcount", "ydjine", "ystype", "yscount", "ysjine"};
        Figures ordSum, recSum;
        auto row = [&](const QVariant &name, const Figures &o, const Figures &r) {
            if (rates)
                return QVariantList{name, countParam(o.titles), countParam(o.copies),
                                    fenParam(percent(r.titles, o.titles)), countParam(r.titles),
                                    countParam(r.copies), fenParam(percent(r.copies, o.copies))};
            return QVariantList{name, countParam(o.titles), countParam(o.copies), fenParam(o.fen),
                                countParam(r.titles), countParam(r.copies), fenParam(r.fen)};
        };
        for (const auto &[k, o] : *ordered) {
            const Figures r = got->count(k) ? got->at(k) : Figures();
            ordSum += o;
            recSum += r;
            rows << row(nameOf(k), o, r);
        }
        rows << row(kSum, ordSum, recSum);
    }
    return write(shape, columns, rows);
}

std::optional<ReportData> StatPrints::readBack(const StatRun &statRun)
{
    m_error.clear();
    const Dialect &d = m_conn.dialect();
    const QString table = tableOf(statRun.shape);
    const QList<Field> fields = fieldsOf(statRun.shape);
    QStringList names, select;
    for (const Field &f : fields) {
        const QString name = QString::fromLatin1(f.name);
        const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
        names << name;
        select << (f.kind == Kind::Count || f.kind == Kind::Amount ? d.fen(quoted) : quoted);
    }
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE runid = ?").arg(table);
    QSqlQuery q;
    if (!run(QStringLiteral("SELECT %1 FROM %2 WHERE runid = ? ORDER BY rowno").arg(select.join(QLatin1Char(',')), table),
             {statRun.runId}, &q)) {
        m_conn.exec(remove, {statRun.runId});
        return std::nullopt;
    }
    ReportData data(names);
    while (q.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = q.value(c);
            if (v.isNull())
                row << QVariant();
            else if (fields[c].kind == Kind::Amount)
                row << QVariant::fromValue(Money::fromFen(v.toLongLong()));
            else if (fields[c].kind == Kind::Count)
                row << QVariant(v.toLongLong() / 100);
            else if (fields[c].kind == Kind::Whole)
                row << QVariant(v.toLongLong());
            else
                row << v;
        }
        data.addRow(row);
    }
    q.finish();
    if (!run(remove, {statRun.runId}))
        return std::nullopt;
    return data;
}

} // namespace korvel::acquisitions
