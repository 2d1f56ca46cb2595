#include "circulation/desk/ui/tsjhfrm.h"
#include "circulation/desk/circulation.h"
#include "circulation/desk/loandesk.h"
#include "circulation/desk/ui/circforms.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/report/reportdata.h"
#include "common/ui/ctooltip.h"
#include "common/ui/gridformat.h"
#include "common/ui/listtools.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

using circulation::DeskReader;
using circulation::LoanDesk;
using circulation::LoanCode;
using circulation::LoanQuery;
using circulation::ReturnCode;
using gridformat::px;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kLoansHeader = QStringLiteral(
    "^借书控制号|^图书条形码     |<书名                  |<著者    |<借书日期  |<应还日期  |^操作员");
constexpr int kDateColumn = gridformat::kDateTwips;
// A barcode column holds the longest barcode the box takes (13 letters or
// digits), which 1100 twips cut.
constexpr int kBarcodeColumn = gridformat::kBarcodeTwips;
// The control number's column holds its caption ("借书控制号"), which 850
// twips cut.
constexpr int kControlColumn = 1000;
const QList<int> kLoansWidths = {kControlColumn, kBarcodeColumn, 2000, 1100, kDateColumn, kDateColumn, 900};
const QString kReturnsHeader = QStringLiteral(
    "^还书控制号|<图书条形码  |<书名                   |<借书日期  |<应还日期  |<还书日期  |<操作员");
const QList<int> kReturnsWidths = {kControlColumn, kBarcodeColumn, 2000, 1100, kDateColumn, kDateColumn, 900};
const QString kQueryHeader = QStringLiteral(
    "读者号    |姓名    |图书条形码|书名              |价格    |<借书日期  |<应还日期  |操作员");
constexpr int kLoansRows = 7;
constexpr int kReturnsRows = 14;
constexpr int kQueryRows = 12;

// The barcode boxes take at most 13 characters.
constexpr int kBarcodeBox = 13;

// An input box of the desk, in 宋体 12 pt; limit 0 for none.
QLineEdit *box(const QString &name, QWidget *parent, int limit = 0)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setFont(QFont(QStringLiteral("宋体"), 12));
    if (limit > 0)
        setTypingLimit(b, limit);
    return b;
}

// A grid opens at its first column, whatever was scrolled before.
void showFirstColumn(QTableWidget *g)
{
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->minimum());
}

QTableWidget *makeGrid(const QString &name, QWidget *parent)
{
    auto *g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// A grid emptied to its designed form: rows empty rows under the header.
void resetGrid(QTableWidget *g, const QString &format, const QList<int> &widths, int rows)
{
    g->clear();
    g->setColumnCount(0);
    g->setRowCount(rows);
    gridformat::applyFormat(g, format);
    for (int c = 0; c < widths.size(); ++c)
        g->setColumnWidth(c, px(widths.at(c)));
    if (rows > 0)
        g->selectRow(0);
    showFirstColumn(g);
}

} // namespace

