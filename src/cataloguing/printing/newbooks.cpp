#include "cataloguing/printing/newbooks.h"
#include "common/copystates.h"
#include "common/database.h"
#include "common/dialect.h"

#include <QSqlQuery>

namespace korvel {

Report NewBookBulletin::printNewBook(const QString &ownerName)
{
    Report r;
    r.title = QStringLiteral("新书通报");
    r.paper = Paper::a4();
    r.pageHeader.setHeight(0);
    ReportGroup &g = r.addGroup(QStringLiteral("grp"));
    g.header.setHeight(1275)
        .label(ownerName + QStringLiteral("图书馆新书目录"), 0, 0, 10443, 420, Qt::AlignCenter)
        .font(ReportFont().size(15).setBold())
        .label(QStringLiteral("文献类型："), 0, 500, 1200)
        .field(QStringLiteral("fenlei"), 1200, 500, 4469)
        .line(0, 860, 10443);
    const struct { const char16_t *heading; const char *field; int left, width; } columns[] = {
        {u"索书号", "ssh", 0, 1767},          {u"正题名", "bookname", 1767, 3954},
        {u"责任说明", "author", 5721, 2000},  {u"出版者", "publisher", 7767, 2100},
        {u"出版日期", "pubdate", 9867, 1000},
    };
    r.detail.setHeight(260);
    for (const auto &c : columns) {
        g.header.label(QString::fromUtf16(c.heading), c.left, 1000, c.width);
        r.detail.field(QString::fromLatin1(c.field), c.left, 10, c.width);
    }
    g.header.line(0, 1250, 10443);
    // The count is of the copies listed, a title once per copy.
    g.footer.setHeight(265)
        .line(0, 0, 10443)
        .label(QStringLiteral("本类合计："), 50, 15, 1055)
        .field(QStringLiteral("titles"), 1105, 15, 800, 240, QString(), Qt::AlignRight | Qt::AlignVCenter)
        .label(QStringLiteral("种图书"), 1905, 15, 1000);
    r.pageFooter.setHeight(240)
        .label(QStringLiteral("%p/%P"), 4623, 0, 1395, 240, Qt::AlignCenter)
        .label(QStringLiteral("%D"), 8013, 0, 2400);
    return r;
}

ReportData NewBookBulletin::reportData(const QList<Group> &groups)
{
    ReportData data({QStringLiteral("grp"), QStringLiteral("fenlei"), QStringLiteral("titles"), QStringLiteral("ssh"),
                     QStringLiteral("bookname"), QStringLiteral("author"), QStringLiteral("publisher"),
                     QStringLiteral("pubdate")});
    for (int i = 0; i < groups.size(); ++i) {
        const Group &g = groups[i];
        const int copies = g.copyCount();
        for (const Row &r : g.rows)
            data.addRow({i, g.fenlei, copies, r.ssh, r.bookname, r.author, r.publisher, r.pubdate});
    }
    return data;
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
                       "JOIN ztfdl b ON UPPER(CASE WHEN SUBSTR(a.classcode, 2, 1) BETWEEN '0' AND '9' "
                       "OR SUBSTR(a.classcode, 2, 1) IN ('+', '-', '.', ',') THEN %2 ELSE %3 END) "
                       "= UPPER(b.leibie) JOIN sck c ON a.zskid = c.zskid "
                       "WHERE %4 AND a.catatime >= ? AND a.catatime < ?")
            .arg(number, d.left(QStringLiteral("a.classcode"), 1), d.left(QStringLiteral("a.classcode"), 2),
                 copystate::heldCondition(QStringLiteral("c.bookstatus")));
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
