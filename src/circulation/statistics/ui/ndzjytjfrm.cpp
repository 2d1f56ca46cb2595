#include "circulation/statistics/ui/ndzjytjfrm.h"

#include "circulation/statistics/periodreports.h"
#include "common/excel/rowsource.h"
#include "common/globals.h"
#include "common/rowcursor.h"
#include "common/sessionsettings.h"
#include "common/report/report.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/gridformat.h"
#include "common/ui/lazyrowsmodel.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <cmath>
#include <limits>

namespace korvel {

using gridformat::px;

namespace {

const QString kPrompt = QStringLiteral("操作提示");

QStringList monthNames()
{
    return {QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"), QStringLiteral("四月"),
            QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"), QStringLiteral("八月"),
            QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
}

// The result's columns: unit, name, card, type, subtotal, the months.
QStringList resultColumns()
{
    return QStringList{QStringLiteral("读者单位"), QStringLiteral("读者姓名"), QStringLiteral("借书证号"),
                       QStringLiteral("读者类型"), QStringLiteral("小计")}
           << monthNames();
}

// A filter as the routine takes it: trimmed, at most 20 characters.
QString filterArgument(const QLineEdit *box) { return box->text().trimmed().left(20); }

Report readerReport(const QString &year, const QString &unit, const QString &type)
{
    Report r;
    r.title = QStringLiteral("年读者统计表");
    r.paper = Paper::a4();
    ReportFont fixed;
    fixed.pointSize = 14.25;
    fixed.bold = true;
    ReportFont value;
    value.family = QStringLiteral("楷体_GB2312");
    value.pointSize = 15.75;
    value.bold = true;
    r.reportHeader.setHeight(525);
    r.reportHeader.label(QStringLiteral("图书馆"), 1590, 105, 990, 390).font(fixed);
    r.reportHeader.label(year, 2580, 105, 990, 390).font(value);
    r.reportHeader.label(QStringLiteral("年"), 3570, 105, 405, 390).font(fixed);
    r.reportHeader.label(unit, 3975, 105, 2475, 390).font(value);
    r.reportHeader.label(QStringLiteral("单位"), 6450, 105, 660, 390).font(fixed);
    r.reportHeader.label(type, 7110, 105, 1815, 390).font(value);
    r.reportHeader.label(QStringLiteral("读者"), 8955, 105, 660, 390).font(fixed);

    struct Column { int left, width; const char16_t *caption; const char16_t *field; };
    const Column columns[] = {
        {0, 1050, u"读者类型 ", u"读者类型"}, {1080, 1050, u"借书证号 ", u"借书证号"}, {2145, 660, u"小计 ", u"小计"},
        {2805, 660, u" 一月", u"一月"},       {3450, 660, u" 二月", u"二月"},           {4125, 660, u" 三月", u"三月"},
        {4815, 660, u" 四月", u"四月"},       {5430, 660, u"五月", u"五月"},            {6120, 660, u" 六月", u"六月"},
        {6795, 660, u" 七月", u"七月"},       {7485, 660, u" 八月", u"八月"},           {8160, 660, u" 九月", u"九月"},
        {8835, 660, u" 十月", u"十月"},       {9525, 675, u" 十一月", u"十一月"},       {10200, 675, u" 十二月", u"十二月"},
    };
    const int rules[] = {0, 1060, 2145, 2805, 3450, 4110, 4800, 5445, 6105, 6780, 7470, 8175, 8850, 9510, 10200, 10875};
    const Qt::Alignment centred = Qt::AlignCenter;
    r.pageHeader.setHeight(440);
    r.detail.setHeight(355);
    r.reportFooter.setHeight(1245);
    r.pageHeader.line(0, 0, 10875);
    r.detail.line(0, 0, 10875);
    r.detail.line(0, 355, 10875);
    r.reportFooter.line(0, 0, 10875);
    r.reportFooter.line(0, 450, 10875);
    for (int x : rules) {
        r.pageHeader.line(x, 0, 0, 440);
        r.detail.line(x, 0, 0, 355);
        if (x != 1060)
            r.reportFooter.line(x, 0, 0, 450);
    }
    r.reportFooter.label(QStringLiteral("总计"), 165, 0, 800, 450, Qt::AlignLeft | Qt::AlignVCenter);
    for (const Column &c : columns) {
        const QString field = QString::fromUtf16(c.field);
        r.pageHeader.label(QString::fromUtf16(c.caption), c.left, 0, c.width, 440, centred);
        r.detail.field(field, c.left, 0, c.width, 355, QString(), centred);
        if (c.left >= 2145)
            r.reportFooter.function(Aggregate::Sum, field, c.left, 0, c.width, 450, QString(), centred);
    }
    r.pageFooter.setHeight(360);
    r.pageFooter.label(QStringLiteral("报表日期"), 1665, 0, 800, 360);
    r.pageFooter.label(QStringLiteral("%D"), 2505, 0, 2000, 360);
    r.pageFooter.label(QStringLiteral("第"), 5310, 0, 500, 360);
    r.pageFooter.label(QStringLiteral("%p"), 5835, 0, 700, 360);
    r.pageFooter.label(QStringLiteral("页"), 6585, 0, 500, 360);
    r.pageFooter.label(QStringLiteral("共"), 7155, 0, 380, 360);
    r.pageFooter.label(QStringLiteral("%P"), 7545, 0, 600, 360);
    r.pageFooter.label(QStringLiteral("页"), 8175, 0, 500, 360);
    return r;
}

} // namespace

NdzjytjFrm::NdzjytjFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmndzjytj"));
    setWindowTitle(QStringLiteral("年读者借阅统计"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(11325), px(6885));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(12);
    setFont(font);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(px(120), px(30), px(11055), px(1215));
    auto place = [frame](QWidget *w, int left, int top, int width = 0, int height = 0) {
        w->setParent(frame);
        if (width)
            w->setGeometry(px(left), px(top), px(width), px(height));
        else
            w->move(px(left), px(top));
    };
    place(new QLabel(QStringLiteral("读者单位")), 360, 300);
    place(new QLabel(QStringLiteral("读者类型")), 4440, 300);
    auto *hint = new QLabel(QStringLiteral("A4纸，纵向打印（窄行）"));
    hint->setObjectName(QStringLiteral("Label4"));
    hint->setStyleSheet(QStringLiteral("color: rgb(0, 128, 128);"));
    place(hint, 8040, 300);
    place(new QLabel(QStringLiteral("年份")), 840, 780);
    const int filterPlace[2][2] = {{1440, 2895}, {5520, 1935}};
    for (int i = 0; i < 2; ++i) {
        m_filters[i] = new QLineEdit(QStringLiteral("全部"));
        m_filters[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        m_filters[i]->installEventFilter(this);
        place(m_filters[i], filterPlace[i][0], 240, filterPlace[i][1], 360);
    }
    m_year = new QLineEdit(QString::number(SubLib::GetServerDate().date().year()));
    m_year->setObjectName(QStringLiteral("Text1"));
    m_year->installEventFilter(this);
    place(m_year, 1440, 720, 1935, 360);
    const struct { const char *name; const char16_t *caption; int left, width; } buttons[] = {
        {"Command1_0", u"检索 &F", 5520, 1215}, {"Command1_2", u"打印  &P", 6840, 1215},
        {"cmdToExcel", u"输出到excel &E", 8160, 1455}, {"Command1_1", u"退出 &Q", 9720, 1215}};
    QList<QPushButton *> made;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf16(b.caption));
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoDefault(false);
        place(button, b.left, 720, b.width, 375);
        made << button;
    }
    m_excel = made[2];
    connect(made[0], &QPushButton::clicked, this, &NdzjytjFrm::search);
    connect(made[1], &QPushButton::clicked, this, &NdzjytjFrm::print);
    connect(made[2], &QPushButton::clicked, this, &NdzjytjFrm::exportExcel);
    connect(made[3], &QPushButton::clicked, this, &NdzjytjFrm::quit);

