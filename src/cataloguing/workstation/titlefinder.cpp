#include "cataloguing/workstation/titlefinder.h"

#include "common/database.h"
#include "common/titleindex.h"

namespace korvel {

SqlWhere TitleFinder::statement(const Dialect &d, By by, const QString &text)
{
    // By ISBN as the index on UPPER(isbn) spells it; the texts through the
    // catalogue's fragment index.
    SqlWhere w = by == By::Isbn ? SqlWhere{QStringLiteral("UPPER(isbn) = UPPER(?)"), {text}}
                 : titleindex::contains(d,
                                        {by == By::Title    ? QStringLiteral("bookname")
                                         : by == By::Series ? QStringLiteral("books")
                                                            : QStringLiteral("author")},
                                        text);
    w.text = QStringLiteral("SELECT zskid, bookname, isbn FROM zsk WHERE %1 ORDER BY zskid").arg(w.text);
    return w;
}

bool TitleFinder::find(By by, const QString &text, QList<FoundTitle> *found)
{
    m_error.clear();
    found->clear();
    const SqlWhere s = statement(m_conn.dialect(), by, text);
    QSqlQuery q;
    if (!m_conn.exec(s.text, s.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next())
        *found << FoundTitle{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return true;
}

} // namespace korvel
