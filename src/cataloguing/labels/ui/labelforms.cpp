#include "cataloguing/labels/ui/labelforms.h"

#include "cataloguing/labels/labelstore.h"
#include "cataloguing/labels/spinelabels.h"
#include "cataloguing/workstation/catglobals.h"
#include "cataloguing/workstation/ui/catforms.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/report/reportpreview.h"
#include "common/ui/report/reportprinter.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"
#include "common/ui/waitcursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

using labels::SpineLabel;
using labels::SpineLabelSource;

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kAppTitle = QStringLiteral("图书编目子系统");

void jobFailed(const QString &reason, QWidget *parent)
{
    msgBox(QStringLiteral("出现错误！详细信息如下：") + QStringLiteral("\r\n") + reason, MsgButtons::Ok,
           MsgIcon::Information, kPrompt, parent);
}

// Writes the labels into the layout table and reads the rows back for the
// report. False with *error; the store is then as it was.
bool fillLayout(Connection &store, int perRow, const QList<SpineLabel> &labels, ReportData *rows, QString *error)
{
    return labels::writeLayout(store, perRow, labels, error) && labels::readLayout(store, perRow, rows, error);
}

QString paperTip(const QString &size)
{
    return QStringLiteral("本模块所用纸张采用市售的通用标签纸张,请把打印机的纸张大小设为") + size;
}

} // namespace

int OpenLabelDb(Connection &store)
{
    switch (labels::openLabelStore(store, labels::labelStorePath())) {
    case labels::StoreOpen::Open:
        return 1000;
    case labels::StoreOpen::Missing:
        msgBox(QStringLiteral("找不到打印文件。请检查当前路径下打印文件是否丢失！"), MsgButtons::Ok,
               MsgIcon::Information, kPrompt);
        return 999;
    case labels::StoreOpen::Failed:
        break;
    }
    msgBox(QStringLiteral("连接数据库失败！请重新操作！详细信息如下：") + QStringLiteral("\r\n") + store.errorText(),
           MsgButtons::Ok, MsgIcon::Information, kPrompt);
    store.close();
    return 999;
}

void registerLabelForms()
{
    labels::ensureLabelStore(labels::labelStorePath());
    catForms().registerForm(QStringLiteral("BmdyFrm"), [](QWidget *, int) -> QWidget * { return new BmdyFrm(3); });
    catForms().registerForm(QStringLiteral("BmdylnFrm"), [](QWidget *, int) -> QWidget * { return new BmdyFrm(4); });
    catForms().registerForm(QStringLiteral("BuQuePrintFrm"), [](QWidget *parent, int) -> QWidget * {
        return new BuQuePrintFrm(3, parent);
    });
    catForms().registerForm(QStringLiteral("BuQuePrintlnFrm"), [](QWidget *parent, int) -> QWidget * {
        return new BuQuePrintFrm(4, parent);
    });
}

// --- spine labels of a range or a condition ------------------------------

BmdyFrm::BmdyFrm(int perRow, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_perRow(perRow)
{
    const bool four = perRow == 4;
    setObjectName(four ? QStringLiteral("BmdylnFrm") : QStringLiteral("BmdyFrm"));
    setWindowTitle(four ? QStringLiteral("编目打印（辽宁）") : QStringLiteral("编目打印"));
    // Call numbers by author number are a choice of the three-a-row labels.
    m_byAuthor = !four && gCallNoByAuthor == QLatin1String("yes");
    const QString rangeTip = paperTip(QStringLiteral("149mmX250mm"));

    auto *frame = new QGroupBox(QStringLiteral("打印范围(条码范围)"), this);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto *frameLayout = new QHBoxLayout(frame);
    QFont boxFont(QStringLiteral("宋体"));
    boxFont.setPointSizeF(10.5);
    for (int i = 0; i < 2; ++i) {
        auto *box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setFont(boxFont);
        box->setToolTip(rangeTip);
        setTypingLimit(box, 13);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this] {
            m_print->setEnabled(!m_range[0]->text().isEmpty() && !m_range[1]->text().isEmpty());
        });
        m_range[i] = box;
    }
    auto *dash = new QLabel(QStringLiteral("—"), frame);
    dash->setObjectName(QStringLiteral("Line1"));
    frameLayout->addWidget(m_range[0]);
    frameLayout->addWidget(dash);
    frameLayout->addWidget(m_range[1]);

    m_query = new QPushButton(QStringLiteral("高级查找"), this);
    m_query->setObjectName(QStringLiteral("Command1"));
    m_query->setToolTip(rangeTip);
    m_standard = new QCheckBox(QStringLiteral("标准"), this);
    m_standard->setObjectName(QStringLiteral("Check1"));
    m_standard->setEnabled(false);
    m_print = new QPushButton(QStringLiteral("打 印(&P)"), this);
    m_print->setObjectName(QStringLiteral("CmdPrint"));
    m_print->setEnabled(false);
    m_print->setToolTip(four ? paperTip(QStringLiteral("145mmX255mm")) : rangeTip);
    m_quit = new QPushButton(QStringLiteral("关 闭(&X)"), this);
    m_quit->setObjectName(QStringLiteral("CmdQuit"));
    m_quit->setShortcut(Qt::Key_Escape);
    connect(m_query, &QPushButton::clicked, this, &BmdyFrm::OpenQuery);
    connect(m_print, &QPushButton::clicked, this, &BmdyFrm::printRange);
    connect(m_quit, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_query);
    buttons->addWidget(m_standard);
    buttons->addWidget(m_print);
    buttons->addWidget(m_quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    if (four) {
        auto *note = new QLabel(QStringLiteral("注意:这种书标应将打印张设为:宽177mmX高267mm"), this);
        note->setObjectName(QStringLiteral("Label1"));
        note->setStyleSheet(QStringLiteral("color: red;"));
        layout->addWidget(note);
    }
    setFixedSize(sizeHint());
}

