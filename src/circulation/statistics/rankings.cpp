#include "circulation/statistics/rankings.h"
#include "common/sessionsettings.h"

#include "common/copystates.h"
#include "common/database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <limits>

namespace korvel::circulation {

namespace {

constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;

ReportFont font(double size, bool bold = false)
{
    ReportFont f;
    f.pointSize = size;
    f.bold = bold;
    return f;
}

// Reads every row of a statement into rows under the given field names,
// the whole numbers of the listed columns as 64-bit integers and the
// listed date columns as dates.
bool readRows(Connection &c, const QString &sql, const QVariantList &values, const QStringList &fields,
              const QList<int> &counts, const QList<int> &dates, ReportData *rows, QString *error)
{
    QSqlQuery q;
    if (!c.exec(sql, values, &q)) {
        *error = c.errorText();
        return false;
    }
    ReportData out(fields);
    QVariantList row;
    while (q.next()) {
        row.clear();
        for (int i = 0; i < fields.size(); ++i) {
            QVariant v = q.value(i);
            if (v.isNull())
                v = QVariant();
            else if (counts.contains(i))
                v = v.toLongLong();
            else if (dates.contains(i))
                v = toDate(v).isValid() ? QVariant(toDate(v)) : QVariant();
            row << v;
        }
        out.addRow(row);
    }
    *rows = std::move(out);
    return true;
}

// The footer both rankings print: date and pages.
void rankingFooter(ReportBand &b, const int (&left)[8])
{
    b.label(QStringLiteral("报表日期："), left[0], 0, left[1] - left[0], 195).font(font(9))
        .label(QStringLiteral("%D"), left[1], 0, 1440, 195).font(font(9))
        .label(QStringLiteral("第"), left[2], 0, 240, 195).font(font(9))
        .label(QStringLiteral("%p"), left[3], 0, 315, 195).font(font(9))
        .label(QStringLiteral("页"), left[4], 0, 300, 195).font(font(9))
        .label(QStringLiteral("共"), left[5], 0, 285, 195).font(font(9))
        .label(QStringLiteral("%P"), left[6], 0, 315, 195).font(font(9))
        .label(QStringLiteral("页"), left[7], 0, 300, 195).font(font(9));
}

// A ruled table row: the texts (labels or fields) between vertical rules
// at the column edges, with rules above and below.
void ruledRow(ReportBand &b, const QList<QPair<int, int>> &cols, const QStringList &texts, bool fields, int height,
              double size, int right)
{
    b.line(0, 0, right);
    for (int i = 0; i < cols.size(); ++i) {
        if (fields)
            b.field(texts.at(i), cols.at(i).first, 0, cols.at(i).second, height, QString(), kCentre);
        else
            b.label(texts.at(i), cols.at(i).first, 0, cols.at(i).second, height, kCentre);
        b.font(font(size));
        b.line(cols.at(i).first, 0, 0, height);
    }
    b.line(right, 0, 0, height).line(0, height, right);
}

// Ranks the keys of a period by their loans. The statement for a limit
// lists the first `limit` keys by count (descending, then by key) as key,
// count, the key's own row (NULL when it has none) and the shown columns.
// Keys without a row of their own are left out and take no rank, as an
// inner join would leave them out; each row kept gets its rank among the
// rows kept (1,2,2,4 on ties), which the rows before it settle, so the
// server sorts only for the first N. Should keys be left out, the
// statement is run again for more.
bool rankRows(Connection &c, qint64 places, const std::function<QString(qint64)> &statement,
              const QVariantList &values, int shown, const QStringList &fields, ReportData *rows, QString *error)
{
    ReportData out(fields);
    for (qint64 limit = places; places > 0; limit *= 2) {
        QSqlQuery q;
        if (!c.exec(statement(limit), values, &q)) {
            *error = c.errorText();
            return false;
        }
        out = ReportData(fields);
        qint64 fetched = 0;
        qint64 rank = 0;
        qint64 previous = -1;
        while (q.next()) {
            ++fetched;
            if (q.isNull(2) || out.rowCount() == places)
                continue;
            const qint64 n = q.value(1).toLongLong();
            if (n != previous) {
                rank = out.rowCount() + 1;
                previous = n;
            }
            QVariantList row{rank};
            for (int i = 0; i < shown; ++i)
                row << (q.isNull(3 + i) ? QVariant() : q.value(3 + i));
            row << n;
            out.addRow(row);
        }
        if (q.lastError().isValid()) {
            *error = q.lastError().text();
            return false;
        }
        if (out.rowCount() == places || fetched < limit)
            break;
    }
    *rows = std::move(out);
    return true;
}

} // namespace

QString LoanRankings::failureMessage(const QString &reason)
{
    return QStringLiteral("[") + reason + QStringLiteral("]\r\n请检查输入、存储过程或数据库？");
}

bool LoanRankings::procjhphb(Connection &c, const QString &unit, const QString &places, const QDate &first,
                             const QDate &last, const QString &classLetter, ReportData *rows, QString *error)
{
    bool ok = false;
    const QString n = places.trimmed();
    const qlonglong wide = n.toLongLong(&ok);
    if (!ok) {
        *error = QStringLiteral("类型不匹配：“%1”不是数字").arg(n);
        return false;
    }
    if (wide < std::numeric_limits<qint16>::min() || wide > std::numeric_limits<qint16>::max()) {
        *error = QStringLiteral("溢出：数量 %1 超出 -32768 至 32767").arg(n);
        return false;
    }
    const Dialect &d = c.dialect();
    const QString u = unit.trimmed();
    const QString cls = classLetter.trimmed().toUpper();
    const DayRange range{first, last};
    QVariantList values = range.values(d);
    QString byUnit;
    if (!u.isEmpty()) {
        byUnit = QStringLiteral(" AND readercode IN (SELECT readercode FROM dzk WHERE readunit = ?)");
        values << u;
    }
    QString byClass;
    if (!cls.isEmpty()) {
        byClass = QStringLiteral("s.zskid IN (SELECT z.zskid FROM zsk z WHERE %1)")
                      .arg(d.ilikeEscaped(QStringLiteral("z.classcode"), QStringLiteral("?")));
        values << Dialect::likeEscaped(cls, false) + QLatin1Char('%');
    }
    // Loans per title: SQLite counts them per barcode first, so that only
    // the lent copies meet sck, row by row, and per title after.
    // PostgreSQL hash-joins every loan to sck and counts per title once: a
    // grouping per barcode first hides the number of copies from its
    // planner, which then looks up each copy alone. Only the titles listed
    // read zsk.
    const QString perTitle =
        d.isPostgres()
            ? QStringLiteral("SELECT s.zskid AS zskid, COUNT(*) AS n FROM JHK j JOIN sck s ON s.barcode = j.barcode "
                             "WHERE orderdate >= ? AND orderdate < ?%1%2 GROUP BY s.zskid ORDER BY COUNT(*) DESC, "
                             "s.zskid LIMIT %3")
                  .arg(byUnit, byClass.isEmpty() ? QString() : QStringLiteral(" AND ") + byClass)
            : QStringLiteral("SELECT s.zskid AS zskid, SUM(b.n) AS n "
                             "FROM (SELECT barcode, COUNT(*) AS n FROM JHK WHERE orderdate >= ? AND orderdate < ?%1 "
                             "GROUP BY barcode) b JOIN sck s ON s.barcode = b.barcode%2 GROUP BY s.zskid "
                             "ORDER BY SUM(b.n) DESC, s.zskid LIMIT %3")
                  .arg(byUnit, byClass.isEmpty() ? QString() : QStringLiteral(" WHERE ") + byClass);
    const auto statement = [&](qint64 limit) {
        return QStringLiteral("SELECT r.zskid, r.n, z.zskid, %1, z.bookname, z.author FROM (%2) r "
                              "LEFT JOIN zsk z ON z.zskid = r.zskid ORDER BY r.n DESC, r.zskid")
            .arg(QStringLiteral("z.classcode || '/' || CAST(z.zch AS TEXT) || COALESCE(z.fzqfh, '')"),
                 perTitle.arg(limit));
    };
    // Joining a year of loans to every copy is work for several processes,
    // but the planner's default cost of handing rows between them keeps it
    // on one: a year's ranking then takes about twice as long.
    const SessionSettings parallel(c, {{QStringLiteral("parallel_setup_cost"), QStringLiteral("100")},
                                       {QStringLiteral("parallel_tuple_cost"), QStringLiteral("0.01")}});
    ReportData read;
    if (!rankRows(c, qMax<qlonglong>(0, wide), statement, values, 3,
                  {QStringLiteral("bc"), QStringLiteral("callno"), QStringLiteral("bookname"), QStringLiteral("author"),
                   QStringLiteral("n")},
                  &read, error))
        return false;
    ReportData out({QStringLiteral("榜次"), QStringLiteral("读者单位"), QStringLiteral("索书号"), QStringLiteral("正题名"),
                    QStringLiteral("责任说明"), QStringLiteral("借阅次数")});
    const QVariant shownUnit = u.isEmpty() ? QStringLiteral("全部") : u;
    for (int r = 0; r < read.rowCount(); ++r)
        out.addRow({read.value(r, 0), shownUnit, read.value(r, 1), read.value(r, 2), read.value(r, 3), read.value(r, 4)});
    *rows = std::move(out);
    return true;
}

bool LoanRankings::procdzjyphb(Connection &c, const QString &type, const QString &places, const QDate &first,
                               const QDate &last, ReportData *rows, QString *error)
{
    bool ok = false;
    const QString n = places.trimmed();
    const int count = n.toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("类型不匹配：“%1”不是数字").arg(n);
        return false;
    }
    const Dialect &d = c.dialect();
    const QString t = type.trimmed();
    QVariantList values = DayRange{first, last}.values(d);
    QString byType;
    if (t != QStringLiteral("全部")) {
        byType = QStringLiteral(" AND readercode IN (SELECT readercode FROM dzk WHERE readerclass = ?)");
        values << t;
    }
    // Only the readers listed read their card rows.
    const auto statement = [&](qint64 limit) {
        return QStringLiteral("SELECT r.readercode, r.n, d.readercode, d.name, d.readerclass, d.readunit FROM ("
                              "SELECT readercode, COUNT(*) AS n FROM JHK WHERE orderdate >= ? AND orderdate < ?%1 "
                              "GROUP BY readercode ORDER BY n DESC, readercode LIMIT %2) r "
                              "LEFT JOIN dzk d ON d.readercode = r.readercode ORDER BY r.n DESC, r.readercode")
            .arg(byType, QString::number(limit));
    };
    return rankRows(c, qMax(0, count), statement, values, 3,
                    {QStringLiteral("bc"), QStringLiteral("name"), QStringLiteral("readerclass"),
                     QStringLiteral("readunit"), QStringLiteral("jycishu")},
                    rows, error);
}

