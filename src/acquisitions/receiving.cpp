#include "acquisitions/receiving.h"
#include "acquisitions/orderrecord.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QSqlQuery>
#include <algorithm>

namespace korvel::acquisitions {

namespace {

QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

Money moneyOf(const QVariant &fen)
{
    return Money::fromFenVariant(fen).value_or(Money());
}

// Runs a statement that must change exactly one row.
bool changeOneRow(Connection &conn, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(sql, values, &q)) {
        *error = conn.errorText();
        return false;
    }
    if (q.numRowsAffected() != 1) {
        *error = QStringLiteral("订单 %1 已被其他工作站修改。").arg(values.last().toString());
        return false;
    }
    return true;
}

const QString kShortLines = QStringLiteral("status = 1 AND bookcount > yscount");

} // namespace

BoundSql pickListStatement(const Dialect &dialect, const QString &column, const QString &where, const QString &typed)
{
    BoundSql s{QStringLiteral("SELECT DISTINCT %1 FROM cgk WHERE %2").arg(column, where), {}};
    if (!typed.isEmpty()) {
        s.text += QStringLiteral(" AND ") + dialect.ilikeEscaped(column, QStringLiteral("?"));
        s.values << QStringLiteral("%") + Dialect::likeEscaped(typed, false) + QStringLiteral("%");
    }
    s.text += QStringLiteral(" ORDER BY ") + column;
    return s;
}

QString tickCellValue(const QString &text, bool decimals)
{
    QString whole;
    QString fraction;
    bool inFraction = false;
    for (const QChar ch : text.trimmed()) {
        if (ch == QLatin1Char('.')) {
            if (inFraction || !decimals)
                break;
            inFraction = true;
        } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            if (!inFraction)
                whole += ch;
            else if (fraction.size() < 2)
                fraction += ch;
        } else {
            break;
        }
    }
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

// Receiving.

BoundSql Receiving::supplierPickList(const QString &typed) const
{
    return pickListStatement(m_conn.dialect(), QStringLiteral("bookfrom"), QStringLiteral("status = 0"), typed);
}

