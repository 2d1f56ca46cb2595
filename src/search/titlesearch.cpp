#include "search/titlesearch.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/isbn.h"
#include "common/money.h"
#include "common/titleindex.h"
#include "common/titlelistprint.h"
#include "common/copystates.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <optional>

namespace korvel::search {

namespace {

struct KeyText {
    const char *key;
    const char16_t *caption;
    const char16_t *prompt;
};

const KeyText kKeys[] = {
    {"bookname", u"根据正题名检索", u"请输入正题名:"},  {"ISBN", u"根据ISBN检索", u"请输入ISBN:"},
    {"author", u"根据著者检索", u"请输入著者姓名:"},   {"classcode", u"根据分类号检索", u"请输入分类号:"},
    {"publisher", u"根据出版社检索", u"请输入出版社:"}, {"barcode", u"根据条码号查找", u"请输入条码号:"},
};

const KeyText *findKey(const QString &key)
{
    for (const KeyText &k : kKeys)
        if (key == QLatin1String(k.key))
            return &k;
    return nullptr;
}

// The columns a fragment key searches.
QStringList keyColumns(const QString &key)
{
    if (key == QLatin1String("bookname") || key == QLatin1String("author") || key == QLatin1String("classcode"))
        return {key};
    if (key == QLatin1String("ISBN"))
        return {QStringLiteral("isbn")};
    if (key == QLatin1String("publisher"))
        return {QStringLiteral("publisher"), QStringLiteral("pubplace")};
    return {};
}

// Copies that the list counts: neither lost nor written off.
const QString kLiveCopies = copystate::heldCondition(QStringLiteral("sck.bookstatus"));

QString copyCountExpr()
{
    return QStringLiteral("(SELECT COUNT(*) FROM sck WHERE sck.zskid = zsk.zskid AND ") + kLiveCopies
           + QLatin1Char(')');
}

QString whereClause(const SqlWhere &where)
{
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.text;
}

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString FieldSearch::caption(const QString &key)
{
    const KeyText *k = findKey(key);
    return k ? QString::fromUtf16(k->caption) : QStringLiteral("书目检索");
}

QString FieldSearch::prompt(const QString &key)
{
    const KeyText *k = findKey(key);
    return k ? QString::fromUtf16(k->prompt) : QStringLiteral("检索条件:");
}

bool FieldSearch::isFragmentKey(const QString &key)
{
    return !keyColumns(key).isEmpty();
}

namespace {

// True for a text of ISBN characters (digits, "-", "X") as long as
// PostgreSQL's isbn column is wide.
bool wholeIsbn(const QString &value)
{
    if (value.size() != kIsbnBoxLength)
        return false;
    for (const QChar ch : value)
        if ((ch < QLatin1Char('0') || ch > QLatin1Char('9')) && ch != QLatin1Char('-') && ch != QLatin1Char('X')
            && ch != QLatin1Char('x'))
            return false;
    return true;
}

} // namespace

SqlWhere FieldSearch::containsCondition(const Dialect &dialect, const QStringList &cols, const QString &value)
{
    SqlWhere w = titleindex::contains(dialect, cols, value);
    // A whole ISBN on PostgreSQL, where no isbn is longer: only an isbn equal
    // to it but for letter case holds it (no other letter than x folds to
    // one of its characters), which the index on UPPER(isbn) finds at once,
    // where the trigrams of digits are in most rows.
    if (dialect.isPostgres() && cols == QStringList{QStringLiteral("isbn")} && wholeIsbn(value)) {
        w.text = QStringLiteral("UPPER(zsk.isbn) = UPPER(?) AND (") + w.text + QLatin1Char(')');
        w.values.prepend(value);
    }
    return w;
}

TitleCondition FieldSearch::search(const Dialect &dialect, const QString &key, const QString &value)
{
    const QStringList cols = keyColumns(key);
    if (cols.isEmpty())
        return {};
    return TitleCondition::of(dialect, {{TitleCondition::Term{cols, value, {}}}});
}

SqlWhere FieldSearch::condition(const Dialect &dialect, const QString &key, const QString &value)
{
    return search(dialect, key, value).where;
}

TitleCondition FieldSearch::combined(const QueryBuilder &query)
{
    // The dialog's other conditions name their columns without the table;
    // a walk of the index joins a second one.
    QList<QueryField> qualified = query.fields();
    for (QueryField &f : qualified)
        f.column = QStringLiteral("zsk.") + f.column;
    QueryBuilder others(query.dialect());
    others.setFields(qualified);
    static const QStringList fragmentColumns = {QStringLiteral("bookname"), QStringLiteral("author"),
                                                QStringLiteral("isbn"), QStringLiteral("classcode"),
                                                QStringLiteral("publisher")};
    QList<QList<TitleCondition::Term>> groups;
    for (const QList<QueryBuilder::Term> &group : query.groups()) {
        QList<TitleCondition::Term> terms;
        for (const QueryBuilder::Term &t : group) {
            const QString column = query.fields().value(t.field).column;
            if (QueryBuilder::operatorSymbol(t.word) == QLatin1String("Like") && fragmentColumns.contains(column))
                terms << TitleCondition::Term{{column}, t.value, {}};
            else
                terms << TitleCondition::Term{{}, QString(), others.condition(t.field, t.word, t.value)};
        }
        groups << terms;
    }
    return TitleCondition::of(query.dialect(), groups);
}

TitleCondition TitleCondition::of(const Dialect &dialect, const QList<QList<Term>> &groups)
{
    TitleCondition c;
    QList<QList<titleindex::Fragment>> fragments;
    std::optional<QStringList> searched;
    QStringList whereGroups, checkGroups;
    QVariantList whereValues, checkValues;
    QList<Term> kept;
    for (const QList<Term> &group : groups) {
        QStringList where, check, columns;
        QList<titleindex::Fragment> named;
        for (const Term &t : group) {
            SqlWhere w = t.other, k = t.other;
            if (!t.cols.isEmpty()) {
                w = FieldSearch::containsCondition(dialect, t.cols, t.typed);
                QStringList any;
                k = {};
                for (const QString &col : t.cols) {
                    const SqlWhere h = titleindex::holds(dialect, QStringLiteral("zsk.") + col, t.typed);
                    any << h.text;
                    k.values += h.values;
                }
                k.text = any.size() == 1 ? any.first() : QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
                named << titleindex::fragmentOf(t.cols, t.typed);
                for (const QString &col : t.cols)
                    columns << QStringLiteral("zsk.") + col;
            }
            if (w.isEmpty())
                continue;
            kept << t;
            where << w.text;
            whereValues += w.values;
            check << k.text;
            checkValues += k.values;
        }
        if (where.isEmpty())
            continue;
        const auto joined = [](const QStringList &parts) {
            return parts.size() == 1 ? parts.first()
                                     : QLatin1Char('(') + parts.join(QStringLiteral(") And (")) + QLatin1Char(')');
        };
        whereGroups << joined(where);
        checkGroups << joined(check);
        fragments << named;
        if (!searched)
            searched = columns;
        else
            searched->removeIf([&columns](const QString &col) { return !columns.contains(col); });
    }
    const auto any = [](const QStringList &parts) {
        return parts.size() == 1 ? parts.first()
                                 : QLatin1Char('(') + parts.join(QStringLiteral(") OR (")) + QLatin1Char(')');
    };
    if (whereGroups.isEmpty())
        return c;
    c.where = {any(whereGroups), whereValues};
    c.check = {any(checkGroups), checkValues};
    if (!dialect.isPostgres())
        c.walk = titleindex::walkOf(fragments);
    c.searched = searched.value_or(QStringList());
    if (kept.size() == 1 && !kept.first().cols.isEmpty())
        c.single = kept.first();
    return c;
}

SqlWhere FieldSearch::barcodeCondition(Connection &conn, const QString &barcode)
{
    QSqlQuery q;
    qint64 id = 0;
    if (conn.exec(QStringLiteral("SELECT zskid FROM sck WHERE %1 AND barcode = ?")
                      .arg(copystate::heldCondition(QStringLiteral("bookstatus"))),
                  {trimBlanks(barcode)}, &q)
        && q.next())
        id = q.value(0).toLongLong();
    return {QStringLiteral("zsk.zskid=?"), {id}};
}

QString TitleSearch::callNumberExpr(const Dialect &)
{
    return titleindex::callNumber(QStringLiteral("zsk."));
}

namespace {

// True for a column name as an order names it.
bool isName(const QString &word)
{
    if (word.isEmpty() || word.at(0).isDigit())
        return false;
    for (const QChar ch : word)
        if (!(ch.isLetterOrNumber() && ch.unicode() < 0x80) && ch != QLatin1Char('_'))
            return false;
    return true;
}

} // namespace

TitleOrder TitleOrder::parse(const QString &orderby)
{
    TitleOrder order;
    if (orderby.trimmed().isEmpty())
        return order;
    for (const QString &piece : orderby.split(QLatin1Char(','))) {
        const QStringList words = piece.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString name = words.value(0);
        if (name.startsWith(QLatin1String("zsk."), Qt::CaseInsensitive))
            name = name.mid(4);
        const QString direction = words.value(1);
        const bool descending = direction.compare(QLatin1String("Desc"), Qt::CaseInsensitive) == 0;
        if (words.isEmpty() || words.size() > 2 || !isName(name)
            || (words.size() == 2 && !descending && direction.compare(QLatin1String("Asc"), Qt::CaseInsensitive) != 0)) {
            // Words of another kind: the order as it stands, "classcode"
            // sorting by the whole call number.
            order.keys.clear();
            order.raw = orderby;
            order.raw.replace(QStringLiteral("classcode"), QLatin1Char('(') + titleindex::callNumber(QStringLiteral("zsk.")) + QLatin1Char(')'));
            return order;
        }
        // "classcode" (as spelt) sorts by the call number, as the list shows it.
        order.keys << Key{name == QLatin1String("classcode") ? titleindex::callNumber(QStringLiteral("zsk."))
                                                              : QStringLiteral("zsk.") + name.toLower(),
                          descending};
    }
    // Nothing sorts after the id, which no two titles share.
    for (qsizetype i = 0; i < order.keys.size(); ++i)
        if (order.keys[i].expression == QLatin1String("zsk.zskid")) {
            order.keys.resize(i + 1);
            break;
        }
    return order;
}

QList<TitleOrder::Key> TitleOrder::withId() const
{
    QList<Key> all = keys;
    if (all.isEmpty() || all.last().expression != QLatin1String("zsk.zskid"))
        all << Key{QStringLiteral("zsk.zskid"), !all.isEmpty() && all.last().descending};
    return all;
}

QString TitleOrder::sql() const
{
    QStringList parts;
    if (!raw.isEmpty())
        parts << raw;
    for (const Key &k : withId())
        parts << k.expression + (k.descending ? QStringLiteral(" DESC") : QString());
    return parts.join(QStringLiteral(", "));
}

QString TitleSearch::idStatement(const Dialect &, const SqlWhere &where, const QString &orderby, const QString &index)
{
    QString sql = QStringLiteral("SELECT zsk.zskid FROM zsk") + (index.isEmpty() ? QString() : QStringLiteral(" INDEXED BY ") + index)
                  + whereClause(where);
    const TitleOrder order = TitleOrder::parse(orderby);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.sql();
    return sql;
}

namespace {

// The condition that a row comes after the one given by values (the keys'
// values as read) in the order of keys, each key's NULLs where the
// database sorts them: PostgreSQL after every value going up and before
// going down, SQLite the other way round.
SqlWhere after(bool pg, const QList<TitleOrder::Key> &keys, const QVariantList &values)
{
    QStringList any;
    QVariantList bound;
    QStringList equal;
    QVariantList equalValues;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const TitleOrder::Key &k = keys[i];
        const QVariant v = values.value(i);
        // The id is never NULL.
        const bool nullsLast = pg != k.descending && k.expression != QLatin1String("zsk.zskid");
        // Beyond v in this key, the keys before it equal.
        QString beyond;
        QVariantList beyondValues;
        if (v.isNull()) {
            if (!nullsLast)
                beyond = k.expression + QStringLiteral(" IS NOT NULL");
        } else {
            beyond = k.expression + (k.descending ? QStringLiteral(" < ?") : QStringLiteral(" > ?"));
            beyondValues << v;
            if (nullsLast)
                beyond = QLatin1Char('(') + beyond + QStringLiteral(" OR ") + k.expression + QStringLiteral(" IS NULL)");
        }
        if (!beyond.isEmpty()) {
            any << (equal.isEmpty() ? beyond : equal.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ") + beyond);
            bound += equalValues + beyondValues;
        }
        if (v.isNull()) {
            equal << k.expression + QStringLiteral(" IS NULL");
        } else {
            equal << k.expression + QStringLiteral(" = ?");
            equalValues << v;
        }
    }
    return {any.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("((") + any.join(QStringLiteral(") OR (")) + QStringLiteral("))"),
            bound};
}

} // namespace

QString TitleIdReader::orderTable() const
{
    const QString index = m_pg || m_order.keys.isEmpty() ? QString() : titleindex::orderIndex(m_order.keys.first().expression);
    return index.isEmpty() ? QStringLiteral("zsk") : QStringLiteral("zsk INDEXED BY ") + index;
}

SqlWhere TitleIdReader::statement(Source source, bool withKeys, const QVariantList *afterRow, int limit,
                                  bool ordered, int times) const
{
    SqlWhere s;
    QString sql = QStringLiteral("SELECT zsk.zskid");
    if (withKeys)
        for (const TitleOrder::Key &k : m_order.keys)
            sql += QStringLiteral(", ") + k.expression;
    const TitleCondition &c = m_condition;
    const SqlWhere &condition = source == Source::Where ? c.where : c.check;
    const QString indexed = orderTable();
    switch (source) {
    case Source::Walk:
        sql += QStringLiteral(" FROM ") + c.walk.from(ordered && !m_order.keys.isEmpty() && m_order.withId().last().descending);
        s.values << c.walk.match;
        break;
    case Source::Bounded: {
        // The first walkedRows titles in the order, each checked: as far
        // as a first batch walks the order's index before it gathers. The
        // keys go along as columns, by which PostgreSQL sees the order the
        // titles come in.
        QString keys;
        for (qsizetype k = 0; k < m_order.keys.size(); ++k)
            keys += QStringLiteral(", %1 AS korvel_key%2").arg(m_order.keys[k].expression).arg(k);
        const int walked = m_order.keys.isEmpty() ? qMin(m_walkedRows, titleindex::kWalkedIds)
                           : c.searched.contains(m_order.keys.first().expression) ? m_walkedRows / 8
                                                                                  : m_walkedRows;
        sql += QStringLiteral(" FROM (SELECT zsk.*%1 FROM %2 ORDER BY %3 LIMIT %4) AS zsk")
                   .arg(keys, indexed, m_order.sql())
                   .arg(qMax(walked, 1) * times);
        break;
    }
    case Source::Where:
        sql += QStringLiteral(" FROM zsk");
        break;
    }
    QStringList where;
    if (!condition.isEmpty()) {
        where << QLatin1Char('(') + condition.text + QLatin1Char(')');
        s.values += condition.values;
    }
    if (afterRow) {
        const SqlWhere a = after(m_pg, m_order.withId(), *afterRow);
        where << a.text;
        s.values += a.values;
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // SQLite hands the rows of a subquery over in its order; an ORDER BY
    // after it would have every walked row read and sorted first.
    // PostgreSQL orders them by the key columns as they come.
    if (ordered && source == Source::Bounded && m_pg) {
        QStringList keys;
        const QList<TitleOrder::Key> all = m_order.withId();
        for (qsizetype k = 0; k < all.size(); ++k)
            keys << (k < m_order.keys.size() ? QStringLiteral("zsk.korvel_key%1").arg(k) : all[k].expression)
                        + (all[k].descending ? QStringLiteral(" DESC") : QString());
        sql += QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    } else if (ordered && source != Source::Bounded) {
        sql += QStringLiteral(" ORDER BY ")
               + (source == Source::Walk && m_order.isEmpty() ? titleindex::Walk::key() : m_order.sql());
    }
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    s.text = sql;
    return s;
}

bool TitleIdReader::readFew(Connection &conn, bool *few, QString *error)
{
    using titleindex::Plan;
    *few = false;
    QSqlQuery q;
    // SQLite walks its index in id order; PostgreSQL takes the index's rows
    // as it gives them: a row more than a short list has.
    const Source source = m_pg ? Source::Where : Source::Walk;
    const SqlWhere probe = statement(source, false, nullptr, m_fewRows + 1, false);
    if (!titleindex::execFirstRows(conn, probe.text, probe.values, &q, Plan::ThroughIndex)) {
        *error = conn.errorText();
        return false;
    }
    std::vector<qint64> ids;
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    q = QSqlQuery();
    if (ids.size() > size_t(m_fewRows))
        return true;
    *few = true;
    if (m_order.isEmpty()) {
        std::sort(ids.begin(), ids.end());
        m_held = std::move(ids);
        return true;
    }
    // So few rows are sorted at once, the index asked again.
    const SqlWhere sorted = statement(source, false, nullptr, 0);
    if (!titleindex::execFirstRows(conn, sorted.text, sorted.values, &q, Plan::ThroughIndex)) {
        *error = conn.errorText();
        return false;
    }
    while (q.next())
        m_held.push_back(q.value(0).toLongLong());
    return true;
}

bool TitleIdReader::readByValues(int n, std::vector<QVariantList> *rows, bool *whole, QString *error)
{
    *whole = false;
    const TitleCondition::Term &term = m_condition.single;
    if (m_order.keys.size() != 1 || !m_order.raw.isEmpty() || term.cols.isEmpty())
        return true;
    const TitleOrder::Key &key = m_order.keys.first();
    QString column;
    for (const QString &col : term.cols)
        if (key.expression == QStringLiteral("zsk.") + col)
            column = col;
    if (column.isEmpty())
        return true;
    const QString k = key.expression;
    const QString down = key.descending ? QStringLiteral(" DESC") : QString();
    const QString beyond = key.descending ? QStringLiteral(" < ") : QStringLiteral(" > ");
    const Dialect &d = m_conn.dialect();
    const QString indexed = orderTable();
    QSqlQuery q;
    // A column of a few titles a value (书名) would be walked nearly title
    // by title: where the first kSampledValues entries of its index hold
    // more than one value in 16, the list is gathered.
    const QString sample = QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT korvel_s.k) FROM (SELECT %1 AS k FROM %2 WHERE %1 "
                                          "IS NOT NULL ORDER BY %1%3 LIMIT %4) AS korvel_s")
                               .arg(k, indexed, down)
                               .arg(kSampledValues);
    if (!titleindex::execFirstRows(m_conn, sample, {}, &q, titleindex::Plan::FirstRows) || !q.next()) {
        *error = m_conn.errorText();
        close();
        return false;
    }
    const bool manyValues = q.value(0).toLongLong() >= kSampledValues && q.value(1).toLongLong() * 16 > kSampledValues;
    q = QSqlQuery();
    if (manyValues)
        return true;
    // The column's distinct values from the start of the order, each found
    // by one step into the order's index, and whether each holds the
    // fragment. The walk ends with a NULL when no value is left.
    const SqlWhere holds = titleindex::holds(d, QStringLiteral("korvel_v.v"), term.typed);
    const QString values =
        QStringLiteral("WITH RECURSIVE korvel_v(v, i) AS ("
                       "SELECT (SELECT %1 FROM zsk WHERE %1 IS NOT NULL ORDER BY %1%2 LIMIT 1), 1 UNION ALL "
                       "SELECT (SELECT %1 FROM zsk WHERE %1%3korvel_v.v ORDER BY %1%2 LIMIT 1), korvel_v.i + 1 "
                       "FROM korvel_v WHERE korvel_v.v IS NOT NULL AND korvel_v.i < %4) "
                       "SELECT korvel_v.v, CASE WHEN %5 THEN 1 ELSE 0 END FROM korvel_v ORDER BY korvel_v.i")
            .arg(k, down, beyond)
            .arg(qMax(m_walkedValues, 1))
            .arg(holds.text);
    if (!titleindex::execFirstRows(m_conn, values, holds.values, &q, titleindex::Plan::FirstRows)) {
        *error = m_conn.errorText();
        close();
        return false;
    }
    QVariantList matching;
    QVariant last;
    bool ended = false;
    while (q.next()) {
        if (q.value(0).isNull()) {
            ended = true;
            break;
        }
        last = q.value(0);
        if (q.value(1).toInt() == 1)
            matching << last;
    }
    q = QSqlQuery();
    // The first titles of those values through the order's index, and
    // those the search finds in its other columns within the values walked
    // (titles without a value included where the order puts them first),
    // sorted together: no title of the list that sorts before the last
    // value walked is left out.
    const auto first = [&](const QString &from, const QString &where) {
        return QStringLiteral("SELECT * FROM (SELECT zsk.zskid, %1 AS k FROM %2 WHERE %3 ORDER BY %1%4, zsk.zskid%4 LIMIT %5)")
            .arg(k, from, where, down)
            .arg(n);
    };
    QStringList parts;
    SqlWhere s;
    if (!matching.isEmpty()) {
        QStringList marks;
        for (qsizetype i = 0; i < matching.size(); ++i)
            marks << QStringLiteral("?");
        parts << first(indexed, k + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'))
                     + QStringLiteral(" AS korvel_a");
        s.values += matching;
    }
    QStringList others = term.cols;
    others.removeAll(column);
    if (!others.isEmpty()) {
        SqlWhere w = FieldSearch::containsCondition(d, others, term.typed);
        w.text = QLatin1Char('(') + w.text + QLatin1Char(')');
        if (!ended) {
            const bool nullsFirst = m_pg == key.descending;
            w.text += QStringLiteral(" AND (") + k + (key.descending ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?"))
                      + (nullsFirst ? QStringLiteral(" OR ") + k + QStringLiteral(" IS NULL)") : QStringLiteral(")"));
            w.values << last;
        }
        // Gathered through their fragment index: in the order's index the
        // planner might walk the whole catalogue for them.
        parts << QStringLiteral("SELECT zsk.zskid, %1 AS k FROM zsk WHERE %2").arg(k, w.text);
        s.values += w.values;
    }
    if (!parts.isEmpty()) {
        s.text = QStringLiteral("SELECT korvel_r.zskid, korvel_r.k FROM (") + parts.join(QStringLiteral(" UNION "))
                 + QStringLiteral(") AS korvel_r ORDER BY korvel_r.k%1, korvel_r.zskid%1 LIMIT %2").arg(down).arg(n);
        if (!titleindex::execFirstRows(m_conn, s.text, s.values, &q, titleindex::Plan::FirstRows)) {
            *error = m_conn.errorText();
            close();
            return false;
        }
        while (q.next())
            rows->push_back({q.value(0), q.value(1)});
        q = QSqlQuery();
    }
    *whole = ended || rows->size() >= size_t(n);
    return true;
}

bool TitleIdReader::open(Connection &&conn, const TitleCondition &condition, const QString &orderby, QString *error)
{
    close();
    m_pg = conn.dialect().isPostgres();
    m_condition = condition;
    m_order = TitleOrder::parse(orderby);
    const bool sorted = !m_order.isEmpty();
    const bool keyed = m_order.raw.isEmpty();
    const bool walk = !m_pg && !condition.walk.isEmpty();
    if (keyed && walk && sorted) {
        bool few = false;
        if (!readFew(conn, &few, error))
            return false;
        if (few) {
            m_mode = Mode::Held;
            return true;
        }
    }
    if (keyed && (m_pg || (walk && sorted))) {
        m_mode = Mode::FirstThenRest;
        m_conn = std::move(conn);
        return true;
    }
    // One statement read as it comes: SQLite's walk in id order, or the
    // list as its planner likes it (an order without condition through
    // the order's index).
    return openCursor(std::move(conn), statement(walk ? Source::Walk : Source::Where, false, nullptr, 0), error);
}

bool TitleIdReader::openCursor(Connection &&conn, const SqlWhere &s, QString *error)
{
    m_mode = Mode::Cursor;
    if (!m_cursor.open(std::move(conn), s.text, s.values)) {
        *error = m_cursor.errorText();
        close();
        return false;
    }
    return true;
}

bool TitleIdReader::readFirst(int n, std::vector<qint64> *ids, QString *error)
{
    if (!m_conn.isOpen() || n <= 0)
        return true;
    // The rest after the first batch's last row, as one statement read as
    // it comes, started when it is first read (not before the first screen
    // is shown): PostgreSQL as its planner likes it for the whole rest,
    // SQLite gathering the titles its walk names after that row and sorting
    // them.
    if (!m_last.isEmpty())
        return openCursor(std::move(m_conn), statement(m_pg ? Source::Where : Source::Walk, false, &m_last, 0), error)
               && read(n, ids, error);
    // The first batch: without condition as PostgreSQL plans it for its
    // LIMIT (the walk of the ids or of the order's index); with one by
    // walking the first walkedRows titles in the list's order, else by
    // gathering its titles through the condition's index and keeping the
    // first n (the condition's titles are few, or lie elsewhere in the
    // order).
    const bool walked = !m_condition.isEmpty();
    QSqlQuery q;
    const auto run = [&](const SqlWhere &s, titleindex::Plan plan) {
        q = QSqlQuery();
        if (titleindex::execFirstRows(m_conn, s.text, s.values, &q, plan))
            return true;
        *error = m_conn.errorText();
        close();
        return false;
    };
    if (!run(statement(walked ? Source::Bounded : Source::Where, true, nullptr, n), titleindex::Plan::FirstRows))
        return false;
    std::vector<QVariantList> rows;
    const auto take = [&] {
        rows.clear();
        while (q.next()) {
            QVariantList row;
            for (qsizetype k = 0; k <= m_order.keys.size(); ++k)
                row << q.value(int(k));
            rows.push_back(std::move(row));
        }
        q = QSqlQuery();
    };
    take();
    // Ids read page after page: where the walk held half a batch, four
    // times as far holds the batch (the walk stops at its last title, about
    // twice the first walk). Rarer titles are gathered through the index:
    // checking each walked title costs more than reading one the index
    // names (a class of one title in 200, 4,708 at 1,000,000: 42 ms through
    // the index, 104 ms walking the 57,000 ids that hold a batch).
    if (walked && m_order.isEmpty() && rows.size() < size_t(n) && rows.size() * 2 >= size_t(n)) {
        if (!run(statement(Source::Bounded, true, nullptr, n, true, 4), titleindex::Plan::FirstRows))
            return false;
        take();
    }
    // A list sorted by the column it searches: its titles lie together,
    // found by passing the values before them.
    bool whole = false;
    if (walked && rows.size() < size_t(n)) {
        std::vector<QVariantList> found;
        if (!readByValues(n, &found, &whole, error))
            return false;
        if (whole)
            rows = std::move(found);
    }
    if (walked && !whole && rows.size() < size_t(n)) {
        if (!run(statement(m_pg ? Source::Where : Source::Walk, true, nullptr, n), titleindex::Plan::ThroughIndex))
            return false;
        take();
    }
    for (const QVariantList &row : rows)
        ids->push_back(row.first().toLongLong());
    if (rows.size() < size_t(n)) {
        close();
        return true;
    }
    // The last row's keys in the order's turn, the id last (unless it is a key).
    const QVariantList &last = rows.back();
    m_last = last.mid(1);
    if (m_order.withId().size() > m_order.keys.size())
        m_last << last.first();
    return true;
}

bool TitleIdReader::read(int n, std::vector<qint64> *ids, QString *error)
{
    if (m_mode == Mode::FirstThenRest)
        return readFirst(n, ids, error);
    if (m_mode == Mode::Held) {
        const size_t end = std::min(m_held.size(), m_next + size_t(qMax(n, 0)));
        ids->insert(ids->end(), m_held.begin() + qptrdiff(m_next), m_held.begin() + qptrdiff(end));
        m_next = end;
        return true;
    }
    m_cursor.read(n, [&](const QSqlQuery &q) { ids->push_back(q.value(0).toLongLong()); });
    if (!m_cursor.errorText().isEmpty()) {
        *error = m_cursor.errorText();
        close();
        return false;
    }
    return true;
}

bool TitleIdReader::atEnd() const
{
    switch (m_mode) {
    case Mode::Held:
        return m_next >= m_held.size();
    case Mode::FirstThenRest:
        return !m_conn.isOpen();
    case Mode::Cursor:
        break;
    }
    return !m_cursor.isOpen();
}

void TitleIdReader::close()
{
    m_cursor.close();
    m_conn.close();
    m_held.clear();
    m_next = 0;
    m_last.clear();
    m_mode = Mode::Cursor;
}

bool TitleSearch::readRows(Connection &conn, const qint64 *ids, int count, QList<TitleRow> *rows, QString *error)
{
    rows->clear();
    if (count <= 0)
        return true;
    count = qMin(count, kPageSize);
    // Always kPageSize placeholders, so that one prepared statement serves
    // every read; the last id fills the rest.
    static const QString sql = [] {
        QStringList marks;
        for (int i = 0; i < kPageSize; ++i)
            marks << QStringLiteral("?");
        return marks.join(QLatin1Char(','));
    }();
    const Dialect &d = conn.dialect();
    const QString statement =
        QStringLiteral("SELECT zsk.zskid, zsk.isbn, zsk.bookname, zsk.author, %1, zsk.publisher, %2, %3 FROM zsk "
                       "WHERE zsk.zskid IN (%4)")
            .arg(callNumberExpr(d), copyCountExpr(), d.dateSlashed(QStringLiteral("zsk.catatime")), sql);
    QVariantList values;
    for (int i = 0; i < kPageSize; ++i)
        values << ids[qMin(i, count - 1)];
    QSqlQuery q;
    if (!conn.exec(statement, values, &q)) {
        *error = conn.errorText();
        return false;
    }
    QHash<qint64, TitleRow> found;
    while (q.next()) {
        TitleRow r;
        r.zskid = q.value(0).toLongLong();
        r.present = true;
        r.isbn = text(q.value(1));
        r.bookname = text(q.value(2));
        r.author = text(q.value(3));
        r.callNumber = text(q.value(4));
        r.publisher = text(q.value(5));
        r.copies = q.value(6).toLongLong();
        r.catatime = text(q.value(7));
        found.insert(r.zskid, r);
    }
    for (int i = 0; i < count; ++i) {
        TitleRow r = found.value(ids[i]);
        r.zskid = ids[i];
        rows->append(r);
    }
    return true;
}

QString TitleSearch::printStatement(const Dialect &dialect, const SqlWhere &where)
{
    return QStringLiteral("SELECT t.bookname, t.author, t.ssh, t.publisher, CAST(SUM(t.n) AS INTEGER) AS bookcounts "
                          "FROM (SELECT zsk.bookname, zsk.author, %1 AS ssh, zsk.publisher, %2 AS n FROM zsk%3) t "
                          "GROUP BY t.bookname, t.author, t.ssh, t.publisher")
        .arg(callNumberExpr(dialect), copyCountExpr(), whereClause(where));
}

Report TitleSearch::report(const QString &ownerName)
{
    return titleListReport({QStringLiteral("图书检索一览表") + ownerName, QStringLiteral("索书号"), QStringLiteral("ssh"),
                            QStringLiteral("bookcounts"), 375});
}

ExcelExport TitleSearch::excelLayout()
{
    ExcelExport e;
    e.title = QStringLiteral("图书检索一览表");
    e.columns = {{QStringLiteral("正题名"), 40}, {QStringLiteral("著者"), 13.38}, {QStringLiteral("索书号"), 20},
                 {QStringLiteral("出版社"), 23.25}, {QStringLiteral("馆藏册数"), 10.88}};
    return e;
}

} // namespace korvel::search
