#include "common/report/reportlayout.h"
#include "common/dialect.h"
#include "common/money.h"

#include <QLocale>
#include <climits>
#include <cmath>

namespace korvel {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A number under an Excel-like pattern: "0", "0.00", "#,##0.00".
QString formatNumber(double d, const QString &format)
{
    const int dot = int(format.indexOf(QLatin1Char('.')));
    const int decimals = dot < 0 ? 0 : int(format.size()) - dot - 1;
    QString text = QString::number(d, 'f', decimals);
    if (format.contains(QLatin1Char(','))) {
        QLocale c(QLocale::C);
        c.setNumberOptions({});  // group thousands with ','
        text = c.toString(d, 'f', decimals);
    }
    return text;
}

bool isNumberFormat(const QString &format)
{
    for (QChar c : format)
        if (c != QLatin1Char('0') && c != QLatin1Char('#') && c != QLatin1Char(',')
            && c != QLatin1Char('.'))
            return false;
    return !format.isEmpty();
}

} // namespace

QString formatReportValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // A quoted text before a number pattern stands before the number:
    // "\"￥\"#,##0.00" shows ￥1,234.50.
    if (format.startsWith(QLatin1Char('"'))) {
        const qsizetype close = format.indexOf(QLatin1Char('"'), 1);
        if (close > 0 && isNumberFormat(format.mid(close + 1)))
            return format.mid(1, close - 1) + formatReportValue(value, format.mid(close + 1));
    }
    if (isNumberFormat(format)) {
        // Amounts keep their exact fen under a two-decimal pattern.
        if (value.metaType() == QMetaType::fromType<Money>() && format.endsWith(QLatin1String(".00")))
            return value.value<Money>().toString(format.contains(QLatin1Char(',')));
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? formatNumber(d, format) : value.toString().trimmed();
    }
    if (!format.isEmpty()) {
        // A date pattern: applies to dates and to date texts as SQLite keeps them.
        const QString pattern = format == QLatin1String("long") ? QStringLiteral("yyyy年M月d日") : format;
        if (value.typeId() == QMetaType::QDateTime || pattern.contains(QLatin1Char('H'))) {
            const QDateTime dt = toDateTime(value);
            if (dt.isValid())
                return dt.toString(pattern);
        }
        const QDate d = toDate(value);
        if (d.isValid())
            return d.toString(pattern);
        return value.toString().trimmed();
    }
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 15);
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    return value.toString().trimmed();
}

namespace {

bool grows(const ReportItem &item)
{
    return item.wordWrap && item.canGrow
        && (item.kind == ReportItem::Kind::Label || item.kind == ReportItem::Kind::Field);
}

// The top of the first item below every growing item's box (where moving
// down starts); INT_MAX when the band has no growing item.
int growLine(const ReportBand &band)
{
    int line = INT_MAX;
    for (const ReportItem &it : band.items)
        if (grows(it))
            line = std::min(line, it.top + it.height);
    return line;
}

} // namespace

QRect ReportLayout::itemRect(const PlacedBand &placed, const ReportItem &item)
{
    QRect r(placed.x + item.left, placed.y + item.top, item.width, item.height);
    if (placed.grow <= 0)
        return r;
    const int line = growLine(*placed.band);
    if (grows(item)) {
        r.setHeight(item.height + placed.grow);
    } else if (item.top >= line) {
        r.translate(0, placed.grow);
    } else if ((item.kind == ReportItem::Kind::Line || item.kind == ReportItem::Kind::Box)
               && item.top + item.height >= line && item.height > 0) {
        r.setHeight(item.height + placed.grow);
    }
    return r;
}

