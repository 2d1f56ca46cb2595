#include "cataloguing/workstation/titlefinder.h"

#include "common/database.h"
#include "common/titleindex.h"

#include <QSqlQuery>

namespace korvel {

namespace {

// The column of zsk a text search looks in.
QString columnOf(TitleFinder::By by)
{
    return by == TitleFinder::By::Title    ? QStringLiteral("bookname")
           : by == TitleFinder::By::Series ? QStringLiteral("books")
                                           : QStringLiteral("author");
}

} // namespace

SqlWhere TitleFinder::statementAfter(const Dialect &d, By by, const QString &text, qint64 after, int limit)
{
    const bool first = after == kBeforeFirst;
    if (by != By::Isbn) {
        // The texts through the catalogue's fragment index, walked in id
        // order from after on.
        return titleindex::containsAfter(d, columnOf(by), text, QStringLiteral("zsk.zskid, zsk.bookname, zsk.isbn"),
                                         first ? std::nullopt : std::optional<qint64>(after), limit);
    }
    // By ISBN as the index on UPPER(isbn) spells it.
    SqlWhere w{QStringLiteral("UPPER(isbn) = UPPER(?)"), {text}};
    w.text = QStringLiteral("SELECT zskid, bookname, isbn FROM zsk WHERE (%1)%2 ORDER BY zskid LIMIT %3")
                 .arg(w.text, first ? QString() : QStringLiteral(" AND zskid > ?"))
                 .arg(qMax(1, limit));
    if (!first)
        w.values << after;
    return w;
}

bool TitleFinder::find(By by, const QString &text, QList<FoundTitle> *found)
{
    found->clear();
    qint64 after = kBeforeFirst;
    Rest rest;
    for (;;) {
        const qsizetype before = found->size();
        if (!findAfter(by, text, after, kBatch, found, &rest))
            return false;
        if (found->size() - before < kBatch)
            return true;
        after = found->last().id.toLongLong();
    }
}

bool TitleFinder::findAfter(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found, Rest *rest)
{
    m_error.clear();
    if (rest && after != kBeforeFirst && by != By::Isbn)
        return readRest(by, text, after, limit, found, rest);
    const SqlWhere s = statementAfter(m_conn.dialect(), by, text, after, limit);
    QSqlQuery q;
    if (!titleindex::execFirstRows(m_conn, s.text, s.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    const qsizetype before = found->size();
    while (q.next())
        *found << FoundTitle{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    // A first batch whose titles lie within eight ids each: the rest is walked.
    if (rest && after == kBeforeFirst && found->size() - before == limit)
        rest->dense = found->last().id.toLongLong() - found->at(before).id.toLongLong() < 8 * qint64(limit);
    return true;
}

bool TitleFinder::readRest(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found, Rest *rest)
{
    qsizetype listed = 0;
    while (listed < limit) {
        while (!rest->ahead.isEmpty() && rest->ahead.first().id.toLongLong() <= after)
            rest->ahead.removeFirst();
        if (rest->ahead.isEmpty()) {
            const qsizetype before = rest->ahead.size();
            if (!readAhead(by, text, after, rest))
                return false;
            if (rest->ahead.size() == before)
                break;
            continue;
        }
        *found << rest->ahead.takeFirst();
        ++listed;
    }
    return true;
}

bool TitleFinder::readAhead(By by, const QString &text, qint64 after, Rest *rest)
{
    const Dialect &d = m_conn.dialect();
    const QString col = columnOf(by);
    // Each title checked as it stands now, by the LIKE alone.
    const SqlWhere still = titleindex::holds(d, QStringLiteral("zsk.") + col, text);
    SqlWhere which;
    if (!d.isPostgres()) {
        // SQLite walks its index on from the last title read, as the first
        // batch did.
        if (rest->end)
            return true;
        const SqlWhere s = statementAfter(d, by, text, qMax(after, rest->walked), kAhead);
        QSqlQuery q;
        if (!titleindex::execFirstRows(m_conn, s.text, s.values, &q)) {
            m_error = m_conn.errorText();
            return false;
        }
        return takeAhead(q, rest);
    }
    if (rest->dense) {
        if (rest->end)
            return true;
        which = {QStringLiteral("zsk.zskid > ? ORDER BY zsk.zskid LIMIT %1").arg(kAhead),
                 {qMax(after, rest->walked)}};
    } else {
        if (!rest->read) {
            // Every id of the rest at once, through the index.
            const SqlWhere ids = titleindex::containsAfter(d, col, text, QStringLiteral("zsk.zskid"), after, 0);
            QSqlQuery q;
            if (!titleindex::execFirstRows(m_conn, ids.text, ids.values, &q, titleindex::Plan::ThroughIndex)) {
                m_error = m_conn.errorText();
                return false;
            }
            rest->ids.clear();
            while (q.next())
                rest->ids << q.value(0).toLongLong();
            rest->next = 0;
            rest->read = true;
        }
        while (rest->next < rest->ids.size() && rest->ids[rest->next] <= after)
            ++rest->next;
        if (rest->next >= rest->ids.size())
            return true;
        // The ids as one array value: one value bound, not thousands.
        const QList<qint64> batch = rest->ids.mid(rest->next, kAhead);
        rest->next += batch.size();
        QString array = QStringLiteral("{");
        for (qint64 id : batch)
            array += QString::number(id) + u',';
        array.back() = u'}';
        which = {QStringLiteral("zsk.zskid = ANY(CAST(? AS bigint[])) ORDER BY zsk.zskid"), {array}};
    }
    QSqlQuery q;
    if (!titleindex::execFirstRows(m_conn,
                                   QStringLiteral("SELECT zsk.zskid, zsk.bookname, zsk.isbn FROM zsk WHERE (%1) AND %2")
                                       .arg(still.text, which.text),
                                   still.values + which.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    return takeAhead(q, rest);
}

bool TitleFinder::takeAhead(QSqlQuery &q, Rest *rest)
{
    qsizetype read = 0;
    while (q.next()) {
        rest->ahead << FoundTitle{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        ++read;
    }
    // A walk that read fewer than it asked for met the list's end.
    rest->end = read < kAhead;
    if (read > 0)
        rest->walked = rest->ahead.last().id.toLongLong();
    return true;
}

} // namespace korvel
