#include "acquisitions/orderbrowse.h"
#include "common/database.h"
#include "common/money.h"

#include <QSqlQuery>

namespace korvel::acquisitions {

QStringList OrderBrowse::headers()
{
    return QStringLiteral("cgkID|状态|预定日期|书   名|著 者|预定价格|预定册数|采购来源|采购方式|采 购 员|出 版 地|"
                          "出 版 者|出版日期|ISBN|预分类|卷次版本|开本|页码|征 订 号|文献类型|语种")
        .split(QLatin1Char('|'));
}

std::optional<QList<QStringList>> OrderBrowse::list(const SqlWhere &where, const QString &orderBy)
{
    m_error.clear();
    const Dialect &d = m_conn.dialect();
    constexpr int kPrice = 5;
    const QString sql = QStringLiteral("SELECT cgkid, fieldsname, %1, bookname, author, %2, bookcount, bookfrom, "
                                       "cgff, cgname, pubplace, publisher, pubdate, isbn, classcode, edition, "
                                       "measure, pages, zdcode, docclass, lagclass "
                                       "FROM cgk LEFT JOIN cgkStatus ON fieldsstatus = status")
                            .arg(d.dateSlashed(QStringLiteral("yddate")), d.fen(QStringLiteral("price")))
        + where.text + orderBy;
    QSqlQuery q;
    if (!m_conn.execStreamed(sql, where.values, &q)) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QList<QStringList> rows;
    constexpr int kColumns = 21;
    while (q.next()) {
        QStringList cells;
        cells.reserve(kColumns);
        for (int c = 0; c < kColumns; ++c) {
            const QVariant v = q.value(c);
            if (v.isNull())
                cells << QString();
            else if (c == kPrice)
                cells << Money::fromFen(v.toLongLong()).toString();
            else
                cells << v.toString();
        }
        rows << cells;
    }
    return rows;
}

std::optional<DeletedRows> OrderBrowse::deleteOrders(const QList<qint64> &ids)
{
    m_error.clear();
    QVariantList keys;
    for (qint64 id : ids)
        keys << id;
    return deleteRows(m_conn, {QStringLiteral("cgk"), QStringLiteral("cgkid"), {}, {}, {}}, keys, &m_error);
}

} // namespace korvel::acquisitions
