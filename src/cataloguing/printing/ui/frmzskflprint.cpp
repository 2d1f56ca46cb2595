#include "cataloguing/printing/ui/frmzskflprint.h"
#include "cataloguing/printing/ui/pagefont.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace korvel {

QStringList FrmZSKflPrint::headers()
{
    return {QStringLiteral("中图分类"),     QStringLiteral("种数合计"),     QStringLiteral("册数合计"),
            QStringLiteral("金额合计"),     QStringLiteral("注销册数合计"), QStringLiteral("注销金额合计"),
            QStringLiteral("实际库存册数"), QStringLiteral("实际库存金额")};
}

QStringList FrmZSKflPrint::cells(const ClassHoldingsRow &r)
{
    return {r.label,
            QString::number(r.titles),
            QString::number(r.copies),
            r.value.toString(true),
            QString::number(r.writtenOff),
            r.writtenOffValue.toString(true),
            QString::number(r.inStock),
            r.inStockValue.toString(true)};
}

QStringList FrmZSKflPrint::classCaptions()
{
    QStringList out;
    for (QChar c : mainClassLetters())
        out << QString(c) + QStringLiteral("类");
    out << QStringLiteral("其它");
    return out;
}

QString FrmZSKflPrint::share(int n) const
{
    return classShareText(n < rows.size() ? rows[n].copies : 0, inStock);
}

void FrmZSKflPrint::setPage(QPagedPaintDevice &device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
}

void FrmZSKflPrint::paint(QPainter &painter) const
{
    painter.save();
    painter.scale(painter.device()->logicalDpiX() / 1440.0, painter.device()->logicalDpiY() / 1440.0);
    painter.setPen(Qt::black);
    const auto text = [&](int left, int top, const QString &s, int width = 2400,
                          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
        painter.drawText(QRect(left, top, width, 240), align, s);
    };

    painter.setFont(pageFont(15.75, true));
    painter.drawText(QRect(0, 720, 11100, 360), Qt::AlignCenter, title);

    painter.setFont(pageFont(10.5));
    text(570, 1320, QStringLiteral("图书实际库存册数："));
    text(2430, 1320, books, 1200);
    text(3660, 1320, QStringLiteral("读者总人数："));
    text(4965, 1320, readers, 1050);
    text(6030, 1320, QStringLiteral("图书保障率："));
    text(7335, 1320, rate, 3000);

    // The grid: header and one line per row, columns 0-3 1200 twips wide,
    // 4-7 1400.
    const int left = 480, top = 1635, height = 9237;
    const int widths[] = {1200, 1200, 1200, 1200, 1400, 1400, 1400, 1400};
    const int lines = int(rows.size()) + 1;
    const int rowHeight = std::min(360, height / std::max(lines, 1));
    painter.setFont(pageFont(9));
    for (int r = 0; r < lines; ++r) {
        const QStringList values = r == 0 ? headers() : cells(rows[r - 1]);
        int x = left;
        for (int c = 0; c < 8; ++c) {
            const QRect cell(x, top + r * rowHeight, widths[c], rowHeight);
            painter.drawRect(cell);
            const Qt::Alignment align = (r == 0 || c == 0) ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter;
            painter.drawText(cell.adjusted(40, 0, -40, 0), align, values.value(c));
            x += widths[c];
        }
    }

    painter.setFont(pageFont(10.5));
    text(555, 11280, QStringLiteral("各类藏书比例："));
    painter.setFont(pageFont(9));
    const int captionLefts[] = {2400, 3585, 4785, 5985, 7065, 8145, 9225};
    const int shareLefts[] = {2715, 3900, 5100, 6300, 7380, 8460, 9540};
    const QStringList captions = classCaptions();
    for (int n = 0; n < captions.size(); ++n) {
        const int line = n / 7, col = n % 7;
        int captionLeft = captionLefts[col], shareLeft = shareLefts[col];
        if (captions[n] == QStringLiteral("U类"))
            captionLeft = 7080;
        if (n == 22) {
            captionLeft = 3555;
            shareLeft = 3915;
        }
        const int y = 11280 + line * 240;
        text(captionLeft, y, captions[n], shareLeft - captionLeft);
        text(shareLeft, y, share(n), 900);
    }

    painter.setFont(pageFont(10.5));
    text(585, 13080, QStringLiteral("打印日期："));
    text(1800, 13080, printedAt, 3000);
    painter.restore();
}

} // namespace korvel
