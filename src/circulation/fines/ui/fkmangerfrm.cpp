#include "circulation/fines/ui/fkmangerfrm.h"
#include "circulation/fines/finedesk.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/sublib.h"
#include "common/ui/uiseam.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

using circulation::FineCause;
using circulation::FineDesk;
using gridformat::px;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kLoansFormat = QStringLiteral("^条 形 码|<书    名|^借阅日期|^应还日期");
const QString kFinesFormat = QStringLiteral("^条 形 码|<书    名|^罚款原因|>罚款金额|^罚款日期");
// Column widths in twips; the title (column 1) takes the rest.
const QList<int> kGridTwips[2] = {{gridformat::kBarcodeTwips, 0, 1200, 1200},
                                   {gridformat::kBarcodeTwips, 0, 1000, 1000, 1200}};

bool isAmountCharged(int i) { return i == 5 || i == 8 || i == 11; }

} // namespace

FKmangerFrm::FKmangerFrm(QWidget *parent, const QString &mode) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("FKmangerFrm"));
    setWindowTitle(QStringLiteral("罚款管理"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(px(7800), px(4305));

    for (int i = 0; i < 13; ++i) {
        m_text[i] = new QLineEdit(this);
        m_text[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        m_text[i]->installEventFilter(this);
        if (i <= 3)
            connect(m_text[i], &QLineEdit::textChanged, this, [this] { m_lookupDone = false; });
        connect(m_text[i], &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    }
    auto *v = new QVBoxLayout(this);
    auto *top = new QGroupBox(this);
    auto *tg = new QGridLayout(top);
    const char *captions[] = {"读者证号：", "读者姓名：", "条 形 码：", "图 书 名："};
    for (int i = 0; i < 4; ++i) {
        tg->addWidget(new QLabel(QString::fromUtf8(captions[i]), top), i / 2, (i % 2) * 2);
        tg->addWidget(m_text[i], i / 2, (i % 2) * 2 + 1);
    }
    auto *causes = new QHBoxLayout;
    causes->addWidget(new QLabel(QStringLiteral("罚款类别："), top));
    QPalette darkRed;
    darkRed.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    for (int k = 0; k < 3; ++k) {
        m_check[k] = new QCheckBox(circulation::fineCauseText(FineCause(k)), top);
        m_check[k]->setObjectName(QStringLiteral("Check1_%1").arg(k));
        m_check[k]->setPalette(darkRed);
        causes->addWidget(m_check[k]);
        connect(m_check[k], &QCheckBox::toggled, this, [this, k] { Check1_Click(k); });
    }
    m_check[0]->setEnabled(false); // only the program ticks the overdue cause
    causes->addStretch(1);
    tg->addLayout(causes, 2, 0, 1, 4);
    v->addWidget(top);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    const char *tabs[] = {"超期罚款", "污损罚款", "丢失罚款"};
    const char *infos[] = {"罚款信息：超期参数(元/天)*超期天数", "罚款信息：价格*污损倍数", "罚款信息：价格*丢失倍数"};
    for (int k = 0; k < 3; ++k) {
        auto *page = new QWidget;
        auto *g = new QGridLayout(page);
        const char *labels[] = {"应罚金额：", "实罚金额：", "备    注："};
        for (int j = 0; j < 3; ++j) {
            g->addWidget(new QLabel(QString::fromUtf8(labels[j]), page), j, 0);
            g->addWidget(m_text[4 + 3 * k + j], j, 1);
        }
        m_text[4 + 3 * k]->setEnabled(false);
        g->addWidget(new QLabel(QString::fromUtf8(infos[k]), page), 3, 0);
        m_formula[k] = new QLabel(page);
        m_formula[k]->setObjectName(QStringLiteral("lXinXi_%1").arg(k));
        QPalette blue;
        blue.setColor(QPalette::WindowText, Qt::blue);
        m_formula[k]->setPalette(blue);
        g->addWidget(m_formula[k], 3, 1);
        m_tabs->addTab(page, QString::fromUtf8(tabs[k]));
    }
    for (int j = 0; j < 2; ++j) {
        m_grid[j] = new QTableWidget(this);
        m_grid[j]->setObjectName(QStringLiteral("Grid1_%1").arg(j));
        m_grid[j]->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_grid[j]->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_grid[j]->verticalHeader()->hide();
        m_grid[j]->installEventFilter(this); // the widths follow the grid's size
    }
    m_tabs->addTab(m_grid[0], QStringLiteral("借阅明细"));
    m_tabs->addTab(m_grid[1], QStringLiteral("罚款明细"));
    v->addWidget(m_tabs, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const char *texts[] = {"&A 保存增加", "&S  保存", "&X  关闭"};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(texts[i]), this);
        m_buttons[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        m_buttons[i]->setAutoDefault(false);
        buttons->addWidget(m_buttons[i]);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    v->addLayout(buttons);

    // Load.
    clearGrids();
    formatGrids();
    m_lookupDone = false;
    m_gridReader.clear();
    m_saved.clear();
    if (m_mode == QStringLiteral("E"))
        for (int i = 0; i < 4; ++i)
            m_text[i]->setEnabled(false);
    m_tabs->setCurrentIndex(3);
}

bool FKmangerFrm::eventFilter(QObject *watched, QEvent *event)
{
    // A grid gets its size only once the form is laid out and the grid's
    // tab is shown; the rest column is worked out again then.
    for (int j = 0; j < 2; ++j)
        if (watched == m_grid[j] && event->type() == QEvent::Resize)
            fitGridWidths(j);
    for (int i = 0; i < 13; ++i) {
        if (watched != m_text[i])
            continue;
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(m_text[i], &QLineEdit::selectAll, Qt::QueuedConnection);
        else if (event->type() == QEvent::FocusOut)
            Text1_LostFocus(i);
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void FKmangerFrm::warn(const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Warning, kPrompt, this);
}

void FKmangerFrm::focusBox(int index)
{
    if (isVisible() && m_text[index]->isEnabled())
        m_text[index]->setFocus();
}

void FKmangerFrm::openForReturn(const QString &barcode)
{
    m_text[2]->setText(barcode);
    Text1_LostFocus(2);
}

void FKmangerFrm::clearCause(int cause)
{
    for (int j = 0; j < 3; ++j)
        m_text[4 + 3 * cause + j]->clear();
    m_formula[cause]->clear();
}

void FKmangerFrm::uncheckAll()
{
    for (QCheckBox *c : m_check)
        c->setChecked(false);
    m_check[2]->setEnabled(true);
}

void FKmangerFrm::clearAll()
{
    for (QLineEdit *t : m_text)
        t->clear();
    uncheckAll();
    for (QLabel *l : m_formula)
        l->clear();
    m_gridReader.clear();
    m_loanId = 0;
    clearGrids();
}

void FKmangerFrm::Text1_LostFocus(int index)
{
    static bool busy = false; // a message box takes the focus away again
    if (busy)
        return;
    struct Guard {
        Guard() { busy = true; }
        ~Guard() { busy = false; }
    } guard;
    QLineEdit *box = m_text[index];
    const QString trimmed = box->text().trimmed();
    if (trimmed != box->text())
        box->setText(trimmed);
    if (trimmed.isEmpty())
        return;
    if (isAmountCharged(index)) {
        if (const std::optional<Money> m = FineDesk::parseAmount(trimmed)) {
            box->setText(m->toString());
        } else {
            warn(QStringLiteral("无效数字格式，取消该操作。"));
            box->clear();
            focusBox(index);
        }
        return;
    }
    if (m_lookupDone || index > 3)
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    FineDesk desk(conn);
    FineDesk::Lookup found = FineDesk::Lookup::NotFound;
    QString notFound;
    if (index == 0) {
        QString name;
        found = desk.readerName(trimmed, &name);
        if (found == FineDesk::Lookup::Found)
            m_text[1]->setText(name);
        notFound = QStringLiteral("无效读者证号，取消该操作。");
    } else if (index == 1) {
        QString code;
        found = desk.readerByName(trimmed, &code);
        if (found == FineDesk::Lookup::Found)
            m_text[0]->setText(code);
        notFound = QStringLiteral("无效读者姓名，取消该操作。");
    } else {
        circulation::FineLoan loan;
        found = index == 2 ? desk.loanByBarcode(trimmed, &loan) : desk.loanByTitle(trimmed, &loan);
        if (found == FineDesk::Lookup::Found) {
            m_text[0]->setText(loan.readerCode);
            m_text[1]->setText(loan.name);
            m_text[2]->setText(loan.barcode);
            m_text[3]->setText(loan.bookName);
            m_loanId = loan.loanId;
        }
        notFound = index == 2 ? QStringLiteral("此条形码不存在 或 不存在借阅信息。")
                              : QStringLiteral("此图书名不存在 或 不存在借阅信息。");
    }
    if (found == FineDesk::Lookup::Failed) {
        unexpectedError(desk.errorText(), this);
        return;
    }
    if (found == FineDesk::Lookup::NotFound) {
        warn(notFound);
        clearAll();
        focusBox(index);
        return;
    }
    if (index <= 1)
        afterReaderFound();
    else
        afterLoanFound(index == 2);
}

void FKmangerFrm::afterReaderFound()
{
    if (m_gridReader != m_text[0]->text())
        loadGrids(m_text[0]->text(), QString());
    if (m_text[2]->text().isEmpty()) {
        m_lookupDone = true;
        return;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    FineDesk desk(conn);
    if (desk.readerHasLoan(m_text[0]->text(), m_text[2]->text(), &m_loanId) == FineDesk::Lookup::Found) {
        m_lookupDone = true;
        return;
    }
    warn(QStringLiteral("该读者并不存在此书刊的节阅信息。"));
    m_loanId = 0;
    for (int i = 2; i < 13; ++i)
        m_text[i]->clear();
    uncheckAll();
    for (QLabel *l : m_formula)
        l->clear();
    focusBox(2);
}

void FKmangerFrm::afterLoanFound(bool byBarcode)
{
    if (m_gridReader != m_text[0]->text())
        loadGrids(m_text[0]->text(), byBarcode ? m_text[2]->text() : QString());
    uncheckAll();
    calcOverdueFine(m_text[0]->text(), m_text[2]->text());
    m_lookupDone = true;
}

void FKmangerFrm::Check1_Click(int index)
{
    if (m_check[index]->isChecked()) {
        if (m_text[2]->text().isEmpty()) {
            m_check[index]->setChecked(false);
            return;
        }
        if (index == 1)
            calcDefileFine(m_text[2]->text());
        else if (index == 2)
            calcLostFine(m_text[2]->text());
    } else {
        clearCause(index);
    }
}

void FKmangerFrm::calcOverdueFine(const QString &readerCode, const QString &barcode)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    FineDesk desk(conn);
    circulation::OverdueFine fine;
    if (!desk.overdueFine(readerCode, barcode, SubLib::GetServerDate().date(), &fine))
        return;
    if (fine.registeredLoss) {
        m_check[2]->setChecked(true);
        m_check[2]->setEnabled(false);
        m_text[10]->setText(fine.registeredLoss->due.toString());
        m_text[11]->setText(fine.registeredLoss->due.toString());
        m_formula[2]->setText(fine.registeredLoss->formula);
    }
    if (!fine.overdue)
        return;
    m_check[0]->setChecked(true);
    m_text[4]->setText(fine.overdue->due.toString());
    m_text[5]->setText(fine.overdue->due.toString());
    m_formula[0]->setText(fine.overdue->formula);
}

void FKmangerFrm::calcCauseFine(int cause, const QString &barcode)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    FineDesk desk(conn);
    const std::optional<circulation::FineAmount> a = desk.causeAmount(barcode, FineCause(cause));
    if (!a) {
        if (!desk.errorText().isEmpty())
            unexpectedError(desk.errorText(), this);
        return;
    }
    m_text[4 + 3 * cause]->setText(a->due.toString());
    m_text[5 + 3 * cause]->setText(a->due.toString());
    m_formula[cause]->setText(a->formula);
}

void FKmangerFrm::calcDefileFine(const QString &barcode)
{
    calcCauseFine(1, barcode);
}

void FKmangerFrm::calcLostFine(const QString &barcode)
{
    calcCauseFine(2, barcode);
}

void FKmangerFrm::loadGrids(const QString &readerCode, const QString &barcode)
{
    if (readerCode.isEmpty())
        return;
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    FineDesk desk(conn);
    QList<QStringList> rows[2];
    if (!desk.loans(readerCode, barcode, &rows[0]) || !desk.fines(readerCode, barcode, &rows[1])) {
        unexpectedError(desk.errorText(), this);
        return;
    }
    for (int j = 0; j < 2; ++j) {
        m_grid[j]->clearContents();
        m_grid[j]->setRowCount(qMax(1, int(rows[j].size())));
        for (int r = 0; r < rows[j].size(); ++r)
            for (int c = 0; c < rows[j].at(r).size(); ++c)
                m_grid[j]->setItem(r, c, new QTableWidgetItem(rows[j].at(r).at(c)));
    }
    m_gridReader = m_text[0]->text();
    formatGrids();
}

void FKmangerFrm::clearGrids()
{
    for (QTableWidget *g : m_grid) {
        g->clearContents();
        g->setRowCount(1);
    }
    formatGrids();
}

void FKmangerFrm::formatGrids()
{
    gridformat::applyFormat(m_grid[0], kLoansFormat);
    gridformat::applyFormat(m_grid[1], kFinesFormat);
    for (int j = 0; j < 2; ++j) {
        fitGridWidths(j);
        m_grid[j]->selectRow(0);
    }
}

void FKmangerFrm::fitGridWidths(int grid)
{
    gridformat::applyWidths(m_grid[grid], kGridTwips[grid], 1);
}

bool FKmangerFrm::validateFine()
{
    for (int i = 0; i < 4; ++i) {
        if (m_text[i]->text().isEmpty()) {
            warn(QStringLiteral("无效数据，数据输入不能为空。"));
            focusBox(i);
            return false;
        }
    }
    if (!m_check[0]->isChecked() && !m_check[1]->isChecked() && !m_check[2]->isChecked()) {
        warn(QStringLiteral("请选择罚款类别（罚款原因）。"));
        if (isVisible())
            m_check[1]->setFocus();
        return false;
    }
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return false;
    FineDesk desk(conn);
    circulation::FineLoan loan;
    if (desk.loanByBarcode(m_text[2]->text(), &loan) != FineDesk::Lookup::Found) {
        warn(QStringLiteral("无效条形码，取消该操作。"));
        focusBox(2);
        return false;
    }
    return true;
}

void FKmangerFrm::saveFine(int button)
{
    Connection conn;
    if (SubLib::OpenConnection(conn) != SubLib::kOpen)
        return;
    FineDesk desk(conn);
    circulation::FineEntry entry;
    entry.loan = {m_text[0]->text(), m_text[1]->text(), m_text[2]->text(), m_text[3]->text(), m_loanId};
    for (int k = 0; k < 3; ++k) {
        entry.ticked[k] = m_check[k]->isChecked();
        entry.due[k] = m_text[4 + 3 * k]->text();
        entry.charged[k] = m_text[5 + 3 * k]->text();
        entry.memo[k] = m_text[6 + 3 * k]->text();
    }
    // The hand-over question comes before the transaction; the save holds
    // the copy only while that reservation still waits.
    std::optional<circulation::WaitingReservation> hold = desk.reservationToOffer(entry);
    if (!hold && !desk.errorText().isEmpty()) {
        unexpectedError(desk.errorText(), this);
        return;
    }
    if (hold && msgBox(hold->question(), MsgButtons::YesNo, MsgIcon::Information, kPrompt, this) != MsgResult::Yes)
        hold.reset();
    circulation::HoldOutcome held = circulation::HoldOutcome::Placed;
    if (!desk.saveFine(entry, SubLib::GetServerDate().date(), gOperatorName, hold, &held)) {
        // Another desk ended the loan meanwhile: the save runs again from its
        // checks, as a press a moment later would.
        if (desk.changedMeanwhile() && !m_saveRetried) {
            m_saveRetried = true;
            conn.close();
            if (validateFine())
                saveFine(button);
            m_saveRetried = false;
            return;
        }
        warn(QStringLiteral("数据保存出错，取消该操作。\r\n") + desk.errorText());
        return;
    }
    m_saved = QStringLiteral("yes");
    if (hold && held == circulation::HoldOutcome::NotWaiting)
        warn(hold->notPlacedText());
    if (m_mode == QStringLiteral("E") || button == 1) {
        accept();
        return;
    }
    for (int i = 2; i < 13; ++i)
        m_text[i]->clear();
    m_loanId = 0;
    uncheckAll();
    for (QLabel *l : m_formula)
        l->clear();
    loadGrids(m_text[0]->text(), QString());
    focusBox(0);
}

void FKmangerFrm::Command1_Click(int index)
{
    if (index == 2) {
        reject();
        return;
    }
    if (validateFine())
        saveFine(index);
    else
        m_saved.clear();
}

void registerFineForms()
{
    circForms().registerForm(QStringLiteral("FKmangerFrm"), [](QWidget *parent, int arg) -> QWidget * {
        return new FKmangerFrm(parent, arg == 1 ? QStringLiteral("E") : QStringLiteral("A"));
    });
}

} // namespace korvel
