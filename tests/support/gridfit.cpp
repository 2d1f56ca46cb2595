#include "support/gridfit.h"
#include "support/longestvalues.h"
#include "common/ui/designedfonts.h"

#include <QFontInfo>
#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

#include <QHeaderView>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTextItem>

namespace korvel::test {

namespace {

// A paint engine that draws nothing and notes each text drawn, where it
// starts and how far it runs, in the device's pixels.
class TextNotes : public QPaintEngine {
public:
    TextNotes() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<DrawnText> texts;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QFontMetricsF m(item.font());
        const QRectF box(p.x(), p.y() - m.ascent(), item.width(), m.height());
        texts.append({item.text(), m_transform.mapRect(box), item.font()});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform m_transform;
};

class NotingDevice : public QPaintDevice {
public:
    explicit NotingDevice(const QSize &size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_size;
    mutable TextNotes m_engine;
};

} // namespace

QList<DrawnText> drawnTexts(QWidget *widget)
{
    NotingDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.texts();
}

} // namespace korvel::test

namespace korvel::test {

namespace {

QString squeezedCaption(const QString &caption)
{
    QString s = caption;
    s.remove(u' ');
    s.remove(QChar(0x3000));
    return s;
}

// The extent of a drawn text's glyphs, its leading and trailing blanks
// left out.
QRectF glyphBox(const DrawnText &t)
{
    const QFontMetricsF m(t.font);
    int blanks = 0;
    while (blanks < t.text.size() && t.text.at(blanks).isSpace())
        ++blanks;
    const QString lead = t.text.left(blanks);
    const QString trimmed = t.text.trimmed();
    const double left = t.box.left() + m.horizontalAdvance(lead);
    return QRectF(left, t.box.top(), m.horizontalAdvance(trimmed), t.box.height());
}

// Empty when the texts drawn inside [left, right) give `expected` whole
// and inside; else what was drawn there.
QString cutIn(const QList<DrawnText> &texts, double left, double right, double top, double bottom,
              const QString &expected, bool oneLine)
{
    QStringList shown;
    double from = right, to = left;
    int lines = 0;
    for (const DrawnText &t : texts) {
        if (t.text.trimmed().isEmpty())
            continue;
        const QRectF g = glyphBox(t);
        const QPointF c = g.center();
        if (c.x() < left || c.x() >= right || c.y() < top || c.y() >= bottom)
            continue;
        shown << t.text.trimmed();
        from = std::min(from, g.left());
        to = std::max(to, g.right());
        ++lines;
    }
    const QString joined = shown.join(QString());
    if (joined != expected.trimmed() || (oneLine && lines > 1))
        return QStringLiteral("\"%1\"").arg(shown.join(u'|'));
    return outsideBox(joined, from, to, left, right, QStringLiteral("px"));
}

} // namespace

QString headerCut(QTableView *grid, int column)
{
    QHeaderView *header = grid->horizontalHeader();
    QScrollBar *bar = grid->horizontalScrollBar();
    const int scrolled = bar->value();
    // Scrolled until the section is in view as a whole (or as far as it goes).
    const auto inView = [&] {
        const int pos = header->sectionViewportPosition(column);
        return pos >= 0 && pos + header->sectionSize(column) <= header->viewport()->width();
    };
    for (int v = bar->minimum(); !inView() && v <= bar->maximum(); ++v)
        bar->setValue(v);
    const QList<DrawnText> texts = drawnTexts(header);
    const double left = header->sectionViewportPosition(column);
    const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
    const QString cut = cutIn(texts, left, left + header->sectionSize(column), 0, header->height(), caption, false);
    bar->setValue(scrolled);
    return cut;
}

QString cellCut(QTableView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    const QRect cell = grid->visualRect(index);
    return cutIn(drawnTexts(grid->viewport()), cell.left(), cell.left() + cell.width(), cell.top(),
                 cell.top() + cell.height(), index.data().toString(), true);
}

bool hasDeskFonts()
{
    return QFontInfo(designedDefaultFont()).family() == QLatin1String("AR PL UMing CN");
}

const QList<LongestValue> &longestValues()
{
    static const QList<LongestValue> values = {
        {{u"条形码", u"条码", u"条码号", u"条形玛"}, kLongestBarcode},
        {{u"日期"}, kLongestDate.toString(Qt::ISODate)},
        {{u"批号", u"批次号"}, kLongestBatch},
        {{u"ISBN", u"ISBN号"}, kLongestIsbn},
        {{u"价格", u"单价", u"金额", u"定价"}, kLongestGridAmount},
        {{u"册数", u"次数"}, QStringLiteral("9999")},
        {{u"索书号"}, kLongestCallNumber},
        {{u"读者号", u"借书证号", u"读者证号"}, kLongestReaderCode},
    };
    return values;
}

QString longestValueFor(const QString &caption, const QMap<QString, QString> &overrides)
{
    const QString c = squeezedCaption(caption);
    if (overrides.contains(c))
        return overrides.value(c);
    for (const LongestValue &v : longestValues())
        for (const char16_t *ending : v.captionEndings)
            if (c.endsWith(QString::fromUtf16(ending)))
                return v.value;
    return QString();
}

QStringList gridCuts(QTableView *grid, const QMap<QString, QString> &overrides, GridValues values)
{
    QStringList cuts;
    if (!hasDeskFonts()) {
        cuts << QStringLiteral("宋体 is not drawn with AR PL UMing CN (fonts-arphic-uming missing?)");
        return cuts;
    }
    auto *widget = qobject_cast<QTableWidget *>(grid);
    QAbstractItemModel *model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0)
            continue;
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        const QString where = grid->objectName() + QStringLiteral(" \"") + caption.trimmed() + QStringLiteral("\": ");
        if (const QString cut = headerCut(grid, c); !cut.isEmpty())
            cuts << where + QStringLiteral("caption ") + cut;
        const QString value = longestValueFor(caption, overrides);
        if (value.isEmpty())
            continue;
        if (values == GridValues::Shown) {
            int shown = 0;
            for (int r = 0; r < model->rowCount(); ++r) {
                if (model->index(r, c).data().toString().trimmed().isEmpty())
                    continue;
                ++shown;
                if (const QString cut = cellCut(grid, r, c); !cut.isEmpty())
                    cuts << where + model->index(r, c).data().toString() + QStringLiteral(" drawn as ") + cut;
            }
            if (shown == 0)
                cuts << where + QStringLiteral("no value shown");
        } else if (widget) {
            // The value in the first row, as the form puts its values there.
            if (widget->rowCount() == 0)
                widget->setRowCount(1);
            QTableWidgetItem *item = widget->item(0, c);
            if (!item) {
                item = new QTableWidgetItem;
                widget->setItem(0, c, item);
            }
            const QString before = item->text();
            item->setText(value);
            if (const QString cut = cellCut(grid, 0, c); !cut.isEmpty())
                cuts << where + value + QStringLiteral(" drawn as ") + cut;
            item->setText(before);
        } else if (neededCellWidth(grid, value) > grid->columnWidth(c)) {
            cuts << where + value
                        + QStringLiteral(" needs %1 px of %2").arg(neededCellWidth(grid, value)).arg(grid->columnWidth(c));
        }
    }
    return cuts;
}

void expectGridsWhole(const QList<GridForm> &forms)
{
    for (const GridForm &f : forms) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<QWidget> form(f.make());
        form->show();
        QCoreApplication::processEvents();
        // Every page of a tab widget shows its own grids.
        QTabWidget *tabs = form->findChild<QTabWidget *>();
        const int pages = tabs ? tabs->count() : 1;
        QStringList cuts;
        int grids = 0;
        for (int page = 0; page < pages; ++page) {
            if (tabs) {
                tabs->setCurrentIndex(page);
                QCoreApplication::processEvents();
            }
            for (QTableView *grid : form->findChildren<QTableView *>()) {
                if (!grid->isVisibleTo(form.get()) || !grid->model())
                    continue;
                ++grids;
                cuts << gridCuts(grid, f.values, f.shown ? GridValues::Shown : GridValues::Probed);
            }
        }
        cuts.removeDuplicates();
        EXPECT_GT(grids, 0) << "no grid shown";
        EXPECT_TRUE(cuts.isEmpty()) << qPrintable(cuts.join(QStringLiteral("\n")));
    }
}

} // namespace korvel::test