    m_model = new LazyRowsModel(this);
    m_model->setHeaders(QStringList{QString()} << resultColumns());
    m_model->setBlankRowWhenEmpty(true);
    connect(m_model, &LazyRowsModel::readFailed, this, &NdzjytjFrm::showError);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("MSHFlexGrid2"));
    m_grid->setModel(m_model);
    m_grid->setGeometry(px(120), px(1440), px(11055), px(5295));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // One height for every row: a long result is laid out without
    // measuring each row.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    m_list = new QTableWidget(0, 1, this);
    m_list->setObjectName(QStringLiteral("MSHFlexGrid1"));
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->hide();
    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) {
        QLineEdit *box = m_filters[m_listTarget];
        box->setText(m_list->item(row, 0) ? m_list->item(row, 0)->text() : QString());
        m_list->hide();
        box->setFocus();
    });

    m_conn.open(gConnectionString);
}

ReportPreviewFrm *NdzjytjFrm::preview() const { return m_preview; }

bool NdzjytjFrm::checkYear()
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (fourDigits.match(m_year->text().trimmed()).hasMatch())
        return true;
    msgBox(QStringLiteral("请输入4位数字的年"), MsgButtons::Ok, MsgIcon::None, kPrompt, this);
    return false;
}

void NdzjytjFrm::showError(const QString &error)
{
    msgBox(QStringLiteral("[") + error + QStringLiteral("]\n请检查数据库？"), MsgButtons::Ok, MsgIcon::None, kPrompt,
           this);
}

