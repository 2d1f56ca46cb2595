#include "acquisitions/duplicatecheck.h"
#include "acquisitions/orderentry.h"
#include "common/database.h"
#include "common/dialect.h"
#include "common/money.h"

#include <QSqlQuery>

namespace korvel::acquisitions {

QStringList DuplicateCheck::headers()
{
    return {QStringLiteral("IDs"),  QStringLiteral("状态"),       QStringLiteral("书   名"), QStringLiteral("出 版 者"),
            QStringLiteral("ISBN"), QStringLiteral("版本、版次"), QStringLiteral("册 数")};
}

QString DuplicateCheck::searchSql(const Dialect &dialect, bool byIsbn)
{
    auto condition = [&dialect, byIsbn](const QString &table) {
        return byIsbn ? QStringLiteral(" WHERE UPPER(%1.isbn) = ?").arg(table)
                      : QStringLiteral(" WHERE ") + dialect.ilikeEscaped(table + QStringLiteral(".bookname"),
                                                                         QStringLiteral("?"));
    };
    const QString columns = QStringLiteral("bookname AS \"书   名\", publisher AS \"出 版 者\", isbn AS \"ISBN\", "
                                           "edition AS \"版本、版次\", ");
    return QStringLiteral("SELECT zskid AS \"IDs\", '已编目' AS \"状态\", ") + columns
           + QStringLiteral("bookcount AS \"册 数\" FROM zsk") + condition(QStringLiteral("zsk"))
           + QStringLiteral(" UNION SELECT cgkid, fieldsname, ") + columns
           + QStringLiteral("bookcount FROM cgk LEFT JOIN cgkStatus ON fieldsstatus = status")
           + condition(QStringLiteral("cgk")) + QStringLiteral(" AND (status = 0 OR status = 1)")
           + QStringLiteral(" UNION SELECT zskid, '套录库', ") + columns
           + QStringLiteral("NULL FROM taoluTable") + condition(QStringLiteral("taoluTable"))
           + QStringLiteral(" ORDER BY 2");
}

QVariantList DuplicateCheck::searchValues(const QString &text, bool byIsbn)
{
    const QString value = byIsbn ? text.toUpper()
                                 : QStringLiteral("%") + Dialect::likeEscaped(text, false) + QStringLiteral("%");
    return {value, value, value};
}

std::optional<QList<QStringList>> DuplicateCheck::search(const QString &text, bool byIsbn)
{
    QSqlQuery q;
    if (!m_conn.exec(searchSql(m_conn.dialect(), byIsbn), searchValues(text, byIsbn), &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<QStringList> rows;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < 7; ++c)
            row << (q.value(c).isNull() ? QString() : q.value(c).toString());
        rows << row;
    }
    return rows;
}

std::optional<QStringList> DuplicateCheck::copyFoundRecord(const QString &status, const QString &id)
{
    // Columns and the boxes they fill.
    static const int titleBoxes[] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const QString titleColumns = QStringLiteral("bookname, author, isbn, publisher, pubplace, pubdate, edition, pages, "
                                                "measure, classcode, docclass");
    bool ok = false;
    const qint64 key = id.toLongLong(&ok);
    QString sql;
    bool isOrder = false;
    if (status == catalogued()) {
        sql = QStringLiteral("SELECT %1 FROM zsk WHERE zskid = ?").arg(titleColumns);
    } else if (status == inStore()) {
        sql = QStringLiteral("SELECT %1 FROM taoluTable WHERE zskid = ?").arg(titleColumns);
    } else if (status == QStringLiteral("预定中") || status == QStringLiteral("已验收")) {
        QStringList columns = orderColumns().mid(0, 16);
        columns[kPriceBox] = m_conn.dialect().fen(QStringLiteral("price"));
        sql = QStringLiteral("SELECT %1 FROM cgk WHERE cgkid = ?").arg(columns.join(QStringLiteral(", ")));
        isOrder = true;
    }
    if (sql.isEmpty() || !ok)
        return QStringList();
    QSqlQuery q;
    if (!m_conn.exec(sql, {key}, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    if (!q.next())
        return QStringList();
    QStringList boxes(kOrderBoxes + 1);
    if (isOrder) {
        for (int box = 0; box < 16; ++box) {
            const QVariant v = q.value(box);
            if (!v.isNull())
                boxes[box] = box == kPriceBox ? Money::fromFenVariant(v).value_or(Money()).toString() : v.toString();
        }
    } else {
        for (int i = 0; i < 11; ++i)
            if (!q.value(i).isNull())
                boxes[titleBoxes[i]] = q.value(i).toString();
    }
    return boxes;
}

} // namespace korvel::acquisitions
