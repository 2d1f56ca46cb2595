#include "acquisitions/ui/receivingwindows.h"
#include "acquisitions/ui/buyforms.h"
#include "acquisitions/ui/gyslistfrm.h"
#include "acquisitions/ui/mainfrm.h"
#include "acquisitions/ui/tickgrid.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/ui/gridformat.h"
#include "common/ui/sublib.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel::acquisitions {

namespace {

const QString kPrompt = QStringLiteral("操作提示");

QPointer<YanShoudofrm> g_supplierDialog;
QPointer<YanShoufrm> g_receiving;
QPointer<YanShouBDDfrm> g_chooser;
QPointer<YanShouBDD> g_shortLines;

void stop(QWidget *parent, const QString &text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Critical, kPrompt, parent);
}

// The entry-box convention: the whole text selected on focus, Enter moves
// to the next control, the text trimmed on leaving.
class EntryBoxes : public QObject {
public:
    explicit EntryBoxes(QWidget *window) : QObject(window) {}
    void add(QLineEdit *box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = static_cast<QLineEdit *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn:
            QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut:
            if (box->text() != box->text().trimmed())
                box->setText(box->text().trimmed());
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // As a Tab would: on to the next control in tab order.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &tab);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
};

QPushButton *button(QWidget *form, const QString &name, const QString &caption, std::function<void()> click)
{
    auto *b = new QPushButton(caption, form);
    b->setObjectName(name);
    b->setFixedSize(gridformat::px(1335), gridformat::px(400));
    QObject::connect(b, &QPushButton::clicked, form, std::move(click));
    return b;
}

QToolButton *pickButton(QWidget *form, const QString &name, const QString &tip, std::function<void()> click)
{
    auto *b = new QToolButton(form);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setToolTip(tip);
    QObject::connect(b, &QToolButton::clicked, form, std::move(click));
    return b;
}

QLabel *label(QWidget *form, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, form);
    l->setObjectName(name);
    QFont f(QStringLiteral("SimSun"));
    f.setPointSize(12);
    l->setFont(f);
    return l;
}

// The grid window's layout: the grid over a row of buttons, shown in the
// order given (button n is "Command1_n").
void layOut(QWidget *form, TickGrid *grid, const QList<QPair<int, QString>> &buttons,
            const std::function<void(int)> &click)
{
    auto *row = new QHBoxLayout;
    for (const auto &[index, caption] : buttons)
        row->addWidget(button(form, QStringLiteral("Command1_%1").arg(index), caption, [click, index] { click(index); }));
    row->addStretch();
    auto *layout = new QVBoxLayout(form);
    layout->addWidget(grid, 1);
    layout->addLayout(row);
}

// The frame of a tick-grid window: its grid on layout l over the buttons
// 选择, 取消选择, the window's action and 关闭; the popup offers the same
// with 修改. Returns the grid.
TickGrid *tickWindow(QWidget *form, const QString &name, const QString &caption, const TickGrid::Layout &l,
                     const QString &tip, const QPair<QString, QString> &action, const std::function<void()> &run)
{
    form->setObjectName(name);
    form->setWindowTitle(caption);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(gridformat::px(10530), gridformat::px(6360));
    auto *grid = new TickGrid(l, form);
    grid->setToolTip(tip);
    grid->setWindowAction(action.second, run);
    QObject::connect(grid, &TickGrid::popupRequested, grid, &TickGrid::runPopup);
    layOut(form, grid,
           {{0, QStringLiteral("&A  选择")}, {3, QStringLiteral("&C 取消选择")}, {1, action.first},
            {2, QStringLiteral("&X  关闭")}},
           [grid](int k) { grid->runCommand(k); });
    return grid;
}

Mainfrm *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *m = qobject_cast<Mainfrm *>(w))
            return m;
    return nullptr;
}

// Connects to the database for one action; false after the message.
bool open(Connection &conn, QWidget *parent)
{
    if (conn.open(gConnectionString))
        return true;
    unexpectedErrorCritical(conn.errorText(), parent);
    return false;
}

void showOwn(QWidget *w)
{
    w->show();
    w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    w->raise();
    w->activateWindow();
}

} // namespace

