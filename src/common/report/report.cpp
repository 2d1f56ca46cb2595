#include "common/report/report.h"

namespace korvel {

ReportBand &ReportBand::label(const QString &text, int left, int top, int width, int height,
                              Qt::Alignment align)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Label;
    it.text = text;
    it.left = left; it.top = top; it.width = width; it.height = height;
    it.alignment = align;
    items.append(it);
    return *this;
}

ReportBand &ReportBand::field(const QString &name, int left, int top, int width, int height,
                              const QString &format, Qt::Alignment align)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Field;
    it.field = name;
    it.format = format;
    it.left = left; it.top = top; it.width = width; it.height = height;
    it.alignment = align;
    items.append(it);
    return *this;
}

ReportBand &ReportBand::function(Aggregate fn, const QString &name, int left, int top, int width,
                                 int height, const QString &format, Qt::Alignment align)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Function;
    it.aggregate = fn;
    it.field = name;
    it.format = format;
    it.left = left; it.top = top; it.width = width; it.height = height;
    it.alignment = align;
    items.append(it);
    return *this;
}

ReportBand &ReportBand::line(int left, int top, int width, int height, int penTwips)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Line;
    it.left = left; it.top = top; it.width = width; it.height = height;
    it.lineWidth = penTwips;
    items.append(it);
    return *this;
}

ReportBand &ReportBand::box(int left, int top, int width, int height, int penTwips)
{
    ReportItem it;
    it.kind = ReportItem::Kind::Box;
    it.left = left; it.top = top; it.width = width; it.height = height;
    it.lineWidth = penTwips;
    items.append(it);
    return *this;
}

} // namespace korvel