bool NdzjytjFrm::run(const QString &year, QList<QVariantList> *rows)
{
    QString error = m_conn.isOpen() ? QString() : m_conn.errorText();
    if (error.isEmpty()) {
        circulation::PeriodReports reports(m_conn);
        if (!reports.loansPerReader(circulation::ReportPeriod{year.toInt(), 0}, filterArgument(m_filters[0]),
                                    filterArgument(m_filters[1]), rows))
            error = reports.errorText();
    }
    if (error.isEmpty())
        return true;
    showError(error);
    return false;
}

void NdzjytjFrm::search()
{
    if (!checkYear())
        return;
    m_periodText = m_year->text().trimmed();
    m_model->clear();
    if (!m_conn.isOpen()) {
        showError(m_conn.errorText());
        return;
    }
    // The list holds only the pages near the rows shown: it reads a page
    // where the grid shows it, from the nearest reader it holds, and counts
    // the readers once the grid scrolls past the first page.
    const circulation::ReportPeriod year{m_periodText.left(4).toInt(), 0};
    const QString unit = m_searchedUnit = filterArgument(m_filters[0]);
    const QString type = m_searchedType = filterArgument(m_filters[1]);
    LazyRowsModel::PagedList list;
    list.count = [this, year, unit, type](qint64 *rows, QString *error) {
        circulation::PeriodReports reports(m_conn);
        if (!reports.countLoansPerReader(year, unit, type, rows)) {
            *error = reports.errorText();
            return false;
        }
        return true;
    };
    list.readRows = [this, year, unit, type](const LazyRowsModel::Row *from, bool backwards, qint64 skip, int n,
                                             std::vector<LazyRowsModel::Row> *rows, QString *error) {
        // A row holds a blank first cell, then unit, name and card.
        const QStringList key = from ? QStringList{from->value(1).toString(), from->value(3).toString()} : QStringList();
        circulation::PeriodReports reports(m_conn);
        std::vector<QVariantList> page;
        if (!reports.loansPerReaderPage(year, unit, type, key, backwards, skip, n, &page)) {
            *error = reports.errorText();
            return false;
        }
        for (QVariantList &row : page)
            rows->push_back(LazyRowsModel::Row{QVariant()} << std::move(row));
        return true;
    };
    if (!m_model->startPaged(std::move(list))) {
        showError(m_model->errorText());
        return;
    }
    m_excel->setEnabled(m_model->loadedRows() > 0);
    m_grid->setColumnWidth(0, px(int(std::lround(11055 / 70.0))));
    m_grid->verticalHeader()->setDefaultSectionSize(px(300));
    m_grid->setCurrentIndex(m_model->index(0, 1));
}

int NdzjytjFrm::dataRowCount() const { return m_model->loadedRows(); }

void NdzjytjFrm::print()
{
    if (!checkYear())
        return;
    QList<QVariantList> rows;
    if (!run(m_year->text().trimmed().left(4), &rows))
        return;
    ReportData data(resultColumns());
    for (const QVariantList &row : rows)
        data.addRow(row);
    m_preview = showReportPreview(parentWidget(),
                                  readerReport(m_year->text().trimmed(), m_filters[0]->text().trimmed(),
                                               m_filters[1]->text().trimmed()),
                                  std::move(data));
    close();
}

