#pragma once
#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>
#include <optional>

namespace korvel {

// Type of one text in a report: a family as the forms name it (宋体, 楷体…;
// the renderer maps it to an installed CJK face), a size in points and the
// style flags.
struct ReportFont {
    QString family = QStringLiteral("宋体");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    ReportFont &size(double points) { pointSize = points; return *this; }
    ReportFont &setBold(bool on = true) { bold = on; return *this; }
};

// The paper a report is laid out on. Sizes in millimetres as the paper is
// held (a landscape A4 is 297 wide); margins in twips (1440 twips = 1 inch).
struct Paper {
    double widthMm = 210;
    double heightMm = 297;
    int leftMargin = 720;
    int topMargin = 720;
    int rightMargin = 720;
    int bottomMargin = 720;

    static Paper a4() { return {}; }
    static Paper a4Landscape() { Paper p; p.widthMm = 297; p.heightMm = 210; return p; }
    // A custom size such as a 150 × 75 mm catalogue card, with narrow margins.
    static Paper custom(double widthMm, double heightMm, int margin = 200)
    {
        return {widthMm, heightMm, margin, margin, margin, margin};
    }
    bool isLandscape() const { return widthMm > heightMm; }
    int widthTwips() const { return mmToTwips(widthMm); }
    int heightTwips() const { return mmToTwips(heightMm); }
    static int mmToTwips(double mm) { return int(mm * 1440.0 / 25.4 + 0.5); }
};

// The totals a function item computes over the rows of its band's scope:
// the group of a group header or footer, the page of the page header or
// footer, every row for the report header and footer.
enum class Aggregate { Sum, Count, Average, Min, Max };

// One thing printed in a band, placed in twips from the band's top left.
struct ReportItem {
    enum class Kind { Label, Field, Function, Line, Box };
    Kind kind = Kind::Label;
    int left = 0, top = 0, width = 0, height = 240;
    // Label: the text, where %p is the page number, %P the page count,
    // %d/%D today's date (short yyyy-MM-dd / long yyyy年M月d日), %t/%T the
    // time (HH:mm / HH:mm:ss), %i the report's title and %% a percent sign.
    QString text;
    // Field and Function: the bound field of the data.
    QString field;
    Aggregate aggregate = Aggregate::Sum;
    // How a value is shown: "0", "0.00", "#,##0.00" for numbers, a date
    // pattern such as "yyyy-MM-dd" or "long" (yyyy年M月d日) for dates;
    // empty shows the value as it is.
    QString format;
    std::optional<ReportFont> font;  // the report's font when unset
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int lineWidth = 15;  // Line and Box: pen width in twips
    // Label and Field: the text breaks onto further lines inside the box
    // (between words, and inside a word wider than the box) instead of
    // running on one line. Lines whose text would start below the box's
    // height are left out.
    bool wordWrap = false;
    // With wordWrap: the box grows downwards to hold every line, and the
    // band grows with it where it is placed; the items below the box move
    // down and the rules and boxes that reach across its bottom lengthen.
    // Takes effect where the layout is given a text measure (printing, the
    // preview and PDFs are).
    bool canGrow = false;
};

// A horizontal strip of the report with a fixed height in twips.
struct ReportBand {
    int height = 0;
    QList<ReportItem> items;
    // A group header with this set starts on a new page (unless it would be
    // the first band of the page anyway).
    bool newPageBefore = false;

    ReportBand &setHeight(int twips) { height = twips; return *this; }
    // A fixed text; see ReportItem::text for the page and date fields.
    ReportBand &label(const QString &text, int left, int top, int width, int height = 240,
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // The value of a field of the current row.
    ReportBand &field(const QString &name, int left, int top, int width, int height = 240,
                      const QString &format = QString(),
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    // A total of a field over the band's scope.
    ReportBand &function(Aggregate fn, const QString &name, int left, int top, int width,
                         int height = 240, const QString &format = QString(),
                         Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);
    ReportBand &sum(const QString &name, int left, int top, int width, int height = 240,
                    const QString &format = QString())
    {
        return function(Aggregate::Sum, name, left, top, width, height, format);
    }
    // The number of detail rows in the band's scope.
    ReportBand &count(int left, int top, int width, int height = 240)
    {
        return function(Aggregate::Count, QString(), left, top, width, height);
    }
    // A straight rule from (left, top) to (left + width, top + height);
    // height 0 draws a horizontal rule.
    ReportBand &line(int left, int top, int width, int height = 0, int penTwips = 15);
    ReportBand &box(int left, int top, int width, int height, int penTwips = 15);
    // The last item added, to set its font or alignment.
    ReportItem &last() { return items.last(); }
    ReportBand &font(const ReportFont &f) { items.last().font = f; return *this; }
    // Lets the last item's text wrap inside its box; with grow, the box and
    // its band grow to fit (see ReportItem::canGrow).
    ReportBand &wrap(bool grow = false)
    {
        items.last().wordWrap = true;
        items.last().canGrow = grow;
        return *this;
    }
};

// A group level: a header printed when the key field's value changes and a
// footer after the group's last row.
struct ReportGroup {
    QString keyField;
    ReportBand header;
    ReportBand footer;
};

// A banded report as a later form declares it. The data is given separately
// (ReportData); one report may be laid out on several data sets.
struct Report {
    QString title;  // the preview window's caption and %i
    Paper paper;
    // Printing and the preview lay the report out on the paper the
    // program's printer is set to (the user's page set-up) instead of
    // `paper`, whose margins still hold.
    bool usePrinterPaper = false;
    ReportFont font;  // the font of items that set none
    ReportBand reportHeader;
    ReportBand pageHeader;
    ReportBand detail;
    ReportBand pageFooter;
    ReportBand reportFooter;
    QList<ReportGroup> groups;  // outermost first

    // Adds a group level inside the existing ones and returns it.
    ReportGroup &addGroup(const QString &keyField)
    {
        groups.append(ReportGroup{keyField, {}, {}});
        return groups.last();
    }
};

} // namespace korvel
