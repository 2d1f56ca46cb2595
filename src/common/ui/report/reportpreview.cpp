#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace korvel {

namespace {
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
constexpr int kGap = 12; // grey border around the paper, in pixels
} // namespace

// Draws one page of the layout: the paper in white on grey, at the
// preview's zoom.
class ReportPageView : public QWidget {
public:
    explicit ReportPageView(ReportPreviewFrm *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("pageView"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(p);
    }

    // Pixels per twip on this screen at the owner's zoom.
    double scale() const { return logicalDpiX() / 1440.0 * m_owner->zoom(); }

    QSize paperPixels() const
    {
        const PageFrame &f = m_owner->layout().frame();
        return {int(f.width * scale() + 0.5), int(f.height * scale() + 0.5)};
    }

    QSize sizeHint() const override { return paperPixels() + QSize(2 * kGap, 2 * kGap); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QSize paper = paperPixels();
        const QRect sheet(QPoint(qMax(kGap, (width() - paper.width()) / 2), kGap), paper);
        painter.fillRect(sheet.translated(3, 3), QColor(0x50, 0x50, 0x50));
        painter.fillRect(sheet, Qt::white);
        if (m_owner->pageCount() == 0)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(sheet.topLeft());
        painter.scale(scale(), scale());
        paintReportPage(painter, m_owner->layout(), m_owner->currentPage());
    }

private:
    ReportPreviewFrm *m_owner;
};

ReportPreviewFrm::ReportPreviewFrm(Report report, ReportData data, QWidget *parent)
    : QDialog(parent), m_content(new Content{std::move(report), std::move(data)})
{
    setObjectName(QStringLiteral("reportPreview"));
    setWindowTitle(m_content->report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    // Laid out on the report's paper, or on the paper the program's printer
    // is set up with; printing sets the printer to the same.
    const Report &r = m_content->report;
    const QPageLayout page = r.usePrinterPaper ? programPrinter().pageLayout() : pageLayoutOf(r.paper);
    m_layout.emplace(ReportLayout::build(r, m_content->data, frameOf(page, r.paper), QDateTime::currentDateTime(),
                                         reportTextHeight));

    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("previewBar"));
    auto add = [this](const char *name, const QString &text, const QKeySequence &key, auto slot) {
        QAction *a = m_bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("cmdPrint", QStringLiteral("打印"), QKeySequence::Print, [this] { printAll(); });
    m_bar->addSeparator();
    add("cmdFirst", QStringLiteral("首页"), QKeySequence(), [this] { showPage(0); });
    add("cmdPrev", QStringLiteral("上一页"), QKeySequence(), [this] { showPage(m_page - 1); });
    m_pageBox = new QSpinBox(m_bar);
    m_pageBox->setObjectName(QStringLiteral("txtPage"));
    m_pageBox->setRange(1, qMax(1, pageCount()));
    m_pageBox->setKeyboardTracking(false);
    m_bar->addWidget(m_pageBox);
    m_pagesLabel = new QLabel(m_bar);
    m_pagesLabel->setObjectName(QStringLiteral("labPages"));
    m_bar->addWidget(m_pagesLabel);
    add("cmdNext", QStringLiteral("下一页"), QKeySequence(), [this] { showPage(m_page + 1); });
    add("cmdLast", QStringLiteral("末页"), QKeySequence(), [this] { showPage(pageCount() - 1); });
    m_bar->addSeparator();
    add("cmdZoomIn", QStringLiteral("放大"), QKeySequence::ZoomIn, [this] { setZoom(m_zoom * 1.25); });
    add("cmdZoomOut", QStringLiteral("缩小"), QKeySequence::ZoomOut, [this] { setZoom(m_zoom / 1.25); });
    add("cmdFitWidth", QStringLiteral("适合宽度"), QKeySequence(), [this] {
        const int paper = m_layout->frame().width;
        const int room = m_scroll->viewport()->width() - 2 * kGap;
        if (paper > 0 && room > 0)
            setZoom(room / (paper * logicalDpiX() / 1440.0));
    });
    m_bar->addSeparator();
    add("cmdClose", QStringLiteral("关闭"), QKeySequence(), [this] { close(); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int n) { showPage(n - 1); });

    m_view = new ReportPageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_bar);
    box->addWidget(m_scroll, 1);

    const QSize paper = m_view->sizeHint();
    resize(qMin(paper.width() + 40, 1000), 720);
    updateControls();
}

ReportPreviewFrm::~ReportPreviewFrm() = default;

int ReportPreviewFrm::pageCount() const
{
    return m_layout->pageCount();
}

void ReportPreviewFrm::showPage(int index)
{
    index = qBound(0, index, qMax(0, pageCount() - 1));
    if (index != m_page) {
        m_page = index;
        m_scroll->verticalScrollBar()->setValue(0);
        m_view->update();
    }
    updateControls();
}

void ReportPreviewFrm::setZoom(double zoom)
{
    m_zoom = qBound(kMinZoom, zoom, kMaxZoom);
    m_view->setMinimumSize(m_view->sizeHint());
    m_view->updateGeometry();
    m_view->update();
    updateControls();
}

void ReportPreviewFrm::updateControls()
{
    const int pages = pageCount();
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(1, qMax(1, pages));
    m_pageBox->setValue(m_page + 1);
    m_pagesLabel->setText(QStringLiteral(" / %1 页 ").arg(pages));
    for (const char *name : {"cmdFirst", "cmdPrev"})
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(m_page > 0);
    for (const char *name : {"cmdNext", "cmdLast"})
        findChild<QAction *>(QString::fromLatin1(name))->setEnabled(m_page + 1 < pages);
    findChild<QAction *>(QStringLiteral("cmdPrint"))->setEnabled(pages > 0);
    m_view->setMinimumSize(m_view->sizeHint());
}

void ReportPreviewFrm::printAll()
{
    printReport(this, m_content->report, m_content->data, true);
}

void ReportPreviewFrm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace korvel