void showReceivingChild(QWidget *w)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (!sub) {
        if (Mainfrm *main = mainWindow()) {
            sub = main->mdiArea()->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->move(0, 0);
            sub->showMaximized();
        } else {
            w->show();
            w->raise();
            return;
        }
    }
    sub->hide();
    sub->show();
    w->show();
    sub->mdiArea()->setActiveSubWindow(sub);
}

// 采购验收.

YanShoudofrm *YanShoudofrm::instance()
{
    if (!g_supplierDialog)
        g_supplierDialog = new YanShoudofrm;
    return g_supplierDialog;
}

void YanShoudofrm::showAgain()
{
    showOwn(instance());
}

YanShoudofrm::YanShoudofrm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("YanShoudofrm"));
    setWindowTitle(QStringLiteral("采购验收"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(gridformat::px(4335), gridformat::px(1770));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    setTypingLimit(m_text, 30);
    (new EntryBoxes(this))->add(m_text);

    auto *box = new QHBoxLayout;
    box->setSpacing(0);
    box->addWidget(m_text);
    box->addWidget(pickButton(this, QStringLiteral("Command2"), QStringLiteral("检索“采购来源”"), [this] { Command2_Click(); }));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(this, QStringLiteral("Command1_0"), QStringLiteral("&A  确定"), [this] { Command1_Click(0); }));
    buttons->addWidget(button(this, QStringLiteral("Command1_1"), QStringLiteral("&X  取消"), [this] { Command1_Click(1); }));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label(this, QStringLiteral("Label1_1"), QStringLiteral("请输入采购来源：")));
    layout->addLayout(box);
    layout->addLayout(buttons);
}

void YanShoudofrm::Command2_Click()
{
    Connection conn;
    if (!open(conn, this))
        return;
    const BoundSql s = Receiving(conn).supplierPickList(m_text->text().trimmed());
    conn.close();
    showPickList(m_text, this, s.text, s.values);
}

void YanShoudofrm::Command1_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    m_text->setText(m_text->text().trimmed());
    if (m_text->text().isEmpty()) {
        stop(this, QStringLiteral("请输入'采购来源'以便验收。"));
        m_text->setFocus();
        return;
    }
    showOpenOrders();
}

bool YanShoudofrm::showOpenOrders()
{
    const QString supplier = m_text->text().trimmed();
    Connection conn;
    if (!open(conn, this))
        return false;
    Receiving receiving(conn);
    const std::optional<QList<OpenLine>> lines = receiving.openLines(supplier);
    conn.close();
    if (!lines) {
        unexpectedErrorCritical(receiving.errorText(), this);
        return false;
    }
    if (lines->isEmpty()) {
        msgBox(QStringLiteral("没有符合该条件的采购预定资料存在,取消该操作。"), MsgButtons::Ok, MsgIcon::Information,
               kPrompt, this);
        return false;
    }
    YanShoufrm *f = YanShoufrm::instance();
    f->doLaiYuan = supplier;
    m_text->clear();
    f->loadData(*lines);
    showReceivingChild(f);
    return true;
}

// 采购验收管理.

YanShoufrm *YanShoufrm::openForm()
{
    return g_receiving;
}

YanShoufrm *YanShoufrm::instance()
{
    if (!g_receiving)
        g_receiving = new YanShoufrm;
    return g_receiving;
}

YanShoufrm::YanShoufrm(QWidget *parent) : QWidget(parent)
{
    TickGrid::Layout l;
    l.headers = {QStringLiteral("cgkid"), QStringLiteral("预定日期"), QStringLiteral("选择"), QStringLiteral("预定册数"),
                 QStringLiteral("验收册数"), QStringLiteral("书   名"), QStringLiteral("ISBN"), QStringLiteral("版本版次"),
                 QStringLiteral("价 格")};
    l.twips = {0, 1440, 520, 930, 930, 0, 1395, 930, 930};
    l.restColumn = Title;
    l.markColumn = Mark;
    l.sourceColumn = Ordered;
    l.countColumn = Received;
    l.editColumns = {Received, Price};
    l.priceColumn = Price;
    m_grid = tickWindow(this, QStringLiteral("YanShoufrm"), QStringLiteral("采购验收管理"), l,
                        QStringLiteral("<空格>选定、<Del>取消；<双击>或<回车>修改“验收册数”"),
                        {QStringLiteral("&N  验收"), QStringLiteral("验收")}, [this] { prepareYS(); });
}

