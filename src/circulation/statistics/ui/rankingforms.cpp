#include "circulation/statistics/ui/rankingforms.h"

#include "circulation/statistics/rankings.h"
#include "circulation/statistics/ui/statgrid.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/listtools.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

namespace korvel {

using namespace circulation;
using gridformat::px;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kNoData = QStringLiteral("------没有符合条件的数据。。。。。。");

void place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, int left, int top, int width)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    place(b, left, top, width, 375);
    return b;
}

QLabel *label(QWidget *parent, const QString &text, int left, int top)
{
    auto *l = new QLabel(text, parent);
    l->move(px(left), px(top));
    return l;
}

QTableWidget *grid(QWidget *parent, const QString &name)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(name);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

QString padded(const QString &text, int blanks)
{
    return text + QString(blanks, QLatin1Char(' '));
}

// Opens a connection on the program's setting; a failure is told.
bool openOwn(Connection &conn, QWidget *parent)
{
    if (conn.open(gConnectionString))
        return true;
    unexpectedError(conn.errorText(), parent);
    return false;
}

// Checks the two day boxes of a ranking: false when one is empty (silently)
// or refused (message, focus there).
bool readDays(QWidget *form, QWidget *const (&boxes)[2], const QString (&texts)[2], QDate (&days)[2])
{
    for (int i = 0; i < 2; ++i) {
        const StatDate d = readRankingDate(texts[i]);
        if (d.kind == StatDate::Empty)
            return false;
        if (d.kind != StatDate::Valid) {
            msgBox(rankingDateMessage(d.kind), MsgButtons::Ok, MsgIcon::Information, kPrompt, form);
            boxes[i]->setFocus();
            return false;
        }
        days[i] = d.date;
    }
    return true;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Rows with the empty selector column first.
QList<QStringList> withSelector(const ReportData &data)
{
    QList<QStringList> rows = stat::textRows(data);
    for (QStringList &r : rows)
        r.prepend(QString());
    return rows;
}

} // namespace

// ---- frmtsjh ----

frmtsjh::frmtsjh(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmtsjh"));
    setWindowTitle(QStringLiteral("图书借阅排行榜"));
    setFixedSize(px(9420), px(6495));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    setFont(f);
    auto combo = [this](const QString &name, int left, int top, int width) {
        auto *c = new QComboBox(this);
        c->setObjectName(name);
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        place(c, left, top, width, 375);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    label(this, QStringLiteral("单位："), 120, 240);
    m_unit = combo(QStringLiteral("Combo1_0"), 840, 180, 3495);
    label(this, QStringLiteral("数量："), 4560, 240);
    m_count = combo(QStringLiteral("Combo1_2"), 5280, 180, 1575);
    label(this, QStringLiteral("分类："), 6960, 240);
    m_class = new QLineEdit(this);
    m_class->setObjectName(QStringLiteral("Text1"));
    place(m_class, 7560, 180, 1695, 375);
    m_class->installEventFilter(this);
    label(this, QStringLiteral("日期从："), 120, 720);
    m_day[0] = combo(QStringLiteral("Combo1_3"), 840, 660, 1575);
    label(this, QStringLiteral("到："), 2520, 720);
    m_day[1] = combo(QStringLiteral("Combo1_4"), 2880, 660, 1455);
    connect(button(this, QStringLiteral("Command1_0"), QStringLiteral("查询 (&F)"), 5280, 638, 1215),
            &QPushButton::clicked, this, &frmtsjh::Query);
    connect(button(this, QStringLiteral("Command1_1"), QStringLiteral("打印 (&P)"), 6660, 638, 1215),
            &QPushButton::clicked, this, &frmtsjh::Print);
    connect(button(this, QStringLiteral("Command1_2"), QStringLiteral("退出 (&Q)"), 8040, 638, 1215),
            &QPushButton::clicked, this, &QWidget::close);
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    place(frame, 120, 1200, 9135, 5175);
    m_grid = grid(frame, QStringLiteral("MSHFlexGrid1"));
    place(m_grid, 120, 240, 8895, 4815);
    m_grid->installEventFilter(this);
    m_classes = new QListWidget(this);
    m_classes->setObjectName(QStringLiteral("MSHFlexGrid2"));
    place(m_classes, 5160, 600, 4095, 1335);
    m_classes->hide();
    connect(m_classes, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QString text = item->text().trimmed();
        m_class->setText(text.section(QLatin1Char(' '), 0, 0));
        m_classes->hide();
    });
    m_count->setEditText(QStringLiteral("10"));
    m_grid->setRowCount(0);
    stat::applyHeader(m_grid, QStringLiteral("^|^榜次|^读者单位|^%1|^%2|^%3|^%4")
                                  .arg(padded(QStringLiteral("索书号"), 17), padded(QStringLiteral("正题名"), 27),
                                       padded(QStringLiteral("责任说明"), 16), padded(QStringLiteral("借阅次数"), 15)));
    loadLists();
    const int year = SubLib::GetServerDate().date().year();
    m_day[0]->setEditText(QStringLiteral("%1-01-01").arg(year));
    m_day[1]->setEditText(QStringLiteral("%1-12-31").arg(SubLib::GetServerDate().date().year()));
    m_class->setText(QStringLiteral("A"));
}