TsjhFrm::TsjhFrm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TsjhFrm"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(px(8790), px(6690));
    setWindowTitle(QStringLiteral("图书借还") + QStringLiteral("-操作员：") + gOperatorName);

    auto *main = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    auto *borrow = new QWidget;
    auto *back = new QWidget;
    auto *query = new QWidget;
    m_tabs->addTab(borrow, QStringLiteral("借  书"));
    m_tabs->addTab(back, QStringLiteral("还书、续借"));
    m_tabs->addTab(query, QStringLiteral("查  询"));
    buildBorrowTab(borrow);
    buildReturnTab(back);
    buildQueryTab(query);
    main->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    m_reserve = button("cmdTuShuYuYue", QStringLiteral("&Y 图书预约"));
    m_noCard = button("cmdWuZhengJieShu", QStringLiteral("&W 无证借书"));
    QPushButton *quit = button("CmdQuit", QStringLiteral("&E 安全退出"));
    buttons->addStretch(1);
    m_msg = new QLabel(this);
    m_msg->setObjectName(QStringLiteral("tMsg"));
    m_msg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette red = m_msg->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_msg->setPalette(red);
    buttons->addWidget(m_msg);
    main->addLayout(buttons);
    // The forms of the reservations and of the no-card picker come with
    // their own folders; without them the buttons are off.
    m_reserve->setEnabled(circForms().has(QStringLiteral("frmTushuYuYue")));
    m_noCard->setEnabled(circForms().has(QStringLiteral("frmWuZhengJieShu")));
    connect(m_reserve, &QPushButton::clicked, this, &TsjhFrm::cmdTuShuYuYue_Click);
    connect(m_noCard, &QPushButton::clicked, this, &TsjhFrm::cmdWuZhengJieShu_Click);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    // Load.
    ClearReaderLabels();
    SetupLoansGrid();
    SetupReturnsGrid();
    ResetQueryGrid();
    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabWidget::currentChanged, this, &TsjhFrm::tabChanged);
    m_tips = new cTooltip(this);
    m_tips->Create(this);
    m_tips->setMaxTipWidth(480);
    m_tips->setDelayTime(2, 20000);
    for (QTableWidget *g : {m_loans, m_returns, m_query}) {
        m_tips->AddTool(g);
        m_tips->setToolText(g, QString()); // no tip until a row is clicked
    }
    connect(m_loans, &QTableWidget::cellClicked, this, [this] { gridClicked(m_loans, 1); });
    connect(m_returns, &QTableWidget::cellClicked, this, [this] { gridClicked(m_returns, 1); });
    connect(m_query, &QTableWidget::cellClicked, this, [this] { gridClicked(m_query, 2); });

    // Space is the desk's switch key wherever the operator scans.
    for (QObject *o : std::initializer_list<QObject *>{m_readerCode, m_barCode, m_retBook, m_loans, m_returns,
                                                      m_tabs, m_tabs->tabBar(), this})
        o->installEventFilter(this);
}

TsjhFrm::~TsjhFrm() = default;

void TsjhFrm::buildBorrowTab(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("输入读者证号："), tab));
    m_readerCode = box(QStringLiteral("TxtReaderCode"), tab);
    strip->addWidget(m_readerCode, 1);
    strip->addWidget(new QLabel(QStringLiteral("输入图书条码号："), tab));
    m_barCode = box(QStringLiteral("TxtBarCode"), tab, kBarcodeBox);
    strip->addWidget(m_barCode, 1);
    v->addLayout(strip);

    auto *info = new QGroupBox(QStringLiteral("读者信息"), tab);
    auto *grid = new QGridLayout(info);
    // line, caption, value label
    const struct {
        int line;
        const char *caption;
        int label;
    } labels[] = {{0, "读者证号：", 0}, {0, "读者姓名：", 1}, {0, "性    别：", 2}, {0, "有效期限：", 9},
                  {1, "读者类型：", 3}, {1, "读者单位：", 4}, {1, "读者状态：", 8},
                  {2, "可借总数：", 5}, {2, "已借册数：", 6}, {2, "可借册数：", 7}};
    int column[3] = {};
    for (const auto &l : labels) {
        grid->addWidget(new QLabel(QString::fromUtf8(l.caption), info), l.line, column[l.line]++);
        auto *value = new QLabel(info);
        value->setObjectName(QStringLiteral("Label5_%1").arg(l.label));
        m_values[l.label] = value;
        grid->addWidget(value, l.line, column[l.line]++);
    }
    v->addWidget(info);

    auto *loans = new QGroupBox(QStringLiteral("借书信息"), tab);
    auto *lv = new QVBoxLayout(loans);
    m_loans = makeGrid(QStringLiteral("Grid1"), loans);
    lv->addWidget(m_loans);
    v->addWidget(loans, 1);

    connect(m_readerCode, &QLineEdit::returnPressed, this, &TsjhFrm::TxtReaderCode_Enter);
    connect(m_barCode, &QLineEdit::returnPressed, this, &TsjhFrm::TxtBarCode_Enter);
}

void TsjhFrm::buildReturnTab(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("输入图书条码号："), tab));
    m_retBook = box(QStringLiteral("TxtRetBook"), tab, kBarcodeBox);
    strip->addWidget(m_retBook, 1);
    m_renew = new QCheckBox(QStringLiteral("续 借(&A)"), tab);
    m_renew->setObjectName(QStringLiteral("Check1"));
    strip->addWidget(m_renew);
    v->addLayout(strip);
    auto *frame = new QGroupBox(QStringLiteral("还书信息"), tab);
    auto *fv = new QVBoxLayout(frame);
    m_returns = makeGrid(QStringLiteral("Grid2"), frame);
    fv->addWidget(m_returns);
    v->addWidget(frame, 1);
    connect(m_renew, &QCheckBox::clicked, this, [this] { m_retBook->setFocus(); });
    connect(m_retBook, &QLineEdit::returnPressed, this, &TsjhFrm::TxtRetBook_Enter);
}