ReportLayout ReportLayout::build(const Report &report, const ReportData &data,
                                 const PageFrame &frame, const QDateTime &printedAt,
                                 const ReportTextHeight &textHeight)
{
    ReportLayout out(report, data, frame, printedAt);
    const int n = data.rowCount();
    const int contentBottom = frame.height - frame.bottom - report.pageFooter.height;
    const int x = frame.left;

    QList<int> keyColumns;
    for (const ReportGroup &g : report.groups)
        keyColumns << data.fieldIndex(g.keyField);

    int y = frame.top;
    int pageBodyTop = y;       // below the page header: nothing of the body yet
    int pageFirst = -1, pageLast = -1;
    int pageHeaderIndex = -1;  // to give the page header its rows when the page closes
    LaidOutPage page;

    auto closePage = [&]() {
        if (pageHeaderIndex >= 0) {
            page.bands[pageHeaderIndex].first = pageFirst < 0 ? 0 : pageFirst;
            page.bands[pageHeaderIndex].last = pageFirst < 0 ? -1 : pageLast;
        }
        if (report.pageFooter.height > 0 || !report.pageFooter.items.isEmpty()) {
            PlacedBand pf{&report.pageFooter, x, contentBottom, pageLast,
                          pageFirst < 0 ? 0 : pageFirst, pageFirst < 0 ? -1 : pageLast};
            page.bands.append(pf);
        }
        out.m_pages.append(page);
        page = LaidOutPage();
    };
    auto openPage = [&](int row) {
        y = frame.top;
        pageFirst = pageLast = -1;
        pageHeaderIndex = -1;
        if (out.m_pages.isEmpty() && report.reportHeader.height > 0) {
            page.bands.append(PlacedBand{&report.reportHeader, x, y, row, 0, n - 1});
            y += report.reportHeader.height;
        }
        if (report.pageHeader.height > 0) {
            pageHeaderIndex = int(page.bands.size());
            page.bands.append(PlacedBand{&report.pageHeader, x, y, row, 0, -1});
            y += report.pageHeader.height;
        }
        pageBodyTop = y;
    };
    // Places a band, starting a new page first when it (and what must stay
    // with it) does not fit below what the page already holds.
    // The twips a band must grow by for the wrapped texts of its growing
    // items in this place, at most what leaves it a page's body.
    const int bodyHeight = contentBottom - frame.top - report.reportHeader.height
                         - report.pageHeader.height;
    auto growthOf = [&](const ReportBand &band, const PlacedBand &at) {
        if (!textHeight || growLine(band) == INT_MAX)
            return 0;
        int grow = 0;
        for (const ReportItem &it : band.items) {
            if (!grows(it))
                continue;
            const QString text = out.itemText(at, it, int(out.m_pages.size()));
            if (!text.isEmpty())
                grow = std::max(grow, textHeight(it.font.value_or(report.font), text, it.width) - it.height);
        }
        return std::max(0, std::min(grow, bodyHeight - band.height));
    };
    auto place = [&](const ReportBand &band, int row, int first, int last, int keepWith) -> int {
        if (band.height <= 0)
            return -1;
        PlacedBand placed{&band, x, y, row, first, last};
        placed.grow = growthOf(band, placed);
        const int height = band.height + placed.grow;
        if ((band.newPageBefore || y + height + keepWith > contentBottom) && y > pageBodyTop) {
            closePage();
            openPage(row);
        }
        placed.y = y;
        page.bands.append(placed);
        y += height;
        return int(page.bands.size()) - 1;
    };

    openPage(n > 0 ? 0 : -1);

    // Open group headers: where each sits (page index, band index) so that
    // its row range can be completed when its footer is placed.
    struct OpenGroup { int start = 0; int pageIndex = -1; int bandIndex = -1; };
    QList<OpenGroup> open(report.groups.size());

    auto closeGroups = [&](int from, int lastRow) {
        for (int g = int(report.groups.size()) - 1; g >= from; --g) {
            OpenGroup &og = open[g];
            if (og.bandIndex >= 0) {
                PlacedBand &hb = og.pageIndex == out.m_pages.size()
                                     ? page.bands[og.bandIndex]
                                     : out.m_pages[og.pageIndex].bands[og.bandIndex];
                hb.last = lastRow;
            }
            place(report.groups[g].footer, lastRow, og.start, lastRow, 0);
        }
    };

    for (int row = 0; row < n; ++row) {
        int level = int(report.groups.size());
        if (row == 0) {
            level = 0;
        } else {
            for (int g = 0; g < report.groups.size(); ++g) {
                if (data.value(row, keyColumns[g]) != data.value(row - 1, keyColumns[g])) {
                    level = g;
                    break;
                }
            }
            closeGroups(level, row - 1);
        }
        for (int g = level; g < report.groups.size(); ++g) {
            open[g].start = row;
            // A header never ends a page: it stays with the first detail row.
            const int idx = place(report.groups[g].header, row, row, row, report.detail.height);
            open[g].bandIndex = idx;
            open[g].pageIndex = int(out.m_pages.size());
        }
        if (report.detail.height > 0) {
            place(report.detail, row, row, row, 0);
        }
        if (pageFirst < 0)
            pageFirst = row;
        pageLast = row;
    }
    if (n > 0)
        closeGroups(0, n - 1);
    place(report.reportFooter, n - 1, 0, n - 1, 0);
    closePage();
    return out;
}