void frmtsjh::loadLists()
{
    Connection conn;
    if (!openOwn(conn, this))
        return;
    QStringList units, classes;
    QString error;
    if (!LoanRankings::units(conn, &units, &error) || !LoanRankings::classes(conn, &classes, &error)) {
        unexpectedError(error, this);
        return;
    }
    m_unit->addItems(units);
    m_unit->setEditText(units.value(0));
    m_classes->addItems(classes);
}

void frmtsjh::run(bool print)
{
    QWidget *const boxes[2] = {m_day[0], m_day[1]};
    const QString texts[2] = {m_day[0]->currentText(), m_day[1]->currentText()};
    QDate days[2];
    if (!readDays(this, boxes, texts, days))
        return;
    setWindowTitle(QStringLiteral("图书借阅排行榜"));
    Connection conn;
    if (!openOwn(conn, this))
        return;
    ReportData rows;
    QString error;
    if (!LoanRankings::procjhphb(conn, m_unit->currentText(), m_count->currentText(), days[0], days[1],
                                 m_class->text(), &rows, &error)) {
        msgBox(LoanRankings::failureMessage(error), MsgButtons::Ok, MsgIcon::None, kPrompt, this);
        return;
    }
    if (rows.rowCount() == 0) {
        setWindowTitle(windowTitle() + kNoData);
        return;
    }
    if (print) {
        showReportPreview(nullptr, LoanRankings::bookReport(), std::move(rows));
        close();
        return;
    }
    QStringList header{QString()};
    header += rows.fields();
    stat::applyHeader(m_grid, QStringLiteral("^") + header.join(QStringLiteral("|^")));
    putRows(m_grid, withSelector(rows), rows.rowCount());
    const int width = m_grid->width();
    const int share[] = {1, 2, 3, 3, 3, 2};
    for (int c = 1; c <= 6; ++c)
        m_grid->setColumnWidth(c, width * share[c - 1] / 15);
    for (int r = 0; r < rows.rowCount(); ++r)
        m_grid->setRowHeight(r, px(300));
}

