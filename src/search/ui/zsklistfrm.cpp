#include "search/ui/zsklistfrm.h"
#include "common/database.h"
#include "common/excel/sqlrowsource.h"
#include "common/globals.h"
#include "common/ownername.h"
#include "common/report/reportdata.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/gridformat.h"
#include "common/ui/lazyrowsmodel.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/scklistfrm.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"
#include "search/titlesearch.h"
#include "search/ui/titlelist.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

namespace korvel::search {

namespace {

using gridformat::px;

} // namespace

ZSKListFrm::ZSKListFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZSKListFrm"));
    setWindowTitle(QStringLiteral("书目检索"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(px(11530), px(6570));

    m_model = new LazyRowsModel(this);
    TitleList::setUp(m_model);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->horizontalHeader()->setFixedHeight(px(gridformat::kHeaderTwips));
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { showDetails(); });
    connect(m_model, &LazyRowsModel::listed, this, [this] { showCount(); });
    connect(m_model, &LazyRowsModel::readFailed, this, [this](const QString &error) { unexpectedError(error, this); });

    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    m_count = new QLabel(QStringLiteral("记录数："), this);
    m_count->setObjectName(QStringLiteral("lCounts"));
    m_count->setFont(font);

    // CmdDcgl by index; along the bottom in the order 0, 3, 1, 4, 2.
    const QStringList captions = {QStringLiteral("&M 明细"), QStringLiteral("&P 打印"), QStringLiteral("&X 关闭"),
                                  QStringLiteral("&S 排序"), QStringLiteral("&E 输出到excel")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("CmdDcgl_%1").arg(i));
        m_buttons << b;
    }
    connect(m_buttons[0], &QPushButton::clicked, this, &ZSKListFrm::showDetails);
    connect(m_buttons[1], &QPushButton::clicked, this, &ZSKListFrm::PrintRpt);
    connect(m_buttons[2], &QPushButton::clicked, this, [this] {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
    });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] {
        if (orderRequested)
            orderRequested();
    });
    connect(m_buttons[4], &QPushButton::clicked, this, &ZSKListFrm::PrintToExcel);

    gridFix();
    selectFirst();
}

ZSKListFrm::~ZSKListFrm() = default;

SCKListFrm *ZSKListFrm::detailsWindow() const
{
    return m_details;
}

TitleDetailsLook ZSKListFrm::detailsLook()
{
    return {.callNumberCaption = QStringLiteral("索书号  ："), .titleCaption = QStringLiteral("正题名    ："),
            .callNumber = titledetails::CallNumber::WithMark, .dueDates = titledetails::DueDates::LiveCopies,
            .sizeTwips = QSize(9200, 6400), .valuesRight = 8760, .boxed = true,
            .open = [](Connection &conn) { return SubLib::OpenConnection(conn) == SubLib::kOpen; }};
}

ReportPreviewFrm *ZSKListFrm::lastReport() const
{
    return m_lastReport;
}

void ZSKListFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = m_buttons[0]->sizeHint().height();
    const int top = height() - h - px(80);
    int left = px(120);
    for (int i : {0, 3, 1, 4, 2}) {
        QPushButton *b = m_buttons[i];
        const int w = qMax(b->sizeHint().width(), px(1200));
        b->setGeometry(left, top, w, h);
        left += w + px(60);
    }
    const int ch = m_count->sizeHint().height();
    m_count->setGeometry(left + px(240), top + (h - ch) / 2, qMax(px(2400), m_count->sizeHint().width() + 20), ch);
    m_grid->setGeometry(0, 0, width(), qMax(0, top - px(100)));
    gridFix();
}

