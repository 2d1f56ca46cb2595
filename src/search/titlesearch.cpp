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

bool FieldSearch::indexFirst(const Dialect &dialect, const QString &key, const QString &value)
{
    return isFragmentKey(key) && titleindex::indexFirst(dialect, value);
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

SqlWhere FieldSearch::condition(const Dialect &dialect, const QString &key, const QString &value)
{
    const QStringList cols = keyColumns(key);
    if (cols.isEmpty())
        return {};
    SqlWhere w = titleindex::contains(dialect, cols, value);
    // A whole ISBN on PostgreSQL, where no isbn is longer: only an isbn equal
    // to it but for letter case holds it (no other letter than x folds to
    // one of its characters), which the index on UPPER(isbn) finds at once,
    // where the trigrams of digits are in most rows.
    if (dialect.isPostgres() && key == QLatin1String("ISBN") && wholeIsbn(value)) {
        w.text = QStringLiteral("UPPER(zsk.isbn) = UPPER(?) AND (") + w.text + QLatin1Char(')');
        w.values.prepend(value);
    }
    return w;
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
    return QStringLiteral("COALESCE(zsk.classcode, '') || '/' || COALESCE(CAST(zsk.zch AS VARCHAR(12)), '') || "
                          "COALESCE(zsk.fzqfh, '')");
}

QString TitleSearch::orderExpression(const Dialect &dialect, const QString &orderby)
{
    QString order = orderby;
    order.replace(QStringLiteral("classcode"), QLatin1Char('(') + callNumberExpr(dialect) + QLatin1Char(')'));
    return order;
}

QString TitleSearch::idStatement(const Dialect &dialect, const SqlWhere &where, const QString &orderby,
                                 const QString &index)
{
    QString sql = QStringLiteral("SELECT zsk.zskid FROM zsk") + (index.isEmpty() ? QString() : QStringLiteral(" INDEXED BY ") + index)
                  + whereClause(where);
    if (!orderby.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderExpression(dialect, orderby) + QStringLiteral(", zsk.zskid");
    return sql;
}

QString TitleSearch::idBatchStatement(const SqlWhere &where, int limit)
{
    return QStringLiteral("SELECT zsk.zskid FROM zsk WHERE ") + (where.isEmpty() ? QString() : QLatin1Char('(') + where.text + QStringLiteral(") AND "))
           + QStringLiteral("zsk.zskid > ? ORDER BY zsk.zskid LIMIT %1").arg(limit);
}

namespace {

// True when an order's first key is the title, which an index holds with
// the id after it (PostgreSQL: ix_zsk_bookname_zskid; SQLite's index on
// bookname ends in the rowid).
bool byTitleFirst(const QString &orderby)
{
    const QString first = orderby.section(QLatin1Char(','), 0, 0).trimmed();
    return first.compare(QLatin1String("bookname"), Qt::CaseInsensitive) == 0
           || first.compare(QLatin1String("zsk.bookname"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool TitleIdReader::readFew(Connection &conn, const SqlWhere &where, const QString &orderby, bool *few,
                            QString *error)
{
    using titleindex::Plan;
    *few = false;
    QSqlQuery q;
    // No order: the index's rows as it gives them, a row more than a short
    // list has.
    const QString probe = QStringLiteral("SELECT zsk.zskid FROM zsk") + whereClause(where)
                          + QStringLiteral(" LIMIT %1").arg(m_fewRows + 1);
    if (!titleindex::execFirstRows(conn, probe, where.values, &q, Plan::ThroughIndex)) {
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
    if (orderby.trimmed().isEmpty()) {
        std::sort(ids.begin(), ids.end());
        m_held = std::move(ids);
        return true;
    }
    // So few rows are sorted at once, the index asked again.
    if (!titleindex::execFirstRows(conn, TitleSearch::idStatement(conn.dialect(), where, orderby), where.values, &q,
                                   Plan::ThroughIndex)) {
        *error = conn.errorText();
        return false;
    }
    while (q.next())
        m_held.push_back(q.value(0).toLongLong());
    return true;
}

bool TitleIdReader::open(Connection &&conn, const SqlWhere &where, const QString &orderby, QString *error,
                         bool indexFirst)
{
    close();
    const bool sorted = !orderby.trimmed().isEmpty();
    const bool pg = conn.dialect().isPostgres();
    // PostgreSQL's list of a single run in the order 正题名: the first
    // screen as the planner's statistics choose it for a LIMIT (the walk of
    // the order's index for a common fragment, the index and a short sort
    // for a rare one), the rest walked on from there.
    if (pg && !indexFirst && !where.isEmpty()
        && orderby.trimmed().compare(QLatin1String("bookname"), Qt::CaseInsensitive) == 0) {
        m_mode = Mode::FirstThenWalk;
        m_conn = std::move(conn);
        m_where = where;
        return true;
    }
    if (!where.isEmpty() && ((pg && (sorted || indexFirst)) || (!pg && sorted && indexFirst))) {
        bool few = false;
        if (!readFew(conn, where, orderby, &few, error))
            return false;
        if (few) {
            m_mode = Mode::Held;
            return true;
        }
    }
    if (pg && !sorted) {
        m_mode = Mode::Batches;
        m_conn = std::move(conn);
        m_where = where;
        m_last = std::numeric_limits<qint32>::min(); // below every id (zskid is an integer)
        return true;
    }
    m_mode = Mode::Cursor;
    // SQLite hands an unsorted list over in id order as it reads it. A
    // sorted list walks its order's index; here the condition holds many
    // rows (or none is given), so the first screen comes after a short walk.
    const bool walk = sorted && byTitleFirst(orderby);
    const QString sql = TitleSearch::idStatement(conn.dialect(), where, sorted ? orderby : QStringLiteral("zsk.zskid"),
                                                 walk && !pg && !where.isEmpty() ? QStringLiteral("ix_zsk_bookname")
                                                                                 : QString());
    RowCursor::Settings settings;
    if (walk && pg)
        settings = {{QStringLiteral("enable_sort"), QStringLiteral("off")},
                    {QStringLiteral("max_parallel_workers_per_gather"), QStringLiteral("0")}};
    if (!m_cursor.open(std::move(conn), sql, where.values, settings)) {
        *error = m_cursor.errorText();
        return false;
    }
    return true;
}

bool TitleIdReader::readFirstThenWalk(int n, std::vector<qint64> *ids, QString *error)
{
    if (!m_conn.isOpen() || n <= 0)
        return true;
    QSqlQuery q;
    if (!titleindex::execFirstRows(m_conn,
                                   QStringLiteral("SELECT zsk.zskid, zsk.bookname FROM zsk WHERE %1 "
                                                  "ORDER BY zsk.bookname, zsk.zskid LIMIT %2")
                                       .arg(m_where.text)
                                       .arg(n),
                                   m_where.values, &q)) {
        *error = m_conn.errorText();
        close();
        return false;
    }
    int read = 0;
    QVariant lastTitle;
    while (q.next()) {
        m_last = q.value(0).toLongLong();
        lastTitle = q.value(1);
        ids->push_back(m_last);
        ++read;
    }
    q = QSqlQuery();
    if (read < n) {
        close();
        return true;
    }
    // The rest after the last row read, in the order's index (NULL titles
    // come last), as one statement read as it comes.
    QVariantList values = m_where.values;
    QString after;
    if (lastTitle.isNull()) {
        after = QStringLiteral("zsk.bookname IS NULL AND zsk.zskid > ?");
        values << m_last;
    } else {
        after = QStringLiteral("zsk.bookname > ? OR (zsk.bookname = ? AND zsk.zskid > ?) OR zsk.bookname IS NULL");
        values << lastTitle << lastTitle << m_last;
    }
    const QString sql = QStringLiteral("SELECT zsk.zskid FROM zsk WHERE (%1) AND (%2) ORDER BY zsk.bookname, zsk.zskid")
                            .arg(m_where.text, after);
    m_mode = Mode::Cursor;
    if (!m_cursor.open(std::move(m_conn), sql, values,
                       {{QStringLiteral("enable_sort"), QStringLiteral("off")},
                        {QStringLiteral("max_parallel_workers_per_gather"), QStringLiteral("0")}})) {
        *error = m_cursor.errorText();
        close();
        return false;
    }
    return true;
}

bool TitleIdReader::read(int n, std::vector<qint64> *ids, QString *error)
{
    if (m_mode == Mode::FirstThenWalk)
        return readFirstThenWalk(n, ids, error);
    if (m_mode == Mode::Held) {
        const size_t end = std::min(m_held.size(), m_next + size_t(qMax(n, 0)));
        ids->insert(ids->end(), m_held.begin() + qptrdiff(m_next), m_held.begin() + qptrdiff(end));
        m_next = end;
        return true;
    }
    if (m_mode == Mode::Cursor) {
        m_cursor.read(n, [&](const QSqlQuery &q) { ids->push_back(q.value(0).toLongLong()); });
        if (!m_cursor.errorText().isEmpty()) {
            *error = m_cursor.errorText();
            close();
            return false;
        }
        return true;
    }
    if (!m_conn.isOpen() || n <= 0)
        return true;
    QVariantList values = m_where.values;
    values << m_last;
    QSqlQuery q;
    if (!titleindex::execFirstRows(m_conn, TitleSearch::idBatchStatement(m_where, n), values, &q)) {
        *error = m_conn.errorText();
        close();
        return false;
    }
    int read = 0;
    while (q.next()) {
        m_last = q.value(0).toLongLong();
        ids->push_back(m_last);
        ++read;
    }
    if (read < n)
        close();
    return true;
}

bool TitleIdReader::atEnd() const
{
    switch (m_mode) {
    case Mode::Held:
        return m_next >= m_held.size();
    case Mode::Batches:
    case Mode::FirstThenWalk:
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