bool frmtsjh::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched != m_class)
        m_classes->hide();
    if (watched == m_class && event->type() == QEvent::MouseButtonPress)
        m_classes->show();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (isEnter(key) && watched != m_grid) {
            focusNextChild();
            return true;
        }
        if (watched == m_class && key == Qt::Key_Escape)
            m_classes->hide();
        if (watched == m_count->lineEdit() && key != Qt::Key_Backspace
            && !static_cast<QKeyEvent *>(event)->text().isEmpty()
            && !(key >= Qt::Key_0 && key <= Qt::Key_9)) {
            msgBox(QStringLiteral("请输入0-9之间的数字"), MsgButtons::Ok, MsgIcon::None, QString(), this);
            m_count->setEditText(QStringLiteral("10"));
            m_count->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- dzjyphbFrm ----

dzjyphbFrm::dzjyphbFrm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dzjyphbFrm"));
    setWindowTitle(QStringLiteral("读者借阅排行榜"));
    setFixedSize(px(10230), px(6090));
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    setFont(f);
    auto *frame = new QGroupBox(QStringLiteral("选择条件"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    place(frame, 120, 0, 9975, 1215);
    const struct {
        int left, top, width;
    } boxes[] = {{960, 173, 1935}, {3480, 173, 1695}, {960, 720, 1935}, {3480, 720, 1695}};
    for (int i = 0; i < 4; ++i) {
        m_box[i] = new QLineEdit(frame);
        m_box[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        place(m_box[i], boxes[i].left, boxes[i].top, boxes[i].width, 375);
        m_box[i]->installEventFilter(this);
    }
    label(frame, QStringLiteral("类型："), 120, 315);
    label(frame, QStringLiteral("前："), 3120, 255);
    label(frame, QStringLiteral("名"), 5280, 255);
    label(frame, QStringLiteral("时间从："), 120, 795);
    label(frame, QStringLiteral("到："), 3120, 795);
    QLabel *hint = label(frame, QStringLiteral("借阅排名报表，A4纸，纵向打印（窄行）"), 5640, 240);
    hint->setObjectName(QStringLiteral("Label3"));
    hint->setStyleSheet(QStringLiteral("color: rgb(0, 128, 128)"));
    connect(button(frame, QStringLiteral("Command1_0"), QStringLiteral("查询(&F)"), 6000, 720, 1215),
            &QPushButton::clicked, this, &dzjyphbFrm::Query);
    connect(button(frame, QStringLiteral("Command1_1"), QStringLiteral("打印(&P)"), 7440, 720, 1215),
            &QPushButton::clicked, this, &dzjyphbFrm::Print);
    connect(button(frame, QStringLiteral("Command1_2"), QStringLiteral("退出(&Q]"), 8760, 720, 1095),
            &QPushButton::clicked, this, &QWidget::close);
    m_grid = grid(this, QStringLiteral("MSHFlexGrid2"));
    place(m_grid, 120, 1320, 9975, 4575);
    m_grid->installEventFilter(this);
    m_types = new QListWidget(this);
    m_types->setObjectName(QStringLiteral("MSHFlexGrid1"));
    place(m_types, 1080, 600, 2295, 1215);
    m_types->hide();
    connect(m_types, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_box[0]->setText(item->text());
        m_types->hide();
    });
    stat::applyHeader(m_grid, QStringLiteral("^|^榜次|^%1|^%2|^%3|^借阅次数")
                                  .arg(padded(QStringLiteral("姓名"), 8), padded(QStringLiteral("读者类型"), 16),
                                       padded(QStringLiteral("所属单位"), 26)));
    for (int i = 2; i < 4; ++i)
        m_box[i]->setText(SubLib::GetServerDate().toString(QStringLiteral("yyyy-MM-dd")).left(10));
    m_box[0]->setText(QStringLiteral("全部"));
    m_box[1]->setText(QStringLiteral("10"));
}

void dzjyphbFrm::showTypes()
{
    Connection conn;
    if (!openOwn(conn, this))
        return;
    QStringList types;
    QString error;
    if (!LoanRankings::readerTypes(conn, &types, &error)) {
        unexpectedError(error, this);
        return;
    }
    if (types.isEmpty())
        return;
    m_types->clear();
    m_types->addItems(types);
    m_types->show();
    m_types->raise();
}

void dzjyphbFrm::run(bool print)
{
    QWidget *const boxes[2] = {m_box[2], m_box[3]};
    const QString texts[2] = {m_box[2]->text(), m_box[3]->text()};
    QDate days[2];
    if (!readDays(this, boxes, texts, days))
        return;
    if (!print) {
        m_grid->setRowCount(1);
        m_grid->clearContents();
    }
    setWindowTitle(QStringLiteral("读者借阅排行榜"));
    if (m_box[0]->text().trimmed().isEmpty())
        m_box[0]->setText(QStringLiteral("全部"));
    if (m_box[1]->text().trimmed().isEmpty())
        m_box[1]->setText(QStringLiteral("10"));
    Connection conn;
    ReportData rows;
    QString error;
    if (!conn.open(gConnectionString)) {
        error = conn.errorText();
    } else if (LoanRankings::procdzjyphb(conn, m_box[0]->text(), m_box[1]->text(), days[0], days[1], &rows,
                                         &error)) {
        error.clear();
    } else if (error.isEmpty()) {
        error = conn.errorText();
    }
    if (!error.isEmpty()) {
        msgBox(LoanRankings::failureMessage(error), MsgButtons::Ok, MsgIcon::None, kPrompt, this);
        return;
    }
    if (print) {
        showReportPreview(nullptr, LoanRankings::readerReport(days[0], days[1]), std::move(rows));
        close();
        return;
    }
    putRows(m_grid, withSelector(rows), qMax(1, rows.rowCount()));
    if (rows.rowCount() == 0)
        setWindowTitle(windowTitle() + kNoData);
}

bool dzjyphbFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box[0] && event->type() == QEvent::MouseButtonPress)
        showTypes();
    else if (event->type() == QEvent::MouseButtonPress)
        m_types->hide();
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Escape) {
            m_types->hide();
            return true;
        }
        if (isEnter(k->key()) && watched != m_grid) {
            focusNextChild();
            return true;
        }
        if (watched == m_box[1] && k->key() != Qt::Key_Backspace && !k->text().isEmpty()
            && !(k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9)) {
            msgBox(QStringLiteral("请输入1-9之间的数字"), MsgButtons::Ok, MsgIcon::None, kPrompt, this);
            m_box[1]->clear();
            m_box[1]->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- JylsQueryFrm ----

JylsQueryFrm::JylsQueryFrm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("JylsQueryFrm"));
    setWindowTitle(QStringLiteral("借阅历史情况查询"));
    setFixedSize(px(8715), px(6375));
    QFont big(QStringLiteral("宋体"));
    big.setPointSizeF(14.25);
    auto box = [&](QWidget *parent, int n, int left, int top, int width) {
        auto *t = new QLineEdit(parent);
        t->setObjectName(QStringLiteral("Text1_%1").arg(n));
        t->setFont(big);
        place(t, left, top, width, 360);
        t->installEventFilter(this);
        if (n != 0 && n != 17) {
            t->setReadOnly(true);
            t->setBackgroundRole(QPalette::Button);
        }
        m_text[n] = t;
        return t;
    };
    auto *query = new QGroupBox(QStringLiteral("查询信息"), this);
    query->setObjectName(QStringLiteral("Frame1_0"));
    place(query, 60, 0, 4335, 1215);
    label(query, QStringLiteral("图书条形码："), 60, 300);
    box(query, 0, 1260, 240, 1800);
    label(query, QStringLiteral("借书证条形码："), 60, 750);
    box(query, 17, 1260, 690, 1800);
    QPushButton *ok = button(query, QStringLiteral("Command1_2"), QStringLiteral("确定[&O]"), 3180, 240, 1035);
    QPushButton *quit = button(query, QStringLiteral("Command1_1"), QStringLiteral("退出[&X]"), 3180, 690, 1035);
    auto *reader = new QGroupBox(QStringLiteral("读者信息"), this);
    reader->setObjectName(QStringLiteral("Frame1_1"));
    place(reader, 60, 1260, 4335, 1215);
    label(reader, QStringLiteral("读者姓名："), 60, 300);
    box(reader, 1, 1260, 240, 1800);
    label(reader, QStringLiteral("借书证号："), 60, 750);
    box(reader, 2, 1260, 690, 1800);
    QPushButton *print = button(reader, QStringLiteral("Command1_0"), QStringLiteral("打印[&P]"), 3180, 690, 1035);
    auto *loans = new QGroupBox(QStringLiteral("借书信息"), this);
    loans->setObjectName(QStringLiteral("Frame2"));
    place(loans, 60, 2520, 4335, 3735);
    m_grid = grid(loans, QStringLiteral("MSHFlexGrid1"));
    place(m_grid, 180, 300, 3975, 3255);
    auto *details = new QGroupBox(QStringLiteral("编目信息"), this);
    details->setObjectName(QStringLiteral("Frame3"));
    place(details, 4440, 0, 4215, 6255);
    const char *captions[] = {"索书号：", "正题名：", "责任者：", "文献类弄：", "作品语种：", "出版者：", "出版地：",
                              "出版日期：", "版本次：", "尺寸：", "页数：", "册数：", "附注：", "主题词："};
    for (int i = 0; i < 14; ++i) {
        label(details, QString::fromUtf8(captions[i]), 60, 300 + i * 420);
        box(details, 3 + i, 1260, 240 + i * 420, 2835);
    }
    connect(ok, &QPushButton::clicked, this, &JylsQueryFrm::Confirm);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(print, &QPushButton::clicked, this, &JylsQueryFrm::Print);
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row); });
    setTabOrder(m_text[0], ok);
    setTabOrder(ok, print);
    setTabOrder(print, quit);
    setTabOrder(quit, m_text[17]);
    stat::applyHeader(m_grid, QStringLiteral("^|^标志  |^图书条码         |^借书证    |^借阅日期     |^还书日期     |^操作员   "));
    m_text[0]->setFocus();
}

