#include "acquisitions/ui/caigoufrm.h"
#include "common/ui/boxfocus.h"
#include "acquisitions/orderentry.h"
#include "acquisitions/ui/buyfindfrm.h"
#include "acquisitions/ui/caigoufindfrm.h"
#include "acquisitions/ui/cggysdofrm.h"
#include "acquisitions/ui/gyslistfrm.h"
#include "acquisitions/ui/loadcheckdatafrm.h"
#include "acquisitions/ui/mainfrm.h"
#include "common/database.h"
#include "common/globals.h"
#include "common/isbn.h"
#include "common/ui/gridformat.h"
#include "common/ui/textguard.h"
#include "common/ui/uiseam.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel::acquisitions {

namespace {

const QString kPrompt = QStringLiteral("操作提示");
const QString kEmptyCaption = QStringLiteral("采购定单-空");

// The boxes' labels and typing limits (0: none).
struct BoxInfo { const char *label; int limit; };
const BoxInfo kBoxInfo[kBatchBox + 1] = {
    {"来  源：", 30},  {"书  名：", 50},   {"著  者：", 30},   {"征订号：", 20},   {"  ISBN：", 13},
    {"出版者：", 30},  {"出版地：", 10},   {"出版日期：", 11}, {"版本版次：", 20}, {"  页  码：", 10},
    {"  开  本：", 10}, {"  预分类：", 10}, {"文献类型：", 10}, {"作品语种：", 15}, {"  估  价：", 13},
    {"采购方式：", 8}, {"预定日期：", 10}, {"预定册数：", 10}, {"  批  号：", 0},
};
// The boxes with a pick list, in the order of the cList buttons.
const int kListBoxes[5] = {0, 10, 12, 13, 15};

QString listSql(int boxIndex)
{
    switch (boxIndex) {
    case 0:
        return QStringLiteral("SELECT DISTINCT names FROM (SELECT publisher AS names FROM cggys UNION "
                              "SELECT bookfrom AS names FROM cgk) T WHERE names IS NOT NULL ORDER BY names");
    case 10: return QStringLiteral("SELECT DISTINCT measure FROM cck ORDER BY measure");
    case 12: return QStringLiteral("SELECT DISTINCT docclass FROM wxlx ORDER BY docclass");
    case 13: return QStringLiteral("SELECT DISTINCT code FROM global WHERE type = 'language' ORDER BY code");
    default: return QStringLiteral("SELECT DISTINCT code FROM global WHERE type = 'cgkcgff' ORDER BY code");
    }
}

} // namespace

