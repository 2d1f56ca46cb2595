#include "circulation/statistics/ui/periodreportforms.h"

#include "circulation/desk/ui/circforms.h"
#include "circulation/statistics/ui/ndzjytjfrm.h"
#include "common/database.h"
#include "common/excel/rowsource.h"
#include "common/globals.h"
#include "common/report/report.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/gridformat.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>
#include <memory>

namespace korvel {

using circulation::PeriodReports;
using circulation::ReportPeriod;
using gridformat::px;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kBusy = QStringLiteral("正在统计,请稍候...............");
const QString kTotal = QStringLiteral("合计");

struct KindInfo {
    const char *name;
    const char16_t *caption;
    const char16_t *frame;
    const char16_t *printCaption;
    const char16_t *paper;
    int widthTwips;
};

const KindInfo &info(PeriodReportFrm::Kind k)
{
    static const KindInfo infos[] = {
        {"frmNianJieYueTj", u"年图书借阅分类统计报表", u"分类统计结果", u"打印报表( &P )", u"A4--横向打印", 11235},
        {"frmJieYueFltj", u"月图书借阅分类统计报表", u"分类统计结果", u"打印到报表( &P )", u"A4--横向打印", 11415},
        {"frmNianLiuTongTj", u"流通工作量年统计报表", u"流量统计结果", u"打印报表( &P )", u"A4--纵向打印", 11235},
        {"frmYueLiuTongtj", u"流通工作量月统计报表", u"流量统计结果", u"打印到报表( &P )", u"A4--纵向打印", 11235},
        {"frmYueDuzheJieYuetj", u"读者借阅月统计报表", u"分类统计结果", u"打印报表( &P )", u"A4--横向(宽行)打印",
         11415},
    };
    return infos[int(k)];
}

QStringList classHeaders()
{
    QStringList h;
    for (const QString &c : circulation::basicClasses())
        h << c + QStringLiteral("类");
    return h;
}

QStringList workloadHeaders()
{
    return {QStringLiteral("借出册数"), QStringLiteral("还回册数"), QStringLiteral("过期册数"), QStringLiteral("罚款金额"),
            QStringLiteral("读者人次"), QStringLiteral("注销册数")};
}

QStringList dayHeaders(bool forGrid)
{
    QStringList h;
    for (int d = 1; d <= 31; ++d)
        h << (forGrid && d == 3 ? QStringLiteral("3 号") : QStringLiteral("%1号").arg(d));
    return h;
}

QLabel *pageLabel(QWidget *page, const QString &name, const QString &text, int left, int top, double points = 10.5,
                  bool bold = false)
{
    auto *l = new QLabel(text, page);
    l->setObjectName(name);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    l->adjustSize();
    l->move(px(left), px(top));
    return l;
}

} // namespace

