#include "circulation/reservations/titlelookup.h"

#include "common/database.h"
#include "common/copystates.h"

#include <QSqlQuery>

namespace korvel::circulation {

namespace {

QString fullSelect()
{
    return QStringLiteral("SELECT zskid, %1 AS shh, bookname, isbn, author, edition, pubplace, publisher, pages, "
                          "books, docclass, lagclass FROM zsk")
        .arg(TitleLookup::callNumber(QString(), false));
}

} // namespace

QString TitleLookup::callNumber(const QString &alias, bool withMark)
{
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString s = QStringLiteral("%1classcode || '/' || CAST(%1zch AS TEXT)").arg(p);
    if (withMark)
        s += QStringLiteral(" || COALESCE(%1fzqfh, '')").arg(p);
    return s;
}

const QString &TitleLookup::queryFields()
{
    static const QString s = QStringLiteral(
        "ISBN,classcode,zch,bookname,author,lagclass,edition,publisher,pubplace,pubdate,cataman,catatime");
    return s;
}

const QString &TitleLookup::queryCaptions()
{
    static const QString s =
        QStringLiteral("ISBN,分类号,种次号,书名,著者,语种,版本,出版社,出版地,出版日期,编目人,编目日期");
    return s;
}

const QString &TitleLookup::queryTypes()
{
    static const QString s =
        QStringLiteral("字符,字符,数字,字符,字符,字符,字符,字符,字符,字符,字符,日期");
    return s;
}

bool TitleLookup::read(const QString &sql, const QVariantList &values, int columns, QList<QStringList> *rows)
{
    rows->clear();
    QSqlQuery q;
    if (!m_conn.exec(sql, values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << (q.value(i).isNull() ? QString() : q.value(i).toString());
        rows->append(row);
    }
    return true;
}

bool TitleLookup::searchTitles(const QString &text, TitleLayout layout, QList<QStringList> *rows)
{
    const bool isShort = layout == TitleLayout::Short;
    QString sql = isShort ? QStringLiteral("SELECT zskid, %1 AS shh, bookname, isbn FROM zsk")
                                .arg(callNumber(QString(), true))
                          : fullSelect();
    QVariantList values;
    if (!text.isEmpty()) {
        const Dialect &d = m_conn.dialect();
        const QString typed = Dialect::likeEscaped(text, true);
        sql += QStringLiteral(" WHERE (%1) OR (%2)")
                   .arg(d.ilikeEscaped(QStringLiteral("bookname"), QStringLiteral("?")),
                        d.ilikeEscaped(callNumber(QString(), isShort), QStringLiteral("?")));
        values << QStringLiteral("%") + typed + QStringLiteral("%") << typed + QStringLiteral("%");
    }
    sql += QStringLiteral(" ORDER BY zskid");
    return read(sql, values, isShort ? 4 : 12, rows);
}

bool TitleLookup::loadData(const SqlWhere &where, const QString &orderby, QList<QStringList> *rows)
{
    QString sql = fullSelect();
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.text;
    if (!orderby.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderby;
    return read(sql, where.values, 12, rows);
}

bool TitleLookup::loadCopies(qint64 titleId, QList<QStringList> *rows)
{
    return read(QStringLiteral("SELECT zskid, barcode, bookplace, bookstatus FROM sck "
                               "WHERE bookstatus <> ? AND bookstatus <> ? AND zskid = ? ORDER BY sckid"),
                {copystate::kLost, copystate::kWrittenOff, titleId}, 4, rows);
}

} // namespace korvel::circulation