void ZSKListFrm::gridFix()
{
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    const int gridHeight = m_grid->height() * gridformat::kTwipsPerPixel;
    const int gridWidth = m_grid->width() * gridformat::kTwipsPerPixel;
    const qint64 fits = rowHeight > 0 ? (gridHeight - 350) / (rowHeight * gridformat::kTwipsPerPixel) : 0;
    // Two columns are wider than 1340 and 910 twips, so that their values
    // are shown whole with the cell's margins: a hyphenated 13-digit ISBN
    // (17 characters) and a call number of a class number as long as the
    // catalogue stores (10 characters), "/" and a three-digit book number.
    constexpr int kIsbn = 1650;
    constexpr int kCallNumber = 1380;
    constexpr int kFixed = kIsbn + 1340 + kCallNumber + 910 + 1340;
    const int free = fits > m_model->rowCount() - 1 ? gridWidth - kFixed - 80 : gridWidth - kFixed - 360;
    const int half = qMax(0, free / 2);
    const int widths[] = {0, kIsbn, half, 1340, kCallNumber, half, 910, 1340};
    for (int c = 0; c < 8; ++c) {
        m_grid->setColumnHidden(c, widths[c] == 0);
        if (widths[c] > 0)
            m_grid->setColumnWidth(c, px(widths[c]));
    }
}

void ZSKListFrm::showCount()
{
    m_count->setText(QStringLiteral("记录数：")
                     + (m_model->atEnd() ? QString::number(m_model->keyCount()) : QString()));
}

void ZSKListFrm::selectFirst()
{
    const QModelIndex first = m_model->index(0, 1);
    m_grid->setCurrentIndex(first);
    m_grid->selectRow(0);
}

void ZSKListFrm::LoadData(const SqlWhere &where, const QString &orderby)
{
    LoadData(where == m_condition.where ? m_condition : TitleCondition(where), orderby);
}

void ZSKListFrm::loadQuery(const QueryBuilder &query)
{
    LoadData(FieldSearch::combined(query), query.orderBy());
}

void ZSKListFrm::LoadData(const TitleCondition &condition, const QString &orderby)
{
    WaitCursor wait;
    const QString order = orderby.isEmpty() ? m_orderby : orderby;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    const QString print = TitleSearch::printStatement(conn.dialect(), condition.where);
    QString error;
    // The first screen is shown at once; the rest of the list and its count
    // follow while the user looks (listed()).
    if (!TitleList::start(m_model, std::move(conn), gConnectionString, condition, order, &error)) {
        unexpectedError(error, this);
        return;
    }
    showCount();
    m_condition = condition;
    m_sql = m_model->atEnd() && m_model->keyCount() == 0 ? QString() : print;
    gridFix();
    selectFirst();
}

void ZSKListFrm::PrintRpt()
{
    if (m_sql.isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReportData data;
    {
        QSqlQuery q;
        if (!conn.execStreamed(m_sql, m_condition.where.values, &q)) {
            const QString error = conn.errorText();
            SubLib::CloseConnection(conn);
            unexpectedError(error, this);
            return;
        }
        data = ReportData::fromQuery(q);
    }
    SubLib::CloseConnection(conn);
    m_lastReport = showReportPreview(this, TitleSearch::report(gOwnerName), std::move(data));
}

void ZSKListFrm::PrintToExcel()
{
    if (m_sql.isEmpty())
        return;
    {
        Connection conn;
        if (SubLib::OpenConnection(conn) != SubLib::kOpen)
            return;
        SubLib::CloseConnection(conn);
    }
    SqlRowSource rows(gConnectionString, m_sql, m_condition.where.values);
    exportToExcel(this, TitleSearch::excelLayout(), rows);
}

void ZSKListFrm::showDetails()
{
    const QModelIndex current = m_grid->currentIndex();
    const qint64 id = current.isValid() ? m_model->keyAt(current.row()) : 0;
    if (id <= 0)
        return;
    SCKListFrm::showTitle(&m_details, detailsLook(), window(), id);
}

bool ZSKListFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            showDetails();
            return true;
        }
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            if (queryRequested)
                queryRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel::search