QString ReportLayout::itemText(const PlacedBand &placed, const ReportItem &item, int pageIndex) const
{
    switch (item.kind) {
    case ReportItem::Kind::Line:
    case ReportItem::Kind::Box:
        return QString();
    case ReportItem::Kind::Label: {
        const QString &t = item.text;
        if (!t.contains(QLatin1Char('%')))
            return t;
        QString out;
        for (int i = 0; i < t.size(); ++i) {
            if (t[i] != QLatin1Char('%') || i + 1 >= t.size()) {
                out += t[i];
                continue;
            }
            const QChar c = t[++i];
            switch (c.unicode()) {
            case 'p': out += QString::number(pageIndex + 1); break;
            case 'P': out += QString::number(pageCount()); break;
            case 'd': out += m_printedAt.date().toString(QStringLiteral("yyyy-MM-dd")); break;
            case 'D': out += m_printedAt.date().toString(QStringLiteral("yyyy年M月d日")); break;
            case 't': out += m_printedAt.time().toString(QStringLiteral("HH:mm")); break;
            case 'T': out += m_printedAt.time().toString(QStringLiteral("HH:mm:ss")); break;
            case 'i': out += m_report->title; break;
            case '%': out += QLatin1Char('%'); break;
            default: out += QLatin1Char('%'); out += c; break;
            }
        }
        return out;
    }
    case ReportItem::Kind::Field:
        return formatReportValue(m_data->value(placed.row, item.field), item.format);
    case ReportItem::Kind::Function: {
        const int col = item.field.isEmpty() ? -1 : m_data->fieldIndex(item.field);
        if (item.aggregate == Aggregate::Count && col < 0) {
            // A count under a pattern ("0.00") shows as that number.
            const int rows = std::max(0, placed.last - placed.first + 1);
            return item.format.isEmpty() ? QString::number(rows) : formatReportValue(rows, item.format);
        }
        qint64 count = 0;
        double sum = 0;
        // Amounts add up in whole fen, exactly.
        Money moneySum;
        bool money = true;
        double mn = 0, mx = 0;
        bool integral = true;
        for (int r = placed.first; r <= placed.last; ++r) {
            const QVariant v = m_data->value(r, col);
            if (!v.isValid() || v.isNull())
                continue;
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (item.aggregate == Aggregate::Count) {
                ++count;
                continue;
            }
            if (!ok)
                continue;
            if (v.metaType() == QMetaType::fromType<Money>())
                moneySum += v.value<Money>();
            else
                money = false;
            if (d != std::floor(d) || !isNumber(v))
                integral = integral && d == std::floor(d);
            mn = count == 0 ? d : std::min(mn, d);
            mx = count == 0 ? d : std::max(mx, d);
            sum += d;
            ++count;
        }
        if (money && item.aggregate == Aggregate::Sum && count > 0) {
            const QVariant exact = QVariant::fromValue(moneySum);
            return item.format.isEmpty() ? moneySum.toString() : formatReportValue(exact, item.format);
        }
        double result = 0;
        switch (item.aggregate) {
        case Aggregate::Count: return QString::number(count);
        case Aggregate::Sum: result = sum; break;
        case Aggregate::Average: result = count ? sum / count : 0; integral = false; break;
        case Aggregate::Min: result = mn; break;
        case Aggregate::Max: result = mx; break;
        }
        if (!item.format.isEmpty())
            return formatReportValue(result, item.format);
        // Money and other fractions show two decimals, whole numbers none.
        return integral ? QString::number(qint64(std::llround(result)))
                        : QString::number(result, 'f', 2);
    }
    }
    return QString();
}

} // namespace korvel
