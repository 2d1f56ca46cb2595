#include "acquisitions/statprints.h"

#include <algorithm>

namespace korvel::acquisitions {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// Centres a report of this width on its paper.
void centre(Report &r, int width)
{
    const int side = std::max(360, (r.paper.widthTwips() - width) / 2);
    r.paper.leftMargin = r.paper.rightMargin = side;
}

void rules(ReportBand &band, const QList<int> &at, int top, int height)
{
    for (int x : at)
        band.line(x, top, 0, height);
}

struct Column {
    const char16_t *caption;  // null: the run's title
    const char *field;
    int width;
    const char *format;
};

int widthOf(const QList<Column> &columns)
{
    int width = 0;
    for (const Column &c : columns)
        width += c.width;
    return width;
}

// The caption row of a header band (ruled from ruleTop down to the band's
// foot) over a detail band of one ruled box per column, 504 twips high;
// numbers (columns with a format) right-aligned.
void ruledColumns(ReportBand &head, int ruleTop, int captionTop, const ReportFont &captionFont, ReportBand &detail,
                  const QList<Column> &columns)
{
    const int width = widthOf(columns);
    const int ruleHeight = head.height - ruleTop;
    head.line(0, ruleTop, width).line(0, head.height - 15, width);
    detail.setHeight(504).line(0, 504 - 15, width);
    int left = 0;
    for (const Column &c : columns) {
        const QString caption = c.caption ? QString::fromUtf16(c.caption) : QStringLiteral("%i");
        head.label(caption, left, captionTop, c.width, 300, kCentre).font(captionFont);
        head.line(left, ruleTop, 0, ruleHeight);
        detail.line(left, 0, 0, 504);
        detail.field(QString::fromLatin1(c.field), left + 45, 102, c.width - 90, 300, QString::fromLatin1(c.format),
                     c.format ? kRight : kLeft);
        left += c.width;
    }
    head.line(width, ruleTop, 0, ruleHeight);
    detail.line(width, 0, 0, 504);
}

void pageFooter(Report &r, int height, int pageLabelLeft, int pageNumberLeft)
{
    r.pageFooter.setHeight(height)
        .label(QStringLiteral("%d"), 0, 60, 1700)
        .label(QStringLiteral("页码："), pageLabelLeft, 60, 765)
        .label(QStringLiteral("%p"), pageNumberLeft, 60, 600);
}

// The fund designers: a heading and the caption row in the page header,
// one ruled line per row, date and page number at the foot.
Report fundReport(const QString &heading, const QList<Column> &columns, int pageLabelLeft, int pageNumberLeft)
{
    Report r;
    r.font = ReportFont();
    const int width = widthOf(columns);
    centre(r, width);
    r.pageHeader.setHeight(1701).label(heading, 0, 390, width, 540, kCentre).font(ReportFont().size(16).setBold());
    ruledColumns(r.pageHeader, 1134, 1300, ReportFont().size(10.5), r.detail, columns);
    pageFooter(r, 360, pageLabelLeft, pageNumberLeft);
    return r;
}

} // namespace

Report acceptanceVoucherReport()
{
    Report r;
    r.title = QStringLiteral("采购验收传票打印");
    r.paper = Paper::a4();
    r.font = ReportFont().size(10.5);
    centre(r, 7380);
    const ReportFont big = ReportFont().size(12);
    r.pageHeader.setHeight(495)
        .label(QStringLiteral("%d"), 0, 120, 1800, 300, kLeft).font(big)
        .label(QStringLiteral("页码："), 3465, 120, 3450, 300, kRight).font(big)
        .label(QStringLiteral("%p"), 6210, 120, 1125, 300, kRight).font(big);
    ReportBand &g = r.addGroup(QStringLiteral("batch")).header;
    const ReportFont caption = ReportFont().size(14.25);
    g.setHeight(1605)
        .field(QStringLiteral("batch"), 0, 255, 7365, 570, QString(), kCentre).font(ReportFont().size(14.25).setBold())
        .line(0, 1035, 7370);
    rules(g, {0, 3975, 5100, 6240, 7370}, 1035, 570);
    g.label(QStringLiteral("采 购 来 源"), 0, 1185, 3975, 360, kLeft).font(caption)
        .label(QStringLiteral("种 类"), 3975, 1185, 1125, 360, kCentre).font(caption)
        .label(QStringLiteral("册 数"), 5100, 1185, 1140, 360, kCentre).font(caption)
        .label(QStringLiteral("金 额"), 6240, 1185, 1130, 360, kCentre).font(caption);
    ReportBand &d = r.detail;
    d.setHeight(570)
        .field(QStringLiteral("bookfrom"), 40, 180, 3929, 300, QString(), kLeft)
        .field(QStringLiteral("typecount"), 3969, 180, 1134, 300, QStringLiteral("0"), kCentre)
        .field(QStringLiteral("counts"), 5103, 180, 1134, 300, QStringLiteral("0"), kCentre)
        .field(QStringLiteral("jine"), 6237, 180, 1134, 300, QStringLiteral("0.00"), kCentre)
        .line(0, 0, 7370)
        .line(0, 555, 7370);
    rules(d, {0, 3969, 5102, 6236, 7370}, 0, 570);
    return r;
}