PeriodReportFrm::PeriodReportFrm(Kind kind, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_kind(kind)
{
    const KindInfo &k = info(kind);
    setObjectName(QString::fromLatin1(k.name));
    setWindowTitle(QString::fromUtf16(k.caption));
    setAttribute(Qt::WA_DeleteOnClose);

    m_periodLabel = new QLabel(isMonthly() ? QStringLiteral("月份：") : QStringLiteral("年份："), this);
    m_periodLabel->setObjectName(QStringLiteral("labMonthhh"));
    QFont labelFont(QStringLiteral("宋体"));
    labelFont.setPointSizeF(10.5);
    if (isMonthly()) {
        labelFont.setBold(true);
        labelFont.setUnderline(true);
        m_periodLabel->setStyleSheet(QStringLiteral("color: blue;"));
        m_periodLabel->setCursor(Qt::PointingHandCursor);
        m_periodLabel->installEventFilter(this);
    }
    m_periodLabel->setFont(labelFont);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("textDate"));
    QFont boxFont(QStringLiteral("宋体"));
    boxFont.setPointSizeF(12);
    m_box->setFont(boxFont);
    if (isMonthly())
        m_box->setInputMask(QStringLiteral("9999-99; "));
    m_box->installEventFilter(this);

    m_select = new QPushButton(QStringLiteral("开始统计( &N )"), this);
    m_select->setObjectName(QStringLiteral("cmdNewSelect"));
    m_print = new QPushButton(QString::fromUtf16(k.printCaption), this);
    m_print->setObjectName(QStringLiteral("cmdClick_2"));
    m_print->setEnabled(false);
    m_excel = new QPushButton(QStringLiteral("输出到excel( &E )"), this);
    m_excel->setObjectName(QStringLiteral("cmdToExcel"));
    m_excel->setEnabled(false);
    auto *quit = new QPushButton(QStringLiteral("退出( &Q )"), this);
    quit->setObjectName(QStringLiteral("cmdQuit"));
    for (QPushButton *b : {m_select, m_print, m_excel, quit})
        b->setAutoDefault(false);
    connect(m_select, &QPushButton::clicked, this, &PeriodReportFrm::startQuery);
    connect(m_print, &QPushButton::clicked, this, &PeriodReportFrm::printReport);
    connect(m_excel, &QPushButton::clicked, this, &PeriodReportFrm::exportExcel);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    auto *left = new QVBoxLayout;
    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(m_periodLabel);
    periodRow->addWidget(m_box);
    left->addLayout(periodRow);
    left->addWidget(m_select);
    if (isWorkload()) {
        // The figures of the period beside the grid; the two per-reader
        // figures stand indented under their heading "人平均：".
        const struct { const char *name; const char16_t *caption; bool perReader; } figures[] = {
            {"labReaderCount", u"借还总人数：", false}, {"labBookJieChu", u"借出：", true},
            {"labBookHuanHui", u"还回：", true},        {"LabBiLv_0", u"藏书利用率：", false},
            {"LabBiLv_1", u"读者到馆率：", false},      {"LabBiLv_2", u"读者阅读率：", false},
        };
        for (const auto &f : figures) {
            if (f.perReader && m_figures.size() == 1) {
                auto *heading = new QLabel(QStringLiteral("人平均："), this);
                heading->setObjectName(QStringLiteral("Label1_1"));
                left->addWidget(heading);
            }
            auto *row = new QHBoxLayout;
            if (f.perReader)
                row->addSpacing(px(840 - 360));
            row->addWidget(new QLabel(QString::fromUtf16(f.caption), this));
            auto *value = new QLabel(this);
            value->setObjectName(QString::fromLatin1(f.name));
            value->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->hide();
            row->addWidget(value);
            left->addLayout(row);
            m_figures << value;
        }
    }
    left->addStretch(1);
    left->addWidget(m_print);
    left->addWidget(m_excel);
    left->addStretch(1);
    left->addWidget(quit);

    m_frame = new QGroupBox(QString::fromUtf16(k.frame), this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_grid = new QTableWidget(m_frame);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The current cell stands out (192, 192, 255).
    m_grid->setStyleSheet(QStringLiteral("QTableWidget::item:focus { background: rgb(192, 192, 255); }"));
    // The grid's columns are seen whole at the window's size: the period
    // box is no wider than its text needs and the margins are the window's
    // own (the grid 120 twips inside its frame).
    m_box->setMaximumWidth(px(1335));
    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(px(120), px(60), px(120), px(120));
    frameLayout->addWidget(m_grid);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(px(120), px(120), px(120), px(120));
    layout->addLayout(left);
    layout->addWidget(m_frame, 1);

    if (isMonthly()) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("MonthView"));
        m_calendar->setDateRange(QDate(1990, 1, 1), QDate(2050, 12, 31));
        m_calendar->setGeometry(px(240), px(620), px(4065), px(2220));
        m_calendar->installEventFilter(this);
        m_calendar->hide();
        m_calendarOk = new QPushButton(QStringLiteral("确定"), this);
        m_calendarOk->setObjectName(QStringLiteral("cmdDate"));
        m_calendarOk->setStyleSheet(QStringLiteral("background: rgb(255, 255, 192);"));
        m_calendarOk->setGeometry(px(2880), px(2520), px(975), px(255));
        m_calendarOk->hide();
        connect(m_calendarOk, &QPushButton::clicked, this, &PeriodReportFrm::takeCalendarDate);
    }
    setFixedSize(px(k.widthTwips), px(6795));

    initReportGrid();
    const QDate today = SubLib::GetServerDate().date();
    m_box->setText(isMonthly() ? today.toString(QStringLiteral("yyyy-MM")) : QString::number(today.year()));
}

