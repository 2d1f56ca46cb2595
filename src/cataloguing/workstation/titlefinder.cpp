#include "cataloguing/workstation/titlefinder.h"

#include "common/database.h"

namespace korvel {

QString TitleFinder::statement(const Dialect &d, By by)
{
    QString condition;
    switch (by) {
    case By::Isbn:
        // As the index on UPPER(isbn) spells it.
        condition = QStringLiteral("UPPER(isbn) = UPPER(?)");
        break;
    case By::Title:
    case By::Series:
    case By::Author: {
        const QString column = by == By::Title ? QStringLiteral("bookname")
                               : by == By::Series ? QStringLiteral("books")
                                                  : QStringLiteral("author");
        condition = d.ilikeEscaped(column, QStringLiteral("?"));
        break;
    }
    }
    return QStringLiteral("SELECT zskid, bookname, isbn FROM zsk WHERE %1 ORDER BY zskid").arg(condition);
}

bool TitleFinder::find(By by, const QString &text, QList<FoundTitle> *found)
{
    m_error.clear();
    found->clear();
    const QVariant value = by == By::Isbn
                               ? QVariant(text)
                               : QVariant(QStringLiteral("%") + Dialect::likeEscaped(text, true) + QStringLiteral("%"));
    QSqlQuery q;
    if (!m_conn.exec(statement(m_conn.dialect(), by), {value}, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next())
        *found << FoundTitle{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return true;
}

} // namespace korvel
