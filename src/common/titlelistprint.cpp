#include "common/titlelistprint.h"

namespace korvel {

Report titleListReport(const TitleListPrint &print)
{
    Report r;
    r.title = print.title;
    r.reportHeader.setHeight(360);
    r.pageHeader.setHeight(1065)
        .label(r.title, 15, 0, 8955, 420, Qt::AlignCenter)
        .font(ReportFont().size(16).setBold())
        .label(QStringLiteral("书      名"), 150, 800, 2175)
        .label(QStringLiteral("著    者"), 2350, 800, 1957)
        .label(print.callNumberCaption, 4300, 800, 1770)
        .label(QStringLiteral("出 版 社"), 6100, 800, 1770)
        .label(QStringLiteral("馆藏册数"), 7870, 800, 1080)
        .line(15, 1050, 8895);
    r.detail.setHeight(285)
        .field(QStringLiteral("bookname"), 120, 20, 2175)
        .field(QStringLiteral("author"), 2350, 20, 1972)
        .field(print.callNumberField, 4300, 20, 1770)
        .field(QStringLiteral("publisher"), 6100, 20, 1770)
        .field(print.countField, 7870, 20, 1080);
    r.pageFooter.setHeight(print.footerHeight)
        .line(15, 66, 8895)
        .label(QStringLiteral("报表日期："), 180, 100, 1065)
        .label(QStringLiteral("%d"), 1245, 100, 1500)
        .label(QStringLiteral("共"), 6135, 100, 360)
        .label(QStringLiteral("%P"), 6495, 100, 480, 240, Qt::AlignCenter)
        .label(QStringLiteral("页"), 6975, 100, 360)
        .label(QStringLiteral("第"), 7710, 100, 360)
        .label(QStringLiteral("%p"), 8070, 100, 375, 240, Qt::AlignCenter)
        .label(QStringLiteral("页"), 8445, 100, 360);
    r.reportFooter.setHeight(360);
    return r;
}

} // namespace korvel
