#include "cataloguing/holdings/cataloguebrowser.h"
#include "common/copystates.h"
#include "common/database.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace korvel {

namespace {

// Titles left-joined with their held copies: a title without one stays.
const QString kJoin = QStringLiteral(" FROM zsk LEFT JOIN sck ON zsk.zskid = sck.zskid AND ")
    + copystate::heldCondition(QStringLiteral("sck.bookstatus"));
// Every field the dialog offers is a grouping column, so the sort list may
// name any of them.
const QString kGroup = QStringLiteral(" GROUP BY zsk.zskid, zsk.bookname, zsk.author, zsk.isbn, zsk.classcode, "
                                      "zsk.zch, sck.price, zsk.lagclass, zsk.edition, zsk.publisher, zsk.pubplace, "
                                      "zsk.pubdate, zsk.cataman, zsk.catatime");

QString tail(const QString &where, const QString &group, const QString &orderby)
{
    QString sql = kJoin;
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE (%1)").arg(where);
    sql += group;
    if (!orderby.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderby;
    return sql;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QVariant moneyValue(const QVariant &fen)
{
    const auto m = Money::fromFenVariant(fen);
    return m ? QVariant::fromValue(*m) : QVariant();
}

} // namespace

QString CatalogueBrowser::fields()
{
    return QStringLiteral("zsk.zskid,zsk.ISBN,zsk.classcode,zsk.zch,zsk.bookname,zsk.author,zsk.lagclass,zsk.edition,"
                          "zsk.publisher,zsk.pubplace,zsk.pubdate,zsk.cataman,zsk.catatime");
}

QString CatalogueBrowser::captions()
{
    return QStringLiteral("控制号,ISBN,分类号,种次号,书名,著者,语种,版本,出版社,出版地,出版日期,编目人,编目日期");
}

QString CatalogueBrowser::types()
{
    return QStringLiteral("数字,字符,字符,数字,字符,字符,字符,字符,字符,字符,字符,字符,日期");
}

QString CatalogueBrowser::listStatement(const Dialect &dialect, const QString &where, const QString &orderby)
{
    const QString price = dialect.fen(QStringLiteral("sck.price"));
    return QStringLiteral("SELECT zsk.zskid, zsk.bookname, zsk.author, zsk.isbn, zsk.classcode, zsk.zch, "
                          "COUNT(sck.sckid), %1, %1 * COUNT(sck.sckid)")
               .arg(price)
        + tail(where, kGroup, orderby);
}

QString CatalogueBrowser::printStatement(const Dialect &dialect, const QString &where, const QString &orderby)
{
    const QString price = dialect.fen(QStringLiteral("sck.price"));
    return QStringLiteral("SELECT zsk.zskid AS zskid, zsk.bookname AS bookname, COALESCE(zsk.classcode, '') || '/' || "
                          "CAST(zsk.zch AS VARCHAR(12)) || COALESCE(zsk.fzqfh, '') AS ssh, COUNT(sck.sckid) AS "
                          "bookcount1, %1 AS price, %1 * COUNT(sck.sckid) AS amount")
               .arg(price)
        + tail(where, kGroup + QStringLiteral(", zsk.fzqfh"), orderby);
}

bool CatalogueBrowser::query(Connection &conn, const SqlWhere &where, const QString &orderby, BrowserResult *result,
                             QString *error)
{
    QSqlQuery q;
    if (!conn.execStreamed(listStatement(conn.dialect(), where.text, orderby), where.values, &q)) {
        setError(error, conn.errorText());
        return false;
    }
    // The totals from the rows themselves: a title counts once however
    // many prices split it.
    BrowserResult out;
    QSet<int> titles;
    while (q.next()) {
        BrowserRow row;
        row.zskid = q.value(0).toInt();
        row.bookname = q.value(1).toString();
        row.author = q.value(2).toString();
        row.isbn = q.value(3).toString();
        row.classcode = q.value(4).toString();
        row.zch = q.value(5).toString();
        row.copies = q.value(6).toLongLong();
        row.price = Money::fromFenVariant(q.value(7));
        row.amount = Money::fromFenVariant(q.value(8));
        titles.insert(row.zskid);
        out.copies += row.copies;
        if (row.amount)
            out.money += *row.amount;
        out.rows.push_back(std::move(row));
    }
    if (q.lastError().isValid()) {
        setError(error, q.lastError().text());
        return false;
    }
    out.titles = titles.size();
    if (!out.rows.empty())
        out.printSql = {printStatement(conn.dialect(), where.text, orderby), where.values};
    *result = std::move(out);
    return true;
}

bool CatalogueBrowser::reportData(Connection &conn, const BoundSql &printSql, ReportData *data, QString *error)
{
    QSqlQuery q;
    if (!conn.execStreamed(printSql.sql, printSql.values, &q)) {
        setError(error, conn.errorText());
        return false;
    }
    ReportData out({QStringLiteral("zskid"), QStringLiteral("bookname"), QStringLiteral("ssh"),
                    QStringLiteral("bookcount1"), QStringLiteral("price"), QStringLiteral("amount")});
    while (q.next())
        out.addRow({q.value(0).toInt(), q.value(1), q.value(2), q.value(3).toLongLong(), moneyValue(q.value(4)),
                    moneyValue(q.value(5))});
    if (q.lastError().isValid()) {
        setError(error, q.lastError().text());
        return false;
    }
    *data = std::move(out);
    return true;
}

Report CatalogueBrowser::report(const QString &ownerName)
{
    Report r;
    r.title = QStringLiteral("编目统计表");
    r.paper = Paper::a4();
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

    r.reportHeader.setHeight(0);
    r.pageHeader.setHeight(1290);
    r.pageHeader.label(ownerName + QStringLiteral("编目统计表"), 45, 0, 9345, 420, centre)
        .font(ReportFont().size(15).setBold());
    struct Col { const char16_t *caption; const char *field; int left; int width; const char *format; };
    const Col cols[] = {
        {u"控制号", "zskid", 75, 1200, ""},   {u"正题名", "bookname", 1300, 3000, ""},
        {u"索书号", "ssh", 4300, 2000, ""},   {u"册 数", "bookcount1", 6280, 800, "0"},
        {u"单价", "price", 7170, 950, "0.00"}, {u"总计", "amount", 8150, 1250, "0.00"},
    };
    for (const Col &c : cols)
        r.pageHeader.label(QString::fromUtf16(c.caption), c.left, 915, c.width, 240, centre);
    for (int i = 0; i < 3; ++i)
        r.pageHeader.line(45, 1200 + i * 20, 9345, 0, 10);

    r.detail.setHeight(270);
    for (const Col &c : cols) {
        const bool number = *c.format != 0;
        r.detail.field(QString::fromLatin1(c.field), c.left, 15, c.width, 240, QString::fromLatin1(c.format),
                       number ? right : Qt::AlignLeft | Qt::AlignVCenter);
    }

    r.pageFooter.setHeight(420);
    for (int i = 0; i < 3; ++i)
        r.pageFooter.line(45, 30 + i * 20, 9345, 0, 10);
    r.pageFooter.label(QStringLiteral("%D"), 75, 150, 2300);
    r.pageFooter.label(QStringLiteral("%p/%P"), 7890, 150, 1500, 240, right);

    r.reportFooter.setHeight(375);
    for (int i = 0; i < 3; ++i)
        r.reportFooter.line(45, i * 20, 9345, 0, 10);
    r.reportFooter.label(QStringLiteral("合计："), 75, 105, 1200);
    r.reportFooter.count(1300, 105, 3000);
    r.reportFooter.last().alignment = Qt::AlignLeft | Qt::AlignVCenter;
    r.reportFooter.sum(QStringLiteral("bookcount1"), 6280, 105, 800, 240, QStringLiteral("0"));
    r.reportFooter.sum(QStringLiteral("amount"), 8150, 105, 1250, 240, QStringLiteral("0.00"));
    return r;
}

ExcelExport CatalogueBrowser::excelLayout()
{
    ExcelExport e;
    e.title = QStringLiteral("编目统计表");
    e.columns = {{QStringLiteral("正题名"), 40}, {QStringLiteral("索书号"), 20}, {QStringLiteral("册数"), 15},
                 {QStringLiteral("单价"), 25}, {QStringLiteral("总计"), 20}};
    e.headerAlignment = Qt::AlignHCenter | Qt::AlignBottom;
    return e;
}

ListRowSource CatalogueBrowser::excelRows(const QString &connectionString, const BoundSql &printSql)
{
    // zskid is not exported; price and amount are amounts.
    return ListRowSource(connectionString, printSql, {1, 2, 3, 4, 5}, {4, 5});
}

} // namespace korvel