void YanShoufrm::loadData(const QList<OpenLine> &lines)
{
    QList<QStringList> rows;
    for (const OpenLine &l : lines)
        rows << QStringList{QString::number(l.cgkid), l.orderDate, notTicked(), QString::number(l.ordered),
                            QStringLiteral("0"), l.bookname, l.isbn, l.edition, l.price.toString()};
    m_grid->setRows(rows);
}

void YanShoufrm::Command1_Click(int index)
{
    m_grid->runCommand(index);
}

void YanShoufrm::popup(const QPoint &at)
{
    m_grid->runPopup(at);
}

void YanShoufrm::prepareYS()
{
    qint64 titles = 0;
    qint64 ordered = 0;
    qint64 received = 0;
    Money total;
    for (int r : m_grid->tickedRows()) {
        const qint64 count = m_grid->cellText(r, Received).toLongLong();
        ++titles;
        ordered += m_grid->cellText(r, Ordered).toLongLong();
        received += count;
        total += Money::parse(m_grid->cellText(r, Price)).value_or(Money()) * count;
    }
    if (titles == 0 || received == 0)
        return;
    YanShouAddfrm dialog(this);
    dialog.setWindowTitle(QStringLiteral("采购验收--种类:%1;采购册数:%2;验收册数:%3").arg(titles).arg(ordered).arg(received));
    dialog.Text1(0)->setText(doLaiYuan);
    dialog.Text1(2)->setText(total.toString());
    ui().execDialog(&dialog);
}

bool YanShoufrm::addYS(const QString &iBatch, const Money &iJine, const QString &iFP, const QString &iSJ)
{
    // The server's date before the acceptance begins, so that its own
    // connection does not wait on the transaction's lock.
    const QDate today = SubLib::GetServerDate().date();
    QList<int> rows = m_grid->tickedRows();
    std::reverse(rows.begin(), rows.end());
    QList<ReceivedLine> lines;
    for (int r : std::as_const(rows))
        lines << ReceivedLine{m_grid->cellText(r, Key).trimmed().toLongLong(), m_grid->cellText(r, Received).toLongLong(),
                              Money::parse(m_grid->cellText(r, Price)).value_or(Money())};
    if (lines.isEmpty())
        return false;
    Connection conn;
    if (!open(conn, this))
        return false;
    Receiving receiving(conn);
    const bool done = receiving.accept(lines, {iBatch, iJine, iFP, iSJ, gOperatorName, today});
    conn.close();
    if (!done) {
        stop(this, QStringLiteral("采购验收操作失败，取消该操作。"));
        return false;
    }
    m_grid->takeRows(rows);
    if (m_grid->isEmptyGrid()) {
        close();
        YanShoudofrm::showAgain();
    }
    return true;
}

// The acceptance dialog.

