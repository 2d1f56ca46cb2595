#include "cataloguing/printing/cardsearch.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QSqlQuery>

namespace korvel {

QString CardSearch::fields(bool byAuthor)
{
    return QStringLiteral("ISBN,classcode,%1,bookname,author,lagclass,edition,publisher,pubplace,pubdate,cataman,catatime")
        .arg(byAuthor ? QStringLiteral("authorcode") : QStringLiteral("zch"));
}

QString CardSearch::captions(bool byAuthor)
{
    return QStringLiteral("ISBN,分类号,%1,书名,著者,语种,版本,出版社,出版地,出版日期,编目人,编目日期")
        .arg(byAuthor ? QStringLiteral("著者号") : QStringLiteral("种次号"));
}

QString CardSearch::types(bool byAuthor)
{
    return QStringLiteral("字符,字符,%1,字符,字符,字符,字符,字符,字符,字符,字符,日期")
        .arg(byAuthor ? QStringLiteral("字符") : QStringLiteral("数字"));
}

QString CardSearch::listStatement(const Connection &conn, const QString &where, const QString &orderby, bool byAuthor)
{
    const QString number = byAuthor ? QStringLiteral("COALESCE(authorcode, '')")
                                    : QStringLiteral("COALESCE(CAST(zch AS VARCHAR(20)), '')");
    QString sql = QStringLiteral("SELECT zskid, COALESCE(classcode, '') || '/' || %1 AS shh, bookname, isbn, %2, cataman "
                                 "FROM zsk")
                      .arg(number, conn.dialect().dateSlashed(QStringLiteral("catatime")));
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE (%1)").arg(where);
    if (!orderby.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderby;
    return sql;
}

bool CardSearch::list(Connection &conn, const SqlWhere &where, const QString &orderby, bool byAuthor, QList<Row> *rows,
                      QString *error)
{
    rows->clear();
    QSqlQuery q;
    if (!conn.execStreamed(listStatement(conn, where.text, orderby, byAuthor), where.values, &q)) {
        if (error)
            *error = conn.errorText();
        return false;
    }
    while (q.next())
        rows->append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString(), q.value(5).toString()});
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        rows->clear();
        return false;
    }
    return true;
}

} // namespace korvel
