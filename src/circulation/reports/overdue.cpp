#include "circulation/reports/overdue.h"

#include "common/database.h"
#include "common/dialect.h"
#include "common/report/reportparts.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace korvel::circulation {

namespace {

const QString kHeadingTail = QStringLiteral(" 超期图书如下：");

void addTerm(QString *f, const QString &term)
{
    if (!f->isEmpty())
        *f += QStringLiteral(" And ");
    *f += term;
}

QString pattern(const QString &typed)
{
    return QLatin1Char('%') + Dialect::likeEscaped(typed, /*keepWildcards*/ true) + QLatin1Char('%');
}

QStringList firstColumn(Connection &conn, const QString &sql, QString *error)
{
    QStringList out;
    QSqlQuery q;
    if (!conn.exec(sql, {}, &q)) {
        if (error)
            *error = conn.errorText();
        return out;
    }
    while (q.next())
        if (!q.value(0).isNull())
            out << q.value(0).toString();
    return out;
}

// The page footer both reports share: the date, then "第 n 页 共 m 页".
void pageFooter(Report &r, int height, int rule)
{
    r.pageFooter.setHeight(height).line(30, 0, rule);
    datePageCountTexts(r.pageFooter, {705, 1755, 6360, 6600, 6915, 7755, 8040, 8355},
                       {1050, 1440, 240, 315, 240, 285, 315, 240}, 60);
}

bool isDateField(const QString &field)
{
    return field == QLatin1String("orderdate") || field == QLatin1String("yhdate");
}

} // namespace

SqlWhere OverdueLoans::criteriaFilter(const Dialect &d, const OverdueCriteria &c, const SqlWhere &extra)
{
    SqlWhere f;
    if (c.byReader) {
        f.text = QStringLiteral("(%1 OR %2)")
                     .arg(d.ilikeEscaped(QStringLiteral("name"), QStringLiteral("?")),
                          d.ilikeEscaped(QStringLiteral("readercode"), QStringLiteral("?")));
        f.values << pattern(c.reader) << pattern(c.reader);
    }
    if (c.byUnit) {
        addTerm(&f.text, QStringLiteral("(%1)").arg(d.ilikeEscaped(QStringLiteral("readunit"), QStringLiteral("?"))));
        f.values << pattern(c.unit);
    }
    if (c.byClass) {
        addTerm(&f.text,
                QStringLiteral("(%1)").arg(d.ilikeEscaped(QStringLiteral("readerclass"), QStringLiteral("?"))));
        f.values << pattern(c.readerClass);
    }
    if (f.isEmpty())
        return extra;
    if (!extra.isEmpty()) {
        f.text += QStringLiteral(" And (") + extra.text + QLatin1Char(')');
        f.values += extra.values;
    }
    return f;
}

OverdueStatement OverdueLoans::statement(const QString &select, const SqlWhere &where, const QString &orderby)
{
    OverdueStatement s{select, where.values};
    if (!where.isEmpty())
        s.sql += QStringLiteral(" where ") + where.text;
    if (!orderby.isEmpty())
        s.sql += QStringLiteral(" order by ") + orderby;
    return s;
}

OverdueStatement OverdueLoans::resultList(const SqlWhere &where, const QString &orderby)
{
    return statement(
        QStringLiteral("select readercode,name,readunit,bookname,author,barcode,orderdate,yhdate,cqday from JhskCqV"),
        where, orderby);
}

QString OverdueLoans::managerListSql()
{
    return QStringLiteral("Select barcode,bookname,readunit,readercode,name,orderdate,yhdate,cqday From JHSKCQV");
}

OverdueStatement OverdueLoans::managerList(const SqlWhere &where, const QString &orderby)
{
    return statement(managerListSql(), where, orderby);
}

OverdueStatement OverdueLoans::exportRows(const Dialect &d, const SqlWhere &where, const QString &orderby)
{
    return statement(QStringLiteral("select readercode,readunit,bookname,barcode,%1,%2,cqday from JhskCqV")
                         .arg(d.dateText(QStringLiteral("orderdate")), d.dateText(QStringLiteral("yhdate"))),
                     where, orderby);
}

OverdueStatement OverdueLoans::notices(const Dialect &, const QString &groupKey, const SqlWhere &where,
                                       const QString &orderby)
{
    const bool collective = groupKey == kCollectiveNotices;
    const QString tail = QStringLiteral("'") + kHeadingTail + QStringLiteral("'");
    QString select;
    QString groups;
    if (collective) {
        select = QStringLiteral("select readunit || %1 as GroupKey,readercode,name,name as itital,readunit,barcode,"
                                "bookname,orderdate,yhdate from JhskCqV")
                     .arg(tail);
        groups = QStringLiteral("GroupKey");
    } else {
        select = QStringLiteral("select name || %1 as GroupKey,readunit as itital,readercode,name,readunit,"
                                "readerclass,bookname,author,barcode,orderdate,yhdate,cqday from JhskCqV")
                     .arg(tail);
        groups = QStringLiteral("readercode,GroupKey");
    }
    return statement(select, where, orderby.isEmpty() ? groups : groups + QStringLiteral(",") + orderby);
}