namespace {

bool readTexts(Connection &c, const QString &sql, QStringList *out, QString *error,
               std::function<QString(const QSqlQuery &)> text)
{
    QSqlQuery q;
    if (!c.exec(sql, {}, &q)) {
        *error = c.errorText();
        return false;
    }
    out->clear();
    while (q.next())
        if (!q.value(0).isNull())
            *out << text(q);
    return true;
}

} // namespace

bool LoanRankings::units(Connection &c, QStringList *out, QString *error)
{
    return readTexts(c, QStringLiteral("select distinct readunit from dzk order by readunit"), out, error,
                     [](const QSqlQuery &q) { return q.value(0).toString(); });
}

bool LoanRankings::readerTypes(Connection &c, QStringList *out, QString *error)
{
    return readTexts(c, QStringLiteral("select distinct readerclass from dzk order by readerclass"), out, error,
                     [](const QSqlQuery &q) { return q.value(0).toString(); });
}

bool LoanRankings::classes(Connection &c, QStringList *out, QString *error)
{
    return readTexts(c, QStringLiteral("select leibie,mingcheng from ztfdl where length(leibie) = 1 order by leibie"), out, error,
                     [](const QSqlQuery &q) {
                         return q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toString().trimmed();
                     });
}

Report LoanRankings::bookReport()
{
    Report r;
    r.title = QStringLiteral("图书借阅排行榜");
    r.font = font(10.5);
    r.reportHeader.setHeight(615).label(r.title, 4050, 135, 2835, 400).font(font(15.75, true));
    r.pageHeader.setHeight(345);
    ruledRow(r.pageHeader, {{0, 495}, {510, 2169}, {2664, 1230}, {3909, 3648}, {7542, 1413}, {8955, 990}},
             {QStringLiteral("榜次"), QStringLiteral("读者单位"), QStringLiteral("索书号"), QStringLiteral("正题名"),
              QStringLiteral("责任说明"), QStringLiteral("借阅次数")},
             false, 345, 10.5, 9960);
    r.detail.setHeight(405);
    ruledRow(r.detail, {{0, 495}, {495, 2157}, {2664, 1230}, {3894, 3648}, {7527, 1413}, {8955, 990}},
             {QStringLiteral("榜次"), QStringLiteral("读者单位"), QStringLiteral("索书号"), QStringLiteral("正题名"),
              QStringLiteral("责任说明"), QStringLiteral("借阅次数")},
             true, 405, 10.5, 9960);
    r.pageFooter.setHeight(195);
    rankingFooter(r.pageFooter, {0, 810, 3402, 3969, 4535, 1800, 2268, 2835});
    return r;
}

