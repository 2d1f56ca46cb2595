#include "acquisitions/orderprints.h"
#include "common/database.h"
#include "common/money.h"
#include "common/schema.h"

#include <QSqlQuery>
#include <algorithm>

namespace korvel::acquisitions {

namespace {

const QString kTotal = QStringLiteral("合  计");

// The fields each work table gives its report, amounts marked.
struct ReadColumn {
    const char *name;
    bool money;
};
const ReadColumn kOrderColumns[] = {{"bookname", false}, {"publisher", false}, {"pubdate", false},
                                    {"price", true},     {"zdcode", false},    {"bookcount", false},
                                    {"jine", true}};
const ReadColumn kReceivingColumns[] = {{"ysdate", false},    {"bookname", false}, {"author", false},
                                        {"publisher", false}, {"bookfrom", false}, {"price", true},
                                        {"count", false}};

} // namespace

bool OrderPrints::run(const QString &sql, const QVariantList &values, QSqlQuery *out)
{
    if (m_conn.exec(sql, values, out))
        return true;
    if (m_error.isEmpty())
        m_error = m_conn.errorText();
    return false;
}

std::optional<PrintRun> OrderPrints::fill(const QString &table, const QString &insert, const QVariantList &values,
                                          const QString &totals)
{
    m_error.clear();
    PrintRun out{table, newPrintRunId(), 0};
    Transaction t(m_conn);
    if (!t.started()) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    QSqlQuery count;
    if (!run(insert, QVariantList{out.runId} + values)
        || !run(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE runid = ?").arg(table), {out.runId}, &count)
        || !count.next())
        return std::nullopt;
    out.lines = count.value(0).toLongLong();
    count.finish();
    if (!run(totals, {out.runId, out.runId}))
        return std::nullopt;
    if (!t.commit()) {
        m_error = m_conn.errorText();
        return std::nullopt;
    }
    return out;
}

std::optional<PrintRun> OrderPrints::fillOrderList(const SqlWhere &where, const QString &orderBy)
{
    const QString totals = QStringLiteral("INSERT INTO printCG (runid, bookname, bookcount, jine) "
                                          "SELECT ?, '%1', SUM(bookcount), SUM(%2) / 100.0 FROM printCG WHERE runid = ?")
                               .arg(kTotal, m_conn.dialect().fen(QStringLiteral("jine")));
    return fill(QStringLiteral("printCG"),
                QStringLiteral("INSERT INTO printCG (runid, bookname, publisher, pubdate, price, zdcode, bookcount, jine) "
                               "SELECT ?, bookname, publisher, pubdate, price, zdcode, bookcount, bookcount*price FROM cgk")
                    + where.text + orderBy,
                where.values, totals);
}

std::optional<PrintRun> OrderPrints::fillOrderListBySupplier(const QString &supplier)
{
    return fillOrderList({QStringLiteral(" Where bookfrom = ?"), {supplier}}, QStringLiteral(" Order By cgkid"));
}

std::optional<PrintRun> OrderPrints::fillOrderListByDates(const QDate &from, const QDate &to)
{
    // Up to the day after the last, so that a date stored with a time of
    // day still counts on its day.
    const Dialect &d = m_conn.dialect();
    return fillOrderList({QStringLiteral(" Where yddate >= ? And yddate < ?"),
                          {d.dateParam(from), d.dateParam(to.addDays(1))}},
                         QStringLiteral(" Order By yddate, cgkid"));
}

std::optional<PrintRun> OrderPrints::fillReceivingDetail(const SqlWhere &where, const QString &orderBy)
{
    static const QString kWhere = QStringLiteral(" Where ");
    QString received = QStringLiteral(" Where status<>0");
    if (!where.text.trimmed().isEmpty()) {
        QString condition = where.text;
        if (condition.startsWith(kWhere, Qt::CaseInsensitive))
            condition = condition.mid(kWhere.size());
        received = QStringLiteral(" Where (") + condition + QStringLiteral(") And status<>0");
    }
    const Dialect &d = m_conn.dialect();
    return fill(QStringLiteral("printMX"),
                QStringLiteral("INSERT INTO printMX (runid, ysdate, bookname, author, publisher, bookfrom, price, \"count\") "
                               "SELECT ?, %1, bookname, author, publisher, bookfrom, price, yscount FROM cgk")
                        .arg(d.dateSlashed(QStringLiteral("ysdate")))
                    + received + orderBy,
                where.values,
                QStringLiteral("INSERT INTO printMX (runid, ysdate, \"count\") "
                               "SELECT ?, '%1', SUM(\"count\") FROM printMX WHERE runid = ?")
                    .arg(kTotal));
}

std::optional<QStringList> OrderPrints::suppliers()
{
    m_error.clear();
    QSqlQuery q;
    if (!run(QStringLiteral("SELECT DISTINCT bookfrom FROM cgk"), {}, &q))
        return std::nullopt;
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<ReportData> OrderPrints::readBack(const PrintRun &printRun)
{
    m_error.clear();
    const bool order = printRun.table == QLatin1String("printCG");
    const Dialect &d = m_conn.dialect();
    QStringList fields, select;
    QList<bool> money;
    auto add = [&](const ReadColumn &c) {
        const QString name = QString::fromLatin1(c.name);
        const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
        fields << name;
        money << c.money;
        select << (c.money ? d.fen(quoted) + QStringLiteral(" AS ") + name : quoted);
    };
    if (order)
        for (const ReadColumn &c : kOrderColumns)
            add(c);
    else
        for (const ReadColumn &c : kReceivingColumns)
            add(c);
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE runid = ?").arg(printRun.table);
    QSqlQuery q;
    if (!run(QStringLiteral("SELECT %1 FROM %2 WHERE runid = ? ORDER BY rowno")
                 .arg(select.join(QLatin1Char(',')), printRun.table),
             {printRun.runId}, &q)) {
        m_conn.exec(remove, {printRun.runId});
        return std::nullopt;
    }
    ReportData data(fields);
    while (q.next()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = q.value(c);
            if (money[c] && !v.isNull()) {
                const std::optional<Money> m = Money::fromFenVariant(v);
                row << (m ? QVariant::fromValue(*m) : QVariant());
            } else {
                row << v;
            }
        }
        data.addRow(row);
    }
    q.finish();
    if (!run(remove, {printRun.runId}))
        return std::nullopt;
    return data;
}

QString orderListTitle(qint64 lines)
{
    return QStringLiteral("图书采购定单（%1种）").arg(lines);
}

namespace {

struct ReportColumn {
    const char16_t *caption;
    const char *field;
    int width;
    const char *format;
    bool twoLines;
};

// A list on A4 landscape: heading band, caption row between two rules,
// detail rows in a full grid of rules, date and page number at the foot.
// Texts of two-line boxes wrap inside them.
Report listReport(const QList<ReportColumn> &columns, int headerHeight, int captionTop, int detailHeight,
                  int footerHeight, int pageLabelLeft, int pageNumberLeft)
{
    Report r;
    r.paper = Paper::a4Landscape();
    int width = 0;
    for (const ReportColumn &c : columns)
        width += c.width;
    // The columns take the paper's width less equal side margins.
    const int side = std::max(0, std::min(720, (r.paper.widthTwips() - width) / 2));
    r.paper.leftMargin = r.paper.rightMargin = side;
    r.font = ReportFont();  // 宋体, 9 points
    ReportBand &h = r.pageHeader;
    h.setHeight(headerHeight).line(0, 1134, width).line(0, headerHeight - 15, width);
    ReportBand &row = r.detail;
    row.setHeight(detailHeight).line(0, detailHeight - 15, width);
    int left = 0;
    for (const ReportColumn &c : columns) {
        h.label(QString::fromUtf16(c.caption), left, captionTop, c.width, 300, Qt::AlignCenter);
        h.line(left, 1134, 0, headerHeight - 1134);
        row.line(left, 0, 0, detailHeight);
        const bool number = c.format && *c.format == '0';
        const int height = c.twoLines ? 495 : 300;
        row.field(QString::fromLatin1(c.field), left + 45, (detailHeight - height) / 2, c.width - 90, height,
                  QString::fromLatin1(c.format ? c.format : ""),
                  (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (c.twoLines)
            row.wrap();
        left += c.width;
    }
    h.line(width, 1134, 0, headerHeight - 1134);
    row.line(width, 0, 0, detailHeight);
    r.pageFooter.setHeight(footerHeight)
        .label(QStringLiteral("%d"), 0, 60, 1725)
        .label(QStringLiteral("页码："), pageLabelLeft, 60, 765)
        .label(QStringLiteral("%p"), pageNumberLeft, 60, 800);
    return r;
}

} // namespace

Report orderListReport(const QString &title)
{
    Report r = listReport({{u"书     名", "bookname", 5350, nullptr, true},
                           {u"出版社", "publisher", 3720, nullptr, true},
                           {u"出版日期", "pubdate", 1140, nullptr, false},
                           {u"价格", "price", 735, "0.00", false},
                           {u"征订号", "zdcode", 1419, nullptr, false},
                           {u"册数", "bookcount", 746, "0", false},
                           {u"金额", "jine", 990, "0.00", false}},
                          1740, 1300, 540, 510, 8520, 9285);
    r.title = title;
    r.pageHeader.label(QStringLiteral("%i"), 0, 480, 14100, 570, Qt::AlignCenter)
        .font(ReportFont().size(18).setBold());
    return r;
}

Report receivingDetailReport()
{
    Report r = listReport({{u"验收日期", "ysdate", 1134, nullptr, false},
                           {u"书    名", "bookname", 5341, nullptr, true},
                           {u"著 者", "author", 1715, nullptr, false},
                           {u"出版社", "publisher", 3331, nullptr, true},
                           {u"图书来源", "bookfrom", 2785, nullptr, true},
                           {u"价格", "price", 1154, "0.00", false},
                           {u"册数", "count", 1090, "0", false}},
                          1650, 1260, 530, 330, 11208, 13368);
    r.title = QStringLiteral("图书采购明细统计");
    r.pageHeader.label(QStringLiteral("图书采购明细统计表"), 0, 375, 16550, 615, Qt::AlignCenter)
        .font(ReportFont().size(18).setBold());
    return r;
}

} // namespace korvel::acquisitions