namespace {

// Every row of the list for the Excel copy, read as a stream on a
// connection of its own and written as it comes: the copy never holds the
// list. Sheet columns A … Q are the report's unit, name, type, card, then
// the subtotal and the months.
class PerReaderRows : public RowSource {
public:
    PerReaderRows(const circulation::ReportPeriod &year, QString unit, QString type)
        : m_year(year), m_unit(std::move(unit)), m_type(std::move(type))
    {
    }
    bool open() override
    {
        Connection conn;
        if (!conn.open(gConnectionString)) {
            m_error = conn.errorText();
            return false;
        }
        circulation::PeriodReports reports(conn);
        if (!reports.countLoansPerReader(m_year, m_unit, m_type, &m_count)) {
            m_error = reports.errorText();
            return false;
        }
        const auto s = reports.loansPerReaderStatement(m_year, m_unit, m_type);
        if (!m_cursor.open(std::move(conn), s.sql, s.values, s.settings)) {
            m_error = m_cursor.errorText();
            return false;
        }
        return true;
    }
    qint64 count() const override { return m_count; }
    bool next(QVariantList *row) override
    {
        if (m_at == m_batch.size()) {
            m_batch.clear();
            m_at = 0;
            if (m_cursor.isOpen())
                m_cursor.read(1024, [this](const QSqlQuery &q) {
                    m_batch.push_back(circulation::PeriodReports::loansPerReaderRow(q));
                });
            if (!m_cursor.errorText().isEmpty())
                m_error = m_cursor.errorText();
            if (m_batch.empty())
                return false;
        }
        static const int order[] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        const QVariantList &r = m_batch[m_at++];
        row->clear();
        for (int c : order)
            *row << r.value(c).toString().trimmed();
        return true;
    }

private:
    circulation::ReportPeriod m_year;
    QString m_unit, m_type;
    RowCursor m_cursor;
    std::vector<QVariantList> m_batch;
    size_t m_at = 0;
    qint64 m_count = 0;
};

} // namespace

void NdzjytjFrm::exportExcel()
{
    if (m_model->loadedRows() == 0) {
        msgBox(QStringLiteral("没有需要导出的数据！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    ExcelExport layout;
    layout.title = m_periodText + QStringLiteral("年读者借阅统计报表");
    layout.namedSheets = 1;
    layout.rowsPerSheet = std::numeric_limits<qint64>::max();
    const QStringList headers = QStringList{QStringLiteral("读者单位"), QStringLiteral("读者姓名"),
                                            QStringLiteral("读者类型"), QStringLiteral("借书证号"), QStringLiteral("小计")}
                                << monthNames();
    const double widths[5] = {15, 10, 13, 10, 15};
    for (int c = 0; c < headers.size(); ++c) {
        layout.columns << ExcelColumn(headers.at(c), c < 5 ? widths[c] : 7);
        // 小计 and the months are counts; the card number stays text.
        layout.columns.last().kind = c >= 4 ? ExcelColumn::Kind::Number : ExcelColumn::Kind::Text;
    }
    // The list as 检索 read it, every row whether shown or not.
    PerReaderRows rows(circulation::ReportPeriod{m_periodText.left(4).toInt(), 0}, m_searchedUnit, m_searchedType);
    exportToExcel(this, layout, rows);
    // The list counts its rows now if it had not.
    if (!m_model->atEnd())
        m_model->fetchAll();
}

void NdzjytjFrm::quit()
{
    if (checkYear())
        close();
}

void NdzjytjFrm::openList(int target)
{
    m_listTarget = target;
    QLineEdit *box = m_filters[target];
    m_list->setRowCount(0);
    QSqlQuery q;
    const QString sql = target == 0 ? QStringLiteral("SELECT DISTINCT readunit FROM dzdw")
                                    : QStringLiteral("SELECT DISTINCT readerclass FROM dzlx");
    if (m_conn.isOpen() && m_conn.exec(sql, {}, &q))
        while (q.next()) {
            m_list->insertRow(m_list->rowCount());
            m_list->setItem(m_list->rowCount() - 1, 0, new QTableWidgetItem(q.value(0).toString()));
        }
    if (m_list->rowCount() == 0) {
        m_list->hide();
        return;
    }
    const QPoint at = box->mapTo(this, QPoint(0, box->height()));
    const int rowHeight = m_list->verticalHeader()->defaultSectionSize();
    m_list->setGeometry(at.x(), at.y(), box->width(), rowHeight * m_list->rowCount() + 2);
    m_list->setColumnWidth(0, box->width());
    m_list->show();
    m_list->raise();
}

bool NdzjytjFrm::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i)
        if (watched == m_filters[i]) {
            if (event->type() == QEvent::MouseButtonPress)
                openList(i);
            else if (event->type() == QEvent::FocusOut && !m_list->underMouse())
                m_list->hide();
        }
    if ((watched == m_year || watched == m_filters[0] || watched == m_filters[1]) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
