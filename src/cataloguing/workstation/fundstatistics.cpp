#include "cataloguing/workstation/fundstatistics.h"
#include "common/copystates.h"
#include "common/database.h"
#include "common/money.h"

#include <QSqlError>
#include <algorithm>
#include <QSqlQuery>

namespace korvel {

namespace {

// The call number (ssh): class, "/", book number, distinguishing mark.
QString callNumber()
{
    return QStringLiteral(
        "COALESCE(zsk.classcode, '') || '/' || CAST(zsk.zch AS VARCHAR(12)) || COALESCE(zsk.fzqfh, '')");
}

} // namespace

QString FundStatistics::fields()
{
    return QStringLiteral("zsk.ISBN,zsk.classcode,zsk.zch,zsk.bookname,zsk.author,zsk.lagclass,zsk.edition,"
                          "zsk.publisher,zsk.pubplace,zsk.pubdate,zsk.cataman,zsk.catatime");
}

QString FundStatistics::captions()
{
    return QStringLiteral("ISBN,分类号,种次号,书名,著者,语种,版本,出版社,出版地,出版日期,编目人,编目日期");
}

QString FundStatistics::types()
{
    return QStringLiteral("字符,字符,数字,字符,字符,字符,字符,字符,字符,字符,字符,日期");
}

QString FundStatistics::statement(const Dialect &dialect, const QString &where, const QString &orderby)
{
    // One row per title and price, with the count of its copies in stock:
    // the titles (those the condition, on zsk's fields only, picks through
    // their indexes), each joined with its copies read from the index on sck
    // (zskid, price, bookstatus) alone, in the index's order. So the whole
    // catalogue in the order of title and price comes grouped and sorted as
    // it is read. The copies are named sck, so a condition or an order on
    // sck.price reads as before; every field the dialog offers comes from
    // zsk, whose key zskid fixes them all. Amounts in whole fen: the product
    // is a 64-bit integer on both backends.
    const QString price = dialect.fen(QStringLiteral("sck.price"));
    QString sql = QStringLiteral(
                      "SELECT zsk.zskid, zsk.isbn, zsk.bookname, %2 AS ssh, COUNT(*) AS bookcount1, %1 AS price, "
                      "%1 * COUNT(*) AS amount, zsk.catatime "
                      "FROM zsk JOIN sck ON sck.zskid = zsk.zskid AND %3")
                      .arg(price, callNumber(), copystate::heldCondition(QStringLiteral("sck.bookstatus")));
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE (%1)").arg(where);
    sql += QStringLiteral(" GROUP BY zsk.zskid, sck.price");
    // Rows that the chosen order leaves equal keep the order of title and
    // price (named once: a term given twice makes SQLite sort again).
    QStringList order;
    for (const QString &term : orderby.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!term.trimmed().isEmpty())
            order << term.trimmed();
    for (const QString &tie : {QStringLiteral("zsk.zskid"), QStringLiteral("sck.price")}) {
        const bool named = std::any_of(order.cbegin(), order.cend(), [&](const QString &term) {
            return term.compare(tie, Qt::CaseInsensitive) == 0
                || term.compare(tie + QStringLiteral(" ASC"), Qt::CaseInsensitive) == 0;
        });
        if (!named)
            order << tie;
    }
    return sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

bool FundStatistics::run(Connection &conn, const SqlWhere &where, const QString &orderby, ReportData *data,
                         QString *error)
{
    // Streamed: the rows are held once, in the report data.
    QSqlQuery q;
    if (!conn.execStreamed(statement(conn.dialect(), where.text, orderby), where.values, &q)) {
        if (error)
            *error = conn.errorText();
        return false;
    }
    ReportData out({QStringLiteral("zskid"), QStringLiteral("isbn"), QStringLiteral("bookname"),
                    QStringLiteral("ssh"), QStringLiteral("bookcount1"), QStringLiteral("price"),
                    QStringLiteral("amount"), QStringLiteral("catatime")});
    while (q.next()) {
        const QDate catatime = toDate(q.value(7));
        const auto price = Money::fromFenVariant(q.value(5));
        const auto amount = Money::fromFenVariant(q.value(6));
        out.addRow({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toLongLong(), price ? QVariant::fromValue(*price) : QVariant(),
                    amount ? QVariant::fromValue(*amount) : QVariant(),
                    catatime.isValid() ? QVariant(catatime) : QVariant()});
    }
    // A streamed result reports a failure met after its first rows here.
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    *data = std::move(out);
    return true;
}

Report FundStatistics::report(const QString &ownerName)
{
    Report r;
    r.title = QStringLiteral("资金统计");
    r.paper = Paper::a4();
    r.usePrinterPaper = true;

    struct Col { const char *header; const char *field; int width; const char *format; Qt::Alignment align; };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Col cols[] = {
        {"ISBN", "isbn", 1600, "", left},
        {"书    名", "bookname", 2200, "", left},
        {"索书号", "ssh", 1800, "", left},
        {"册数", "bookcount1", 600, "0", right},
        {"单价", "price", 750, "0.00", right},
        {"总计", "amount", 1050, "0.00", right},
        {"入库日期", "catatime", 1180, "yyyy-MM-dd", centre},
    };
    int total = 0;
    for (const Col &c : cols)
        total += c.width;

    // Page header: the title, the column headers and three thin rules.
    r.pageHeader.setHeight(1020);
    r.pageHeader.label(ownerName + QStringLiteral("资金统计一览表"), 0, 0, 9345, 420, Qt::AlignCenter)
        .font(ReportFont().size(16).setBold());
    int x = 0;
    for (const Col &c : cols) {
        r.pageHeader.label(QString::fromUtf8(c.header), x, 600, c.width, 240, Qt::AlignCenter);
        x += c.width;
    }
    for (int i = 0; i < 3; ++i)
        r.pageHeader.line(0, 900 + i * 40, total, 0, 10);

    r.detail.setHeight(280);
    x = 0;
    for (const Col &c : cols) {
        r.detail.field(QString::fromLatin1(c.field), x, 20, c.width, 240, QString::fromLatin1(c.format), c.align);
        x += c.width;
    }

    r.pageFooter.setHeight(420);
    for (int i = 0; i < 3; ++i)
        r.pageFooter.line(0, i * 40, total, 0, 10);
    r.pageFooter.label(QStringLiteral("%D"), 0, 150, 3000);
    r.pageFooter.label(QStringLiteral("%p/%P"), total - 1500, 150, 1500, 240, right);

    // Report footer: rules, "合计：" with the number of rows, the sums.
    r.reportFooter.setHeight(420);
    for (int i = 0; i < 3; ++i)
        r.reportFooter.line(0, i * 40, total, 0, 10);
    r.reportFooter.label(QStringLiteral("合计："), 0, 150, 800);
    r.reportFooter.count(800, 150, 800);
    r.reportFooter.last().alignment = left;
    const int countLeft = 1600 + 2200 + 1800;
    r.reportFooter.sum(QStringLiteral("bookcount1"), countLeft, 150, 600, 240, QStringLiteral("0"));
    const int amountLeft = countLeft + 600 + 750;
    r.reportFooter.sum(QStringLiteral("amount"), amountLeft, 150, 1050, 240, QStringLiteral("0.00"));
    return r;
}

} // namespace korvel
