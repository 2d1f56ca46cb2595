#include "cataloguing/workstation/titlefinder.h"

#include "common/database.h"
#include "common/titleindex.h"

#include <QSqlQuery>

namespace korvel {

SqlWhere TitleFinder::statementAfter(const Dialect &d, By by, const QString &text, qint64 after, int limit)
{
    const bool first = after == kBeforeFirst;
    if (by != By::Isbn) {
        // The texts through the catalogue's fragment index, walked in id
        // order from after on.
        const QString col = by == By::Title    ? QStringLiteral("bookname")
                            : by == By::Series ? QStringLiteral("books")
                                               : QStringLiteral("author");
        return titleindex::containsAfter(d, col, text, QStringLiteral("zsk.zskid, zsk.bookname, zsk.isbn"),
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
    if (rest && after != kBeforeFirst && by != By::Isbn && m_conn.dialect().isPostgres())
        return readRest(by, text, after, limit, found, rest);
    const SqlWhere s = statementAfter(m_conn.dialect(), by, text, after, limit);
    QSqlQuery q;
    if (!titleindex::execFirstRows(m_conn, s.text, s.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next())
        *found << FoundTitle{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return true;
}

bool TitleFinder::readRest(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found, Rest *rest)
{
    const Dialect &d = m_conn.dialect();
    const QString col = by == By::Title ? QStringLiteral("bookname") : by == By::Series ? QStringLiteral("books")
                                                                                         : QStringLiteral("author");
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
    // The titles of the next ids, as they stand now.
    const SqlWhere still = titleindex::holds(d, QStringLiteral("zsk.") + col, text);
    qsizetype listed = 0;
    while (listed < limit && rest->next < rest->ids.size()) {
        const QList<qint64> batch = rest->ids.mid(rest->next, limit - listed);
        QVariantList values;
        for (qint64 id : batch)
            values << id;
        values << still.values;
        QStringList marks(batch.size(), QStringLiteral("?"));
        QSqlQuery q;
        if (!m_conn.exec(QStringLiteral("SELECT zsk.zskid, zsk.bookname, zsk.isbn FROM zsk WHERE zsk.zskid IN (%1) AND (%2) "
                                        "ORDER BY zsk.zskid")
                             .arg(marks.join(u','), still.text),
                         values, &q)) {
            m_error = m_conn.errorText();
            return false;
        }
        rest->next += batch.size();
        while (q.next()) {
            *found << FoundTitle{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
            ++listed;
        }
    }
    return true;
}

} // namespace korvel