bool PeriodReportFrm::isMonthly() const { return m_kind != Kind::YearByClass && m_kind != Kind::YearWorkload; }
bool PeriodReportFrm::isWorkload() const { return m_kind == Kind::YearWorkload || m_kind == Kind::MonthWorkload; }
bool PeriodReportFrm::isByClass() const { return m_kind == Kind::YearByClass || m_kind == Kind::MonthByClass; }

ReportPreviewFrm *PeriodReportFrm::preview() const { return m_preview; }

QString PeriodReportFrm::figureText(const QString &objectName) const
{
    for (QLabel *l : m_figures)
        if (l->objectName() == objectName)
            return l->text();
    return QString();
}

QStringList PeriodReportFrm::headers() const
{
    switch (m_kind) {
    case Kind::YearByClass:
        return QStringList{QStringLiteral("月份")} << classHeaders() << QStringLiteral("小计");
    case Kind::MonthByClass:
        return QStringList{m_dataRowCount > 0 ? QStringLiteral("第几天") : QStringLiteral("日期")} << classHeaders()
               << QStringLiteral("小计");
    case Kind::YearWorkload:
        return QStringList{QStringLiteral("月份")} << workloadHeaders();
    case Kind::MonthWorkload:
        return QStringList{QStringLiteral("日期")} << workloadHeaders();
    case Kind::MonthReaderType:
        return QStringList{QStringLiteral("读者类型"), QStringLiteral("小计")} << dayHeaders(true);
    }
    return {};
}

void PeriodReportFrm::initReportGrid()
{
    m_grid->clear();
    const QStringList h = headers();
    m_grid->setColumnCount(int(h.size()));
    m_grid->setRowCount(1);
    m_grid->setHorizontalHeaderLabels(h);
    for (int c = 0; c < h.size(); ++c) {
        int twips = 500;
        if (isWorkload())
            twips = c == 0 ? 900 : 1200;
        else if (m_kind == Kind::MonthReaderType && c == 0)
            twips = 1000;
        m_grid->setColumnWidth(c, px(twips));
    }
    m_grid->setCurrentCell(0, 0);
}

bool PeriodReportFrm::runRoutine(Connection &conn, const ReportPeriod &p, QList<QVariantList> *rows, QString *error,
                                 PeriodReports::Counts *counts)
{
    if (!conn.open(gConnectionString)) {
        *error = conn.errorText();
        return false;
    }
    PeriodReports reports(conn);
    bool ok = false;
    if (isByClass())
        ok = reports.loansByClass(p, rows);
    else if (isWorkload())
        ok = reports.workload(p, rows, counts);
    else
        ok = reports.loansByReaderType(p, rows);
    if (!ok)
        *error = reports.errorText();
    return ok;
}

void PeriodReportFrm::showRows(const QList<QVariantList> &rows)
{
    m_dataRowCount = int(rows.size());
    initReportGrid();  // the headers of a result
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < m_grid->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c].toString());
            if (c == 0)
                item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    m_grid->setCurrentCell(0, 0);
}

