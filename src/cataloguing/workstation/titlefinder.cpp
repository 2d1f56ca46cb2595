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
    for (;;) {
        const qsizetype before = found->size();
        if (!findAfter(by, text, after, kBatch, found))
            return false;
        if (found->size() - before < kBatch)
            return true;
        after = found->last().id.toLongLong();
    }
}

bool TitleFinder::findAfter(By by, const QString &text, qint64 after, int limit, QList<FoundTitle> *found)
{
    m_error.clear();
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

} // namespace korvel