bool BmdyFrm::eventFilter(QObject *watched, QEvent *event)
{
    const bool isBox = watched == m_range[0] || watched == m_range[1];
    if (isBox && event->type() == QEvent::FocusIn) {
        auto *box = static_cast<QLineEdit *>(watched);
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    } else if (isBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    } else if (watched == m_range[1] && event->type() == QEvent::FocusOut
               && m_range[0]->text().size() != m_range[1]->text().size()) {
        msgBox(QStringLiteral("注意：条码位数不一致"), MsgButtons::Ok, MsgIcon::Warning, QString(), this);
        m_range[0]->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void BmdyFrm::OpenQuery()
{
    const SpineLabelSource source(m_byAuthor);
    QueryFrm frm(this);
    frm.passForm = this;
    frm.LoadCombo(source.queryFields(), source.queryCaptions(), source.queryTypes());
    frm.setWindowTitle(QStringLiteral("查找"));
    ui().execDialog(&frm);
}

ReportPreviewFrm *BmdyFrm::preview() const { return m_preview; }

void BmdyFrm::printRange() { runJob(true, SqlWhere(), QString()); }

void BmdyFrm::loadData(const SqlWhere &where, const QString &orderby) { runJob(false, where, orderby); }

void BmdyFrm::runJob(bool byRange, const SqlWhere &where, const QString &orderby)
{
    const WaitCursor busy;
    Connection store;
    if (OpenLabelDb(store) != 1000)
        return;
    // The copies are read first: a failure leaves the store and the window
    // as they were, and shows no report.
    Connection shared;
    QList<SpineLabel> found;
    QString error;
    if (!shared.open(gConnectionString)) {
        jobFailed(shared.errorText(), this);
        return;
    }
    const SpineLabelSource source(m_byAuthor);
    const labels::LabelQuery query = byRange ? source.byRange(shared.dialect(), m_range[0]->text(), m_range[1]->text())
                                             : source.byCondition(where, orderby);
    if (!SpineLabelSource::read(shared, query, &found, &error)) {
        jobFailed(error, this);
        return;
    }
    shared.close();
    ReportData rows;
    if (!fillLayout(store, m_perRow, found, &rows, &error)) {
        jobFailed(error, this);
        return;
    }
    store.close();
    m_preview = showReportPreview(nullptr, labels::spineLabelReport(m_perRow), std::move(rows));
    close();
}

// --- the reprint of a barcode list ----------------------------------------

BuQuePrintFrm::BuQuePrintFrm(int perRow, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_perRow(perRow)
{
    const bool four = perRow == 4;
    setObjectName(four ? QStringLiteral("BuQuePrintlnFrm") : QStringLiteral("BuQuePrintFrm"));
    setWindowTitle(four ? QStringLiteral("标签补缺打印(辽宁)") : QStringLiteral("标签补缺打印"));
    QFont big(QStringLiteral("宋体"));
    big.setPointSizeF(14.25);
    QFont listFont(QStringLiteral("宋体"));
    listFont.setPointSizeF(12);

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *frameLayout = new QHBoxLayout(frame);
    auto *caption = new QLabel(QStringLiteral("输入条形码"), frame);
    caption->setObjectName(QStringLiteral("Label1"));
    caption->setFont(big);
    m_box = new QLineEdit(frame);
    m_box->setObjectName(QStringLiteral("Text1"));
    m_box->setFont(big);
    m_box->installEventFilter(this);
    m_add = new QPushButton(QStringLiteral("添加（&A）"), frame);
    m_add->setObjectName(QStringLiteral("cmdAdd"));
    frameLayout->addWidget(caption);
    frameLayout->addWidget(m_box, 1);
    frameLayout->addWidget(m_add);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setFont(listFont);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    const QStringList texts{QStringLiteral("删除单条（&D）"), QStringLiteral("全部清空（&C）"),
                            QStringLiteral("打印（&P）"), QStringLiteral("退出（&Q）")};
    const QStringList names{QStringLiteral("cmdDel_0"), QStringLiteral("cmdDel_1"), QStringLiteral("cmdClick_0"),
                            QStringLiteral("cmdClick_1")};
    QList<QPushButton *> buttons;
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(texts.at(i), this);
        b->setObjectName(names.at(i));
        b->setAutoDefault(false);
        row->addWidget(b);
        buttons << b;
    }
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &BuQuePrintFrm::addBarcode);
    connect(buttons[0], &QPushButton::clicked, this, &BuQuePrintFrm::deleteSelected);
    connect(buttons[1], &QPushButton::clicked, this, &BuQuePrintFrm::clearAll);
    connect(buttons[2], &QPushButton::clicked, this, &BuQuePrintFrm::print);
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::reject);

    auto *paper = new QLabel(four ? QStringLiteral("打印纸张为：自定义大小177mm*267mm")
                                  : QStringLiteral("打印纸张为：自定义大小149mm*250mm"),
                             this);
    paper->setObjectName(QStringLiteral("Label2"));
    paper->setStyleSheet(QStringLiteral("color: blue;"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_list, 1);
    layout->addLayout(row);
    layout->addWidget(paper);
    // 6615 × 6435 twips.
    setFixedSize(441, 429);
}

ReportPreviewFrm *BuQuePrintFrm::preview() const { return m_preview; }

QStringList BuQuePrintFrm::barcodes() const
{
    QStringList list;
    for (int i = 0; i < m_list->count(); ++i)
        list << m_list->item(i)->text();
    return list;
}

bool BuQuePrintFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, m_box, [this] { m_box->selectAll(); });
    } else if (watched == m_box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_add->setFocus();
            addBarcode();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BuQuePrintFrm::addBarcode()
{
    const QString barcode = m_box->text().trimmed();
    const auto backToBox = qScopeGuard([this] {
        m_box->setFocus();
        m_box->selectAll();
    });
    if (barcode.isEmpty())
        return;
    if (barcodes().contains(barcode)) {
        msgBox(QStringLiteral("输入的条形码[") + barcode + QStringLiteral("]在列表中已经存在！"), MsgButtons::Ok,
               MsgIcon::Information, kPrompt, this);
        return;
    }
    Connection conn;
    if (!conn.open(gConnectionString)) {
        jobFailed(conn.errorText(), this);
        return;
    }
    labels::ReprintLabels lookup(conn);
    const int found = lookup.barcodeExists(barcode);
    if (found < 0) {
        jobFailed(lookup.errorText(), this);
    } else if (found == 0) {
        msgBox(QStringLiteral("输入的条形码[") + barcode + QStringLiteral("]不存在！！"), MsgButtons::Ok,
               MsgIcon::Information, kPrompt, this);
    } else {
        m_list->addItem(barcode);
    }
}

void BuQuePrintFrm::deleteSelected()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item || !item->isSelected()) {
        msgBox(QStringLiteral("请先选择要删除的条形码！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        return;
    }
    if (msgBox(QStringLiteral("确实要删除条形码[") + item->text() + QStringLiteral("]吗？"), MsgButtons::YesNo,
               MsgIcon::Information, kAppTitle, this, MsgDefault::Second)
        == MsgResult::Yes)
        delete m_list->takeItem(m_list->row(item));
}

void BuQuePrintFrm::clearAll()
{
    if (msgBox(QStringLiteral("确实要全部清空条形码吗？"), MsgButtons::YesNo, MsgIcon::Information, kAppTitle, this,
               MsgDefault::Second)
        == MsgResult::Yes)
        m_list->clear();
}

void BuQuePrintFrm::print()
{
    if (m_list->count() == 0) {
        msgBox(QStringLiteral("请先添加条形码！"), MsgButtons::Ok, MsgIcon::Information, kPrompt, this);
        m_box->setFocus();
        return;
    }
    const WaitCursor busy;
    PrintLabels();
}

void BuQuePrintFrm::PrintLabels()
{
    Connection store;
    if (OpenLabelDb(store) != 1000)
        return;
    Connection shared;
    if (!shared.open(gConnectionString)) {
        jobFailed(shared.errorText(), this);
        return;
    }
    labels::ReprintLabels lookup(shared);
    QList<labels::QueuedLabel> queue;
    if (!lookup.queueFor(barcodes(), &queue)) {
        jobFailed(lookup.errorText(), this);
        return;
    }
    shared.close();
    QList<SpineLabel> queued;
    ReportData rows;
    QString error;
    if (!labels::writeQueue(store, queue, &error) || !labels::readQueue(store, &queued, &error)
        || !fillLayout(store, m_perRow, queued, &rows, &error)) {
        jobFailed(error, this);
        return;
    }
    store.close();
    accept();
    m_preview = showReportPreview(nullptr, labels::spineLabelReport(m_perRow), std::move(rows));
}

} // namespace korvel