Report LoanRankings::readerReport(const QDate &first, const QDate &last)
{
    Report r;
    r.title = QStringLiteral("读者借阅排行榜");
    r.font = font(10.5);
    const ReportFont heading = font(14.25, true);
    r.reportHeader.setHeight(1170)
        .label(first.toString(QStringLiteral("yyyy-MM-dd")), 435, 510, 2400, 405, Qt::AlignRight | Qt::AlignVCenter)
        .font(heading)
        .label(QStringLiteral("到"), 2800, 510, 360, 405, kCentre).font(heading)
        .label(last.toString(QStringLiteral("yyyy-MM-dd")), 3200, 510, 2400, 405).font(heading)
        .label(QStringLiteral("读者借阅排行榜"), 5577, 510, 2160, 405).font(heading);
    r.pageHeader.setHeight(395);
    ruledRow(r.pageHeader, {{0, 555}, {555, 1410}, {1965, 2001}, {3966, 2754}, {6720, 1367}},
             {QStringLiteral("榜次"), QStringLiteral("读者姓名"), QStringLiteral("读者类型"), QStringLiteral("读者单位"),
              QStringLiteral("借阅次数")},
             false, 395, 10.5, 8087);
    r.detail.setHeight(390);
    ruledRow(r.detail, {{0, 555}, {555, 1410}, {1965, 2001}, {3966, 2754}, {6720, 1367}},
             {QStringLiteral("bc"), QStringLiteral("name"), QStringLiteral("readerclass"), QStringLiteral("readunit"),
              QStringLiteral("jycishu")},
             true, 390, 10.5, 8087);
    r.pageFooter.setHeight(285).line(0, 0, 8085);
    rankingFooter(r.pageFooter, {285, 1320, 4422, 4662, 4977, 5817, 6102, 6405});
    return r;
}