std::optional<QList<OpenLine>> Receiving::openLines(const QString &supplier)
{
    const Dialect &d = m_conn.dialect();
    const QString sql = QStringLiteral("SELECT cgkid, %1, bookcount, bookname, isbn, edition, %2 FROM cgk"
                                       " WHERE bookfrom = ? AND status = 0 ORDER BY yddate, cgkid")
                            .arg(d.dateSlashed(QStringLiteral("yddate")), d.fen(QStringLiteral("price")));
    QSqlQuery q;
    if (!m_conn.exec(sql, {supplier}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<OpenLine> lines;
    while (q.next()) {
        OpenLine l;
        l.cgkid = q.value(0).toLongLong();
        l.orderDate = q.value(1).toString();
        l.ordered = q.value(2).toLongLong();
        l.bookname = q.value(3).toString();
        l.isbn = q.value(4).toString();
        l.edition = q.value(5).toString();
        l.price = moneyOf(q.value(6));
        lines.append(l);
    }
    return lines;
}

bool Receiving::accept(const QList<ReceivedLine> &lines, const AcceptanceHeader &header)
{
    Transaction tx(m_conn);
    if (!tx.started()) {
        m_error = m_conn.errorText();
        return false;
    }
    const QString sql = QStringLiteral("UPDATE cgk SET ysname = ?, ysdate = ?, batch = ?, ysprice = ?, yscount = ?,"
                                       " fpcode = ?, sjcode = ?, ysjine = ?, status = 1"
                                       " WHERE cgkid = ? AND status = 0");
    const QVariant date = m_conn.dialect().dateParam(header.date);
    // The lines in the order of their keys, whatever the grid's order: two
    // desks accepting lines at once take their rows in one order, so that
    // one waits for the other and never both for each other.
    QList<ReceivedLine> inKeyOrder = lines;
    std::sort(inKeyOrder.begin(), inKeyOrder.end(),
              [](const ReceivedLine &a, const ReceivedLine &b) { return a.cgkid < b.cgkid; });
    for (const ReceivedLine &l : std::as_const(inKeyOrder)) {
        if (!changeOneRow(m_conn, sql,
                          {header.operatorName, date, header.batch, l.price.param(), l.count,
                           textOrNull(header.invoice), textOrNull(header.receipt), header.amount.param(), l.cgkid},
                          &m_error))
            return false;
    }
    if (!tx.commit()) {
        m_error = m_conn.errorText();
        return false;
    }
    return true;
}

// Supplementary orders.

BoundSql SupplementaryOrders::batchPickList(const QString &typed) const
{
    return pickListStatement(m_conn.dialect(), QStringLiteral("batch"), kShortLines, typed);
}

BoundSql SupplementaryOrders::supplierPickList(const QString &typed) const
{
    return pickListStatement(m_conn.dialect(), QStringLiteral("bookfrom"), kShortLines, typed);
}

std::optional<QList<ShortLine>> SupplementaryOrders::shortLines(const QString &batch, const QString &supplier)
{
    QString sql = QStringLiteral("SELECT cgkid, isbn, bookname, author, edition, %1, bookcount, bookcount - yscount"
                                 " FROM cgk WHERE ")
                      .arg(m_conn.dialect().fen(QStringLiteral("price")))
                  + kShortLines;
    QVariantList values;
    if (!batch.isEmpty()) {
        sql += QStringLiteral(" AND batch = ?");
        values << batch;
    }
    if (!supplier.isEmpty()) {
        sql += QStringLiteral(" AND bookfrom = ?");
        values << supplier;
    }
    sql += QStringLiteral(" ORDER BY cgkid");
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<ShortLine> lines;
    while (q.next()) {
        ShortLine l;
        l.cgkid = q.value(0).toLongLong();
        l.isbn = q.value(1).toString();
        l.bookname = q.value(2).toString();
        l.author = q.value(3).toString();
        l.edition = q.value(4).toString();
        l.price = moneyOf(q.value(5));
        l.ordered = q.value(6).toLongLong();
        l.missing = q.value(7).toLongLong();
        lines.append(l);
    }
    return lines;
}

bool SupplementaryOrders::make(const QList<ReorderLine> &lines, const QString &operatorName, const QDate &date,
                               Totals *totals)
{
    *totals = {};
    Transaction tx(m_conn);
    if (!tx.started()) {
        m_error = m_conn.errorText();
        return false;
    }
    const QString close = QStringLiteral("UPDATE cgk SET bookcount = yscount WHERE ") + kShortLines
                          + QStringLiteral(" AND cgkid = ?");
    const QString copied = QStringLiteral("bookname, author, zdcode, isbn, pubplace, publisher, pubdate, edition, pages,"
                                          " lagclass, classcode, measure, docclass");
    const QString insert = QStringLiteral("INSERT INTO cgk (cgkid, %1, bookcount, price, cgff, yddate, status, bookfrom,"
                                          " cgname) SELECT ?, %1, ?, price, ?, ?, 0, bookfrom, ? FROM cgk"
                                          " WHERE cgkid = ?")
                               .arg(copied);
    const QVariant orderDate = m_conn.dialect().dateParam(date);
    // Every short line is closed, in the order of the keys, before the
    // counter of new ids is taken: two desks reordering lines at once take
    // the lines in one order and the counter after them, so that one waits
    // for the other and never both for each other.
    QList<qint64> keys;
    for (const ReorderLine &l : lines)
        keys << l.cgkid;
    std::sort(keys.begin(), keys.end());
    for (qint64 key : std::as_const(keys))
        if (!changeOneRow(m_conn, close, {key}, &m_error))
            return false;
    Totals made;
    for (const ReorderLine &l : lines) {
        const qint64 id = nextOrderId(m_conn, &m_error);
        if (id == 0)
            return false;
        if (!changeOneRow(m_conn, insert, {id, l.count, QStringLiteral("补定"), orderDate, operatorName, l.cgkid},
                          &m_error))
            return false;
        ++made.titles;
        made.copies += l.count;
    }
    if (!tx.commit()) {
        m_error = m_conn.errorText();
        return false;
    }
    *totals = made;
    return true;
}

} // namespace korvel::acquisitions
