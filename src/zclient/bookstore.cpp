#include "zclient/bookstore.h"

#include "common/database.h"
#include "zclient/localstore.h"

#include <QSqlQuery>

namespace korvel::zclient {

namespace {

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A "contains" pattern of a typed value: "%" and "_" match themselves.
QString containsPattern(const QString &value)
{
    return QLatin1Char('%') + Dialect::likeEscaped(value, false) + QLatin1Char('%');
}

} // namespace

StoreCondition madeQueryCondition(const QStringList &fields, const QStringList &connectors)
{
    StoreCondition c;
    const QString columns[] = {QStringLiteral("bookname"), QStringLiteral("isbn"), QStringLiteral("author"),
                               QStringLiteral("publisher")};
    for (int i = 0; i < 4; ++i) {
        const QString v = SqlQuote(fields.value(i));
        if (v.isEmpty())
            continue;
        QString term;
        QString sql;
        QVariant value;
        if (i == 1) {
            term = c.text.isEmpty() ? QStringLiteral(" isbn ='") + v + QStringLiteral("' ")
                                    : QStringLiteral(" isbn = '") + v + QStringLiteral("' ");
            sql = QStringLiteral(" isbn = ? COLLATE NOCASE ");
            value = fields.value(i).trimmed();
        } else {
            term = QLatin1Char(' ') + columns[i] + QStringLiteral(" like '%") + v + QStringLiteral("%' ");
            sql = QLatin1Char(' ') + columns[i] + QStringLiteral(" LIKE ? ESCAPE '!' ");
            value = containsPattern(fields.value(i).trimmed());
        }
        if (c.text.isEmpty()) {
            c.text = term;
            c.sql = sql;
        } else {
            const QString joiner = connectors.value(i - 1).left(3);
            const QString sqlJoiner = joiner.trimmed().compare(QLatin1String("Or"), Qt::CaseInsensitive) == 0
                                          ? QStringLiteral("OR")
                                          : QStringLiteral("AND");
            c.text = QStringLiteral(" (") + c.text + QStringLiteral(") ") + joiner + term;
            c.sql = QStringLiteral(" (") + c.sql + QStringLiteral(") ") + sqlJoiner + sql;
        }
        c.values << value;
    }
    return c;
}

bool BookStore::insert(const BookRow &row)
{
    m_error.clear();
    if (!m_conn.exec(QStringLiteral("INSERT INTO book (bookname, author, ISBN, publisher, marc) VALUES (?, ?, ?, ?, ?)"),
                     {row.bookname, row.author, row.isbn, row.publisher, row.marc})) {
        m_error = m_conn.errorText();
        return false;
    }
    return true;
}

bool BookStore::select(const StoreCondition &condition, QList<BookRow> *rows)
{
    m_error.clear();
    rows->clear();
    QString sql = QStringLiteral("SELECT bookname, ISBN, author, publisher, marc FROM book");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE") + condition.sql;
    QSqlQuery q;
    if (!m_conn.exec(sql, condition.values, &q)) {
        m_error = m_conn.errorText();
        return false;
    }
    while (q.next())
        *rows << BookRow{text(q.value(0)), text(q.value(2)), text(q.value(1)), text(q.value(3)), text(q.value(4))};
    return true;
}

bool BookStore::clear()
{
    m_error.clear();
    if (!m_conn.exec(QStringLiteral("DELETE FROM book"))) {
        m_error = m_conn.errorText();
        return false;
    }
    return true;
}

} // namespace korvel::zclient
