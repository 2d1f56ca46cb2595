#include "common/ui/gridformat.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace korvel::gridformat {

namespace {
const char *kAlignProperty = "korvelColumnAlignments";

// Puts each column's alignment on every item it paints.
class AlignDelegate : public QStyledItemDelegate {
public:
    explicit AlignDelegate(QTableView *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = columnAlignment(m_grid, index.column());
    }

private:
    QTableView *m_grid;
};
} // namespace

namespace {

// The parts of a format string: each column's alignment and header text.
void parseFormat(const QString &format, QVariantList *aligns, QStringList *headers)
{
    QStringList parts = format.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.last().isEmpty() && format.endsWith(QLatin1Char('|')))
        parts.removeLast();
    for (const QString &part : parts) {
        Qt::Alignment a = Qt::AlignLeft;
        QString text = part;
        if (!part.isEmpty()) {
            const QChar c = part.at(0);
            if (c == QLatin1Char('^') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
                a = c == QLatin1Char('^') ? Qt::AlignHCenter : c == QLatin1Char('>') ? Qt::AlignRight : Qt::AlignLeft;
                text = part.mid(1);
            }
        }
        *aligns << int(a | Qt::AlignVCenter);
        *headers << text;
    }
}

} // namespace

QStringList headersOf(const QString &format)
{
    QVariantList aligns;
    QStringList headers;
    parseFormat(format, &aligns, &headers);
    return headers;
}

void applyFormat(QTableView *grid, const QString &format)
{
    QVariantList aligns;
    QStringList headers;
    parseFormat(format, &aligns, &headers);
    grid->setProperty(kAlignProperty, aligns);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setFixedHeight(px(kHeaderTwips));
    if (!dynamic_cast<AlignDelegate *>(grid->itemDelegate()))
        grid->setItemDelegate(new AlignDelegate(grid));
}

void applyFormat(QTableWidget *grid, const QString &format)
{
    const QStringList headers = headersOf(format);
    if (grid->columnCount() < headers.size())
        grid->setColumnCount(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c) {
        QTableWidgetItem *h = grid->horizontalHeaderItem(c);
        if (!h) {
            h = new QTableWidgetItem;
            grid->setHorizontalHeaderItem(c, h);
        }
        h->setText(headers.at(c));
        h->setTextAlignment(Qt::AlignCenter);
    }
    applyFormat(static_cast<QTableView *>(grid), format);
}

Qt::Alignment columnAlignment(const QTableView *grid, int column)
{
    const QVariantList aligns = grid->property(kAlignProperty).toList();
    if (column < 0 || column >= aligns.size())
        return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::Alignment(aligns.at(column).toInt());
}

int restWidth(int gridWidthPx, int gridHeightPx, int rowHeightPx, int dataRows, int othersTwips)
{
    const bool allFit = gridHeightPx > rowHeightPx * dataRows + px(kHeaderTwips);
    return qMax(0, gridWidthPx - px(othersTwips) - px(allFit ? 80 : 360));
}

void applyWidths(QTableView *grid, const QList<int> &twips, int restColumn)
{
    int others = 0;
    for (int c = 0; c < twips.size(); ++c) {
        if (c == restColumn)
            continue;
        others += twips.at(c);
        grid->setColumnHidden(c, twips.at(c) == 0);
        if (twips.at(c) > 0)
            grid->setColumnWidth(c, px(twips.at(c)));
    }
    const int rows = grid->model() ? grid->model()->rowCount() : 0;
    const int rowHeight = rows > 0 ? grid->rowHeight(0) : grid->verticalHeader()->defaultSectionSize();
    grid->setColumnWidth(restColumn, restWidth(grid->width(), grid->height(), rowHeight, rows, others));
}

void holdAtLeast(QTableView *grid, int column, int twips)
{
    if (grid->columnWidth(column) < px(twips))
        grid->setColumnWidth(column, px(twips));
}

void fitToCaptions(QTableWidget *grid)
{
    struct Bounded {
        const char16_t *ending;
        int twips;
    };
    // 条形玛 is how one designed caption spells 条形码.
    static const Bounded kinds[] = {{u"条形码", kBarcodeTwips}, {u"条形玛", kBarcodeTwips}, {u"条码", kBarcodeTwips},
                                    {u"条码号", kBarcodeTwips}, {u"日期", kDateTwips},     {u"ISBN", kIsbnTwips},
                                    {u"索书号", kCallNumberTwips}};
    const QFontMetrics fm(grid->horizontalHeader()->font());
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem *header = grid->horizontalHeaderItem(c);
        const QString caption = header ? header->text() : QString();
        grid->setColumnWidth(c, fm.horizontalAdvance(caption) + 12);
        QString squeezed = caption;
        squeezed.remove(u' ');
        for (const Bounded &k : kinds)
            if (squeezed.endsWith(QString::fromUtf16(k.ending)))
                holdAtLeast(grid, c, k.twips);
    }
}

void whenScrolledToEnd(QAbstractItemView *grid, std::function<void()> more)
{
    QScrollBar *bar = grid->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, grid, [bar, more](int value) {
        if (value == bar->maximum())
            more();
    });
}

} // namespace korvel::gridformat
