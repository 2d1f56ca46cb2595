#include "circulation/statistics/ui/rangeforms.h"

#include "circulation/statistics/ui/statgrid.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/excel/excelexportrun.h"
#include "common/ui/gridformat.h"
#include "common/ui/listtools.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

namespace korvel {

using namespace circulation;
using gridformat::px;

namespace {

const QString kPrompt = QStringLiteral("操作提示");

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, int left, int top, int width,
                    int height = 375)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    place(b, left, top, width, height);
    return b;
}

// Hands the condition lists to the condition dialog and shows it; the
// dialog calls target->loadData on OK.
void openConditionForm(QWidget *owner, QueryTarget *target, const ConditionFields &f, const QString &caption = {})
{
    QueryFrm query(owner);
    query.passForm = target;
    query.LoadCombo(f.fields, f.captions, f.types);
    if (!caption.isEmpty())
        query.setWindowTitle(caption);
    ui().execDialog(&query);
}

} // namespace

DateRangeBoxes::DateRangeBoxes(QWidget *form, const QString &caption)
    : QObject(form), m_form(form)
{
    check = new QCheckBox(caption, form);
    check->setObjectName(QStringLiteral("Check1"));
    for (int i = 0; i < 2; ++i) {
        box[i] = new QLineEdit(form);
        box[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box[i]->installEventFilter(this);
    }
    connect(check, &QCheckBox::clicked, this, &DateRangeBoxes::ticked);
}

void DateRangeBoxes::setTickRules(bool fillAlways, bool clearOnUntick)
{
    m_fillAlways = fillAlways;
    m_clear = clearOnUntick;
}

void DateRangeBoxes::ticked()
{
    const bool on = check->isChecked();
    if (on && (m_fillAlways || (box[0]->text().isEmpty() && box[1]->text().isEmpty())))
        for (QLineEdit *b : box)
            b->setText(SubLib::GetServerDate().date().toString(QStringLiteral("yyyy-MM-dd")));
    for (QLineEdit *b : box) {
        b->setEnabled(on);
        if (!on && m_clear)
            b->clear();
    }
    if (on)
        box[0]->setFocus();
}

bool DateRangeBoxes::read(std::optional<DayRange> *range)
{
    range->reset();
    if (!check->isChecked())
        return true;
    QDate days[2];
    for (int i = 0; i < 2; ++i) {
        const StatDate d = readStatDate(box[i]->text());
        if (d.kind != StatDate::Valid) {
            msgBox(rangeDateMessage(d.kind), MsgButtons::Ok, MsgIcon::Information, kPrompt, m_form);
            box[i]->setEnabled(true);
            box[i]->setFocus();
            return false;
        }
        days[i] = d.date;
    }
    *range = DayRange{days[0], days[1]};
    return true;
}

bool DateRangeBoxes::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watched);
    if (b && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, b, &QLineEdit::selectAll);
    if (b && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on as Tab does.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(b, &tab);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- LttjFrm ----

LttjFrm::LttjFrm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("LttjFrm"));
    setWindowTitle(QStringLiteral("流通统计"));
    setFixedSize(px(8550), px(5145));
    auto *frame = new QGroupBox(QStringLiteral("统计项目"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    place(frame, 0, 120, 8415, 975);
    const struct {
        int index;
        const char *caption;
        StatKind kind;
        int left;
    } options[] = {{1, "借书情况统计", StatKind::Current, 480},
                   {0, "借还历史统计", StatKind::History, 2440},
                   {2, "罚款统计报表", StatKind::Fines, 4400},
                   {3, "丢失统计报表", StatKind::Lost, 6360}};
    for (const auto &o : options) {
        auto *r = new QRadioButton(QString::fromUtf8(o.caption), frame);
        r->setObjectName(QStringLiteral("Option1_%1").arg(o.index));
        place(r, o.left, 480, 1575, 300);
        r->setChecked(o.index == 1);
        const StatKind kind = o.kind;
        connect(r, &QRadioButton::clicked, this, [this, kind] { SetReportKind(kind); });
    }
    m_dates = new DateRangeBoxes(this, QStringLiteral("统计日期范围"));
    m_dates->setTickRules(false, false);
    place(m_dates->check, 1440, 1320, 1575, 375);
    place(m_dates->box[0], 3120, 1320, 1575, 375);
    place(m_dates->box[1], 5280, 1320, 1575, 375);
    for (QLineEdit *b : m_dates->box) {
        b->setAlignment(Qt::AlignCenter);
        QFont f(QStringLiteral("宋体"));
        f.setPointSize(12);
        b->setFont(f);
    }
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    place(m_grid, 120, 1920, 8325, 2505);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(button(this, QStringLiteral("CmdQuery"), QStringLiteral("&F 查找"), 1200, 4560, 975),
            &QPushButton::clicked, this, &LttjFrm::CmdQuery_Click);
    connect(button(this, QStringLiteral("CmdPrint"), QStringLiteral("&D 打印"), 2280, 4560, 975),
            &QPushButton::clicked, this, &LttjFrm::CmdPrint_Click);
    connect(button(this, QStringLiteral("cmdToExcel"), QStringLiteral("&E 输出到excel"), 3360, 4560, 1815),
            &QPushButton::clicked, this, &LttjFrm::cmdToExcel_Click);
    QPushButton *quit = button(this, QStringLiteral("CmdQuit"), QStringLiteral("&Q 关闭"), 5280, 4560, 975);
    quit->setShortcut(Qt::Key_Escape);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    auto *label = new QLabel(QStringLiteral("记录数："), this);
    label->setObjectName(QStringLiteral("Label1"));
    place(label, 6480, 4560, 800, 440);
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("iRec"));
    m_count->setStyleSheet(QStringLiteral("color: red; background: #C0C0FF"));
    place(m_count, 7280, 4560, 715, 440);
    resetGrid(CirculationStats::designHeader(), 6);
    // Centred under the main window, at the top of the screen.
    if (parentWidget())
        move(parentWidget()->width() / 2 - width() / 2, 0);
}