bool LoanHistory::procjylstj(Connection &c, int kind, const QString &code, const QString &code2, ReportData *rows,
                             QString *error)
{
    Q_UNUSED(code2);
    if (kind != Copy && kind != Reader) {
        *error = QStringLiteral("查询类别 %1 无效").arg(kind);
        return false;
    }
    const QString column = kind == Copy ? QStringLiteral("barcode") : QStringLiteral("readercode");
    const QString sql =
        QStringLiteral("SELECT flag, barcode, readercode, orderdate, backdate, operater FROM ("
                       "SELECT '在借' AS flag, barcode, readercode, orderdate, NULL AS backdate, operater, "
                       "0 AS part, jhskid AS id FROM jhsk WHERE %1 = ? "
                       "UNION ALL SELECT '已还', barcode, readercode, orderdate, backdate, operater, 1, jhslsk "
                       "FROM jhslsk WHERE %1 = ?) h ORDER BY orderdate, part, id")
            .arg(column);
    const QString key = code.trimmed();
    return readRows(c, sql, {key, key},
                    {QStringLiteral("标志"), QStringLiteral("barcode"), QStringLiteral("readercode"),
                     QStringLiteral("orderdate"), QStringLiteral("backdate"), QStringLiteral("operater")},
                    {}, {3, 4}, rows, error);
}