bool OverdueLoans::rows(Connection &conn, const OverdueStatement &s, const QList<int> &dateColumns,
                        QList<QStringList> *rows, QString *error)
{
    rows->clear();
    QSqlQuery q;
    if (!conn.exec(s.sql, s.values, &q)) {
        *error = conn.errorText();
        return false;
    }
    const int columns = q.record().count();
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            const QVariant v = q.value(c);
            if (v.isNull())
                row << QString();
            else if (dateColumns.contains(c))
                row << toDate(v).toString(QStringLiteral("yyyy-MM-dd"));
            else
                row << v.toString();
        }
        rows->append(row);
    }
    return true;
}

Report OverdueLoans::listReport()
{
    Report r;
    r.title = QStringLiteral("借书超期统计表");
    r.paper = Paper::a4();
    r.reportHeader.setHeight(570)
        .label(r.title, 3402, 0, 3200, 567, Qt::AlignCenter)
        .font(ReportFont().size(16).setBold());
    static const ReportColumn columns[] = {
        {"借阅证号", "readercode", 0, 1250},   {"读者单位", "readunit", 1300, 1450},
        {"书      名", "bookname", 2800, 2550}, {"条形码", "barcode", 5400, 1550},
        {"借书日期", "orderdate", 7000, 1050}, {"应还日期", "yhdate", 8100, 1050},
        {"天数", "cqday", 9100, 600},
    };
    r.pageHeader.setHeight(255);
    r.detail.setHeight(300);
    ColumnPlaces places;
    places.formatOf = [](const QString &field) {
        return isDateField(field) ? QStringLiteral("yyyy-MM-dd") : QString();
    };
    addColumns(r, columns, places);
    r.pageHeader.line(45, 255, 9645);
    pageFooter(r, 360, 9645);
    return r;
}

Report OverdueLoans::noticeReport(const QString &groupKey)
{
    const bool collective = groupKey == kCollectiveNotices;
    Report r;
    r.title = QStringLiteral("催还单");
    r.paper = Paper::a4();
    // Personal notices are one group per card number (the heading follows
    // the reader), collective ones one per heading.
    ReportGroup &g = r.addGroup(collective ? QStringLiteral("GroupKey") : QStringLiteral("readercode"));
    g.header.setHeight(825)
        .field(QStringLiteral("GroupKey"), 30, 200, 7815, 300)
        .label(QStringLiteral("%D"), 7845, 200, 1275);
    struct Column {
        QString caption;
        const char *field;
        int left;
        int width;
    };
    const Column columns[] = {
        {QStringLiteral("读者号"), "readercode", 0, 1250},
        {collective ? QStringLiteral("读者姓名") : QStringLiteral("读者单位"), "itital", 1300, 1450},
        {QStringLiteral("书      名"), "bookname", 2800, 2550},
        {QStringLiteral("条形码"), "barcode", 5400, 1550},
        {QStringLiteral("借书日期"), "orderdate", 7000, 1050},
        {QStringLiteral("应还日期"), "yhdate", 8100, 1050},
    };
    r.detail.setHeight(300);
    for (const Column &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        g.header.label(c.caption, c.left, 567, c.width);
        r.detail.field(field, c.left, 0, c.width, 240, isDateField(field) ? QStringLiteral("yyyy-MM-dd") : QString());
    }
    g.header.line(45, 817, 9100);
    g.footer.setHeight(5);
    pageFooter(r, 390, 9100);
    return r;
}

ExcelExport OverdueLoans::exportLayout()
{
    ExcelExport e;
    e.title = QStringLiteral("借书超期统计表");
    e.columns = {{QStringLiteral("读者证号"), 13}, {QStringLiteral("读者单位"), 13}, {QStringLiteral("正题名"), 40},
                 {QStringLiteral("条形码"), 13},   {QStringLiteral("借书日期"), 10}, {QStringLiteral("应还日期"), 10},
                 {QStringLiteral("天数"), 10}};
    // Card numbers, barcodes and dates are written as the text they are.
    for (int c : {0, 1, 2, 3, 4, 5})
        e.columns[c].kind = ExcelColumn::Kind::Text;
    return e;
}

QStringList OverdueLoans::units(Connection &conn, QString *error)
{
    return firstColumn(conn, QStringLiteral("select readunit from dzdw"), error);
}

QStringList OverdueLoans::readerClasses(Connection &conn, QString *error)
{
    return firstColumn(conn, QStringLiteral("select readerclass from dzlx"), error);
}

} // namespace korvel::circulation
