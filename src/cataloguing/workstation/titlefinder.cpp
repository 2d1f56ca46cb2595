#include "cataloguing/workstation/titlefinder.h"

#include "common/database.h"
#include "common/titleindex.h"

#include <QSqlQuery>

namespace korvel {

namespace {

SqlWhere condition(const Dialect &d, TitleFinder::By by, const QString &text)
{
    using By = TitleFinder::By;
    // By ISBN as the index on UPPER(isbn) spells it; the texts through the
    // catalogue's fragment index.
    return by == By::Isbn ? SqlWhere{QStringLiteral("UPPER(isbn) = UPPER(?)"), {text}}
                          : titleindex::contains(d,
                                                 {by == By::Title    ? QStringLiteral("bookname")
                                                  : by == By::Series ? QStringLiteral("books")
                                                                     : QStringLiteral("author")},
                                                 text);
}

} // namespace

SqlWhere TitleFinder::statementAfter(const Dialect &d, By by, const QString &text, qint64 after, int limit)
{
    SqlWhere w = condition(d, by, text);
    const bool first = after == kBeforeFirst;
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