Report batchDetailReport()
{
    Report r;
    r.title = QStringLiteral("采购验收传票打印");
    r.paper = Paper::a4Landscape();
    r.font = ReportFont().size(10.5);
    centre(r, 13080);
    const ReportFont big = ReportFont().size(12);
    r.pageHeader.setHeight(585)
        .label(QStringLiteral("%d"), 0, 150, 1695, 300, kLeft).font(big)
        .label(QStringLiteral("页码："), 6105, 150, 2385, 300, kRight).font(big)
        .label(QStringLiteral("%p"), 8265, 150, 765, 300, kRight).font(big);
    ReportBand &g = r.addGroup(QStringLiteral("batch")).header;
    const ReportFont caption = ReportFont().size(14.25);
    const QList<int> at{0, 5380, 7100, 10803, 11937, 13075};
    g.setHeight(1635)
        .field(QStringLiteral("batch"), 0, 510, 13075, 570, QString(), kCentre).font(ReportFont().size(14.25).setBold())
        .line(0, 1134, 13075)
        .line(0, 1620, 13075);
    rules(g, at, 1134, 500);
    g.label(QStringLiteral("书    名"), 0, 1260, 5295, 360, kLeft).font(caption)
        .label(QStringLiteral("著 者"), 5380, 1260, 1700, 360, kLeft).font(caption)
        .label(QStringLiteral("出版社"), 7100, 1260, 3690, 360, kLeft).font(caption)
        .label(QStringLiteral("价格"), 10803, 1260, 1134, 360, kRight).font(caption)
        .label(QStringLiteral("册数"), 11937, 1260, 1140, 360, kRight).font(caption);
    ReportBand &d = r.detail;
    // Long titles break inside their box, which grows with its row.
    d.setHeight(510)
        .field(QStringLiteral("bookname"), 40, 0, 5295, 495, QString(), kLeft).wrap(true)
        .field(QStringLiteral("author"), 5380 + 40, 0, 1660, 495, QString(), kLeft).wrap()
        .field(QStringLiteral("publisher"), 7095 + 40, 0, 3650, 495, QString(), kLeft).wrap()
        .field(QStringLiteral("price"), 10803, 0, 1094, 495, QStringLiteral("0.00"), kRight)
        .field(QStringLiteral("counts"), 11937, 0, 1094, 495, QStringLiteral("0"), kRight)
        .line(0, 500, 13075);
    rules(d, at, 0, 510);
    return r;
}

Report classStatisticsReport()
{
    Report r;
    r.title = QStringLiteral("采购图书类别统计");
    r.paper = Paper::a4();
    r.font = ReportFont().size(10.5);
    centre(r, 9075);
    const QList<Column> columns{{u"批 号", "batch", 1134, nullptr},
                                {u"图 书 来 源", "bookfrom", 3402, nullptr},
                                {u"种类", "typecount", 1417, "0"},
                                {u"册数", "count", 1418, "0"},
                                {u"金额", "jine", 1701, "0.00"}};
    ReportBand &g = r.addGroup(QStringLiteral("type")).header;
    const ReportFont head = ReportFont().size(14.25).setBold();
    g.setHeight(1245)
        .label(QStringLiteral("分类统计《"), 0, 0, 1770, 570, kLeft).font(head)
        .field(QStringLiteral("type"), 1500, 0, 7455, 570, QString(), kLeft).font(head);
    ruledColumns(g, 690, 840, r.font, r.detail, columns);
    pageFooter(r, 366, 7620, 8385);
    return r;
}