YanShouAddfrm::YanShouAddfrm(YanShoufrm *receiving, QWidget *parent) : QDialog(parent), m_receiving(receiving)
{
    setObjectName(QStringLiteral("YanShouAddfrm"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(gridformat::px(6375), gridformat::px(2385));
    static const char *const labels[5] = {"来  源：", "批  号：", "金  额：", "发票号：", "收据号："};
    static const int limits[5] = {30, 20, 0, 20, 20};
    auto *grid = new QGridLayout;
    auto *entry = new EntryBoxes(this);
    for (int i = 0; i < 5; ++i) {
        m_boxes[i] = new QLineEdit(this);
        m_boxes[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        setTypingLimit(m_boxes[i], limits[i]);
        entry->add(m_boxes[i]);
        grid->addWidget(label(this, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(labels[i])), i / 2, (i % 2) * 2);
        grid->addWidget(m_boxes[i], i / 2, (i % 2) * 2 + 1);
    }
    m_boxes[0]->setReadOnly(true);
    connect(m_boxes[2], &QLineEdit::editingFinished, this, [this] {
        if (!m_boxes[2]->hasFocus())
            Text1_LostFocus(2);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(this, QStringLiteral("Command1_0"), QStringLiteral("&A  确定"), [this] { Command1_Click(0); }));
    buttons->addWidget(button(this, QStringLiteral("Command1_1"), QStringLiteral("&X  取消"), [this] { Command1_Click(1); }));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

bool YanShouAddfrm::Text1_LostFocus(int n)
{
    QLineEdit *box = m_boxes[n];
    box->setText(box->text().trimmed());
    if (n != 2 || box->text().isEmpty())
        return true;
    if (const std::optional<Money> amount = Money::parse(box->text())) {
        box->setText(amount->toString());
        return true;
    }
    stop(this, QStringLiteral("无效数字格式，取消该操作。"));
    box->clear();
    box->setFocus();
    return false;
}

void YanShouAddfrm::Command1_Click(int index)
{
    if (index == 1) {
        reject();
        return;
    }
    for (int i = 1; i < 5; ++i)
        m_boxes[i]->setText(m_boxes[i]->text().trimmed());
    if (m_boxes[1]->text().isEmpty()) {
        stop(this, QStringLiteral("验收'批号'不能为空，取消该操作。"));
        m_boxes[1]->setFocus();
        return;
    }
    if (!Text1_LostFocus(2))
        return;
    if (m_boxes[2]->text().isEmpty()) {
        stop(this, QStringLiteral("验收'金额'不能为空，取消该操作。"));
        m_boxes[2]->setFocus();
        return;
    }
    if (m_boxes[3]->text().isEmpty() && m_boxes[4]->text().isEmpty()) {
        stop(this, QStringLiteral("验收'发票号'或'收据号'不能为空，取消该操作。"));
        m_boxes[3]->setFocus();
        return;
    }
    const Money amount = *Money::parse(m_boxes[2]->text());
    accept();
    if (m_receiving)
        m_receiving->addYS(m_boxes[1]->text(), amount, m_boxes[3]->text(), m_boxes[4]->text());
}

// 补 定 单.

YanShouBDDfrm *YanShouBDDfrm::instance()
{
    if (!g_chooser)
        g_chooser = new YanShouBDDfrm;
    return g_chooser;
}

void YanShouBDDfrm::showAgain()
{
    showOwn(instance());
}

YanShouBDDfrm::YanShouBDDfrm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("YanShouBDDfrm"));
    setWindowTitle(QStringLiteral("补 定 单"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(gridformat::px(5055), gridformat::px(2025));
    static const char *const labels[2] = {"批  号：", "来  源："};
    static const char *const tips[2] = {"选择批号", "选择来源"};
    static const int limits[2] = {20, 30};
    auto *grid = new QGridLayout;
    auto *entry = new EntryBoxes(this);
    for (int i = 0; i < 2; ++i) {
        m_boxes[i] = new QLineEdit(this);
        m_boxes[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        setTypingLimit(m_boxes[i], limits[i]);
        entry->add(m_boxes[i]);
        grid->addWidget(label(this, QStringLiteral("Label1_%1").arg(i), QString::fromUtf8(labels[i])), i, 0);
        grid->addWidget(m_boxes[i], i, 1);
        grid->addWidget(pickButton(this, QStringLiteral("Command2_%1").arg(i), QString::fromUtf8(tips[i]),
                                   [this, i] { Command2_Click(i); }),
                        i, 2);
    }
    grid->setHorizontalSpacing(0);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(this, QStringLiteral("Command1_0"), QStringLiteral("&A  确定"), [this] { Command1_Click(0); }));
    buttons->addWidget(button(this, QStringLiteral("Command1_1"), QStringLiteral("&X  取消"), [this] { Command1_Click(1); }));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void YanShouBDDfrm::Command2_Click(int index)
{
    Connection conn;
    if (!open(conn, this))
        return;
    SupplementaryOrders orders(conn);
    const QString typed = m_boxes[index]->text().trimmed();
    const BoundSql s = index == 0 ? orders.batchPickList(typed) : orders.supplierPickList(typed);
    conn.close();
    showPickList(m_boxes[index], this, s.text, s.values);
}

void YanShouBDDfrm::Command1_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    for (QLineEdit *box : m_boxes)
        box->setText(box->text().trimmed());
    if (m_boxes[0]->text().isEmpty() && m_boxes[1]->text().isEmpty()) {
        stop(this, QStringLiteral("无效补定条件，取消该操作。"));
        m_boxes[0]->setFocus();
        return;
    }
    loadShortRows();
}

bool YanShouBDDfrm::loadShortRows()
{
    Connection conn;
    if (!open(conn, this))
        return false;
    SupplementaryOrders orders(conn);
    const std::optional<QList<ShortLine>> lines = orders.shortLines(m_boxes[0]->text(), m_boxes[1]->text());
    conn.close();
    if (!lines) {
        unexpectedErrorCritical(orders.errorText(), this);
        return false;
    }
    if (lines->isEmpty()) {
        stop(this, QStringLiteral("没有符合该条件的书目欠到，不需要补定单。"));
        return false;
    }
    YanShouBDD *f = YanShouBDD::instance();
    f->loadData(*lines);
    showReceivingChild(f);
    return true;
}

// 补定单浏览.

YanShouBDD *YanShouBDD::openForm()
{
    return g_shortLines;
}

YanShouBDD *YanShouBDD::instance()
{
    if (!g_shortLines)
        g_shortLines = new YanShouBDD;
    return g_shortLines;
}

YanShouBDD::YanShouBDD(QWidget *parent) : QWidget(parent)
{
    TickGrid::Layout l;
    l.headers = {QStringLiteral("cgkid"),    QStringLiteral("选定"),     QStringLiteral("ISBN"),
                 QStringLiteral("书   名"),  QStringLiteral("著 者"),    QStringLiteral("版本版次"),
                 QStringLiteral("价 格"),    QStringLiteral("预定册数"), QStringLiteral("欠到册数"),
                 QStringLiteral("补定册数")};
    l.twips = {0, 520, 1395, 0, 1100, 930, 930, 930, 930, 930};
    l.restColumn = Title;
    l.markColumn = Mark;
    l.sourceColumn = Missing;
    l.countColumn = Reorder;
    l.editColumns = {Reorder};
    l.rowCursor = true;
    m_grid = tickWindow(this, QStringLiteral("YanShouBDD"), QStringLiteral("补定单浏览"), l,
                        QStringLiteral("<空格>选定、<Del>取消；<双击>或<回车>修改“补定册数”"),
                        {QStringLiteral("&B  补定"), QStringLiteral("补定")}, [this] { makeSupplementaryOrders(); });
}

void YanShouBDD::loadData(const QList<ShortLine> &lines)
{
    QList<QStringList> rows;
    for (const ShortLine &l : lines)
        rows << QStringList{QString::number(l.cgkid), notTicked(), l.isbn, l.bookname, l.author, l.edition,
                            l.price.toString(), QString::number(l.ordered), QString::number(l.missing),
                            QStringLiteral("0")};
    m_grid->setRows(rows);
}

void YanShouBDD::Command1_Click(int index)
{
    m_grid->runCommand(index);
}

void YanShouBDD::popup(const QPoint &at)
{
    m_grid->runPopup(at);
}

void YanShouBDD::makeSupplementaryOrders()
{
    if (msgBox(QStringLiteral("是否确定补定所选书目？（Y/N）"), MsgButtons::YesNo, MsgIcon::Information, kPrompt, this)
        != MsgResult::Yes)
        return;
    QList<int> rows = m_grid->tickedRows();
    std::reverse(rows.begin(), rows.end());
    QList<ReorderLine> lines;
    for (int r : std::as_const(rows))
        lines << ReorderLine{m_grid->cellText(r, Key).trimmed().toLongLong(), m_grid->cellText(r, Reorder).toLongLong()};
    SupplementaryOrders::Totals totals;
    if (!lines.isEmpty()) {
        const QDate today = SubLib::GetServerDate().date();
        Connection conn;
        bool done = conn.open(gConnectionString);
        if (done) {
            SupplementaryOrders orders(conn);
            done = orders.make(lines, gOperatorName, today, &totals);
        }
        conn.close();
        if (!done) {
            stop(this, QStringLiteral("补定单操作失败，取消该操作。"));
            return;
        }
        m_grid->takeRows(rows);
        msgBox(QStringLiteral("补定书目成功。             \r\n补定种类：%1；补定册数：%2。").arg(totals.titles).arg(totals.copies),
               MsgButtons::Ok, MsgIcon::Information, QStringLiteral("补定提示"), this);
    }
    if (m_grid->isEmptyGrid()) {
        close();
        YanShouBDDfrm::showAgain();
    }
}

void registerReceivingForms()
{
    buyForms().registerForm(QStringLiteral("YanShoudofrm"), [](QWidget *, int) -> QWidget * { return YanShoudofrm::instance(); });
    buyForms().registerForm(QStringLiteral("YanShouBDDfrm"), [](QWidget *, int) -> QWidget * { return YanShouBDDfrm::instance(); });
}

} // namespace korvel::acquisitions
