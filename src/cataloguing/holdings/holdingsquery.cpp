#include "cataloguing/holdings/holdingsquery.h"
#include "cataloguing/workstation/titlecatalogue.h"
#include "common/copystates.h"
#include "common/database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace korvel {

namespace {

// The listed copies: the condition stands in the join, so a title whose
// copies are all lost or written off still takes part, without a copy.
const QString kListedCopies = copystate::heldCondition(QStringLiteral("sck.bookstatus"));
// The listed copies with their titles: what the copy list, its totals and
// the change of location read.
const QString kListedCopiesFrom = QStringLiteral(" FROM zsk JOIN sck ON zsk.zskid = sck.zskid AND ") + kListedCopies;

QString whereClause(const QString &where)
{
    return where.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE (%1)").arg(where);
}

QString orderClause(const QString &orderby)
{
    return orderby.trimmed().isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderby;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

ListRowSource::ListRowSource(const QString &connectionString, const BoundSql &statement, QList<int> columns,
                             QList<int> fenColumns)
    : SqlRowSource(connectionString, statement.sql, statement.values), m_columns(std::move(columns)),
      m_fen(std::move(fenColumns))
{
}

bool ListRowSource::next(QVariantList *row)
{
    if (!SqlRowSource::next(&m_raw))
        return false;
    for (int c : std::as_const(m_fen)) {
        // An amount goes to the sheet as the number it is; no amount, no value.
        const auto m = Money::fromFenVariant(m_raw.value(c));
        m_raw[c] = m ? QVariant(m->toDouble()) : QVariant();
    }
    row->clear();
    for (int c : std::as_const(m_columns))
        row->append(m_raw.value(c));
    return true;
}

QString HoldingsList::fields()
{
    return QStringLiteral("sck.barcode,sck.rollcode,sck.price,sck.bookplace,zsk.ISBN,zsk.classcode,zsk.zch,"
                          "zsk.bookname,zsk.author,zsk.lagclass,zsk.edition,zsk.publisher,zsk.pubplace,zsk.pubdate,"
                          "zsk.cataman,zsk.catatime");
}

QString HoldingsList::captions()
{
    return QStringLiteral("条码号,卷次,价格,藏址,ISBN,分类号,种次号,书名,著者,语种,版本,出版社,出版地,出版日期,编目人,编目日期");
}

QString HoldingsList::types()
{
    return QStringLiteral("字符,字符,数字,字符,字符,字符,数字,字符,字符,字符,字符,字符,字符,字符,字符,日期");
}

QString HoldingsList::listStatement(const Dialect &dialect, const QString &where, const QString &orderby)
{
    return QStringLiteral("SELECT zsk.zskid, zsk.isbn, zsk.bookname, zsk.classcode, zsk.zch, sck.barcode, "
                          "sck.rollcode, %1, sck.bookplace FROM zsk LEFT JOIN sck ON zsk.zskid = sck.zskid AND %2")
               .arg(dialect.fen(QStringLiteral("sck.price")), kListedCopies)
        // The whole catalogue without a sort of the user's comes in the
        // titles' order: PostgreSQL then walks both tables' indexes and
        // hands the first rows over at once instead of hashing a whole
        // table first. A condition leaves the order to the database.
        + whereClause(where)
        + orderClause(orderby.trimmed().isEmpty() && where.trimmed().isEmpty() ? QStringLiteral("zsk.zskid") : orderby);
}

QString HoldingsList::copyListStatement(const Dialect &dialect, const QString &where, const QString &orderby)
{
    return QStringLiteral("SELECT COALESCE(zsk.classcode, '') || '/' || CAST(zsk.zch AS VARCHAR(12)) || "
                          "COALESCE(zsk.fzqfh, '') AS ssh, COALESCE(zsk.bookname, '') || COALESCE(sck.rollcode, '') "
                          "AS timing, zsk.author AS author, %1 AS price, zsk.publisher AS publisher, "
                          "sck.bookplace AS bookplace, sck.barcode AS barcode%2")
               .arg(dialect.fen(QStringLiteral("sck.price")), kListedCopiesFrom)
        + whereClause(where) + orderClause(orderby);
}

bool HoldingsList::query(Connection &conn, const SqlWhere &where, const QString &orderby, HoldingsResult *result,
                         QString *error)
{
    QSqlQuery q;
    if (!conn.execStreamed(listStatement(conn.dialect(), where.text, orderby), where.values, &q)) {
        setError(error, conn.errorText());
        return false;
    }
    // The totals are the list's own copies: one pass over the rows instead
    // of a second statement over the same join.
    HoldingsResult out;
    while (q.next()) {
        HoldingsRow row = readRow(q, out.rows.empty() ? nullptr : &out.rows.back());
        if (!q.value(5).isNull()) {
            ++out.copyCount;
            if (row.price)
                out.total += *row.price;
        }
        out.rows.push_back(std::move(row));
    }
    if (q.lastError().isValid()) {
        setError(error, q.lastError().text());
        return false;
    }
    if (!out.rows.empty())
        out.printSql = {copyListStatement(conn.dialect(), where.text, orderby), where.values};
    *result = std::move(out);
    return true;
}

HoldingsRow HoldingsList::readRow(const QSqlQuery &q, const HoldingsRow *previous)
{
    HoldingsRow row;
    row.zskid = q.value(0).toInt();
    if (previous && previous->zskid == row.zskid) {
        // The copies of one title share its texts.
        row.isbn = previous->isbn;
        row.bookname = previous->bookname;
        row.classcode = previous->classcode;
        row.zch = previous->zch;
    } else {
        row.isbn = q.value(1).toString();
        row.bookname = q.value(2).toString();
        row.classcode = q.value(3).toString();
        row.zch = q.value(4).toString();
    }
    row.barcode = q.value(5).toString();
    row.rollcode = q.value(6).toString();
    row.price = Money::fromFenVariant(q.value(7));
    row.bookplace = q.value(8).toString();
    return row;
}

QString HoldingsList::totalsStatement(const Dialect &dialect, const QString &where)
{
    return QStringLiteral("SELECT COUNT(*), SUM(%1)").arg(dialect.fen(QStringLiteral("sck.price"))) + kListedCopiesFrom
        + whereClause(where);
}

bool HoldingsList::totals(Connection &conn, const SqlWhere &where, HoldingsTotals *totals, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(totalsStatement(conn.dialect(), where.text), where.values, &q)) {
        setError(error, conn.errorText());
        return false;
    }
    if (!q.next()) {
        setError(error, q.lastError().text());
        return false;
    }
    totals->copyCount = q.value(0).toLongLong();
    totals->total = Money::fromFenVariant(q.value(1)).value_or(Money());  // no copy, no sum: 0
    return true;
}

std::optional<qint64> HoldingsList::copiesToMove(Connection &conn, const SqlWhere &where, QString *error)
{
    const QVariant n = conn.scalar(QStringLiteral("SELECT COUNT(*)") + kListedCopiesFrom + whereClause(where.text),
                                   where.values);
    if (!n.isValid()) {
        setError(error, conn.errorText());
        return std::nullopt;
    }
    return n.toLongLong();
}

bool HoldingsList::changeBookPlace(Connection &conn, const SqlWhere &where, const QString &place, qint64 *moved,
                                   QString *error)
{
    // The copies the list shows, and no others: the same join, status
    // condition and filter as the copy list.
    const QString listed = QStringLiteral("sckid IN (SELECT sck.sckid%1%2)").arg(kListedCopiesFrom, whereClause(where.text));
    QVariantList values{place};
    values += where.values;
    Transaction t(conn);
    QSqlQuery q;
    // The copies are locked first in the order of their barcodes, as a
    // delete of copies locks them: a desk that deletes or moves some of them
    // at the same moment waits for this one, or this one for it, never both
    // for each other.
    if (!t.started()
        || !conn.exec(QStringLiteral("SELECT barcode FROM sck WHERE %1 ORDER BY barcode%2").arg(listed, conn.dialect().rowLock()),
                      where.values, &q)
        || !conn.exec(QStringLiteral("UPDATE sck SET bookplace = ? WHERE ") + listed, values, &q)) {
        setError(error, conn.errorText());
        return false;
    }
    const qint64 n = q.numRowsAffected();
    if (!t.commit()) {
        setError(error, conn.errorText());
        return false;
    }
    if (moved)
        *moved = n;
    return true;
}

bool HoldingsList::bookPlaces(Connection &conn, QStringList *places, QString *error)
{
    QSqlQuery q;
    if (!conn.exec(QStringLiteral("SELECT bookplace FROM czk ORDER BY czkid"), {}, &q)) {
        setError(error, conn.errorText());
        return false;
    }
    places->clear();
    while (q.next())
        places->append(q.value(0).toString());
    return true;
}

bool HoldingsList::readCardRow(Connection &conn, const QString &isbn, const QString &barcode, QSqlQuery *query,
                               QString *error)
{
    const QString sql = TitleCatalogue::cardStatement(QStringLiteral("zsk.isbn = ? AND sck.barcode = ?"));
    if (!conn.exec(sql, {isbn, barcode}, query)) {
        setError(error, conn.errorText());
        return false;
    }
    return query->next();
}

bool HoldingsList::reportData(Connection &conn, const BoundSql &printSql, ReportData *data, QString *error)
{
    QSqlQuery q;
    if (!conn.execStreamed(printSql.sql, printSql.values, &q)) {
        setError(error, conn.errorText());
        return false;
    }
    ReportData out({QStringLiteral("ssh"), QStringLiteral("timing"), QStringLiteral("author"),
                    QStringLiteral("price"), QStringLiteral("publisher"), QStringLiteral("bookplace"),
                    QStringLiteral("barcode")});
    while (q.next()) {
        const auto price = Money::fromFenVariant(q.value(3));
        out.addRow({q.value(0), q.value(1), q.value(2), price ? QVariant::fromValue(*price) : QVariant(), q.value(4),
                    q.value(5), q.value(6)});
    }
    if (q.lastError().isValid()) {
        setError(error, q.lastError().text());
        return false;
    }
    *data = std::move(out);
    return true;
}

Report HoldingsList::report(const QString &ownerName, qint64 copyCount)
{
    Report r;
    r.title = QStringLiteral("典藏统计表");
    r.paper = Paper::a4Landscape();
    const Qt::Alignment centre = Qt::AlignCenter;

    r.reportHeader.setHeight(360);
    r.pageHeader.setHeight(1290);
    r.pageHeader.label(ownerName + QStringLiteral("典藏统计表"), 45, 0, 12180, 390, centre)
        .font(ReportFont().size(15).setBold());
    struct Col { const char16_t *caption; const char *field; int left; int width; int fieldLeft; int fieldWidth; };
    const Col cols[] = {
        {u"索书号", "ssh", 18, 1567, 33, 1552},      {u"正 题 名", "timing", 1567, 3500, 1567, 3500},
        {u"著 者", "author", 5067, 1400, 5067, 1400}, {u"出 版 社", "publisher", 6467, 2267, 6467, 2267},
        {u"价 格", "price", 8735, 870, 8735, 840},    {u"藏 址", "bookplace", 9604, 1300, 9604, 1300},
        {u"条 形 码", "barcode", 10904, 1400, 10904, 1400},
    };
    for (const Col &c : cols)
        r.pageHeader.label(QString::fromUtf16(c.caption), c.left, 915, c.width, 240, centre);
    for (int top : {1200, 1210, 1220})
        r.pageHeader.line(30, top, 12304, 0, 10);

    r.detail.setHeight(345);
    for (const Col &c : cols) {
        const bool price = QLatin1String(c.field) == QLatin1String("price");
        r.detail.field(QString::fromLatin1(c.field), c.fieldLeft, 30, c.fieldWidth, 240,
                       price ? QStringLiteral("0.00") : QString(),
                       price ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }

    r.pageFooter.setHeight(465);
    for (int top : {66, 76, 86})
        r.pageFooter.line(30, top, 12304, 0, 10);
    r.pageFooter.label(QStringLiteral("%D"), 75, 180, 2295);
    r.pageFooter.label(QStringLiteral("%p"), 8025, 180, 630, 240, Qt::AlignRight | Qt::AlignVCenter);
    r.pageFooter.label(QStringLiteral("/"), 8670, 180, 135, 240, centre);
    r.pageFooter.label(QStringLiteral("%P"), 8805, 180, 615);

    r.reportFooter.setHeight(495);
    r.reportFooter.label(QStringLiteral("册数总计："), 660, 120, 1200);
    r.reportFooter.label(QString::number(copyCount), 1794, 120, 1200);
    r.reportFooter.label(QStringLiteral("价格总计："), 5196, 120, 1200);
    r.reportFooter.sum(QStringLiteral("price"), 6400, 100, 960, 255, QStringLiteral("0.00"));
    return r;
}

ExcelExport HoldingsList::excelLayout()
{
    ExcelExport e;
    e.title = QStringLiteral("典藏统计表");
    e.columns = {{QStringLiteral("索书号"), 10.63},
                 {QStringLiteral("正题名"), 25.25},
                 {QStringLiteral("著者"), 10.13},
                 {QStringLiteral("出版社"), 21.5},
                 {QStringLiteral("价格"), 7.5, QStringLiteral("#,##0.00")},
                 {QStringLiteral("藏址"), 9.75},
                 {QStringLiteral("条形码"), 14.5, QStringLiteral("@")}};
    e.headerAlignment = Qt::AlignVCenter;  // General horizontally
    return e;
}

ListRowSource HoldingsList::excelRows(const QString &connectionString, const BoundSql &printSql)
{
    // The copy list's columns: ssh, timing, author, price, publisher, bookplace, barcode.
    return ListRowSource(connectionString, printSql, {0, 1, 2, 4, 3, 5, 6}, {3});
}

} // namespace korvel
