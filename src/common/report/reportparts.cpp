#include "common/report/reportparts.h"

namespace korvel {

void addColumns(Report &r, std::span<const ReportColumn> columns, const ColumnPlaces &places)
{
    for (const ReportColumn &c : columns) {
        const QString field = QString::fromLatin1(c.field);
        r.pageHeader.label(QString::fromUtf8(c.caption), c.left, places.captionTop, c.width, places.captionHeight);
        if (places.captionFont)
            r.pageHeader.font(*places.captionFont);
        r.detail.field(field, c.left, places.fieldTop, c.fieldWidth > 0 ? c.fieldWidth : c.width, places.fieldHeight,
                       places.formatOf ? places.formatOf(field) : QString());
    }
}

void datePageCountTexts(ReportBand &band, const int (&left)[8], const int (&width)[8], int top)
{
    static const char16_t *const texts[8] = {u"报表日期：", u"%D", u"第", u"%p", u"页", u"共", u"%P", u"页"};
    for (int i = 0; i < 8; ++i)
        band.label(QString::fromUtf16(texts[i]), left[i], top, width[i]);
}

void slashPageFooter(ReportBand &band, const SlashFooter &f)
{
    for (int top : {66, 76, 86})
        band.line(f.ruleLeft, top, f.ruleWidth);
    band.label(QStringLiteral("%d"), f.left[0], 180, f.width[0])
        .label(QStringLiteral("%p"), f.left[1], 180, f.width[1], 240, Qt::AlignRight | Qt::AlignVCenter)
        .label(QStringLiteral("/"), f.left[2], 180, f.width[2], 240, f.slashAlign)
        .label(QStringLiteral("%P"), f.left[3], 180, f.width[3]);
}

} // namespace korvel