QString fundStatisticTitle(FundStatistic which)
{
    switch (which) {
    case FundStatistic::ByClass: return QStringLiteral("作品分类");
    case FundStatistic::BySupplier: return QStringLiteral("图书来源");
    case FundStatistic::ByOrderNumber: return QStringLiteral("征 订 号");
    case FundStatistic::ByMethod: return QStringLiteral("采购方式");
    case FundStatistic::ByLanguage: return QStringLiteral("作品语种");
    default: return QString();
    }
}

QString fundStatisticCaption(FundStatistic which)
{
    switch (which) {
    case FundStatistic::AcceptanceRate: return QStringLiteral("图书采购到书统计");
    case FundStatistic::Payments: return QStringLiteral("应付金额统计");
    default: return QStringLiteral("图书采购资金统计");
    }
}

bool fundStatisticLandscape(FundStatistic which)
{
    return which == FundStatistic::ByOrderNumber || which == FundStatistic::ByMethod
        || which == FundStatistic::ByLanguage;
}

QString fundStatisticDesigner(FundStatistic which)
{
    switch (which) {
    case FundStatistic::AcceptanceRate: return QStringLiteral("printJinELV");
    case FundStatistic::Payments: return QStringLiteral("printTotalJine");
    default: return fundStatisticLandscape(which) ? QStringLiteral("printJinEYFZ") : QStringLiteral("printJinECB");
    }
}

Report fundStatisticReport(FundStatistic which)
{
    Report r;
    switch (which) {
    case FundStatistic::AcceptanceRate:
        r = fundReport(QStringLiteral("图书采购到书率统计管理"),
                       {{u"图书来源", "name", 2835, nullptr},
                        {u"预定种数", "ydtype", 1134, "0"},
                        {u"验收种数", "ystype", 1134, "0"},
                        {u"到书率", "ydjine", 1134, "0.00"},
                        {u"预定册数", "ydcount", 1134, "0"},
                        {u"验收册数", "yscount", 1134, "0"},
                        {u"到书率", "ysjine", 1134, "0.00"}},
                       8187, 8952);
        break;
    case FundStatistic::Payments:
        r = fundReport(QStringLiteral("图书采购付款金额统计管理"),
                       {{u"图书来源", "name", 3402, nullptr},
                        {u"验收种数", "ydtype", 1134, "0"},
                        {u"验收册数", "ydcount", 1134, "0"},
                        {u"应付金额", "ydjine", 1434, "0.00"},
                        {u"实付金额", "ysjine", 1434, "0.00"},
                        {u"付款率%", "ystype", 1101, "0.00"}},
                       8187, 8952);
        break;
    default: {
        // printJinECB (by class and by supplier) has the wider first column.
        const bool wide = !fundStatisticLandscape(which);
        r = fundReport(QStringLiteral("图书采购资金统计管理"),
                       {{nullptr, "name", wide ? 2835 : 1701},
                        {u"预定种数", "ydtype", 1134, "0"},
                        {u"预定册数", "ydcount", 1134, "0"},
                        {u"预定金额", "ydjine", 1134, "0.00"},
                        {u"验收种数", "ystype", 1134, "0"},
                        {u"验收册数", "yscount", 1134, "0"},
                        {u"验收金额", "ysjine", 1134, "0.00"}},
                       wide ? 8187 : 7053, wide ? 8952 : 7818);
        break;
    }
    }
    r.paper = fundStatisticLandscape(which) ? Paper::a4Landscape() : Paper::a4();
    const int width = which == FundStatistic::Payments ? 9639 : (fundStatisticLandscape(which) ? 8505 : 9639);
    centre(r, width);
    r.title = fundStatisticTitle(which);
    return r;
}

} // namespace korvel::acquisitions
