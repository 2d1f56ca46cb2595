#include "periodicals/browserreports.h"

namespace korvel::periodicals {

namespace {

constexpr int kWidth = 9272;

struct Table {
    QList<int> borders;   // left edges and the right edge, in twips
    QStringList captions;
    QStringList fields;
    int headTop = 1134;   // top of the ruled heading row in its band
    int headHeight = 816;
    int rowHeight = 567;
};

// The ruled heading row, drawn into a band at table.headTop.
void heading(ReportBand &band, const Table &t)
{
    const int top = t.headTop;
    band.line(0, top, kWidth).line(0, top + t.headHeight, kWidth);
    for (int b : t.borders)
        band.line(b, top, 0, t.headHeight);
    for (int c = 0; c < t.captions.size(); ++c)
        band.label(t.captions[c], t.borders[c], top, t.borders[c + 1] - t.borders[c], t.headHeight, Qt::AlignCenter);
}

void detail(ReportBand &band, const Table &t)
{
    band.setHeight(t.rowHeight);
    band.line(0, t.rowHeight, kWidth);
    for (int b : t.borders)
        band.line(b, 0, 0, t.rowHeight);
    const int fieldTop = (t.rowHeight - 300) / 2;
    for (int c = 0; c < t.fields.size(); ++c)
        band.field(t.fields[c], t.borders[c] + 60, fieldTop, t.borders[c + 1] - t.borders[c] - 120, 300);
}

void footer(ReportBand &band)
{
    band.setHeight(555);
    band.label(QStringLiteral("制表日期：%d"), 0, 150, 4000, 300);
    band.label(QStringLiteral("第  %p  页"), kWidth - 2000, 150, 2000, 300, Qt::AlignRight | Qt::AlignVCenter);
}

Report ruled(const QString &title, const Table &t)
{
    Report r;
    r.title = title;
    r.pageHeader.setHeight(t.headTop + t.headHeight);
    r.pageHeader.label(title, 0, 330, 9270, 570, Qt::AlignCenter);
    r.pageHeader.font(ReportFont().size(16).setBold());
    heading(r.pageHeader, t);
    detail(r.detail, t);
    footer(r.pageFooter);
    return r;
}

const Table kArticles{{0, 1701, 5106, 6807, kWidth},
                      {QStringLiteral("栏  目"), QStringLiteral("目    录"), QStringLiteral("作  者"),
                       QStringLiteral("说    明")},
                      {QStringLiteral("qishu"), QStringLiteral("subject"), QStringLiteral("author"),
                       QStringLiteral("memo")}};

} // namespace

Report qkYDrep()
{
    Table t{{0, 3402, 4545, 5673, 6807, 7941, kWidth},
            {QStringLiteral("期  刊  名  称"), QStringLiteral("年 份"), QStringLiteral("类 型"), QStringLiteral("价 格"),
             QStringLiteral("数量"), QStringLiteral("金额")},
            {QStringLiteral("name"), QStringLiteral("years"), QStringLiteral("type"), QStringLiteral("price"),
             QStringLiteral("counts"), QStringLiteral("jine")}};
    t.rowHeight = 570;
    return ruled(QStringLiteral("征订期刊管理登记表"), t);
}

Report qkYSrep()
{
    return ruled(QStringLiteral("期刊验收统计管理"),
                 {{0, 3402, 4545, 5673, 7374, kWidth},
                  {QStringLiteral("期  刊  名  称"), QStringLiteral("年 份"), QStringLiteral("类 型"),
                   QStringLiteral("到刊期数"), QStringLiteral("到刊册数")},
                  {QStringLiteral("name"), QStringLiteral("years"), QStringLiteral("type"), QStringLiteral("price"),
                   QStringLiteral("counts")}});
}

Report qkFKrep()
{
    return ruled(QStringLiteral("分刊管理登记表"),
                 {{0, 3402, 5112, 6240, 7941, kWidth},
                  {QStringLiteral("期  刊  名  称"), QStringLiteral("期刊期数"), QStringLiteral("册 数"),
                   QStringLiteral("馆藏地址"), QStringLiteral("验收日期")},
                  {QStringLiteral("name"), QStringLiteral("qishu"), QStringLiteral("count"), QStringLiteral("bookplace"),
                   QStringLiteral("ysdate")}});
}

Report qkWZrep(const QString &title)
{
    return ruled(title, kArticles);
}

Report qkWZsplitRep()
{
    Report r;
    r.title = QStringLiteral("分刊目录");
    ReportGroup &g = r.addGroup(QStringLiteral("name"));
    Table t = kArticles;
    g.header.setHeight(t.headTop + t.headHeight);
    g.header.field(QStringLiteral("name"), 0, 330, 9270, 570, QString(), Qt::AlignCenter);
    g.header.font(ReportFont().size(16).setBold());
    heading(g.header, t);
    detail(r.detail, t);
    footer(r.pageFooter);
    return r;
}

Report qkZDrep()
{
    return ruled(QStringLiteral("过期期刊装订登记表"),
                 {{0, 3402, 6437, 7571, kWidth},
                  {QStringLiteral("期  刊  名  称"), QStringLiteral("出版日期（月份）"), QStringLiteral("数 量"),
                   QStringLiteral("备  注")},
                  {QStringLiteral("name"), QStringLiteral("months"), QStringLiteral("count"), QStringLiteral("memo")}});
}

} // namespace korvel::periodicals