void LttjFrm::resetGrid(const QString &header, int columns)
{
    m_grid->clear();
    m_grid->setRowCount(CirculationStats::gridRowCount(0));
    m_grid->setColumnCount(columns);
    stat::applyHeader(m_grid, header);
    m_count->setText(QStringLiteral("0"));
}

void LttjFrm::SetReportKind(StatKind kind)
{
    m_kind = kind;
    m_lastSql = {};
    resetGrid(CirculationStats::gridHeader(kind), kind == StatKind::History || kind == StatKind::Current ? 6 : 7);
}

void LttjFrm::CmdQuery_Click()
{
    if (!m_dates->read(&m_range))
        return;
    openConditionForm(this, this, CirculationStats::conditionFields(m_kind));
}

void LttjFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    const StatSql s = CirculationStats::statement(conn.dialect(), m_kind, m_range, where, orderby);
    // The server's date, once for the whole list.
    const QDate today = m_kind == StatKind::Current ? SubLib::GetServerDate().date() : QDate();
    QList<QStringList> rows;
    QString error;
    const bool ok = CirculationStats::gridRows(conn, m_kind, s, today, &rows, &error);
    SetReportKind(m_kind);
    if (!ok || rows.isEmpty())
        return;
    m_lastSql = s;
    putRows(m_grid, rows, CirculationStats::gridRowCount(int(rows.size())));
    m_count->setText(QString::number(rows.size()));
}

