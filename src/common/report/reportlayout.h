#pragma once
#include "common/report/report.h"
#include "common/report/reportdata.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <functional>

namespace korvel {

// Where the bands go on the paper: the page size and the printable frame,
// all in twips.
struct PageFrame {
    int width = 0;
    int height = 0;
    int left = 0, top = 0, right = 0, bottom = 0;

    static PageFrame of(const Paper &paper)
    {
        return {paper.widthTwips(), paper.heightTwips(), paper.leftMargin, paper.topMargin,
                paper.rightMargin, paper.bottomMargin};
    }
};

// One band put on a page: its place and the rows it speaks for.
struct PlacedBand {
    const ReportBand *band = nullptr;
    int x = 0, y = 0;   // top left in twips from the paper's corner
    int row = -1;       // the row its bound fields show (-1: none)
    int first = 0;      // the rows its functions total: [first, last]
    int last = -1;
    int grow = 0;       // twips the band grew by here to fit wrapped text
};

// The height in twips that a text takes in a font when it wraps to a width
// in twips (see ReportItem::wordWrap). The drawing layer supplies it.
using ReportTextHeight = std::function<int(const ReportFont &font, const QString &text, int width)>;

struct LaidOutPage {
    QList<PlacedBand> bands;
};

// A report laid out on its data: every page with its bands, so that the
// page count is known before the first page is drawn. Keeps references to
// the report and the data, which must outlive it.
class ReportLayout {
public:
    // Lays the rows out on pages of the given frame. The data should be
    // ordered by the group keys, outermost first; a group starts wherever
    // its key changes. printedAt is the date and time that %d/%t show.
    // With textHeight, bands with growing items (ReportItem::canGrow) are
    // made as tall as their wrapped texts need, at most a page's body.
    static ReportLayout build(const Report &report, const ReportData &data, const PageFrame &frame,
                              const QDateTime &printedAt = QDateTime::currentDateTime(),
                              const ReportTextHeight &textHeight = {});

    int pageCount() const { return int(m_pages.size()); }
    const QList<LaidOutPage> &pages() const { return m_pages; }
    const Report &report() const { return *m_report; }
    const ReportData &data() const { return *m_data; }
    const PageFrame &frame() const { return m_frame; }

    // The text an item shows in a placed band on page pageIndex (0-based);
    // empty for lines and boxes.
    QString itemText(const PlacedBand &placed, const ReportItem &item, int pageIndex) const;
    // Where an item of a placed band goes on the paper, in twips, with the
    // band's growth applied.
    static QRect itemRect(const PlacedBand &placed, const ReportItem &item);

private:
    ReportLayout(const Report &r, const ReportData &d, const PageFrame &f, const QDateTime &at)
        : m_report(&r), m_data(&d), m_frame(f), m_printedAt(at) {}

    const Report *m_report;
    const ReportData *m_data;
    PageFrame m_frame;
    QDateTime m_printedAt;
    QList<LaidOutPage> m_pages;
};

// A value as a report or an export shows it under a format (see
// ReportItem::format). Dates without a format show as yyyy-MM-dd, numbers
// without one as they are (no trailing zeros).
QString formatReportValue(const QVariant &value, const QString &format);

} // namespace korvel
