#include "cataloguing/printing/newbooks.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QSet>
#include <QSqlQuery>

namespace korvel {

int NewBookBulletin::Group::titleCount() const
{
    QSet<qint64> ids;
    for (const Row &r : rows)
        ids.insert(r.zskid);
    return int(ids.size());
}

QString NewBookBulletin::checkBarcodes(const QString &first, const QString &last)
{
    const QString a = first.trimmed(), b = last.trimmed();
    if (a.isEmpty() || b.isEmpty())
        return QStringLiteral("条码区间没有填写完整！请重新输入！");
    if (a.size() != b.size())
        return QStringLiteral("条码长度应该相同！请重新输入！");
    return {};
}

std::optional<QList<NewBookBulletin::Group>> NewBookBulletin::query(Connection &conn, const Criteria &k, QString *error)
{
    const Dialect &d = conn.dialect();
    const QString number = k.callNoByAuthor ? QStringLiteral("COALESCE(a.authorcode, '')")
                                            : QStringLiteral("COALESCE(CAST(a.zch AS VARCHAR(20)), '')");
    QString sql =
        QStringLiteral("SELECT b.mingcheng, COALESCE(a.classcode, '') || '/' || %1 || COALESCE(a.fzqfh, '') AS ssh, "
                       "a.bookname, a.author, a.publisher, a.pubdate, a.zskid, b.leibie FROM zsk a "
                       "JOIN ztfdl b ON (CASE WHEN SUBSTR(a.classcode, 2, 1) BETWEEN '0' AND '9' THEN %2 ELSE %3 END) "
                       "= b.leibie JOIN sck c ON a.zskid = c.zskid "
                       "WHERE c.bookstatus <> '丢失' AND c.bookstatus <> '注销' AND a.catatime >= ? AND a.catatime < ?")
            .arg(number, d.left(QStringLiteral("a.classcode"), 1), d.left(QStringLiteral("a.classcode"), 2));
    QVariantList values{d.dateParam(k.from), d.dateParam(k.to.addDays(1))};
    if (k.byBarcode) {
        sql += QStringLiteral(" AND c.barcode BETWEEN ? AND ?");
        values << k.firstBarcode.trimmed() << k.lastBarcode.trimmed();
    }
    sql += QStringLiteral(" ORDER BY b.leibie, ssh, c.barcode");
    QSqlQuery q;
    if (!conn.execStreamed(sql, values, &q)) {
        if (error)
            *error = conn.errorText();
        return std::nullopt;
    }
    QList<Group> groups;
    QString leibie;
    while (q.next()) {
        if (groups.isEmpty() || q.value(7).toString() != leibie) {
            leibie = q.value(7).toString();
            groups.append({q.value(0).toString(), {}});
        }
        groups.last().rows.append({q.value(6).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    }
    return groups;
}

} // namespace korvel