void LttjFrm::CmdPrint_Click()
{
    if (m_lastSql.isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReportData data;
    QString error;
    if (!CirculationStats::reportData(conn, m_lastSql, &data, &error)) {
        unexpectedError(error, this);
        return;
    }
    if (m_kind == StatKind::History)
        msgBox(QStringLiteral("报表格式为【A4,宽行】,请确认打印机设置正确后再打印!"), MsgButtons::Ok, MsgIcon::Information,
               kPrompt, this);
    showReportPreview(nullptr, CirculationStats::report(m_kind), std::move(data));
    close();
}

void LttjFrm::cmdToExcel_Click()
{
    if (m_lastSql.isEmpty()) {
        msgBox(QStringLiteral("没有可以打印的信息！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    conn = Connection();
    StatRowSource rows(gConnectionString, m_kind, m_lastSql);
    exportToExcel(this, CirculationStats::exportLayout(m_kind), rows);
}

// ---- FkTjFrm ----

FkTjFrm::FkTjFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FkTjFrm"));
    setWindowTitle(QStringLiteral("罚款统计"));
    setFixedSize(px(3690), px(1980));
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    place(frame, 60, 0, 3555, 1215);
    m_dates = new DateRangeBoxes(frame, QStringLiteral("根据罚款日期统计"));
    place(m_dates->check, 120, 180, 3000, 300);
    place(m_dates->box[0], 120, 600, 1500, 375);
    place(m_dates->box[1], 1920, 600, 1500, 375);
    for (QLineEdit *b : m_dates->box)
        setTypingLimit(b, 10);
    connect(button(this, QStringLiteral("CmdOK"), QStringLiteral("&O 确定"), 840, 1380, 1215), &QPushButton::clicked,
            this, &FkTjFrm::CmdOK_Click);
    connect(button(this, QStringLiteral("CmdExit"), QStringLiteral("&X 关闭"), 2220, 1380, 1215),
            &QPushButton::clicked, this, &QDialog::close);
}

void FkTjFrm::CmdOK_Click()
{
    if (!m_dates->read(&m_range))
        return;
    WaitCursor busy;
    openConditionForm(this, this, CirculationStats::fineConditionFields(), QStringLiteral("罚款统计"));
}

void FkTjFrm::loadData(const SqlWhere &where, const QString &orderby)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    ReportData data;
    QString error;
    if (!CirculationStats::reportData(conn, CirculationStats::fineStatement(conn.dialect(), m_range, where, orderby),
                                      &data, &error)) {
        unexpectedError(error, this);
        return;
    }
    showReportPreview(nullptr, CirculationStats::fineReport(), std::move(data));
    close();
}

// ---- LtCountFrm ----

LtCountFrm::LtCountFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("LtCountFrm"));
    setWindowTitle(QStringLiteral("流量统计"));
    setFixedSize(px(3660), px(4305));
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    place(frame, 60, 0, 3540, 3480);
    auto radio = [](QWidget *parent, const QString &name, const char *text, int left, int top) {
        auto *r = new QRadioButton(QString::fromUtf8(text), parent);
        r->setObjectName(name);
        r->setGeometry(px(left), px(top), px(3000), px(300));
        return r;
    };
    m_main[0] = radio(frame, QStringLiteral("Option1_0"), "按读者统计", 120, 120);
    auto *frame2 = new QGroupBox(frame);
    frame2->setObjectName(QStringLiteral("Frame2"));
    place(frame2, 360, 420, 3060, 1080);
    const char *readers[] = {"根据读者统计", "根据读者单位统计", "根据读者类型统计"};
    for (int i = 0; i < 3; ++i)
        m_reader[i] = radio(frame2, QStringLiteral("Option2_%1").arg(i), readers[i], 120, 60 + i * 330);
    m_main[1] = radio(frame, QStringLiteral("Option1_1"), "按书目统计", 120, 1560);
    auto *frame3 = new QGroupBox(frame);
    frame3->setObjectName(QStringLiteral("Frame3"));
    place(frame3, 360, 1860, 3060, 750);
    const char *titles[] = {"按书目进行统计", "按书册进行统计"};
    for (int i = 0; i < 2; ++i)
        m_title[i] = radio(frame3, QStringLiteral("Option3_%1").arg(i), titles[i], 120, 60 + i * 330);
    m_main[0]->setChecked(true);
    m_reader[0]->setChecked(true);
    m_title[0]->setChecked(true);
    // The main options sit in one frame with the sub-frames; keep them one group.
    for (int i = 0; i < 2; ++i)
        m_main[i]->setAutoExclusive(false);
    for (int i = 0; i < 2; ++i)
        connect(m_main[i], &QRadioButton::clicked, this, [this, i, frame2, frame3] {
            m_main[i]->setChecked(true);
            m_main[1 - i]->setChecked(false);
            frame2->setEnabled(i == 0);
            frame3->setEnabled(i == 1);
        });
    m_dates = new DateRangeBoxes(frame, QStringLiteral("根据流通日期统计"));
    place(m_dates->check, 120, 2700, 3000, 300);
    place(m_dates->box[0], 120, 3030, 1500, 375);
    place(m_dates->box[1], 1920, 3030, 1500, 375);
    for (QLineEdit *b : m_dates->box)
        setTypingLimit(b, 10);
    QPushButton *ok = button(this, QStringLiteral("CmdSave"), QStringLiteral("&O 确定"), 840, 3660, 1215);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &LtCountFrm::CmdSave_Click);
    QPushButton *exit = button(this, QStringLiteral("CmdExit"), QStringLiteral("&X 关闭"), 2220, 3660, 1215);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
}

TrafficGrouping LtCountFrm::grouping() const
{
    if (m_main[0]->isChecked())
        return m_reader[0]->isChecked() ? TrafficGrouping::Reader
                                        : (m_reader[1]->isChecked() ? TrafficGrouping::Unit : TrafficGrouping::Type);
    return m_title[0]->isChecked() ? TrafficGrouping::Title : TrafficGrouping::Copy;
}

void LtCountFrm::CmdSave_Click()
{
    if (!m_dates->read(&m_range))
        return;
    openConditionForm(this, this, TrafficCounts::conditionFields(grouping()));
}

void LtCountFrm::loadData(const SqlWhere &where, const QString &)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    const TrafficGrouping g = grouping();
    ReportData data;
    QString error;
    if (!CirculationStats::reportData(conn, TrafficCounts::statement(conn.dialect(), g, m_range, where), &data,
                                      &error)) {
        unexpectedError(error, this);
        return;
    }
    showReportPreview(nullptr, TrafficCounts::report(g), std::move(data));
    close();
}

} // namespace korvel