void PeriodReportFrm::startQuery()
{
    const std::optional<ReportPeriod> period = isMonthly() ? circulation::parseReportMonth(m_box->text())
                                                           : circulation::parseReportYear(m_box->text());
    if (!period) {
        m_box->setFocus();
        return;
    }
    // A year is read once: the whole year stands for the period from now on.
    m_periodText = isMonthly() ? m_box->text() : QString::number(period->year);
    m_period = *period;
    m_dataRowCount = 0;
    const WaitCursor busy;
    const auto restore = qScopeGuard([this] { m_frame->setTitle(QString::fromUtf16(info(m_kind).frame)); });
    m_frame->setTitle(kBusy);
    m_frame->repaint();
    initReportGrid();
    Connection conn;
    QList<QVariantList> rows;
    QString error;
    PeriodReports::Counts counts;
    runRoutine(conn, m_period, &rows, &error, &counts);
    if (!error.isEmpty()) {
        m_dataRowCount = 0;
        msgBox(error, MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        m_print->setEnabled(false);
        m_excel->setEnabled(false);
        return;
    }
    if (rows.isEmpty())
        return;  // an empty grid; the buttons keep their state
    m_print->setEnabled(true);
    m_excel->setEnabled(true);
    showRows(rows);
    if (isWorkload())
        showFigures(counts);
}

void PeriodReportFrm::showFigures(const PeriodReports::Counts &counts)
{
    const circulation::WorkloadFigures f = circulation::workloadFigures(counts);
    const QString texts[] = {f.readers, f.loansPerReader, f.returnsPerReader, f.useRate, f.attendance, f.readingRate};
    for (int i = 0; i < m_figures.size(); ++i) {
        m_figures[i]->setText(texts[i]);
        m_figures[i]->show();
    }
}

QString PeriodReportFrm::reportTitle() const
{
    const QString y = QString::number(m_period.year);
    const QString ym = y + QStringLiteral("年") + QString::number(m_period.month) + QStringLiteral("月");
    switch (m_kind) {
    case Kind::YearByClass: return y + QStringLiteral("年图书借出分类统计报表");
    case Kind::MonthByClass: return ym + QStringLiteral("图书借出统计报表");
    case Kind::YearWorkload: return y + QStringLiteral("年流通工作量统计报表");
    case Kind::MonthWorkload: return ym + QStringLiteral("流通工作量统计报表");
    case Kind::MonthReaderType: return ym + QStringLiteral("读者借阅统计报表");
    }
    return {};
}

void PeriodReportFrm::exportExcel()
{
    if (m_dataRowCount < 1) {
        msgBox(QStringLiteral("没有需要导出的数据！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    ExcelExport layout;
    layout.title = reportTitle();
    layout.namedSheets = 1;
    layout.rowsPerSheet = std::numeric_limits<qint64>::max();
    QStringList h = headers();
    if (m_kind == Kind::MonthReaderType)
        h = QStringList{QStringLiteral("读者类型"), QStringLiteral("小计")} << dayHeaders(false);
    for (int c = 0; c < h.size(); ++c) {
        double width = 5;
        if (isWorkload())
            width = 10;
        else if (m_kind == Kind::MonthReaderType && c == 0)
            width = 10;
        // Every column after the first holds counts (the workload's fines an
        // amount): numbers in the sheet, so that the sheet can add them up.
        ExcelColumn column(h.at(c), width, isWorkload() && c == 4 ? QStringLiteral("#,##0.00") : QString());
        if (c > 0)
            column.kind = ExcelColumn::Kind::Number;
        layout.columns << column;
    }
    FunctionRowSource rows(m_dataRowCount, [this](qint64 r, QVariantList *row) {
        for (int c = 0; c < m_grid->columnCount(); ++c)
            *row << (m_grid->item(int(r), c) ? m_grid->item(int(r), c)->text().trimmed() : QString());
    });
    exportToExcel(this, layout, rows);
}

void PeriodReportFrm::printReport()
{
    msgBox(QStringLiteral("请将打印机设置为【") + QString::fromUtf16(info(m_kind).paper) + QStringLiteral("】\n")
               + QStringLiteral("设置正确后点击确定按钮！"),
           MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
    if (m_kind != Kind::MonthReaderType) {
        QPrinter &printer = programPrinter();
        const KeepPrinterPaper setUp(printer);
        applyPaper(printer, isByClass() ? Paper::a4Landscape() : Paper::a4());
        printPageForm(printer);
        return;
    }
    Connection conn;
    QList<QVariantList> rows;
    QString error;
    runRoutine(conn, m_period, &rows, &error);
    if (!error.isEmpty()) {
        msgBox(error, MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    // ydztjRtp: reader type 1425, subtotal 450, days 1–9 330 each, 10–31 405 each.
    Report report;
    report.title = QStringLiteral("各类读者月借出统计报表");
    report.paper = Paper::a4Landscape();
    QStringList fields{QStringLiteral("读者类型"), QStringLiteral("t")};
    for (int d = 1; d <= 31; ++d)
        fields << QStringLiteral("t%1").arg(d);
    QList<int> lefts, widths;
    int x = 0;
    for (int c = 0; c < fields.size(); ++c) {
        const int w = c == 0 ? 1425 : c == 1 ? 450 : c <= 10 ? 330 : 405;
        lefts << x;
        widths << w;
        x += w;
    }
    ReportFont big;
    big.pointSize = 14.25;
    big.bold = true;
    const Qt::Alignment centred = Qt::AlignCenter;
    report.reportHeader.setHeight(1152);
    report.reportHeader.label(QString::number(m_period.year) + QStringLiteral("年") + QString::number(m_period.month)
                                  + QStringLiteral("月"),
                              4530, 450, 2220, 390, centred)
        .font(big);
    report.reportHeader.label(QStringLiteral("各类读者借出统计表"), 6750, 450, 2850, 390, centred).font(big);
    const QStringList captions = QStringList{QStringLiteral("读者类型"), QStringLiteral("小计")} << dayHeaders(false);
    report.pageHeader.setHeight(318);
    report.detail.setHeight(285);
    report.reportFooter.setHeight(285);
    for (int c = 0; c < fields.size(); ++c) {
        report.pageHeader.label(captions.at(c), lefts[c], 0, widths[c], 318, centred);
        report.detail.field(fields.at(c), lefts[c], 0, widths[c], 285, QString(), centred);
        if (c == 0)
            report.reportFooter.label(QStringLiteral("总计"), lefts[c], 0, widths[c], 285, centred);
        else
            report.reportFooter.function(Aggregate::Sum, fields.at(c), lefts[c], 0, widths[c], 285, QStringLiteral("0"),
                                         centred);
    }
    report.detail.line(0, 284, 13770);
    report.reportFooter.line(0, 284, 13770);
    report.pageFooter.setHeight(240);
    report.pageFooter.line(0, 0, 13770);
    report.pageFooter.label(QStringLiteral("报表日期"), 1590, 0, 800, 240);
    report.pageFooter.label(QStringLiteral("%D"), 2430, 0, 2000, 240);
    report.pageFooter.label(QStringLiteral("第"), 5235, 0, 500, 240);
    report.pageFooter.label(QStringLiteral("%p"), 5760, 0, 700, 240);
    report.pageFooter.label(QStringLiteral("页"), 6510, 0, 500, 240);
    report.pageFooter.label(QStringLiteral("共"), 7080, 0, 380, 240);
    report.pageFooter.label(QStringLiteral("%P"), 7470, 0, 600, 240);
    report.pageFooter.label(QStringLiteral("页"), 8100, 0, 500, 240);
    ReportData data(fields);
    for (const QVariantList &row : rows)
        data.addRow(row);
    m_preview = showReportPreview(parentWidget(), report, std::move(data));
    close();
}

QWidget *PeriodReportFrm::pageForm(const QList<QVariantList> &rows)
{
    const bool byClass = isByClass();
    struct Geometry {
        int width, height, titleLeft, titleTop, periodTop, dateLeft[4], countLeft[2], gridLeft, gridTop, gridWidth,
            gridHeight, ratioTop[2], printLeft[2], printTop;
    };
    static const Geometry geometries[] = {
        {16590, 7905, 5985, 360, 1080, {405, 1800, 3090, 3525}, {6795, 8895}, 360, 1515, 15526, 5715, {0, 0}, {345, 1560}, 7560},
        {15975, 11970, 6660, 0, 480, {405, 1800, 3090, 3525}, {5475, 7680}, 360, 795, 15525, 9945, {0, 0}, {345, 1320}, 10920},
        {11100, 8970, 3870, 720, 1320, {645, 2040, 3330, 3765}, {5715, 7695}, 600, 1635, 10230, 5308, {7560, 8040}, {7305, 8520}, 8520},
        {11100, 14970, 3735, 720, 1320, {645, 2040, 3330, 3765}, {5715, 7695}, 600, 1635, 10225, 11936, {13800, 14280}, {7305, 8520}, 14760},
    };
    const Geometry &g = geometries[int(m_kind)];
    auto *page = new QWidget(nullptr, Qt::FramelessWindowHint);
    static const char *const names[] = {"frmNianJieYuePrint", "frmJieYueFLPrint", "frmNianLiuTongPrint",
                                        "frmYueLiuTongPrint"};
    page->setObjectName(QString::fromLatin1(names[int(m_kind)]));
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    page->setFixedSize(px(g.width), px(g.height));

    const QString y = QString::number(m_period.year);
    const QString first = m_period.isYear() ? y + QStringLiteral("-01-01") : m_period.key() + QStringLiteral("-01");
    const QString last = m_period.isYear() ? y + QStringLiteral("-12-31")
                                           : m_period.key() + u'-' + QString::number(m_period.monthDays());
    QLabel *title = pageLabel(page, QStringLiteral("Title"), reportTitle(), g.titleLeft, g.titleTop, 15.75, true);
    title->setAlignment(Qt::AlignCenter);
    pageLabel(page, QStringLiteral("Label1_0"), QStringLiteral("本月日期段："), g.dateLeft[0], g.periodTop);
    pageLabel(page, QStringLiteral("labDateJian_0"), first, g.dateLeft[1], g.periodTop, 10.5, true);
    pageLabel(page, QStringLiteral("Label1_1"), QStringLiteral("～"), g.dateLeft[2], g.periodTop, 10.5, true);
    pageLabel(page, QStringLiteral("labDateJian_1"), last, g.dateLeft[3], g.periodTop, 10.5, true);
    pageLabel(page, QStringLiteral("Label1_2"),
              byClass ? QStringLiteral("此期间借阅总次数：") : QStringLiteral("此期间借还总人数："), g.countLeft[0],
              g.periodTop);
    QString count = QStringLiteral("未知");
    if (byClass) {
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (m_grid->item(r, 0) && m_grid->item(r, 0)->text() == kTotal) {
                count = m_grid->item(r, 23) ? m_grid->item(r, 23)->text() : QString();
                break;
            }
    } else {
        count = figureText(QStringLiteral("labReaderCount"));
    }
    pageLabel(page, QStringLiteral("labReaderCount"), count, g.countLeft[1], g.periodTop);

    auto *grid = new QTableWidget(page);
    grid->setObjectName(QStringLiteral("Grid1"));
    grid->setGeometry(px(g.gridLeft), px(g.gridTop), px(g.gridWidth), px(g.gridHeight));
    grid->verticalHeader()->hide();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList h = headers();
    h[0] = m_period.isYear() ? QStringLiteral("月份") : QStringLiteral("日期");
    grid->setColumnCount(int(h.size()));
    grid->setHorizontalHeaderLabels(h);
    grid->setRowCount(int(rows.size()));
    for (int c = 0; c < h.size(); ++c)
        grid->setColumnWidth(c, px(byClass ? 650 : (c == 0 ? 1200 : 1500)));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < h.size(); ++c) {
            auto *item = new QTableWidgetItem(rows[r][c].toString());
            if (c == 0)
                item->setTextAlignment(Qt::AlignCenter);
            grid->setItem(r, c, item);
        }
    grid->verticalHeader()->setDefaultSectionSize(byClass ? 18 : 20);

    if (!byClass) {
        const QStringList ratios{figureText(QStringLiteral("LabBiLv_0")), figureText(QStringLiteral("LabBiLv_1")),
                                 figureText(QStringLiteral("LabBiLv_2")), figureText(QStringLiteral("labBookJieChu")),
                                 figureText(QStringLiteral("labBookHuanHui"))};
        pageLabel(page, QStringLiteral("labLeiBie_4"), QStringLiteral("人均借出："), 705, g.ratioTop[0]);
        pageLabel(page, QStringLiteral("labBiLv_3"), ratios[3], 2085, g.ratioTop[0]);
        pageLabel(page, QStringLiteral("labLeiBie_5"), QStringLiteral("人均还回："), 2985, g.ratioTop[0]);
        pageLabel(page, QStringLiteral("labBiLv_4"), ratios[4], 4365, g.ratioTop[0]);
        const struct { const char16_t *caption; int captionLeft, valueLeft, index; } line2[] = {
            {u"藏书利用率：", 705, 2070, 0}, {u"读者到馆率：", 3000, 4395, 1}, {u"读者阅读率：", 5400, 6765, 2}};
        for (const auto &l : line2) {
            pageLabel(page, QStringLiteral("labLeiBie_%1").arg(l.index), QString::fromUtf16(l.caption), l.captionLeft,
                      g.ratioTop[1]);
            pageLabel(page, QStringLiteral("labBiLv_%1").arg(l.index), ratios[l.index], l.valueLeft, g.ratioTop[1]);
        }
    }
    pageLabel(page, QStringLiteral("Label1_4"), QStringLiteral("打印日期："), g.printLeft[0], g.printTop);
    pageLabel(page, QStringLiteral("labRiQi"), SubLib::GetServerDate().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              g.printLeft[1], g.printTop);
    return page;
}

bool PeriodReportFrm::printPageForm(QPagedPaintDevice &device)
{
    Connection conn;
    QList<QVariantList> rows;
    QString error;
    runRoutine(conn, m_period, &rows, &error);
    if (error.isEmpty()) {
        std::unique_ptr<QWidget> page(pageForm(rows));
        printWidgetImage(page.get(), device, &error);
    }
    if (!error.isEmpty()) {
        msgBox(error, MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return false;
    }
    return true;
}

void PeriodReportFrm::toggleCalendar()
{
    const bool show = !m_calendar->isVisible();
    m_calendar->setVisible(show);
    m_calendarOk->setVisible(show);
    if (show) {
        m_calendar->raise();
        m_calendarOk->raise();
        m_calendar->setFocus();
    }
}

void PeriodReportFrm::takeCalendarDate()
{
    m_box->setText(m_calendar->selectedDate().toString(QStringLiteral("yyyy-MM")));
    m_calendar->hide();
    m_calendarOk->hide();
}

bool PeriodReportFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_periodLabel && event->type() == QEvent::MouseButtonRelease) {
        toggleCalendar();
        return true;
    }
    if (m_calendar && watched == m_calendar && event->type() == QEvent::FocusOut && m_calendar->isVisible()
        && QApplication::focusWidget() != m_calendarOk && !m_calendar->isAncestorOf(QApplication::focusWidget())) {
        takeCalendarDate();
    }
    if (watched == m_box && event->type() == QEvent::FocusIn && !isMonthly())
        QTimer::singleShot(0, m_box, [this] { m_box->selectAll(); });
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void registerPeriodReportForms()
{
    using K = PeriodReportFrm::Kind;
    for (K kind : {K::YearByClass, K::MonthByClass, K::YearWorkload, K::MonthWorkload, K::MonthReaderType})
        circForms().registerForm(QString::fromLatin1(info(kind).name), [kind](QWidget *parent, int) -> QWidget * {
            return new PeriodReportFrm(kind, parent);
        });
    circForms().registerForm(QStringLiteral("frmndzjytj"),
                             [](QWidget *parent, int) -> QWidget * { return new NdzjytjFrm(parent); });
}

} // namespace korvel