bool LoanHistory::readerName(Connection &c, const QString &code, QString *name, QString *error)
{
    QSqlQuery q;
    if (!c.exec(QStringLiteral("SELECT name FROM dzk WHERE readercode = ?"), {code.trimmed()}, &q)) {
        *error = c.errorText();
        return false;
    }
    if (!q.next()) {
        *error = QStringLiteral("没有借书证号为“%1”的读者").arg(code.trimmed());
        return false;
    }
    *name = q.value(0).toString();
    return true;
}

bool LoanHistory::bookDetails(Connection &c, const QString &barcode, QStringList *values)
{
    const Dialect &d = c.dialect();
    QSqlQuery q;
    const QString sql = d.limit(
        QStringLiteral("SELECT RTRIM(z.classcode) || '/' || %1, z.bookname, z.author, z.docclass, z.lagclass, "
                       "z.publisher, z.pubplace, z.pubdate, z.edition, z.measure, z.pages, z.bookcount, z.endnote, "
                       "z.ztc FROM sck s JOIN zsk z ON z.zskid = s.zskid "
                       "WHERE s.barcode = ? AND %2")
            .arg(d.left(QStringLiteral("CAST(z.zch AS TEXT)"), 5), copystate::heldCondition(QStringLiteral("s.bookstatus"))),
        1);
    if (!c.exec(sql, {barcode.trimmed()}, &q) || !q.next())
        return false;
    values->clear();
    for (int i = 0; i < 14; ++i)
        *values << (q.value(i).isNull() ? QString() : q.value(i).toString());
    return true;
}

Report LoanHistory::report(const QString &code, bool reader)
{
    Report r;
    r.title = QStringLiteral("单册图书或单个读者借阅历史统计");
    r.font = font(12);
    const ReportFont heading = font(21.75, true);
    r.reportHeader.setHeight(1437)
        .label(code, 615, 510, 2520, 450, Qt::AlignRight | Qt::AlignVCenter).font(heading)
        .label(reader ? QStringLiteral("读者") : QStringLiteral("图书"), 3135, 510, 1170, 450, kCentre).font(heading)
        .label(QStringLiteral("借阅历史统计表"), 4308, 510, 3402, 450).font(heading);
    const QList<QPair<int, int>> cols = {{0, 750}, {750, 2028}, {2778, 1905}, {4683, 1815}, {6498, 1815}, {8310, 1830}};
    r.pageHeader.setHeight(393);
    ruledRow(r.pageHeader, cols,
             {QStringLiteral("标志"), QStringLiteral("图书条码"), QStringLiteral("读者证号"), QStringLiteral("借书日期"),
              QStringLiteral("还书日期"), QStringLiteral("操作员")},
             false, 285, 12, 10140);
    r.detail.setHeight(300);
    ruledRow(r.detail, cols,
             {QStringLiteral("标志"), QStringLiteral("barcode"), QStringLiteral("readercode"), QStringLiteral("orderdate"),
              QStringLiteral("backdate"), QStringLiteral("operater")},
             true, 300, 12, 10140);
    r.pageFooter.setHeight(360);
    rankingFooter(r.pageFooter, {1272, 2322, 4659, 4899, 5214, 6054, 6339, 6654});
    return r;
}

} // namespace korvel::circulation