void TsjhFrm::buildQueryTab(QWidget *tab)
{
    auto *v = new QVBoxLayout(tab);
    auto *frame = new QGroupBox(QStringLiteral("输入查询条件"), tab);
    auto *g = new QGridLayout(frame);
    const char *captions[] = {"单个读者借阅情况（姓名证号）", "某单位读者借阅情况", "某类型读者借阅情况",
                              "单册图书去向（书名、条码）"};
    for (int i = 0; i < 4; ++i) {
        m_checks[i] = new QCheckBox(QString::fromUtf8(captions[i]), frame);
        m_checks[i]->setObjectName(QStringLiteral("Check2_%1").arg(i));
        g->addWidget(m_checks[i], i, 0);
        connect(m_checks[i], &QCheckBox::clicked, this, [this, i] { Check2_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        m_texts[i] = box(QStringLiteral("Text2_%1").arg(i), frame);
        m_texts[i]->installEventFilter(this);
        connect(m_texts[i], &QLineEdit::returnPressed, this, [this] { m_find->setFocus(); });
    }
    m_texts[0]->setToolTip(QStringLiteral("输入姓名或条码号"));
    m_texts[1]->setToolTip(QStringLiteral("输入书名或条码号"));
    m_units = new QComboBox(frame);
    m_units->setObjectName(QStringLiteral("Combo1"));
    m_units->setEditable(true);
    m_classes = new QComboBox(frame);
    m_classes->setObjectName(QStringLiteral("Combo2"));
    m_classes->setEditable(true);
    connect(m_units->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_find->setFocus(); });
    g->addWidget(m_texts[0], 0, 1);
    g->addWidget(m_units, 1, 1);
    g->addWidget(m_classes, 2, 1);
    g->addWidget(m_texts[1], 3, 1);
    auto *buttons = new QVBoxLayout;
    m_find = new QPushButton(QStringLiteral("查 询"), frame);
    m_find->setObjectName(QStringLiteral("CmdFind"));
    m_print = new QPushButton(QStringLiteral("打 印"), frame);
    m_print->setObjectName(QStringLiteral("CmdPrint"));
    auto *exit = new QPushButton(QStringLiteral("退 出"), frame);
    exit->setObjectName(QStringLiteral("CmdExit"));
    m_find->setEnabled(false);
    m_print->setEnabled(false);
    buttons->addWidget(m_find);
    buttons->addWidget(m_print);
    buttons->addWidget(exit);
    g->addLayout(buttons, 0, 2, 4, 1);
    v->addWidget(frame);
    connect(m_find, &QPushButton::clicked, this, [this] {
        QueryLoans();
        m_query->setFocus();
    });
    connect(m_print, &QPushButton::clicked, this, &TsjhFrm::CmdPrint_Click);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    auto *list = new QGroupBox(QStringLiteral("借书记录"), tab);
    auto *lv = new QVBoxLayout(list);
    m_query = makeGrid(QStringLiteral("Grid3"), list);
    lv->addWidget(m_query);
    v->addWidget(list, 1);
}

void TsjhFrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    showFirstColumn(m_loans);
    showFirstColumn(m_returns);
    if (const QScreen *s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void TsjhFrm::ClearReaderLabels()
{
    for (QLabel *l : m_values)
        l->clear();
}

void TsjhFrm::LoadReaderInfo(const QString &cardNumber)
{
    ClearReaderLabels();
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    DeskReader r;
    LoanDesk desk(conn);
    switch (desk.lookupReader(cardNumber, SubLib::GetServerDate().date(), &r)) {
    case LoanDesk::Lookup::Failed:
        unexpectedError(desk.errorText(), this);
        return;
    case LoanDesk::Lookup::NotFound:
        msgBox(QStringLiteral("无效读者号，取消该操作。"), MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
        m_readerCode->clear();
        m_readerCode->setFocus();
        return;
    case LoanDesk::Lookup::Found:
        break;
    }
    m_readerCode->setText(r.readerCode);
    m_barCode->setFocus();
    m_values[0]->setText(r.readerCode);
    m_values[1]->setText(r.name);
    m_values[2]->setText(r.sex);
    m_values[3]->setText(r.readerClass);
    m_values[4]->setText(r.readUnit);
    m_values[5]->setText(r.bookCount.toString());
    m_values[6]->setText(r.orderBook.toString());
    m_values[7]->setText(r.available());
    m_values[8]->setText(r.readStatus);
    m_values[9]->setText(r.term.toString(QStringLiteral("yyyy-MM-dd")));
}

void TsjhFrm::SetupLoansGrid()
{
    resetGrid(m_loans, kLoansHeader, kLoansWidths, kLoansRows);
}

void TsjhFrm::SetupReturnsGrid()
{
    resetGrid(m_returns, kReturnsHeader, kReturnsWidths, kReturnsRows);
}

void TsjhFrm::fillGrid(QTableWidget *grid, const QList<QStringList> &rows, int minRows)
{
    putRows(grid, rows, minRows);
    if (!rows.isEmpty())
        grid->selectRow(0);
    showFirstColumn(grid);
}

void TsjhFrm::loadGrid(QTableWidget *grid, const QString &cardNumber,
                       const std::function<bool(circulation::LoanDesk &, QList<QStringList> *)> &read)
{
    if (trimBlanks(cardNumber).isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    LoanDesk desk(conn);
    QList<QStringList> rows;
    if (!read(desk, &rows)) {
        unexpectedError(desk.errorText(), this);
        return;
    }
    if (!rows.isEmpty())
        fillGrid(grid, rows, 0);
}

void TsjhFrm::LoadLoans(const QString &cardNumber)
{
    SetupLoansGrid();
    loadGrid(m_loans, cardNumber,
             [&cardNumber](LoanDesk &desk, QList<QStringList> *rows) { return desk.loans(cardNumber, rows); });
}

void TsjhFrm::LoadTodayReturns(const QString &cardNumber, int flag)
{
    SetupReturnsGrid();
    loadGrid(m_returns, cardNumber, [&cardNumber, flag](LoanDesk &desk, QList<QStringList> *rows) {
        std::optional<QDate> day;
        if (flag == 1)
            day = SubLib::GetServerDate().date();
        return desk.returns(cardNumber, day, rows);
    });
}

QString TsjhFrm::BookDetailText(const QString &barcode)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return QString();
    LoanDesk desk(conn);
    QString text;
    if (!desk.bookDetailText(barcode, &text))
        unexpectedError(desk.errorText(), this);
    return text;
}

void TsjhFrm::gridClicked(QTableWidget *grid, int barcodeColumn)
{
    const QTableWidgetItem *item = grid->item(grid->currentRow(), barcodeColumn);
    const QString barcode = item ? trimBlanks(item->text()) : QString();
    if (barcode.isEmpty())
        return;
    m_tips->setToolText(grid, BookDetailText(barcode));
}

void TsjhFrm::TxtReaderCode_Enter()
{
    LoadReaderInfo(m_readerCode->text());
    LoadLoans(m_readerCode->text());
}

void TsjhFrm::enterBorrowTab()
{
    SetupLoansGrid();
    ClearReaderLabels();
    m_readerCode->clear();
    m_readerCode->setFocus();
}

void TsjhFrm::tabChanged(int index)
{
    if (index == 0) {
        enterBorrowTab();
    } else if (index == 1) {
        SetupReturnsGrid();
        m_retBook->clear();
        m_retBook->setFocus();
    }
    m_msg->clear();
}

bool TsjhFrm::ToggleDeskTab(int key)
{
    if (key != Qt::Key_Space)
        return false;
    // Changing the tab runs the change of tab, which empties what it must.
    m_tabs->setCurrentIndex(m_tabs->currentIndex() == 0 ? 1 : 0);
    return true;
}

bool TsjhFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier
            && watched != m_texts[0] && watched != m_texts[1])
            return ToggleDeskTab(key->key());
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TsjhFrm::cmdTuShuYuYue_Click()
{
    const FormRegistry::Factory make = circForms().form(QStringLiteral("frmTushuYuYue"));
    QWidget *w = make ? make(this, 0) : nullptr;
    if (auto *dlg = qobject_cast<QDialog *>(w))
        ui().execDialog(dlg);
    delete w;
}

void TsjhFrm::cmdWuZhengJieShu_Click()
{
    const FormRegistry::Factory make = circForms().form(QStringLiteral("frmWuZhengJieShu"));
    QWidget *w = make ? make(this, 0) : nullptr;
    if (!w)
        return;
    if (auto *dlg = qobject_cast<QDialog *>(w))
        ui().execDialog(dlg);
    QCoreApplication::processEvents();
    const auto *pick = dynamic_cast<const ReaderPick *>(w);
    const QString card = pick ? trimBlanks(pick->publicReaderCode()) : QString();
    delete w;
    if (card.isEmpty()) {
        if (m_tabs->currentIndex() != 0)
            m_tabs->setCurrentIndex(0);
        else
            enterBorrowTab();
        return;
    }
    m_readerCode->setText(card);
    m_readerCode->repaint();
    TxtReaderCode_Enter();
}

// ---- borrowing, returning, renewing ----

void TsjhFrm::showNotice(const circulation::DeskNotice &notice)
{
    if (notice.text.isEmpty())
        return;
    msgBox(notice.text, MsgButtons::Ok,
           notice.icon == circulation::DeskNotice::Icon::Warning ? MsgIcon::Warning : MsgIcon::Information,
           notice.title, this);
}

void TsjhFrm::showRefusal(const circulation::BorrowPlan &plan)
{
    showNotice(plan.notice);
    if (plan.after == circulation::AfterRefusal::FocusReader)
        m_readerCode->setFocus();
    else if (plan.after == circulation::AfterRefusal::ReturnTab)
        m_tabs->setCurrentIndex(1);
}

LoanCode TsjhFrm::lendAtDesk(const QString &barcode, const QString &readerCode, bool renewal, int count)
{
    using circulation::Circulation;
    if (barcode.isEmpty() || readerCode.isEmpty())
        return LoanCode::NoInput;
    // A write that finds the copy, its hold or the reader changed by another
    // desk since the checks runs the checks again: the desk then says what
    // a scan a moment later would.
    for (int attempt = 0;; ++attempt) {
        Connection check;
        if (SubLib::OpenConnection(check) != SubLib::kOpen)
            return LoanCode::Failed;
        Circulation circ(check);
        const circulation::BorrowPlan plan = circ.checkBorrow(barcode, readerCode, SubLib::GetServerDate().date(),
                                                              renewal ? Circulation::Kind::Renewal
                                                                      : Circulation::Kind::Borrow);
        if (plan.code == LoanCode::Failed) {
            unexpectedError(circ.errorText(), this);
            return plan.code;
        }
        if (plan.code != LoanCode::Written) {
            showRefusal(plan);
            return plan.code;
        }
        // The question comes before the transaction; the transaction checks
        // that the hold is still the one asked about.
        if (plan.form == circulation::LoanForm::Override
            && msgBox(plan.holdQuestion(), MsgButtons::YesNo, MsgIcon::Information, QString(), this, MsgDefault::Second)
                   != MsgResult::Yes)
            return LoanCode::Failed;
        WaitCursor wait;
        Connection write;
        if (SubLib::OpenConnection(write) != SubLib::kOpen)
            return LoanCode::Failed;
        Circulation writer(write);
        const LoanCode result = writer.lend(plan, barcode, readerCode, SubLib::GetServerDate().date(), gOperatorName,
                                            renewal ? count : 0);
        if (result == LoanCode::Changed && attempt == 0)
            continue;
        if (result != LoanCode::Written) {
            wait.release();
            msgBox((renewal ? QStringLiteral("续借失败！原因如下：\r\n") : QStringLiteral("借书失败！原因如下：\r\n"))
                       + writer.errorText(),
                   MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
            return LoanCode::Failed;
        }
        return result;
    }
}

LoanCode TsjhFrm::BorrowBook(const QString &barcode, const QString &readerCode)
{
    return lendAtDesk(barcode, readerCode, false, 0);
}

LoanCode TsjhFrm::RenewBorrow(int count, const QString &barcode, const QString &readerCode)
{
    return lendAtDesk(barcode, readerCode, true, count);
}

int TsjhFrm::CheckRenewal(const QString &barcode)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return -1;
    circulation::Circulation circ(conn);
    const circulation::RenewalCheck r = circ.checkRenewal(barcode);
    if (r.count >= 1)
        return r.count;
    if (r.failed) {
        unexpectedError(circ.errorText(), this);
        return -1;
    }
    if (r.clearBox)
        m_renew->setChecked(false);
    showNotice(r.notice);
    return -1;
}

void TsjhFrm::TxtBarCode_Enter()
{
    const QString reader = m_readerCode->text();
    if (reader.isEmpty())
        return;
    WaitCursor wait;
    const LoanCode result = BorrowBook(m_barCode->text(), reader);
    m_barCode->clear();
    if (result == LoanCode::Failed) {
        setMessage(QStringLiteral("借书失败"));
    } else if (result != LoanCode::Written) {
        setMessage(QString());
    } else {
        setMessage(QStringLiteral("借书成功"));
        LoadReaderInfo(m_readerCode->text());
        LoadLoans(m_readerCode->text());
    }
}

ReturnCode TsjhFrm::overdueReturn(const QString &barcode)
{
    m_renew->setChecked(false);
    const FormRegistry::Factory make = circForms().form(QStringLiteral("FKmangerFrm"));
    QWidget *w = make ? make(this, 1) : nullptr;
    auto *fine = dynamic_cast<OverdueReturn *>(w);
    auto *dlg = qobject_cast<QDialog *>(w);
    bool saved = false;
    if (fine && dlg) {
        fine->openForReturn(barcode);
        ui().execDialog(dlg);
        saved = fine->saved();
    }
    delete w;
    return saved ? ReturnCode::Returned : ReturnCode::FineAbandoned;
}

void TsjhFrm::offerHold(circulation::Circulation &circ, const QString &barcode, const QDate &today)
{
    const std::optional<circulation::WaitingReservation> r = circ.reservationToOffer(barcode);
    if (!r && !circ.errorText().isEmpty()) {
        unexpectedError(circ.errorText(), this);
        return;
    }
    if (!r || msgBox(r->question(), MsgButtons::YesNo, MsgIcon::Information, kPrompt, this) != MsgResult::Yes)
        return;
    switch (circ.placeHold(*r, barcode, today)) {
    case circulation::HoldOutcome::Placed: break;
    case circulation::HoldOutcome::NotWaiting:
        msgBox(r->notPlacedText(), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        break;
    case circulation::HoldOutcome::CopyTaken:
        msgBox(r->copyTakenText(), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        break;
    case circulation::HoldOutcome::CopyGone:
        msgBox(r->copyGoneText(), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        break;
    case circulation::HoldOutcome::Failed:
        msgBox(QStringLiteral("预约失败！原因如下：\r\n") + circ.errorText(), MsgButtons::Ok, MsgIcon::Information,
               kPrompt, this);
        break;
    }
}

ReturnCode TsjhFrm::ReturnBook(const QString &barcode)
{
    using circulation::Circulation;
    Connection read;
    if (SubLib::OpenConnection(read) != SubLib::kOpen)
        return ReturnCode::Failed;
    Circulation circ(read);
    circulation::CurrentLoan loan;
    switch (circ.findLoan(barcode, &loan)) {
    case Circulation::Lookup::Failed:
        unexpectedError(circ.errorText(), this);
        return ReturnCode::Failed;
    case Circulation::Lookup::NotFound:
        msgBox(QStringLiteral("查找不到此书的借书记录"), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return ReturnCode::NoLoan;
    case Circulation::Lookup::Found:
        break;
    }
    m_readerCode->setText(loan.readerCode);
    const QDate today = SubLib::GetServerDate().date();
    if (loan.due.isValid() && loan.due < today)
        return overdueReturn(barcode);
    WaitCursor wait;
    Connection write;
    if (SubLib::OpenConnection(write) != SubLib::kOpen)
        return ReturnCode::Failed;
    Circulation writer(write);
    if (!writer.returnLoan(loan, barcode, today, gOperatorName)) {
        if (writer.changedMeanwhile() && !m_returnRetried)
            return ReturnCode::Changed;
        wait.release();
        msgBox(QStringLiteral("还书失败！原因如下：\r\n") + writer.errorText(), MsgButtons::Ok, MsgIcon::Warning,
               kPrompt, this);
        return ReturnCode::Failed;
    }
    offerHold(circ, barcode, today);
    return ReturnCode::Returned;
}

void TsjhFrm::TxtRetBook_Enter()
{
    const QString barcode = m_retBook->text();
    if (barcode.isEmpty())
        return;
    WaitCursor wait;
    // A return that finds the loan ended or changed by another desk meanwhile
    // runs once more from its checks, as a scan a moment later would.
    const bool renew = m_renew->isChecked();
    ReturnCode result = ReturnCode::Changed;
    int count = 0;
    for (m_returnRetried = false; result == ReturnCode::Changed; m_returnRetried = true) {
        if (renew) {
            count = CheckRenewal(barcode);
            if (count == -1)
                return;
        }
        result = ReturnBook(barcode);
    }
    if (result == ReturnCode::FineAbandoned || result == ReturnCode::NoLoan) {
        setMessage(result == ReturnCode::FineAbandoned ? QStringLiteral("取消还书") : QString());
        return;
    }
    if (result == ReturnCode::Failed) {
        setMessage(QStringLiteral("还书失败"));
        return;
    }
    setMessage(QStringLiteral("还书成功"));
    if (m_renew->isChecked()) {
        const LoanCode renewed = RenewBorrow(count, barcode, m_readerCode->text());
        if (renewed != LoanCode::Written && renewed != LoanCode::Failed) {
            setMessage(QString());
            return;
        }
        setMessage(renewed == LoanCode::Written ? QStringLiteral("续借成功") : QStringLiteral("续借失败"));
    }
    LoadTodayReturns(m_readerCode->text(), 1);
    m_retBook->clear();
    m_renew->setChecked(false);
    m_retBook->setFocus();
}

void TsjhFrm::setMessage(const QString &text)
{
    m_msg->setText(text);
    m_msg->adjustSize();
}

QString TsjhFrm::message() const
{
    return m_msg->text();
}

// ---- the query tab ----

void TsjhFrm::Check2_Click(int index)
{
    for (int i = 0; i < 4; ++i) {
        if (m_checks[i]->isChecked()) {
            m_find->setEnabled(true);
            m_print->setEnabled(true);
            if (i == 1)
                LoadUnitCombo();
            else if (i == 2)
                LoadClassCombo();
        } else if (i == 0 || i == 3) {
            m_texts[i == 0 ? 0 : 1]->clear();
        } else {
            (i == 1 ? m_units : m_classes)->clear();
        }
    }
    QWidget *inputs[] = {m_texts[0], m_units, m_classes, m_texts[1]};
    if (index >= 0 && index < 4)
        inputs[index]->setFocus();
}

void TsjhFrm::LoadUnitCombo()
{
    loadCombo(m_units, &LoanQuery::units);
}

void TsjhFrm::LoadClassCombo()
{
    loadCombo(m_classes, &LoanQuery::readerClasses);
}

void TsjhFrm::loadCombo(QComboBox *combo, QStringList (*read)(Connection &, QString *))
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QString error; // passed over: the list stays as the database gave it
    const QStringList values = read(conn, &error);
    combo->clear();
    combo->addItems(values);
}

void TsjhFrm::ResetQueryGrid()
{
    resetGrid(m_query, kQueryHeader, {}, kQueryRows);
}

void TsjhFrm::QueryLoans()
{
    WaitCursor wait;
    ResetQueryGrid();
    circulation::LoanQueryConditions c;
    c.byReader = m_checks[0]->isChecked();
    c.reader = m_texts[0]->text();
    c.byUnit = m_checks[1]->isChecked();
    c.unit = m_units->currentText();
    c.byClass = m_checks[2]->isChecked();
    c.readerClass = m_classes->currentText();
    c.byBook = m_checks[3]->isChecked();
    c.book = m_texts[1]->text();
    if (!LoanQuery::statement(Dialect(), c))
        return; // no condition: nothing to look for
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    const circulation::LoanQueryStatement s = *LoanQuery::statement(conn.dialect(), c);
    QList<QStringList> rows;
    QString error;
    if (!LoanQuery::rows(conn, s, &rows, &error)) {
        unexpectedError(error, this);
        return;
    }
    if (rows.isEmpty()) {
        m_savedSql = {};
        msgBox(QStringLiteral("找不到任何匹配的记录"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    m_savedSql = s;
    fillGrid(m_query, rows, kQueryRows);
}

void TsjhFrm::CmdPrint_Click()
{
    if (m_savedSql.isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    QSqlQuery q;
    if (!conn.exec(m_savedSql.sql, m_savedSql.values, &q))
        return;
    ReportData data = ReportData::fromQuery(q);
    if (data.rowCount() == 0)
        return;
    m_lastReport = showReportPreview(this, LoanQuery::report(), std::move(data));
}

} // namespace korvel