CaiGoufrm::CaiGoufrm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CaiGoufrm"));
    setWindowTitle(QStringLiteral("采购订单"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(gridformat::px(10095), gridformat::px(3570));

    auto *grid = new QGridLayout;
    // Three columns: boxes 0-6; 7, 9, … 17; 8, 10, … 18.
    auto place = [this, grid](int i, int row, int column) {
        auto *label = new QLabel(QString::fromUtf8(kBoxInfo[i].label), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        auto *b = new QLineEdit(this);
        b->setObjectName(QStringLiteral("Text1_%1").arg(i));
        if (kBoxInfo[i].limit > 0)
            setTypingLimit(b, kBoxInfo[i].limit);
        b->installEventFilter(this);
        m_boxes[i] = b;
        grid->addWidget(label, row, column * 3);
        auto *cell = new QHBoxLayout;
        cell->setSpacing(0);
        cell->addWidget(b);
        for (int k = 0; k < 5; ++k)
            if (kListBoxes[k] == i) {
                auto *pick = new QToolButton(this);
                pick->setObjectName(QStringLiteral("cList_%1").arg(k));
                pick->setText(QStringLiteral("…"));
                pick->setFocusPolicy(Qt::NoFocus);
                connect(pick, &QToolButton::clicked, this, [this, i] { showList(i); });
                cell->addWidget(pick);
            }
        grid->addLayout(cell, row, column * 3 + 1);
    };
    m_boxes.resize(kBatchBox + 1);
    for (int i = 0; i <= 6; ++i)
        place(i, i, 0);
    for (int i = 7; i <= 17; i += 2)
        place(i, (i - 7) / 2, 1);
    for (int i = 8; i <= 18; i += 2)
        place(i, (i - 8) / 2, 2);
    m_boxes[kBatchBox]->setEnabled(false);
    m_received = new QCheckBox(QStringLiteral("验收否"), this);
    m_received->setObjectName(QStringLiteral("Check1"));
    m_received->setEnabled(false);
    grid->addWidget(m_received, 6, 7);
    m_changed = QList<bool>(kOrderBoxes, false);
    for (int i = 0; i < kOrderBoxes; ++i)
        connect(m_boxes[i], &QLineEdit::textChanged, this, [this, i] {
            if (addType != 1 && addType != 10)
                return;
            m_changed[i] = true;
            m_save->setEnabled(true);
        });

    auto *buttons = new QHBoxLayout;
    static const char *const nav[4][3] = {{"|<", "第一条(Alt+F)", "Alt+F"},
                                          {"<<", "上一条(Alt+P)", "Alt+P"},
                                          {">>", "下一条(Alt+N)", "Alt+N"},
                                          {">|", "最后一条(Alt+L)", "Alt+L"}};
    for (int k = 0; k < 4; ++k) {
        auto *b = new QPushButton(QString::fromLatin1(nav[k][0]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(k));
        b->setToolTip(QString::fromUtf8(nav[k][1]));
        connect(b, &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
        auto *key = new QShortcut(QKeySequence(QString::fromLatin1(nav[k][2])), this);
        connect(key, &QShortcut::activated, this, [this, k] { Command1_Click(k); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    static const struct { int index; const char *caption; } commands[] = {
        {0, "&A  增加"}, {2, "&S  保存"}, {3, "&D  查找"}, {4, "&B  浏览"}, {5, "&X  关闭"}};
    for (const auto &c : commands) {
        auto *b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(QStringLiteral("Command2_%1").arg(c.index));
        const int index = c.index;
        connect(b, &QPushButton::clicked, this, [this, index] { Command2_Click(index); });
        buttons->addWidget(b);
        if (index == 2)
            m_save = b;
    }
    m_save->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Opening: every order in the set, none shown.
    Connection conn;
    OrderStore store(conn);
    if (conn.open(gConnectionString)) {
        if (const auto ids = store.ids({}))
            m_ids = *ids;
        else
            unexpectedError(store.errorText(), this);
    } else {
        unexpectedError(conn.errorText(), this);
    }
    setMode(100);
}

CaiGoufrm::~CaiGoufrm() = default;

QString CaiGoufrm::boxText(int i) const
{
    return m_boxes.value(i) ? m_boxes.value(i)->text() : QString();
}

void CaiGoufrm::setBoxText(int i, const QString &text)
{
    if (QLineEdit *b = m_boxes.value(i))
        b->setText(text);
}

bool CaiGoufrm::changed() const
{
    return m_changed.contains(true);
}

QWidget *CaiGoufrm::supplierForm() const
{
    return cgGYSdofrm::openForm();
}

void CaiGoufrm::setMode(int mode)
{
    addType = mode;
    const bool typing = mode == 1 || mode == 10;
    for (int i = 0; i < kOrderBoxes; ++i)
        m_boxes[i]->setReadOnly(!typing);
}

void CaiGoufrm::clearFlags()
{
    m_changed.fill(false);
}

void CaiGoufrm::clearBoxes(bool keepSupplier)
{
    for (int i = keepSupplier ? 1 : 0; i <= kBatchBox; ++i)
        m_boxes[i]->clear();
}

bool CaiGoufrm::openConnection(Connection &conn)
{
    if (conn.open(gConnectionString))
        return true;
    unexpectedError(conn.errorText(), this);
    return false;
}

void CaiGoufrm::refuse(int i, const QString &message)
{
    msgBox(message, MsgButtons::Ok, MsgIcon::Critical, kPrompt, this);
    m_boxes[i]->clear();
    m_boxes[i]->setFocus();
}

void CaiGoufrm::browse()
{
    Mainfrm *main = Mainfrm::instance();
    auto *browser = qobject_cast<CaiGoufindfrm *>(main ? main->openNewOrderBrowser() : nullptr);
    if (browser)
        browser->loadGridData(m_totalWhere, m_orderby);
}

bool CaiGoufrm::loadGridData(const SqlWhere &iiWhere, const QString &iiOrderby)
{
    Connection conn;
    if (!openConnection(conn))
        return false;
    OrderStore store(conn);
    const auto ids = store.ids(iiWhere);
    if (!ids) {
        unexpectedError(store.errorText(), this);
        return false;
    }
    m_ids = *ids;
    m_pos = 0;
    setMode(100);
    clearBoxes();
    clearFlags();
    cgkIDs = 0;
    m_saveFailed = false;
    m_totalWhere = iiWhere;
    m_orderby = iiOrderby;
    return true;
}

void CaiGoufrm::showOrder()
{
    setMode(100);
    clearBoxes();
    clearFlags();
    cgkIDs = 0;
    m_save->setEnabled(false);
    m_received->setChecked(false);
    if (m_pos < 0 || m_pos >= m_ids.size()) {
        setWindowTitle(kEmptyCaption);
        return;
    }
    const qint64 id = m_ids.at(m_pos);
    Connection conn;
    OrderStore store(conn);
    std::optional<QStringList> texts;
    if (!conn.open(gConnectionString) || !(texts = store.readOrder(id))) {
        unexpectedError(conn.isOpen() ? store.errorText() : conn.errorText(), this);
        setWindowTitle(kEmptyCaption);
        return;
    }
    cgkIDs = id;
    for (int i = 0; i < texts->size() && i <= kBatchBox; ++i)
        m_boxes[i]->setText(texts->at(i));
    m_received->setChecked(!boxText(kBatchBox).isEmpty());
    if (texts->isEmpty()) {
        // Deleted meanwhile: nothing to edit.
        cgkIDs = 0;
        setWindowTitle(kEmptyCaption);
        return;
    }
    setMode(10);
    clearFlags();
    m_save->setEnabled(false);
    setWindowTitle(QStringLiteral("采购定单-%1").arg(cgkIDs));
}

bool CaiGoufrm::askToSave()
{
    if (!changed())
        return true;
    if (msgBox(QStringLiteral("该采购资料已经发生修改，是否保存修改？"), MsgButtons::YesNo, MsgIcon::Information, kPrompt,
               this)
        != MsgResult::Yes)
        return true;
    return save();
}

void CaiGoufrm::Command1_Click(int index)
{
    if (!askToSave())
        return;
    const qint64 n = m_ids.size();
    switch (index) {
    case 0: m_pos = 0; break;
    case 1: m_pos = qMax<qint64>(-1, m_pos - 1); break;
    case 2: m_pos = qMin<qint64>(n, m_pos + 1); break;
    default: m_pos = n - 1; break;
    }
    if (n == 0)
        m_pos = index == 1 || index == 0 ? -1 : 0;
    showOrder();
    m_save->setEnabled(false);
    m_saveFailed = false;
}

void CaiGoufrm::Command2_Click(int index)
{
    switch (index) {
    case 0: {
        if (!askToSave())
            return;
        loadCheckDatafrm check(this, this);
        ui().execDialog(&check);
        break;
    }
    case 2:
        m_saveFailed = !save();
        break;
    case 3:
        if (askToSave())
            BuyFindfrm::findFor(this, QStringLiteral("caigou"), this);
        break;
    case 4:
        if (askToSave())
            browse();
        break;
    case 5:
        if (askToSave())
            close();
        break;
    default:
        break;
    }
}

bool CaiGoufrm::save()
{
    if (addType != 1 && addType != 10)
        return false;
    QStringList texts;
    for (int i = 0; i < kOrderBoxes; ++i)
        texts << boxText(i);
    const OrderValidation v = validateOrder(texts);
    if (!v.ok) {
        msgBox(v.message, MsgButtons::Ok, v.errorIcon ? MsgIcon::Critical : MsgIcon::Information, kPrompt, this);
        m_boxes[v.box]->setFocus();
        return false;
    }
    Connection conn;
    if (!openConnection(conn))
        return false;
    OrderStore store(conn);
    if (addType == 1) {
        const qint64 id = store.insert(v.values, gOperatorName);
        if (id == 0) {
            unexpectedError(store.errorText(), this);
            return false;
        }
        cgkIDs = id;
        if (const auto ids = store.openIds())
            m_ids = *ids;
        m_pos = m_ids.indexOf(id);
        if (m_pos < 0)
            m_pos = m_ids.size() - 1;
        m_boxes[kBatchBox]->clear();
        setMode(10);
        setWindowTitle(QStringLiteral("采购定单-%1").arg(cgkIDs));
    } else {
        QList<int> changedBoxes;
        for (int i = 0; i < kOrderBoxes; ++i)
            if (m_changed[i])
                changedBoxes << i;
        if (!store.update(cgkIDs, changedBoxes, v.values)) {
            unexpectedError(store.errorText(), this);
            return false;
        }
    }
    clearFlags();
    m_save->setEnabled(false);
    return true;
}

void CaiGoufrm::showList(int boxIndex)
{
    if (addType != 1 && addType != 10)
        return;
    showPickList(m_boxes[boxIndex], this, listSql(boxIndex));
}

void CaiGoufrm::checkIsbn(QLineEdit *b)
{
    IsbnRules exact;
    exact.parts = IsbnRules::Parts::AsTyped;
    exact.capitalXOnly = true;
    const TypedIsbn isbn = typedIsbn(b->text(), exact);
    b->setText(isbn.text);
    if (!isbn.right()
        && msgBox(isbn.check + QStringLiteral("\r\n是否使用该错误的ISBN号？(y/n)"), MsgButtons::YesNo, MsgIcon::Information,
                  kPrompt, this)
               != MsgResult::Yes) {
        b->clear();
        b->setFocus();
        return;
    }
    Connection conn;
    OrderStore store(conn);
    if (!openConnection(conn))
        return;
    if (const auto found = store.publisherOfIsbn(isbn.text)) {
        m_boxes[kPublisherBox]->setText(found->publisher);
        m_boxes[kPlaceBox]->setText(found->place);
    } else if (!store.errorText().isEmpty()) {
        unexpectedError(store.errorText(), this);
    }
}

void CaiGoufrm::Text1_LostFocus(int i)
{
    if ((addType != 1 && addType != 10) || i < 0 || i >= kOrderBoxes || m_checking)
        return;
    QLineEdit *b = m_boxes[i];
    const QString text = b->text().trimmed();
    if (text != b->text())
        b->setText(text);
    if (text.isEmpty())
        return;
    m_checking = true;
    struct Reset { bool &flag; ~Reset() { flag = false; } } reset{m_checking};
    if (i == kIsbnBox) {
        checkIsbn(b);
        return;
    }
    if (i == kPagesBox || i == kPriceBox || i == kCopiesBox) {
        if (const auto shown = numberBoxText(i, text)) {
            if (*shown != text)
                b->setText(*shown);
        } else {
            refuse(i, invalidNumberText());
        }
        return;
    }
    if (i == kClassBox) {
        if (text.toUpper() != text)
            b->setText(text.toUpper());
        return;
    }
    const std::optional<CodeKind> kind = boxCodeKind(i);
    if (i != kSupplierBox && !kind)
        return;
    Connection conn;
    OrderStore store(conn);
    if (!openConnection(conn))
        return;
    if (i == kSupplierBox) {
        const std::optional<bool> known = store.supplierExists(text);
        if (!known) {
            unexpectedError(store.errorText(), this);
        } else if (!*known
                   && msgBox(QStringLiteral("采购来源：‘") + text + QStringLiteral("’不存在，是否添加。"),
                             MsgButtons::YesNo, MsgIcon::Critical, kPrompt, this)
                          == MsgResult::Yes) {
            cgGYSdofrm::openForOrder(text, b);
        }
        return;
    }
    const std::optional<bool> known = store.codeExists(*kind, text);
    if (!known) {
        unexpectedError(store.errorText(), this);
        return;
    }
    if (*known)
        return;
    if (msgBox(missingCodeQuestion(*kind, text), MsgButtons::YesNo, MsgIcon::Critical, kPrompt, this)
        == MsgResult::Yes) {
        if (!store.addCode(*kind, text))
            unexpectedError(store.errorText(), this);
    } else {
        b->clear();
        b->setFocus();
    }
}

bool CaiGoufrm::eventFilter(QObject *watched, QEvent *event)
{
    auto *b = qobject_cast<QLineEdit *>(watched);
    const int i = b ? int(m_boxes.indexOf(b)) : -1;
    if (i < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        QMetaObject::invokeMethod(b, &QLineEdit::selectAll, Qt::QueuedConnection);
        break;
    case QEvent::FocusOut:
        if (leavesBox(event))
            Text1_LostFocus(i); // before a click that took the focus acts
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down)
            && std::find(std::begin(kListBoxes), std::end(kListBoxes), i) != std::end(kListBoxes)) {
            showList(i);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvel::acquisitions
