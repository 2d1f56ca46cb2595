#include "common/report/report.h"

namespace korvel {

namespace {
// An item of the given kind at its place on the band.
ReportItem placed(ReportItem::Kind kind, int left, int top, int width, int height)
{
    ReportItem it;
    it.kind = kind;
    it.left = left;
    it.top = top;
    it.width = width;
    it.height = height;
    return it;
}
} // namespace

ReportBand &ReportBand::label(const QString &text, int left, int top, int width, int height,
                              Qt::Alignment align)
{
    ReportItem it = placed(ReportItem::Kind::Label, left, top, width, height);
    it.text = text;
    it.alignment = align;
    items.append(it);
    return *this;
}

ReportBand &ReportBand::field(const QString &name, int left, int top, int width, int height,
                              const QString &format, Qt::Alignment align)
{
    ReportItem it = placed(ReportItem::Kind::Field, left, top, width, height);
    it.field = name;
    it.format = format;
    it.alignment = align;
    items.append(it);
    return *this;
}

ReportBand &ReportBand::function(Aggregate fn, const QString &name, int left, int top, int width,
                                 int height, const QString &format, Qt::Alignment align)
{
    ReportItem it = placed(ReportItem::Kind::Function, left, top, width, height);
    it.aggregate = fn;
    it.field = name;
    it.format = format;
    it.alignment = align;
    items.append(it);
    return *this;
}

ReportBand &ReportBand::line(int left, int top, int width, int height, int penTwips)
{
    ReportItem it = placed(ReportItem::Kind::Line, left, top, width, height);
    it.lineWidth = penTwips;
    items.append(it);
    return *this;
}

ReportBand &ReportBand::box(int left, int top, int width, int height, int penTwips)
{
    ReportItem it = placed(ReportItem::Kind::Box, left, top, width, height);
    it.lineWidth = penTwips;
    items.append(it);
    return *this;
}

} // namespace korvel
