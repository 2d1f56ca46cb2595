#include "cataloguing/workstation/titlefinder.h"

#include "common/database.h"

namespace korvel {

bool TitleFinder::find(By by, const QString &text, QList<FoundTitle> *found)
{
    m_error.clear();
    found->clear();
    const Dialect &d = m_conn.dialect();
    QString condition;
    QVariantList values;
    switch (by) {
    case By::Isbn:
        condition = QStringLiteral("UPPER(isbn) = UPPER(?)");
        values << text;
        break;
    case By::Title:
    case By::Series:
    case By::Author: {
        const QString column = by == By::Title ? QStringLiteral("bookname")
                               : by == By::Series ? QStringLiteral("books")
                                                  : QStringLiteral("author");
        condition = d.ilikeEscaped(column, QStringLiteral("?"));
        values << QStringLiteral("%") + Dialect::likeEscaped(text, true) + QStringLiteral("%");
        break;
    }
    }
    QSqlQuery q;
    if (!m_conn.exec(QStringLiteral("SELECT zskid, bookname, isbn FROM zsk WHERE %1 ORDER BY zskid").arg(condition),
                     values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next())
        *found << FoundTitle{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return true;
}

} // namespace korvel
