#include "circulation/statistics/traffic.h"
#include "common/copystates.h"

#include <optional>

namespace korvel::circulation {

namespace {

struct GroupingTexts {
    const char *loans;
    const char *returns;
    const char *groupBy;
    const char *head;
    const char *middle;
    const char *tail;
};

GroupingTexts texts(TrafficGrouping g)
{
    switch (g) {
    case TrafficGrouping::Reader:
        return {"select readercode,count(*) as JsCount from JHK", "select readercode,count(*) as HsCount from JHSLSK",
                " Group by readercode",
                "select DZK.readercode || ' ' || COALESCE(DZK.name, '') as ItemKey,JHKVR.JsCount,JHLSKVR.HsCount "
                "from (DZK left join (",
                ") AS JHKVR on DZK.readercode=JHKVR.readercode) left join (",
                ") AS JHLSKVR on DZK.readercode=JHLSKVR.readercode"};
    case TrafficGrouping::Unit:
    case TrafficGrouping::Type:
    case TrafficGrouping::Title:
        break; // counted in one pass (keyedCount)
    case TrafficGrouping::Copy:
        return {"select barcode,count(*) as JsCount from JHK", "select barcode,count(*) as HsCount from JHSLSK",
                " Group by barcode",
                "select SCK.barcode as ItemKey,JHKVB.JsCount,JHLSKVB.HsCount from (SCK left join (",
                ") AS JHKVB on sck.barcode=JHKVB.barcode) left join (", ") AS JHLSKVB on sck.barcode=JHLSKVB.barcode"};
    }
    return {};
}

// The unit, type and title groupings count loans and returns in one pass:
// the period's loans (1, 0) and returns (0, 1) per reader or copy meet the
// reader or catalogue tables once and are added up per key, a count
// without rows NULL. The listed keys take the counts "C".
struct KeyedCount {
    const char *key;     // readercode or barcode
    const char *join;    // the tables the counts "g" meet; {held}: the copies still held
    const char *groupBy; // the key column over that join
    const char *head;    // the listed keys, before the counts
    const char *tail;    // after them
};

std::optional<KeyedCount> keyedCount(TrafficGrouping g)
{
    switch (g) {
    case TrafficGrouping::Unit:
        return KeyedCount{"readercode", " left join DZK on g.readercode=DZK.readercode", "DZK.readunit",
                          "select DZDW.readunit as ItemKey,C.JsCount,C.HsCount from DZDW left join (",
                          ") AS C on DZDW.readunit=C.readunit"};
    case TrafficGrouping::Type:
        return KeyedCount{"readercode", " left join DZK on g.readercode=DZK.readercode", "DZK.readerclass",
                          "select DZLX.readerclass as ItemKey,C.JsCount,C.HsCount from DZLX left join (",
                          ") AS C on DZLX.readerclass=C.readerclass"};
    case TrafficGrouping::Title:
        return KeyedCount{"barcode",
                          " left join (SCK left join ZSK on SCK.zskid=ZSK.zskid and ({held})) on g.barcode=SCK.barcode",
                          "ZSK.zskid",
                          "select ZSK.bookname as ItemKey,C.JsCount,C.HsCount from ZSK left join (",
                          ") AS C on zsk.zskid=C.zskid"};
    case TrafficGrouping::Reader:
    case TrafficGrouping::Copy:
        break;
    }
    return std::nullopt;
}

// The reader and copy groupings limit the keys listed; the others what
// is counted.
bool conditionOnKeys(TrafficGrouping g)
{
    return g == TrafficGrouping::Reader || g == TrafficGrouping::Copy;
}

} // namespace

ConditionFields TrafficCounts::conditionFields(TrafficGrouping g)
{
    switch (g) {
    case TrafficGrouping::Reader:
    case TrafficGrouping::Unit:
    case TrafficGrouping::Type:
        return {QStringLiteral("dzk.readercode,dzk.name,dzk.readunit,dzk.readerclass"),
                QStringLiteral("读者证号,姓名,读者单位,读者类型"), QStringLiteral("字符,字符,字符,字符")};
    case TrafficGrouping::Title:
        return {QStringLiteral("zsk.bookname,zsk.author,zsk.classcode"), QStringLiteral("书名,著者,分类号"),
                QStringLiteral("字符,字符,字符")};
    case TrafficGrouping::Copy:
        return {QStringLiteral("sck.barcode,sck.rollcode,sck.bookplace"), QStringLiteral("条码号,卷次,藏址"),
                QStringLiteral("字符,字符,字符")};
    }
    return {};
}

QString TrafficCounts::title(TrafficGrouping g)
{
    switch (g) {
    case TrafficGrouping::Reader: return QStringLiteral("读者");
    case TrafficGrouping::Unit: return QStringLiteral("读者单位");
    case TrafficGrouping::Type: return QStringLiteral("读者类型");
    case TrafficGrouping::Title: return QStringLiteral("书名");
    case TrafficGrouping::Copy: return QStringLiteral("条码号");
    }
    return QString();
}

StatSql TrafficCounts::statement(const Dialect &d, TrafficGrouping g, const std::optional<DayRange> &range,
                                 const SqlWhere &where)
{
    if (const std::optional<KeyedCount> k = keyedCount(g)) {
        const QString key = QLatin1String(k->key);
        const auto rows = [&](const QString &table, const QString &flags, const QString &dateColumn, SqlWhere *dates) {
            *dates = range ? bracketed(range->clause(d, dateColumn)) : SqlWhere{};
            QString sql = QStringLiteral("select %1,%2 from %3").arg(key, flags, table);
            if (!dates->isEmpty())
                sql += QStringLiteral(" where ") + dates->text;
            return sql;
        };
        SqlWhere loanDays, returnDays;
        QString counted = rows(QStringLiteral("JHK"), QStringLiteral("1 as js,0 as hs"), QStringLiteral("orderdate"),
                               &loanDays)
            + QStringLiteral(" union all ")
            + rows(QStringLiteral("JHSLSK"), QStringLiteral("0,1"), QStringLiteral("backdate"), &returnDays);
        // SQLite joins row by row: each reader or copy meets the tables once.
        // PostgreSQL hash-joins every row in parallel and groups only the
        // few keys after, which beats a grouping per reader or copy first.
        if (!d.isPostgres())
            counted = QStringLiteral("select %1,SUM(js) as js,SUM(hs) as hs from (%2) u group by %1").arg(key, counted);
        const QString groupBy = QLatin1String(k->groupBy);
        const QString join = QString::fromUtf8(k->join).replace(
            QLatin1String("{held}"), copystate::heldCondition(QStringLiteral("sck.bookstatus")));
        StatSql s{QString::fromUtf8(k->head) + QStringLiteral("select ") + groupBy
                      + QStringLiteral(",CAST(NULLIF(SUM(g.js),0) AS BIGINT) as JsCount,"
                                       "CAST(NULLIF(SUM(g.hs),0) AS BIGINT) as HsCount from (")
                      + counted + QStringLiteral(") g") + join,
                  loanDays.values + returnDays.values};
        const SqlWhere condition = bracketed(where);
        if (!condition.isEmpty()) {
            s.sql += QStringLiteral(" where ") + condition.text;
            s.values += condition.values;
        }
        s.sql += QStringLiteral(" group by ") + groupBy + QString::fromUtf8(k->tail);
        return s;
    }
    const GroupingTexts t = texts(g);
    const bool onKeys = conditionOnKeys(g);
    auto count = [&](const char *select, const QString &dateColumn) {
        const SqlWhere dates = range ? bracketed(range->clause(d, dateColumn)) : SqlWhere{};
        const SqlWhere condition = onKeys ? dates : andJoin({dates, bracketed(where)});
        StatSql s{QString::fromUtf8(select), condition.values};
        if (!condition.isEmpty())
            s.sql += QStringLiteral(" where ") + condition.text;
        s.sql += QLatin1String(t.groupBy);
        return s;
    };
    const StatSql loans = count(t.loans, QStringLiteral("orderdate"));
    const StatSql returns = count(t.returns, QStringLiteral("backdate"));
    StatSql s{QString::fromUtf8(t.head) + loans.sql + QLatin1String(t.middle) + returns.sql + QLatin1String(t.tail),
              loans.values + returns.values};
    if (onKeys && !where.isEmpty()) {
        s.sql += QStringLiteral(" where ") + where.text;
        s.values += where.values;
    }
    return s;
}

Report TrafficCounts::report(TrafficGrouping g)
{
    constexpr Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    ReportFont bold;
    bold.pointSize = 10.5;
    bold.bold = true;
    Report r;
    r.title = QStringLiteral("流通统计");
    r.font.pointSize = 10.5;
    r.paper.leftMargin = r.paper.rightMargin = 2000;
    r.paper.topMargin = r.paper.bottomMargin = 1000;
    ReportFont heading = bold;
    heading.pointSize = 21.75;
    r.reportHeader.setHeight(480).label(QStringLiteral("流通情况统计表"), 0, 0, 6800, 400, centre).font(heading);
    r.pageHeader.setHeight(405).line(0, 0, 6800).line(0, 1, 6800).line(0, 3, 6800);
    r.pageHeader.label(title(g), 0, 100, 2750, 300, centre).font(bold);
    r.pageHeader.label(QStringLiteral("借阅册次"), 2800, 100, 1950, 300, centre).font(bold);
    r.pageHeader.label(QStringLiteral("归还册次"), 4800, 100, 1950, 300, centre).font(bold);
    r.pageHeader.line(0, 398, 6800).line(0, 399, 6800).line(0, 400, 6800);
    r.detail.setHeight(405)
        .field(QStringLiteral("ItemKey"), 0, 100, 2750, 300, QString(), centre)
        .field(QStringLiteral("JsCount"), 2800, 100, 1950, 300, QString(), centre)
        .field(QStringLiteral("HsCount"), 4800, 100, 1950, 300, QString(), centre);
    r.pageFooter.setHeight(360).line(0, 0, 6800).line(0, 1, 6800).line(0, 2, 6800);
    r.pageFooter.label(QStringLiteral("报表日期："), 138, 60, 1050).label(QStringLiteral("%D"), 1188, 60, 1800)
        .label(QStringLiteral("第"), 4092, 60, 240).label(QStringLiteral("%p"), 4332, 60, 315)
        .label(QStringLiteral("页"), 4647, 60, 300).label(QStringLiteral("共"), 5487, 60, 285)
        .label(QStringLiteral("%P"), 5772, 60, 315).label(QStringLiteral("页"), 6087, 60, 300);
    r.reportFooter.setHeight(450).label(QStringLiteral("合计："), 0, 100, 680, 300);
    r.reportFooter.function(Aggregate::Count, QString(), 800, 100, 1200, 300, QStringLiteral("0.00"), centre);
    r.reportFooter.function(Aggregate::Sum, QStringLiteral("JsCount"), 3200, 100, 1200, 300, QStringLiteral("0"), centre);
    r.reportFooter.function(Aggregate::Sum, QStringLiteral("HsCount"), 5200, 100, 1200, 300, QStringLiteral("0"), centre);
    return r;
}

} // namespace korvel::circulation