bool JylsQueryFrm::eventFilter(QObject *watched, QEvent *event)
{
    for (int n : {0, 17}) {
        if (watched != m_text[n])
            continue;
        if (event->type() == QEvent::FocusIn)
            m_text[n == 0 ? 17 : 0]->clear();
        else if (event->type() == QEvent::FocusOut)
            m_current = n;
        else if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event)->key())) {
            enterIn(n);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void JylsQueryFrm::enterIn(int n)
{
    m_current = n;
    const QString code = m_text[n]->text().trimmed();
    if (code.isEmpty()) {
        msgBox(n == 0 ? QStringLiteral("请输入图书条码") : QStringLiteral("请输入借书证条码"), MsgButtons::Ok,
               MsgIcon::None, kPrompt, this);
        return;
    }
    queryHistory(n, code);
    const QTableWidgetItem *first = m_grid->item(0, 2);
    showBookDetails(first ? first->text().trimmed() : QString());
}

void JylsQueryFrm::Confirm()
{
    if (focusWidget() == m_text[0])
        m_current = 0;
    else if (focusWidget() == m_text[17])
        m_current = 17;
    if (m_current != 0 && m_current != 17)
        return;
    const QString code = m_text[m_current]->text().trimmed();
    if (code.isEmpty()) {
        msgBox(m_current == 0 ? QStringLiteral("请输入图书条码") : QStringLiteral("请输入借书证条码"), MsgButtons::Ok,
               MsgIcon::None, kPrompt, this);
        clearDetails();
        return;
    }
    queryHistory(m_current, code);
}

void JylsQueryFrm::queryHistory(int kind, const QString &code)
{
    m_text[1]->clear();
    m_text[2]->clear();
    m_grid->clearContents();
    m_grid->setRowCount(0);
    m_rows = ReportData();
    setWindowTitle(QStringLiteral("借阅历史统计"));
    Connection conn;
    if (!openOwn(conn, this))
        return;
    ReportData rows;
    QString error;
    if (!LoanHistory::procjylstj(conn, kind, code, code, &rows, &error)) {
        msgBox(QStringLiteral("[") + error + QStringLiteral("]\r\n请检查数据库？"), MsgButtons::Ok, MsgIcon::None,
               kPrompt, this);
        return;
    }
    if (rows.rowCount() == 0) {
        setWindowTitle(windowTitle() + kNoData);
        return;
    }
    m_rows = std::move(rows);
    putRows(m_grid, withSelector(m_rows), m_rows.rowCount());
    const QString reader = m_rows.value(0, 2).toString().trimmed();
    QString name;
    if (!LoanHistory::readerName(conn, reader, &name, &error)) {
        msgBox(QStringLiteral("数据库错误,错误原因：\r\n[") + error + QLatin1Char(']'), MsgButtons::Ok, MsgIcon::None,
               kPrompt, this);
        return;
    }
    m_text[1]->setText(name);
    m_text[2]->setText(m_grid->item(0, 3)->text());
}

void JylsQueryFrm::clearDetails()
{
    for (int i = 3; i <= 16; ++i)
        m_text[i]->clear();
    m_shownBarcode.clear();
}

void JylsQueryFrm::showBookDetails(const QString &barcode)
{
    if (!m_shownBarcode.isEmpty() && barcode == m_shownBarcode)
        return;
    clearDetails();
    Connection conn;
    QStringList values;
    if (barcode.isEmpty() || !conn.open(gConnectionString) || !LoanHistory::bookDetails(conn, barcode, &values))
        return;
    for (int i = 0; i < 14; ++i)
        m_text[3 + i]->setText(values.value(i));
    m_shownBarcode = barcode;
}

void JylsQueryFrm::showReader(const QString &code)
{
    m_text[1]->clear();
    m_text[2]->clear();
    Connection conn;
    QString name, error;
    if (conn.open(gConnectionString) && LoanHistory::readerName(conn, code, &name, &error))
        m_text[1]->setText(name);
    m_text[2]->setText(code);
}

void JylsQueryFrm::rowClicked(int row)
{
    const QTableWidgetItem *lent = m_grid->item(0, 4);
    if (!lent || lent->text().isEmpty() || row < 0 || row >= m_rows.rowCount())
        return;
    showBookDetails(m_grid->item(row, 2)->text());
    showReader(m_grid->item(row, 3)->text());
}

void JylsQueryFrm::Print()
{
    if (programPrinter().pageLayout().orientation() != QPageLayout::Portrait) {
        msgBox(QStringLiteral("请用A4纸，并把打印机设为纵向打印"), MsgButtons::Ok, MsgIcon::None, kPrompt, this);
        return;
    }
    const QTableWidgetItem *flag = m_grid->item(0, 1);
    if (!flag || flag->text().isEmpty()) {
        msgBox(QStringLiteral("请先检索再打印"), MsgButtons::Ok, MsgIcon::None, kPrompt, this);
        return;
    }
    const bool reader = m_current == 17;
    showReportPreview(nullptr, LoanHistory::report(m_text[reader ? 17 : 0]->text(), reader), m_rows);
    close();
}

} // namespace korvel
